// Builds the page into frontend/dist, which the program embeds: the shell's
// markup (index.html), the script split by page (app.js starts the shell and
// the dashboard; every other page, and the QR transfer with its worker and
// WebAssembly, is a chunk loaded the first time it is needed) and the style sheet.
import { build } from "esbuild";
import { copyFile, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import path from "node:path";

const root = path.dirname(fileURLToPath(import.meta.url));
const assets = path.join(root, "dist/assets");

const shared = {
  bundle: true,
  minify: true,
  sourcemap: false,
  target: "es2020",
  logLevel: "warning",
  absWorkingDir: root,
};

// The QR decoding worker is bundled first and carried as text inside the
// transfer chunk, started from a blob address: both hosts load it the same way.
const worker = await build({
  ...shared,
  entryPoints: ["./src/pages/databases/transfer/qr-decode-worker.ts"],
  write: false,
  format: "iife",
  platform: "browser",
});

// Chunks of an earlier build would otherwise be embedded beside the new ones.
await rm(path.join(assets, "chunks"), { recursive: true, force: true });
await mkdir(assets, { recursive: true });

// The QR reader's WebAssembly, fetched by the page when the camera starts.
const require = createRequire(import.meta.url);
await copyFile(require.resolve("zxing-wasm/reader/zxing_reader.wasm"), path.join(assets, "zxing_reader.wasm"));

const [script] = await Promise.all([
  build({
    ...shared,
    entryPoints: { app: "./src/main.ts" },
    outdir: "dist/assets",
    format: "esm",
    splitting: true,
    chunkNames: "chunks/[name]-[hash]",
    platform: "browser",
    // Each page's markup is bundled with its code, as text.
    loader: { ".html": "text" },
    define: { __QR_WORKER_SOURCE__: JSON.stringify(worker.outputFiles[0].text) },
    metafile: true,
  }),
  build({
    ...shared,
    entryPoints: ["./src/styles/app.css"],
    outfile: "dist/assets/app.css",
    // Fonts and images are referenced by their place in dist/assets, not bundled.
    external: ["*.woff", "*.woff2", "*.ttf", "*.otf", "*.png", "*.jpg", "*.svg"],
  }),
]);

/** The chunks app.js imports before it runs, directly or through each other. */
function startChunks(metafile) {
  const found = new Set();
  const visit = (output) => {
    for (const { path: imported, kind } of metafile.outputs[output]?.imports ?? []) {
      if (kind !== "import-statement" || found.has(imported)) continue;
      found.add(imported);
      visit(imported);
    }
  };
  visit("dist/assets/app.js");
  return [...found].map((file) => path.relative("dist", file)).sort();
}

// The shell's markup, told to fetch the start's chunks at once rather than
// one after another as each import is found.
const preloads = ["assets/app.js", ...startChunks(script.metafile)]
  .map((file) => `<link rel="modulepreload" href="${file}">`)
  .join("\n");
const shell = await readFile(path.join(root, "src/index.html"), "utf8");
if (!shell.includes("</head>")) throw new Error("src/index.html has no </head>");
await writeFile(path.join(root, "dist/index.html"), shell.replace("</head>", `${preloads}\n</head>`));
