// The page in a real browser (see harness.mjs): the player's controls, its
// links to a moment, its loading, and its frames against the native
// program's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { decodePng } from "./png.mjs";
import { canvasRgb, hash, nativeFrames, openPage, served, state, useBrowser, web, webDir } from "./harness.mjs";

useBrowser();

test("in deterministic mode the last frame equals the native program's frame at the same tick", async () => {
  const native = nativeFrames(["--ticks-per-frame", "64", "--end-tick", "960"]);
  const { page, problems, close } = await openPage("?ticks-per-frame=64&end-tick=960");
  assert.ok(await page.isDisabled("#save"), "Save frame is offered before there is a frame");
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.state === "ended");
  const s = await state(page);
  assert.equal(s.clock, "frames");
  assert.equal(s.frames, native.count, "one page frame per native frame");
  assert.equal(s.tick, 960);
  assert.equal(s.exitStatus, 0);
  assert.match(s.messages, /FFFFFFFB\s+FFFFFFF9/);
  assert.equal(hash(await canvasRgb(page)), native.last, "canvas differs from the native frame");
  // The page's own PNG of the frame holds the same pixels.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
  assert.equal(download.suggestedFilename(), "swirl-tick-00960.png");
  const saved = decodePng(readFileSync(await download.path()));
  const savedRgb = Buffer.alloc(320 * 200 * 3);
  const n = saved.channels;
  for (let p = 0; p < 320 * 200; ++p) saved.pixels.copy(savedRgb, 3 * p, n * p, n * p + 3);
  assert.equal(hash(savedRgb), native.last, "the saved PNG differs from the frame");
  assert.deepEqual(problems, []);
  await close();
});

test("in real time the page draws changing frames, plays sound, keeps quiet and ends on Esc", async () => {
  const { page, problems, close } = await openPage("");
  const s0 = await state(page);
  // The picture is in the accessibility tree, named.
  assert.equal(await page.getByRole("img", { name: /picture/ }).count(), 1);
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.state === "running");
  // Past the first second, so that the picture moves and the tune plays.
  await page.waitForFunction(() => window.swirlPage.tick > 100, null, { timeout: 10000 });
  const first = hash(await canvasRgb(page));
  const t0 = await state(page);
  // While the show just plays, the live status line says nothing new.
  await page.evaluate(() => {
    window.statusChanges = 0;
    new MutationObserver(() => ++window.statusChanges)
      .observe(document.getElementById("status"), { childList: true, characterData: true, subtree: true });
  });
  await page.waitForTimeout(1500);
  const second = hash(await canvasRgb(page));
  const s = await state(page);
  assert.equal(await page.evaluate(() => window.statusChanges), 0, "the status line chatters");
  assert.equal(s.clock, "audio");
  assert.notEqual(first, second, "the picture did not change");
  assert.ok(s.frames > t0.frames + 10, `only ${s.frames - t0.frames} frames in 1.5 s`);
  assert.ok(s.audio.played > 0, "no sound was played");
  const rms = Math.sqrt(s.audio.sumSquares / (2 * s.audio.mixed));
  assert.ok(rms > 30, `sound is silent (RMS ${rms.toFixed(1)})`);
  console.log(`page ready after ${s0.loadMs} ms, first frame ${s.startMs} ms after the click, ` +
              `${s.fps} frames a second, ${(s.work.ms / s.work.frames).toFixed(2)} ms of work a frame ` +
              `(at most ${s.work.maxMs.toFixed(1)}), ${s.late} late of ${s.frames} frames, sound RMS ${rms.toFixed(0)}, ` +
              `${s.audio.starved} frames starved`);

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
  assert.deepEqual(problems, []);
  await close();
});

