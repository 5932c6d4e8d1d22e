// Making one's own version on the page (see harness.mjs): a picture or a tune
// dropped on the page goes into the show as the native tools put it into
// the data files, is kept across a reload, and "Back to the shipped data" gives
// the shipped show again; bad files are refused with their reasons.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { encodePng } from "./png.mjs";
import { buildDir, canvasRgb, hash, nativeFrames, openPage, served, state, useBrowser } from "./harness.mjs";

useBrowser();

const pack = join(buildDir, "tools/swirl_pack/swirl-pack");
const tune = join(buildDir, "tools/swirl_tune/swirl-tune");

// A grey picture of the size of entry 23 (a full-size picture), a disc and
// a bar in two greys on black, so that it is nothing like the shipped one
// and still fits the entry's room.
function discPicture() {
  const rgb = new Uint8Array(320 * 200 * 3);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const g = Math.hypot(x - 200, y - 90) < 50 ? 248 : y > 150 && y < 170 && x > 30 && x < 290 ? 128 : 0;
      rgb.fill(g, 3 * (y * 320 + x), 3 * (y * 320 + x) + 3);
    }
  }
  return encodePng(320, 200, rgb);
}

// The built tune as an XM of about 500 KB with another tempo (BPM at byte
// 78 of the header), so that its conversion is not the shipped tune.dat:
// its largest instruments once more after its own, which no note plays.
function largerTune() {
  const xm = readFileSync(join(buildDir, "data/tune.xm"));
  let at = 60 + xm.readUInt32LE(60);
  for (let p = xm.readUInt16LE(70); p > 0; --p) at += xm.readUInt32LE(at) + xm.readUInt16LE(at + 7);
  const instruments = [];
  for (let i = xm.readUInt16LE(72); i > 0; --i) {
    const start = at;
    const samples = xm.readUInt16LE(at + 27);
    const headerSize = samples ? xm.readUInt32LE(at + 29) : 0;
    at += xm.readUInt32LE(at);
    let data = 0;
    for (let s = 0; s < samples; ++s, at += headerSize) data += xm.readUInt32LE(at);
    at += data;
    instruments.push(xm.subarray(start, at));
  }
  const copies = [];
  let size = xm.length;
  for (const i of [...instruments].sort((a, b) => b.length - a.length)) {
    if (size + i.length <= 512000) {
      copies.push(i);
      size += i.length;
    }
  }
  const out = Buffer.concat([xm, ...copies]);
  out.writeUInt16LE(instruments.length + copies.length, 72);
  out.writeUInt16LE(out.readUInt16LE(78) + 15, 78);
  return out;
}

// Data files with the native tools' edit applied, in a folder of their own.
function editedData(edit) {
  const dir = mkdtempSync(join(tmpdir(), "swirl-authoring-"));
  for (const name of ["omena.dat", "tune.dat"]) copyFileSync(join(buildDir, "data", name), join(dir, name));
  edit(dir);
  return dir;
}

// Hands `bytes` to the page as a file the user dropped on it.
async function drop(page, name, bytes) {
  await page.evaluate(({ name, base64 }) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], name));
    for (const type of ["dragover", "drop"]) {
      document.getElementById("screen").dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  }, { name, base64: Buffer.from(bytes).toString("base64") });
}

// Starts the show and pauses it at its first frame, in the same refresh, so
// that a deterministic show (which runs as fast as the page refreshes) is
// still in the run it began in.
function startPaused(page) {
  return page.evaluate(() => new Promise((done) => {
    document.getElementById("overlay-button").click();
    const wait = () => {
      if (window.swirlPage.frames === 0) {
        requestAnimationFrame(wait);
        return;
      }
      document.getElementById("play").click();
      done();
    };
    requestAnimationFrame(wait);
  }));
}

const settled = (page, before) =>
  page.waitForFunction((b) => window.swirlPage.authoring && window.swirlPage.authoring.message !== b &&
                              window.swirlPage.authoring.message !== "Working…" &&
                              !window.swirlPage.authoring.message.startsWith("Loading"), before, { timeout: 30000 });

async function said(page) {
  const before = (await state(page)).authoring?.message ?? "";
  return async (work) => {
    await work();
    await settled(page, before);
    return (await state(page)).authoring.message;
  };
}

