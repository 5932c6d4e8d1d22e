// What the browser tests share: the system's Chromium, headless, driven by
// Playwright, loading the built page from a local server; the page's state
// and canvas; and the native program's frames to compare them with.
//
// SWIRL_WEB_DIR names the built page (default build-web/web), SWIRL_BUILD_DIR
// the native build whose program gives the reference frames (default build),
// SWIRL_CHROMIUM the browser (default: chromium on PATH).
import { after, before, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { delimiter, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { decodePng } from "./png.mjs";

export const root = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
export const webDir = resolve(process.env.SWIRL_WEB_DIR || join(root, "build-web/web"));
export const buildDir = resolve(process.env.SWIRL_BUILD_DIR || join(root, "build"));
export const swirl = join(buildDir, "host/swirl");

function findChromium() {
  if (process.env.SWIRL_CHROMIUM) return process.env.SWIRL_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(dir, name);
      if (existsSync(path) && statSync(path).isFile()) return path;
    }
  }
  throw new Error("no chromium on PATH; install it (scripts/setup_web.sh) or set SWIRL_CHROMIUM");
}

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

// A static server for the built page on a free loopback port. `served`
// says how the test wants it to behave: which paths it answers with 404,
// and whether it sends NAME.gz with Content-Encoding: gzip (so that the
// browser unpacks it) instead of as a file of its own. Every path asked
// for goes to `served.log`.
export const served = { missing: new Set(), gzipEncoding: false, log: [] };

function serve(dir) {
  const server = createServer((req, res) => {
    const pathname = decodeURIComponent(new URL(req.url, "http://x").pathname);
    served.log.push(pathname);
    const path = normalize(join(dir, pathname));
    const file = path.endsWith("/") ? join(path, "index.html") : path;
    if (served.missing.has(pathname) || !file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404, "Not Found").end();
      return;
    }
    const body = readFileSync(file);
    const headers = { "Content-Type": types[extname(file)] || "application/octet-stream", "Content-Length": body.length };
    if (served.gzipEncoding && file.endsWith(".gz")) headers["Content-Encoding"] = "gzip";
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// The server and the browser of a test file, and the page's address.
export const web = { server: null, browser: null, base: "" };

// Serves the page and starts the browser for the tests of one file.
export function useBrowser() {
  before(async () => {
    assert.ok(existsSync(join(webDir, "swirl.wasm")), `no built page in ${webDir}; run scripts/build_web.sh`);
    assert.ok(existsSync(swirl), `no native program at ${swirl}; build the native tree first`);
    web.server = await serve(webDir);
    web.base = `http://127.0.0.1:${web.server.address().port}/`;
    web.browser = await chromium.launch({
      executablePath: findChromium(),
      headless: true,
      args: [
        "--autoplay-policy=no-user-gesture-required",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
      ],
    });
  });

  after(async () => {
    await web.browser?.close();
    web.server?.close();
  });

  beforeEach(() => {
    served.missing = new Set();
    served.gzipEncoding = false;
    served.log = [];
  });
}

// Opens the page and waits until it is ready (or failed, with `failing`).
// `problems` collects uncaught errors and console errors.
export async function openPage(query, { failing = false, touch = false } = {}) {
  const context = await web.browser.newContext({ viewport: { width: 800, height: 660 }, hasTouch: touch, acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(m.text());
  });
  await page.goto(web.base + query);
  await page.waitForFunction(() => ["ready", "error"].includes(window.swirlPage.state));
  if (!failing) assert.equal(await page.evaluate(() => window.swirlPage.error), "");
  return { page, problems, close: () => context.close() };
}

export const state = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.swirlPage)));

// The canvas as 320x200 red, green, blue bytes (packed in the page, so that
// the page's thread is held up as little as possible).
export async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById("screen-canvas");
    const rgba = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array((rgba.length / 4) * 3);
    for (let p = 0, q = 0; p < rgba.length; p += 4, q += 3) {
      rgb[q] = rgba[p];
      rgb[q + 1] = rgba[p + 1];
      rgb[q + 2] = rgba[p + 2];
    }
    let text = "";
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

export const hash = (bytes) => createHash("sha256").update(bytes).digest("hex");

// The native program's frames of a deterministic run: how many, and the
// first and the last as RGB.
export function nativeFrames(args, { dataDir = join(buildDir, "data") } = {}) {
  const work = mkdtempSync(join(tmpdir(), "swirl-web-"));
  try {
    execFileSync(swirl, ["--headless", "--quiet", "--data-dir", dataDir, "--frames", join(work, "f"), ...args],
                 { cwd: work });
    const names = readdirSync(join(work, "f")).sort();
    const frame = (name) => decodePng(readFileSync(join(work, "f", name))).pixels;
    return { count: names.length, first: hash(frame(names[0])), last: hash(frame(names.at(-1))) };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