test("pausing and then ending at once, with sound, leaves no error", async () => {
  const { page, problems, close } = await openPage("");
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.state === "running" && window.swirlPage.tick > 20);
  await page.keyboard.press("Space");
  assert.equal((await state(page)).state, "paused");
  await page.keyboard.press("Space");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.swirlPage.state === "ended");
  // Paused, then Esc while the pause is still in force.
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.state === "running" && window.swirlPage.tick > 20);
  await page.keyboard.press("Space");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.swirlPage.state === "ended");
  await page.waitForTimeout(300); // for a promise that would still fail
  assert.deepEqual(problems, []);
  await close();
});

test("Tab reaches the page's controls and Enter works them; keys stay with the page", async () => {
  const { page, problems, close } = await openPage("?no-sound");
  await page.keyboard.press("Enter"); // on the page itself: starts the show
  await page.waitForFunction(() => window.swirlPage.state === "running" && window.swirlPage.frames > 2);
  const focused = () => page.evaluate(() => document.activeElement.id);
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "play");
  await page.keyboard.press("Enter");
  assert.equal((await state(page)).state, "paused");
  await page.keyboard.press("Enter");
  assert.equal((await state(page)).state, "running");
  // Tab goes on through the controls, and Enter on "Save frame" saves it.
  let guard = 0;
  while ((await focused()) !== "save" && ++guard < 20) await page.keyboard.press("Tab");
  assert.equal(await focused(), "save");
  const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("Enter")]);
  assert.match(download.suggestedFilename(), /^swirl-tick-\d{5}\.png$/);
  assert.equal((await state(page)).state, "running", "a key for a control reached the show");
  while ((await focused()) !== "end" && ++guard < 40) await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.swirlPage.state === "ended");
  assert.equal((await state(page)).exitStatus, 0);
  assert.deepEqual(problems, []);
  await close();
});

test("the position bar jumps to a run, and the frame there equals the native program's", async () => {
  const { page, problems, close } = await openPage("?ticks-per-frame=64");
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.frames > 3);
  await page.keyboard.press("Space"); // paused: the bar's jumps still show their frame
  const bar = await page.locator("#seekbar").boundingBox();
  const endTick = 14097;
  // Run 12 begins at tick 3457; a point on its mark snaps to it, and the
  // hover names the run, its scene and the moment.
  const x = bar.x + (bar.width * 3457) / endTick;
  await page.mouse.move(x + 2, bar.y + bar.height / 2);
  assert.match(await page.locator("#seekbar .tip").textContent(), /^Run 12 · Draw\d\d · 1:09\.\d\d$/);
  await page.mouse.click(x + 2, bar.y + bar.height / 2);
  const cases = [];
  let s = await state(page);
  cases.push({ start: 3457, tick: s.tick, rgb: hash(await canvasRgb(page)) });
  // Right on the bar: the next run (13, at tick 3841).
  await page.keyboard.press("ArrowRight");
  s = await state(page);
  cases.push({ start: 3841, tick: s.tick, rgb: hash(await canvasRgb(page)) });
  assert.equal(s.state, "paused");
  // End: the last run the show reaches (40, at tick 13825); Home: the start.
  await page.keyboard.press("End");
  s = await state(page);
  assert.equal(s.run, 39);
  cases.push({ start: 13825, tick: s.tick, rgb: hash(await canvasRgb(page)) });
  await page.keyboard.press("Home");
  assert.equal((await state(page)).tick, 0);
  for (const c of cases) {
    // The first pass of the 64-tick schedule at or past the run's start.
    assert.equal(c.tick, Math.ceil(c.start / 64) * 64, `the jump to ${c.start}`);
    const native = nativeFrames(["--ticks-per-frame", "64", "--start-tick", String(c.start), "--end-tick", String(c.tick)]);
    assert.equal(c.rgb, native.first, `the frame after the jump to tick ${c.start} differs from the native one`);
  }
  assert.deepEqual(problems, []);
  await close();
});

