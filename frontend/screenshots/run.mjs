// Takes the README's screenshots: `npm run screenshots` in frontend/, after
// building the program (build/fenrow, or the one named in FENROW_BIN). Words
// after `--` take only the shots whose file names contain them, such as
// `npm run screenshots -- dashboard`. The pictures go to docs/screenshots/, or
// to the folder named in FENROW_SCREENSHOTS.
import { build } from "esbuild";
import { mkdtemp, rm } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const frontend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const repository = path.resolve(frontend, "..");
process.env.FENROW_BIN ??= path.join(repository, "build", "fenrow");
const folder = path.resolve(process.env.FENROW_SCREENSHOTS ?? path.join(repository, "docs", "screenshots"));

// Bundled inside frontend/ so that playwright-core resolves from its node_modules.
const scratch = await mkdtemp(path.join(frontend, "node_modules", ".screenshots-"));
try {
  const script = path.join(scratch, "guide.mjs");
  await build({
    entryPoints: [path.join(frontend, "screenshots", "guide.ts")],
    outfile: script,
    bundle: true,
    platform: "node",
    format: "esm",
    packages: "external",
    logLevel: "warning",
  });
  const { takeScreenshots } = await import(pathToFileURL(script).href);
  await takeScreenshots(folder, process.argv.slice(2));
  console.log(`screenshots in ${folder}`);
} finally {
  await rm(scratch, { recursive: true, force: true });
}