test("a picture dropped at run 12 goes into entry 23 as swirl-pack replace puts it, kept across a reload, and undone", async () => {
  const png = discPicture();
  const data = editedData((dir) => {
    writeFileSync(join(dir, "disc.png"), png);
    execFileSync(pack, ["replace", join(dir, "omena.dat"), "23", join(dir, "disc.png"), "--fit"], { stdio: "pipe" });
  });
  try {
    const { page, problems, close } = await openPage("?ticks-per-frame=64&scene=12");
    await startPaused(page);
    const { tick } = await state(page);
    // The viewer's load and the show fetch nothing of the authoring module.
    assert.ok(!served.log.some((p) => p.startsWith("/swirl_authoring")), "the authoring module was fetched at once");

    const message = await (await said(page))(() => drop(page, "disc.png", png));
    const s = await state(page);
    assert.equal(s.authoring.entry, 23, message);
    assert.match(message, /entry 23 \(full-size picture\): \d+ of 5850 bytes.*(stored exactly|\d+ pixels differ)/);
    assert.deepEqual(s.edited, ["omena.dat"]);
    assert.equal(s.tick, tick, "the show moved from its tick");
    const edited = nativeFrames(["--ticks-per-frame", "64", "--start-tick", String(tick), "--end-tick", String(tick + 1)], { dataDir: data });
    assert.equal(hash(await canvasRgb(page)), edited.first, "the rebuilt frame differs from the native one");
    // The panel lists the run's entries, the chosen one marked.
    assert.equal(await page.locator("#authoring-entries button[aria-pressed=true]").getAttribute("data-entry"), "23");
    assert.ok(await page.locator("#authoring-entries button[data-entry='19']").count(), "entry 19 of run 12 is not listed");
    console.log(`picture: decoded in ${s.authoring.decodeMs} ms, authoring module loaded in ${s.authoring.loadMs} ms, ` +
                `the run's entries traced in ${s.authoring.traceMs} ms, replaced in ${s.authoring.replaceMs} ms, ` +
                `checked and the show rebuilt in ${s.authoring.rebuildMs} ms; from the drop ${s.authoring.frameMs} ms to the frame, ` +
                `${s.authoring.totalMs} ms to the end (the file kept)`);

    // A reload plays the kept file.
    await page.reload();
    await page.waitForFunction(() => window.swirlPage.state === "ready");
    assert.deepEqual((await state(page)).edited, ["omena.dat"]);
    await page.click("#overlay-button");
    await page.waitForFunction((t) => window.swirlPage.tick >= t, tick);
    await page.keyboard.press("Space");
    const again = await state(page);
    const frame = nativeFrames(["--ticks-per-frame", "64", "--start-tick", "3457", "--end-tick", String(again.tick)], { dataDir: data });
    assert.equal(hash(await canvasRgb(page)), frame.last, "after a reload the show is not the edited one");

    // Back to the shipped data: the shipped frames, and a reload keeps them.
    await page.click("#edit");
    await (await said(page))(() => page.click("#authoring-shipped"));
    const shipped = nativeFrames(["--ticks-per-frame", "64", "--start-tick", String(again.tick), "--end-tick", String(again.tick + 1)]);
    assert.equal(hash(await canvasRgb(page)), shipped.first, "Back to the shipped data does not show the shipped frame");
    await page.reload();
    await page.waitForFunction(() => window.swirlPage.state === "ready");
    assert.deepEqual((await state(page)).edited, []);
    // A resource file made natively, dropped as it is, is taken as it is,
    // without the authoring module.
    served.log = [];
    assert.match(await (await said(page))(() => drop(page, "omena.dat", readFileSync(join(data, "omena.dat")))),
                 /given to the show as omena\.dat[^]*goes on with the new omena\.dat/);
    assert.deepEqual((await state(page)).edited, ["omena.dat"]);
    assert.ok(!served.log.some((p) => p.startsWith("/swirl_authoring")), "the authoring module was fetched for a data file");
    assert.deepEqual(problems, []);
    await close();
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});

test("a palette picture keeps its colours and indices: the downloaded omena.dat equals swirl-pack replace's", async () => {
  // Entry 47, a 256-colour image of runs 37 and 38, as swirl-pack extract writes it
  // (a palette PNG), goes back in.
  const data = editedData((dir) => {
    execFileSync(pack, ["extract", join(dir, "omena.dat"), join(dir, "x")], { stdio: "pipe" });
    execFileSync(pack, ["replace", join(dir, "omena.dat"), "47", join(dir, "x/entry_47_256_colour_image.png")], { stdio: "pipe" });
  });
  try {
    const png = readFileSync(join(data, "x/entry_47_256_colour_image.png"));
    const { page, problems, close } = await openPage("?ticks-per-frame=64&scene=37");
    await startPaused(page);
    const message = await (await said(page))(() => drop(page, "still.png", png));
    assert.match(message, /entry 47 \(256-colour image\).*stored exactly/);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-omena")]);
    assert.equal(download.suggestedFilename(), "omena.dat");
    assert.ok(readFileSync(await download.path()).equals(readFileSync(join(data, "omena.dat"))),
              "the page's omena.dat differs from the native one");
    assert.deepEqual(problems, []);
    await close();
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});

test("an XM dropped on the page becomes the tune as swirl-tune convert makes it, and Download saves it", async () => {
  const xm = largerTune();
  const work = mkdtempSync(join(tmpdir(), "swirl-authoring-"));
  try {
    writeFileSync(join(work, "larger.xm"), xm);
    execFileSync(tune, ["convert", join(work, "larger.xm"), "-o", join(work, "tune.dat")], { stdio: "pipe" });
    const { page, problems, close } = await openPage("");
    await page.click("#overlay-button");
    await page.waitForFunction(() => window.swirlPage.tick > 100);
    const before = await state(page);
    const message = await (await said(page))(() => page.setInputFiles("#authoring-file", { name: "larger.xm", mimeType: "audio/xm", buffer: xm }));
    assert.match(message, /larger\.xm -> tune\.dat: \d+ bytes/);
    assert.match(message, /goes on with the new tune\.dat/);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-tune")]);
    assert.equal(download.suggestedFilename(), "tune.dat");
    assert.ok(readFileSync(await download.path()).equals(readFileSync(join(work, "tune.dat"))), "the page's tune.dat differs from the native one");
    // The show goes on with the new tune from where it was, with sound.
    const s = await state(page);
    assert.equal(s.state, "running");
    assert.ok(s.tick >= before.tick && s.tick < before.tick + 100, `the show went from tick ${before.tick} to ${s.tick}`);
    await page.waitForFunction((m) => window.swirlPage.audio.mixed > m + 44100, s.audio.mixed);
    console.log(`tune: ${xm.length} bytes of XM converted in ${s.authoring.convertMs} ms, checked and the show rebuilt in ` +
                `${s.authoring.rebuildMs} ms; ${s.authoring.totalMs} ms from the file to the show going on`);
    assert.deepEqual(problems, []);
    await close();
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

test("a damaged picture, a file of no known kind and a cut resource file are refused with their reasons while the show goes on", async () => {
  const png = discPicture();
  // Its compressed pixels overwritten halfway (the chunks are whole).
  const garbled = Buffer.from(png);
  garbled.fill(0xa5, 33 + 8 + 20, 33 + 8 + 60);
  const cases = [
    { name: "cut.png", bytes: png.subarray(0, png.length - 40), reason: /"cut\.png" cannot be read as PNG: it is damaged/ },
    { name: "garbled.png", bytes: garbled, reason: /"garbled\.png" cannot be read as PNG: it is damaged/ },
    { name: "noise.bin", bytes: Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 7919 + 13) & 255)),
      reason: /"noise\.bin": .*XM/ },
    { name: "picture.png", bytes: Buffer.from("not a picture at all"), reason: /"picture\.png" is not a PNG file/ },
    { name: "omena.dat", bytes: readFileSync(join(buildDir, "data/omena.dat")).subarray(0, 1000),
      reason: /omena\.dat refused: .*has 1000 bytes/ },
  ];
  const { page, problems, close } = await openPage("?no-sound");
  await page.click("#overlay-button");
  await page.waitForFunction(() => window.swirlPage.tick > 20);
  for (const c of cases) {
    const message = await (await said(page))(() => drop(page, c.name, c.bytes));
    assert.match(message, c.reason, c.name);
    const { tick } = await state(page);
    await page.waitForFunction((t) => window.swirlPage.tick > t + 5, tick);
    assert.equal((await state(page)).state, "running", c.name);
  }
  assert.ok(await page.locator("#authoring-shipped").isDisabled(), "a refused file counts as an edit");
  assert.deepEqual(problems, []);
  await close();
});