test("a link to a moment starts the show where the native program starts", async () => {
  // ?t=1:23.5 is 83.5 s: tick 4172 is the nearest (ticks are 20 ms apart).
  for (const c of [{ query: "start-tick=3000", tick: 3000 }, { query: "t=1:23.5", tick: 4172 }, { query: "scene=12", tick: 3457 }]) {
    const end = c.tick + 128;
    const native = nativeFrames(["--ticks-per-frame", "64", "--start-tick", String(c.tick), "--end-tick", String(end)]);
    const { page, problems, close } = await openPage(`?ticks-per-frame=64&end-tick=${end}&${c.query}`);
    assert.equal((await state(page)).startTick, c.tick, c.query);
    await page.click("#overlay-button");
    await page.waitForFunction(() => window.swirlPage.state === "ended");
    const s = await state(page);
    assert.equal(s.frames, native.count, `${c.query}: frames`);
    assert.equal(hash(await canvasRgb(page)), native.last, `${c.query}: the last frame`);
    assert.deepEqual(problems, []);
    await close();
  }
  // "Copy link" at a moment gives a link that starts there again.
  const { page, close } = await openPage("?no-sound&start-tick=5000");
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.frames > 3);
  await page.keyboard.press("Space");
  await page.click("#link");
  const { tick, link } = await state(page);
  assert.match(link, /[?&]t=1:\d\d\.\d\d/);
  assert.match(link, /[?&]no-sound(&|$)/);
  assert.doesNotMatch(link, /start-tick/);
  await page.goto(link);
  await page.waitForFunction(() => window.swirlPage.state === "ready");
  assert.equal((await state(page)).startTick, tick);
  await close();
  // A moment outside the show, or not a moment, is refused by name.
  for (const [query, said] of [["t=1:2x", /\?t=1:2x/], ["t=1:60", /\?t=1:60/], ["scene=42", /\?scene=42/],
                               ["scene=41", /^\?scene=41: the show ends at tick 14097; begin at tick 14096 \(4:42\.01\) at the latest$/],
                               ["start-tick=14097", /ends at tick 14097/],
                               ["t=1&scene=2", /not \?t and \?scene/]]) {
    const { page: bad, close: closeBad } = await openPage(`?${query}`, { failing: true });
    assert.match((await state(bad)).error, said, query);
    await closeBad();
  }
});

test("a missing file gives one message with a retry, and no second fetch of the wasm", async () => {
  for (const missing of ["/data/omena.dat", "/swirl.wasm"]) {
    served.missing = new Set([missing, `${missing}.gz`]);
    served.log = [];
    const { page, close } = await openPage("", { failing: true });
    const overlay = await page.locator("#overlay-text").textContent();
    const status = await page.locator("#status").textContent();
    assert.equal(overlay, status, "the overlay and the status line disagree");
    assert.match(overlay, new RegExp(`cannot load ${missing.slice(1)}: the server answered 404`));
    assert.doesNotMatch(overlay, /Loading|Aborted|ASSERTIONS/);
    assert.equal(served.log.filter((p) => p === missing).length, 1, `${missing} fetched more than once`);
    // With the file back, Retry loads what is missing and the page is ready.
    served.missing = new Set();
    await page.click("#overlay-button");
    await page.waitForFunction(() => window.swirlPage.state === "ready");
    // What had come the first time was not fetched again.
    const kept = missing === "/swirl.wasm" ? "/data/omena.dat.gz" : "/swirl.wasm.gz";
    assert.equal(served.log.filter((p) => p === kept).length, 1, `${kept} fetched again`);
    await close();
  }
});

test("a page opened as a file says why it cannot run", async () => {
  const context = await web.browser.newContext();
  const page = await context.newPage();
  await page.goto(`file://${join(webDir, "index.html")}`);
  assert.match(await page.locator("#overlay-text").textContent(), /must come from a web server.*http\.server/);
  await context.close();
});

