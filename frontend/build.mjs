// Bundles the page's script and style sheet into frontend/dist/assets, where
// the program's build embeds them beside the markup and the other assets.
import { build } from "esbuild";
import { copyFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import path from "node:path";

const root = path.dirname(fileURLToPath(import.meta.url));

const shared = {
  bundle: true,
  minify: true,
  sourcemap: false,
  target: "es2020",
  logLevel: "warning",
  absWorkingDir: root,
};

// The QR decoding worker is bundled first and carried inside app.js as text,
// started from a blob address: both hosts then load it the same way.
const worker = await build({
  ...shared,
  entryPoints: ["./src/pages/transfer/qr-decode-worker.ts"],
  write: false,
  format: "iife",
  platform: "browser",
});

// The QR reader's WebAssembly, fetched by the page when the camera starts.
const require = createRequire(import.meta.url);
await copyFile(require.resolve("zxing-wasm/reader/zxing_reader.wasm"), path.join(root, "dist/assets/zxing_reader.wasm"));

await Promise.all([
  build({
    ...shared,
    entryPoints: ["./src/main.ts"],
    outfile: "dist/assets/app.js",
    format: "iife",
    platform: "browser",
    define: { __QR_WORKER_SOURCE__: JSON.stringify(worker.outputFiles[0].text) },
  }),
  build({
    ...shared,
    entryPoints: ["./src/styles/app.css"],
    outfile: "dist/assets/app.css",
    // Fonts and images are referenced by their place in dist/assets, not bundled.
    external: ["*.woff", "*.woff2", "*.ttf", "*.otf", "*.png", "*.jpg", "*.svg"],
  }),
]);
