// End-to-end tests: each file starts its own `fenrow --serve` and drives it
// with headless Chromium. Files run one after another so that servers and
// browsers never compete for the machine's few cores.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["e2e/**/*.test.ts"],
    environment: "node",
    fileParallelism: false,
    sequence: { concurrent: false },
    testTimeout: 60_000,
    hookTimeout: 60_000,
    teardownTimeout: 30_000,
  },
});
