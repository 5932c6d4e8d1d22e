// The page in a real browser: the system's Chromium, headless, driven by
// Playwright, loading the built page from a local server.
//
// SWIRL_WEB_DIR names the built page (default build-web/web), SWIRL_BUILD_DIR
// the native build whose program gives the reference frame (default build),
// SWIRL_CHROMIUM the browser (default: chromium on PATH).
import { after, before, test } from "node:test";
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

const root = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const webDir = resolve(process.env.SWIRL_WEB_DIR || join(root, "build-web/web"));
const buildDir = resolve(process.env.SWIRL_BUILD_DIR || join(root, "build"));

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

// A static server for the built page on a free loopback port.
function serve(dir) {
  const server = createServer((req, res) => {
    const path = normalize(join(dir, decodeURIComponent(new URL(req.url, "http://x").pathname)));
    const file = path.endsWith("/") ? join(path, "index.html") : path;
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream", "Content-Length": body.length });
    res.end(body);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

let server, browser, base;

before(async () => {
  assert.ok(existsSync(join(webDir, "swirl.wasm")), `no built page in ${webDir}; run scripts/build_web.sh`);
  server = await serve(webDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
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
  await browser?.close();
  server?.close();
});

async function openPage(query) {
  const page = await browser.newPage({ viewport: { width: 800, height: 660 } });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(base + query);
  await page.waitForFunction(() => ["ready", "error"].includes(window.swirlPage.state));
  assert.equal(await page.evaluate(() => window.swirlPage.error), "");
  return { page, errors };
}

const state = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.swirlPage)));

// The canvas as 320x200 red, green, blue bytes (packed in the page, so that
// the page's thread is held up as little as possible).
async function canvasRgb(page) {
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

const hash = (bytes) => createHash("sha256").update(bytes).digest("hex");

test("in deterministic mode the last frame equals the native program's frame at the same tick", async () => {
  const swirl = join(buildDir, "host/swirl");
  assert.ok(existsSync(swirl), `no native program at ${swirl}; build the native tree first`);
  const work = mkdtempSync(join(tmpdir(), "swirl-web-"));
  try {
    execFileSync(swirl, ["--headless", "--ticks-per-frame", "64", "--end-tick", "960", "--quiet",
                         "--data-dir", join(buildDir, "data"), "--frames", join(work, "frames")], { cwd: work });
    const frames = readdirSync(join(work, "frames")).sort();
    const native = decodePng(readFileSync(join(work, "frames", frames.at(-1))));

    const { page, errors } = await openPage("?ticks-per-frame=64&end-tick=960");
    await page.click("#overlay-button");
    await page.waitForFunction(() => window.swirlPage.state === "ended");
    const s = await state(page);
    assert.equal(s.clock, "frames");
    assert.equal(s.frames, frames.length, "one page frame per native frame");
    assert.equal(s.tick, 960);
    assert.equal(s.exitStatus, 0);
    assert.match(s.messages, /FFFFFFFB\s+FFFFFFF9/);
    const rgb = await canvasRgb(page);
    assert.equal(hash(rgb), hash(native.pixels), "canvas differs from the native frame");
    // The page's own PNG of the frame holds the same pixels.
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
    assert.equal(download.suggestedFilename(), "swirl-tick-00960.png");
    const saved = decodePng(readFileSync(await download.path()));
    const savedRgb = Buffer.alloc(320 * 200 * 3);
    const n = saved.channels;
    for (let p = 0; p < 320 * 200; ++p) saved.pixels.copy(savedRgb, 3 * p, n * p, n * p + 3);
    assert.equal(hash(savedRgb), hash(native.pixels), "the saved PNG differs from the frame");
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

test("in real time the page draws changing frames, plays sound and ends on Esc", async () => {
  const { page, errors } = await openPage("");
  const s0 = await state(page);
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.state === "running");
  // Past the first second, so that the picture moves and the tune plays.
  await page.waitForFunction(() => window.swirlPage.tick > 100, null, { timeout: 10000 });
  const first = hash(await canvasRgb(page));
  const t0 = await state(page);
  await page.waitForTimeout(1500);
  const second = hash(await canvasRgb(page));
  const s = await state(page);
  assert.equal(s.clock, "audio");
  assert.notEqual(first, second, "the picture did not change");
  assert.ok(s.frames > t0.frames + 10, `only ${s.frames - t0.frames} frames in 1.5 s`);
  assert.ok(s.audio.played > 0, "no sound was played");
  const rms = Math.sqrt(s.audio.sumSquares / (2 * s.audio.mixed));
  assert.ok(rms > 30, `sound is silent (RMS ${rms.toFixed(1)})`);
  console.log(`page ready after ${s0.loadMs} ms, first frame ${s.startMs} ms after the click, ` +
              `${s.fps} frames a second, sound RMS ${rms.toFixed(0)}, ${s.audio.starved} frames starved`);

  await page.keyboard.down("Escape");
  await page.waitForFunction(() => window.swirlPage.state === "ended");
  await page.keyboard.up("Escape");
  const end = await state(page);
  assert.equal(end.exitStatus, 0);
  assert.ok(end.tick < 14097, "Esc did not end the show early");
  // The replay button starts a new showing from the beginning.
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.state === "running" && window.swirlPage.frames > 5);
  const again = await state(page);
  assert.ok(again.tick < end.tick, `the new showing began at tick ${again.tick}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test("Space pauses the show, and with ?dev the arrow keys jump between the script's runs", async () => {
  // Without sound the page's own clock paces the show.
  const { page, errors } = await openPage("?dev&no-sound");
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.tick > 20);
  assert.equal((await state(page)).clock, "page");

  await page.keyboard.press("Space");
  const paused = await state(page);
  assert.equal(paused.state, "paused");
  await page.waitForTimeout(500);
  assert.equal((await state(page)).tick, paused.tick, "the clock moved while paused");
  await page.keyboard.press("Space");
  await page.waitForFunction((t) => window.swirlPage.tick > t, paused.tick);

  // Right goes to the start of the next run, Left back to the start of the
  // one before (the production starts over and runs up to it).
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  const ahead = await state(page);
  assert.equal(ahead.run, 2);
  const runStart = ahead.tick;
  await page.keyboard.press("ArrowLeft");
  const back = await state(page);
  assert.equal(back.run, 1);
  assert.ok(back.tick < runStart, `Left went to tick ${back.tick}, not before ${runStart}`);
  await page.waitForFunction((t) => window.swirlPage.tick > t + 10, back.tick);
  assert.equal((await state(page)).state, "running");
  assert.deepEqual(errors, []);
  await page.close();
});