test("the picture keeps its shape, in whole device pixels when asked", async () => {
  const { page, close } = await openPage("");
  for (const c of [{ scale: "fit", aspect: "on", ratio: 4 / 3 }, { scale: "fit", aspect: "off", ratio: 16 / 10 },
                   { scale: "whole", aspect: "off", ratio: 16 / 10 }, { scale: "whole", aspect: "on", ratio: 0 }]) {
    await page.selectOption("#scale", c.scale);
    await page.selectOption("#aspect", c.aspect);
    const box = await page.locator("#screen-canvas").boundingBox(); // device pixels: the page's scale is 1
    const what = `${c.scale}, aspect ${c.aspect}: ${box.width}x${box.height}`;
    if (c.ratio) assert.ok(Math.abs(box.width / box.height - c.ratio) < 0.01, what);
    if (c.scale === "whole") {
      assert.ok(Number.isInteger(box.width / 320) && Number.isInteger(box.height / 200), what);
    }
  }
  await close();
});

test("a tap pauses and goes on, and the end button ends the show", async () => {
  const { page, problems, close } = await openPage("?no-sound", { touch: true });
  await page.tap("#screen");
  await page.waitForFunction(() => window.swirlPage.state === "running" && window.swirlPage.frames > 2);
  await page.tap("#screen-canvas");
  const paused = await state(page);
  assert.equal(paused.state, "paused");
  await page.waitForTimeout(300);
  assert.equal((await state(page)).tick, paused.tick, "the clock moved while paused");
  await page.tap("#screen-canvas");
  await page.waitForFunction((t) => window.swirlPage.tick > t, paused.tick);
  // A page in the background pauses, and goes on when it shows again.
  const hide = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await hide(true);
  assert.equal((await state(page)).state, "paused");
  await hide(false);
  assert.equal((await state(page)).state, "running");
  await page.tap("#end");
  await page.waitForFunction(() => window.swirlPage.state === "ended");
  assert.equal((await state(page)).exitStatus, 0);
  assert.deepEqual(problems, []);
  await close();
});

test("Space pauses the show, and with ?dev the arrow keys go by runs and stop at the last", async () => {
  // Without sound the page's own clock paces the show.
  const { page, problems, close } = await openPage("?dev&no-sound");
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
  // The last run the show reaches (run 40; run 41 begins after its end) is
  // reachable, and Right there keeps the show going.
  for (let i = 0; i < 45; ++i) await page.keyboard.press("ArrowRight");
  const last = await state(page);
  assert.equal(last.run, 39);
  assert.equal(await page.locator("#status").textContent(), "Run 40 is the last run of this show.");
  await page.waitForFunction((t) => window.swirlPage.tick > t + 5, last.tick);
  const later = await state(page);
  await page.keyboard.press("ArrowRight");
  assert.ok((await state(page)).tick >= later.tick, "Right at the last run went back to its start");
  await page.waitForFunction((t) => window.swirlPage.tick > t + 5, last.tick);
  assert.equal((await state(page)).state, "running");
  assert.deepEqual(problems, []);
  await close();
});

test("the page loads the pre-compressed files, whatever the server does with them", async () => {
  for (const how of ["as files", "with Content-Encoding", "without them"]) {
    served.gzipEncoding = how === "with Content-Encoding";
    served.missing = how === "without them" ? new Set(["/swirl.wasm.gz", "/data/omena.dat.gz", "/data/tune.dat.gz"]) : new Set();
    served.log = [];
    const { page, close } = await openPage("?ticks-per-frame=64&end-tick=128");
    const wanted = ["/swirl.wasm", "/data/omena.dat", "/data/tune.dat"].map((p) => (how === "without them" ? p : `${p}.gz`));
    for (const p of wanted) assert.ok(served.log.includes(p), `${how}: ${p} was not fetched`);
    if (how !== "without them") {
      assert.ok(!served.log.includes("/data/omena.dat"), `${how}: the uncompressed file was fetched too`);
    }
    await page.click("#overlay-button");
    await page.waitForFunction(() => window.swirlPage.state === "ended");
    assert.equal((await state(page)).exitStatus, 0, how);
    await close();
  }
});
