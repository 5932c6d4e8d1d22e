// The page's host: loads the module and the data files, shows the screen on
// the canvas, plays the sound, and gives the show its controls (play and
// pause, the end of the show, the position bar, volume, links to a moment,
// the picture's shape, full screen, saving the frame).
//
// Only Esc goes to the emulated PC's keyboard, as the one key the production
// reads; every other key stays with the page and its controls.
import { Editor } from "./swirl_editor.js";
import { LoadError, fetchFile, loadScript } from "./swirl_loader.js";
import { SeekBar } from "./swirl_seekbar.js";
import { formatMoment, linkToMoment, readSettings, resolveStart } from "./swirl_settings.js";
import { SoundOutput, makeAudioContext } from "./swirl_sound.js";
import { forgetFiles, keptFiles } from "./swirl_store.js";
import { View } from "./swirl_view.js";

const WIDTH = 320;
const HEIGHT = 200;
const ESC = 0x01;
const TICKS_PER_SECOND = 50; // the script ticks about 50 times a second
const DATA_FILES = ["omena.dat", "tune.dat"];

const $ = (id) => document.getElementById(id);
const player = $("player");
const screen = $("screen");
const canvas = $("screen-canvas");
const overlay = $("overlay");
const overlayText = $("overlay-text");
const overlayButton = $("overlay-button");
const progressBar = $("progress");
const statusLine = $("status");
const readout = $("readout");
const timeText = $("time");
const buttons = {
  play: $("play"),
  end: $("end"),
  mute: $("mute"),
  link: $("link"),
  save: $("save"),
  fullscreen: $("fullscreen"),
};
const volumeSlider = $("volume");
const scaleChoice = $("scale");
const aspectChoice = $("aspect");
const context2d = canvas.getContext("2d", { alpha: false });
const picture = new ImageData(WIDTH, HEIGHT);

// What the page is doing, for the person watching and for tests.
const page = {
  state: "loading", // loading, ready, starting, running, paused, ended, error
  settings: null,
  startTick: 0, // where the next showing begins
  frames: 0,
  tick: 0,
  run: 0,
  clock: "", // audio, page, frames
  audio: { played: 0, starved: 0, mixed: 0, sumSquares: 0 },
  loadMs: 0, // from navigation until the page was ready to start
  startMs: 0, // from the click until the first frame was shown
  seekMs: 0, // the last seek's work
  fps: 0,
  work: { frames: 0, ms: 0, maxMs: 0 }, // time spent composing frames
  late: 0, // refreshes over 25 ms apart while running
  exitStatus: null,
  messages: "",
  error: "",
  link: "",
  edited: [], // the data files of the user's own version that the show plays
  keptRefused: "",
  rebuildMs: 0, // the last rebuild after an edit
  authoring: null, // what the editor did last, and its figures
};
window.swirlPage = page;

let swirl = null; // the module
let script = null; // the script's runs and tick times, from the module
let endTick = 0;
let seekBar = null;
let sound = null; // SoundOutput while sound plays
let startedAt = 0;
let showSeconds = 0; // the page's clock, paused time left out
let lastFrameTime = 0;
let rateWindow = []; // frame times of the last second
let autoPaused = false; // paused because the page was hidden
let attempt = 0;
let editor = null; // making one's own version (swirl_editor.js)
// The data files as the show has them, and as they were shipped.
const dataFiles = {};
const shippedFiles = {};

const showing = () => page.state === "running" || page.state === "paused";
const moment = (tick, decimals = 1) => formatMoment(script.secondsOfTick(tick), decimals);

// ---- what the page says
// The status line is a live region: it changes only when something happens
// (loaded, started, paused, a jump, the end), never with the running clock.
function announce(text) {
  if (statusLine.textContent !== text) statusLine.textContent = text;
}

function showOverlay(text, buttonText) {
  overlayText.textContent = text;
  progressBar.hidden = true;
  overlayButton.hidden = !buttonText;
  if (buttonText) overlayButton.textContent = buttonText;
  overlay.hidden = false;
}

// One message, in the overlay and the status line alike; with `retry`, a
// button that loads what is missing again.
function fail(text, { retry = false } = {}) {
  page.state = "error";
  page.error = text;
  showOverlay(text, retry ? "Retry" : "");
  announce(text);
  updateControls();
}

// ---- loading
async function loadModule(progress) {
  const [wasm] = await Promise.all([
    fetchFile("swirl.wasm", { progress }),
    typeof window.createSwirlModule === "function" ? null : loadScript("swirl.js"),
  ]);
  let aborted = "";
  try {
    return await window.createSwirlModule({
      wasmBinary: wasm,
      onAbort: (what) => {
        aborted = String(what || "");
      },
    });
  } catch (e) {
    throw new LoadError(`cannot start swirl.wasm: ${aborted || e.message || e}`);
  }
}

function putFile(name, bytes) {
  const size = swirl.lengthBytesUTF8(name) + 1;
  const namePtr = swirl._malloc(size);
  swirl.stringToUTF8(name, namePtr, size);
  const dataPtr = swirl._malloc(bytes.length);
  swirl.HEAPU8.set(bytes, dataPtr);
  const ok = swirl._swirl_put_file(namePtr, dataPtr, bytes.length);
  swirl._free(dataPtr);
  swirl._free(namePtr);
  if (!ok) throw new LoadError(`cannot store ${name} in the page's memory`);
}

// Offers a data file to the show: checked as the startup checks it, and
// taken when good. Gives an empty string, or why it was refused.
function offerFile(name, bytes) {
  const size = swirl.lengthBytesUTF8(name) + 1;
  const namePtr = swirl._malloc(size);
  swirl.stringToUTF8(name, namePtr, size);
  const dataPtr = swirl._malloc(Math.max(1, bytes.length));
  swirl.HEAPU8.set(bytes, dataPtr);
  const ok = swirl._swirl_offer_file(namePtr, dataPtr, bytes.length, 1);
  swirl._free(dataPtr);
  swirl._free(namePtr);
  if (!ok) return swirl.UTF8ToString(swirl._swirl_offer_message()) || "the startup refused it";
  dataFiles[name] = bytes;
  page.edited = DATA_FILES.filter((n) => dataFiles[n] !== shippedFiles[n]);
  return "";
}

// The user's own version kept from an earlier visit plays instead of the
// shipped files; one the show no longer takes is forgotten, and said so.
async function takeKeptFiles() {
  const kept = await keptFiles(DATA_FILES);
  for (const [name, bytes] of Object.entries(kept)) {
    const why = offerFile(name, bytes);
    if (why) {
      await forgetFiles([name]);
      page.keptRefused = `The edited ${name} kept from before was refused (${why}); the shipped one plays.`;
    }
  }
}

// After an edit, the show is rebuilt from the new files at the tick it was
// at; one not showing starts from them.
function rebuildShow() {
  if (!showing()) return;
  const before = performance.now();
  const goOn = swirl._swirl_reload();
  page.rebuildMs = Math.round(performance.now() - before);
  if (!goOn) {
    finish();
    return;
  }
  readPosition();
  if (page.state === "paused" && !drawFrame()) finish();
}

function readScript(m) {
  const runs = [];
  for (let i = 0; i < m._swirl_run_count(); ++i) {
    runs.push({
      firstTick: m._swirl_run_first_tick(i) >>> 0,
      cue: m._swirl_run_cue(i),
      scene: m.UTF8ToString(m._swirl_run_scene(i)),
    });
  }
  return {
    runs,
    defaultEndTick: m._swirl_default_end_tick() >>> 0,
    lastStartTick: m._swirl_last_start_tick() >>> 0,
    maxTicksPerFrame: m._swirl_max_ticks_per_frame() >>> 0,
    minFps: m._swirl_min_fps(),
    maxFps: m._swirl_max_fps(),
    secondsOfTick: (tick) => m._swirl_seconds_of_tick(tick),
    tickNearestSeconds: (seconds) => m._swirl_tick_nearest_seconds(seconds) >>> 0,
  };
}

// What has come, or is on its way, is kept across a retry: a retry asks
// only for what failed. A fetch still going when another failed goes on.
const pending = {};
const transfers = {};

function once(name, make) {
  if (!pending[name]) {
    pending[name] = make();
    pending[name].catch(() => delete pending[name]);
  }
  return pending[name];
}

function showProgress() {
  if (page.state !== "loading") return; // a failure's message stays
  let sum = 0;
  let all = 0;
  let known = true;
  for (const t of Object.values(transfers)) {
    sum += t.got;
    all += t.total;
    known = known && t.total > 0;
  }
  const mb = (n) => (n / 1048576).toFixed(1);
  if (known && all > 0) {
    progressBar.value = Math.min(1, sum / all);
    overlayText.textContent = `Loading… ${mb(Math.min(sum, all))} of ${mb(all)} MB`;
  } else {
    overlayText.textContent = `Loading… ${mb(sum)} MB`;
  }
}

const progress = (name) => (got, total) => {
  transfers[name] = { got, total };
  showProgress();
};

async function load() {
  const mine = ++attempt;
  page.state = "loading";
  page.error = "";
  overlayText.textContent = "Loading…";
  overlayButton.hidden = true;
  progressBar.hidden = false;
  progressBar.removeAttribute("value");
  overlay.hidden = false;
  announce("Loading…");
  showProgress();
  try {
    const [module, ...files] = await Promise.all([
      once("swirl.wasm", () => loadModule(progress("swirl.wasm"))),
      ...DATA_FILES.map((name) => once(name, () => fetchFile(`data/${name}`, { progress: progress(name) }))),
    ]);
    if (mine !== attempt) return;
    if (swirl !== module) {
      swirl = module;
      DATA_FILES.forEach((name, i) => {
        putFile(name, files[i]);
        dataFiles[name] = shippedFiles[name] = files[i];
      });
      await takeKeptFiles();
    }
  } catch (e) {
    if (mine !== attempt) return;
    fail(`swirl could not load: ${e.message || e}`, { retry: e instanceof LoadError });
    return;
  }
  script = readScript(swirl);
  try {
    page.settings = readSettings(window.location.search, script);
    endTick = page.settings.endTick || script.defaultEndTick;
    page.startTick = resolveStart(page.settings, script);
  } catch (e) {
    fail(e.message);
    return;
  }
  setUpControls();
  setUpEditor();
  page.loadMs = Math.round(performance.now());
  page.state = "ready";
  showOverlay("", startLabel());
  const yours = page.edited.length ? ` Your own ${page.edited.join(" and ")} plays.` : "";
  announce((page.startTick > 0
    ? `Ready to start at ${moment(page.startTick)}: press Start, Space or Enter, or tap the picture.`
    : "Ready: press Start, Space or Enter, or tap the picture.") + yours + (page.keptRefused ? ` ${page.keptRefused}` : ""));
  updateControls();
  updatePosition(page.startTick);
}

const startLabel = () => {
  const what = page.state === "ended" ? "Play again" : "Start";
  return page.startTick > 0 ? `${what} at ${moment(page.startTick)}` : what;
};

// ---- sound
function feedAudio(node, request) {
  page.audio.played = request.played;
  page.audio.starved = request.starved;
  const frames = request.need;
  let samples;
  if (page.state === "running") {
    const ptr = swirl._swirl_audio(frames);
    samples = swirl.HEAP16.slice(ptr >> 1, (ptr >> 1) + 2 * frames);
    let sum = 0;
    for (let i = 0; i < samples.length; ++i) sum += samples[i] * samples[i];
    page.audio.sumSquares += sum;
    page.audio.mixed += frames;
  } else {
    samples = new Int16Array(2 * frames); // paused or ended: silence, the clock stands
  }
  node.port.postMessage({ samples }, [samples.buffer]);
}

const prefs = {
  get(key, fallback) {
    try {
      const v = window.localStorage.getItem(`swirl.${key}`);
      return v === null ? fallback : v;
    } catch {
      return fallback;
    }
  },
  set(key, value) {
    try {
      window.localStorage.setItem(`swirl.${key}`, String(value));
    } catch {
      // no storage: the choice lasts as long as the page
    }
  },
};

let muted = prefs.get("muted", "0") === "1";
const volume = () => (muted ? 0 : (Number(volumeSlider.value) / 100) ** 2);

function setVolume() {
  buttons.mute.setAttribute("aria-pressed", muted ? "true" : "false");
  buttons.mute.setAttribute("aria-label", muted ? "Sound on" : "Mute");
  prefs.set("volume", volumeSlider.value);
  prefs.set("muted", muted ? "1" : "0");
  if (sound) sound.setVolume(volume());
}

// ---- the show
async function start() {
  if (page.state !== "ready" && page.state !== "ended") return;
  const s = page.settings;
  page.state = "starting";
  overlay.hidden = true;
  announce("Starting…");
  const clickedAt = performance.now();
  const context = !s.deterministic && s.sound ? makeAudioContext() : null;
  const rate = context ? context.sampleRate : 48000;
  const ok = swirl._swirl_start(rate, s.sound ? 1 : 0, context ? 1 : 0, s.vesa, endTick, s.ticksPerFrame, s.fps,
                                s.exactCard ? 1 : 0, page.startTick);
  page.messages = swirl.UTF8ToString(swirl._swirl_messages());
  if (page.messages) console.log(page.messages.trimEnd());
  if (!ok) {
    if (context) context.close().catch(() => {});
    fail(`swirl could not start: ${page.messages.trim() || "startup failed"}`);
    return;
  }
  sound = context ? await SoundOutput.open(context, feedAudio, volume()) : null;
  if (context && !sound) swirl._swirl_keep_audio(0); // the page's clock takes over, silent
  page.clock = s.deterministic ? "frames" : sound ? "audio" : "page";
  page.frames = 0;
  page.exitStatus = null;
  page.audio = { played: 0, starved: 0, mixed: 0, sumSquares: 0 };
  page.startMs = 0;
  page.work = { frames: 0, ms: 0, maxMs: 0 };
  page.late = 0;
  page.state = "running";
  startedAt = clickedAt;
  showSeconds = 0;
  lastFrameTime = 0;
  rateWindow = [];
  autoPaused = false;
  announce(page.startTick > 0 ? `Playing from ${moment(page.startTick)}.` : "Playing.");
  updateControls();
  window.requestAnimationFrame(frame);
}

// Composes one frame (or takes the one a seek composed) and shows it.
function drawFrame() {
  const before = performance.now();
  const goOn = swirl._swirl_frame();
  const spent = performance.now() - before;
  page.work.frames += 1;
  page.work.ms += spent;
  if (spent > page.work.maxMs) page.work.maxMs = spent;
  const ptr = swirl._swirl_picture();
  picture.data.set(swirl.HEAPU8.subarray(ptr, ptr + WIDTH * HEIGHT * 4));
  context2d.putImageData(picture, 0, 0);
  ++page.frames;
  if (!page.startMs) page.startMs = Math.round(performance.now() - startedAt);
  if (page.frames === 1) updateControls();
  readPosition();
  return goOn;
}

function readPosition() {
  page.tick = swirl._swirl_tick() >>> 0;
  const run = swirl._swirl_run();
  page.run = run < 0 ? script.runs.length - 1 : run;
  updatePosition(page.tick);
}

let shownTime = "";
function updatePosition(tick) {
  const text = `${moment(tick)} / ${moment(endTick)}`;
  if (text !== shownTime) {
    shownTime = text;
    timeText.textContent = text;
  }
  if (seekBar) seekBar.setPosition(tick);
}

function frame(now) {
  if (!showing()) return;
  window.requestAnimationFrame(frame);
  const gap = lastFrameTime ? now - lastFrameTime : 0;
  lastFrameTime = now;
  if (page.state === "paused") return;
  if (gap > 25) ++page.late;
  if (page.clock === "page") {
    showSeconds += Math.min(gap / 1000, 0.25);
    swirl._swirl_advance_seconds(showSeconds);
  }
  const goOn = drawFrame();
  rateWindow.push(now);
  while (rateWindow.length > 1 && now - rateWindow[0] > 1000) rateWindow.shift();
  if (rateWindow.length > 1) page.fps = Math.round(((rateWindow.length - 1) * 1000) / (now - rateWindow[0]));
  if (page.settings.dev && page.frames % 15 === 1) {
    const r = script.runs[page.run];
    readout.textContent = `Tick ${page.tick} · run ${page.run + 1} of ${script.runs.length} (cue ${r.cue}, ${r.scene})` +
      ` · ${page.fps} frames a second` +
      (page.clock === "frames" ? " · deterministic" : page.clock === "page" ? " · no sound" : "");
  }
  if (!goOn) finish();
}

function finish() {
  page.exitStatus = swirl._swirl_finish();
  page.messages = swirl.UTF8ToString(swirl._swirl_messages());
  if (page.messages) console.log(page.messages.trimEnd());
  if (sound) sound.close();
  sound = null;
  page.state = "ended";
  const at = `${moment(page.tick)} (tick ${page.tick})`;
  page.startTick = 0;
  showOverlay(`The show ended at ${at}.`, startLabel());
  announce(`The show ended at ${at}. Play again starts it once more.`);
  updateControls();
  if (seekBar) seekBar.setPosition(0);
}

function setPaused(paused) {
  if (paused && page.state === "running") {
    page.state = "paused";
    if (sound) sound.suspend();
    announce(`Paused at ${moment(page.tick)}.`);
  } else if (!paused && page.state === "paused") {
    page.state = "running";
    autoPaused = false;
    if (sound) sound.resume();
    lastFrameTime = 0;
    announce(`Playing from ${moment(page.tick)}.`);
  }
  updateControls();
}

function playOrPause() {
  if (page.state === "ready" || page.state === "ended") start();
  else if (page.state === "running") setPaused(true);
  else if (page.state === "paused") setPaused(false);
}

// Esc for the production: it ends the show at the next frame it composes.
// A paused show goes on for that frame without its sound.
function endShow() {
  if (!showing()) return;
  swirl._swirl_key(ESC);
  if (page.state === "paused") {
    page.state = "running";
    lastFrameTime = 0;
  }
}

// ---- moving about
function seekTo(tick) {
  tick = Math.max(0, Math.min(tick, endTick - 1));
  if (showing()) {
    const before = performance.now();
    const goOn = swirl._swirl_seek(tick);
    page.seekMs = Math.round(performance.now() - before);
    if (!goOn) {
      finish();
      return;
    }
    readPosition();
    // A paused show shows the frame there at once; a running one at its next frame.
    if (page.state === "paused" && !drawFrame()) {
      finish();
      return;
    }
    announce(`At ${seekBar.describe(page.tick)}.`);
  } else if (page.state === "ready" || page.state === "ended") {
    page.startTick = tick;
    overlayButton.textContent = startLabel();
    updatePosition(tick);
    announce(`The show will start at ${seekBar.describe(tick)}.`);
  }
}

// A step from where the show is: the previous run (the start of the current
// one first, unless that is under a second back, as the native dev mode
// goes), the next run, ten seconds either way, the start or the last run.
function step(key) {
  const tick = showing() ? page.tick : page.startTick;
  const runs = seekBar.runs;
  const current = seekBar.runOf(tick);
  const at = runs.indexOf(current);
  switch (key) {
    case "previous":
      seekTo(tick - current.firstTick >= TICKS_PER_SECOND || at === 0 ? current.firstTick : runs[at - 1].firstTick);
      break;
    case "next":
      if (at + 1 < runs.length) seekTo(runs[at + 1].firstTick);
      else announce(`Run ${current.index + 1} is the last run of this show.`);
      break;
    case "back": seekTo(tick - 10 * TICKS_PER_SECOND); break;
    case "forward": seekTo(tick + 10 * TICKS_PER_SECOND); break;
    case "first": seekTo(0); break;
    case "last": seekTo(runs[runs.length - 1].firstTick); break;
  }
}

async function copyLink() {
  const tick = showing() ? page.tick : page.startTick;
  page.link = linkToMoment(window.location.href, script.secondsOfTick(tick));
  try {
    await navigator.clipboard.writeText(page.link);
    announce(`A link to ${moment(tick, 2)} is copied: ${page.link}`);
  } catch {
    announce(`The link to ${moment(tick, 2)}: ${page.link}`);
  }
}

function saveFrame() {
  if (!page.frames) return;
  const tick = page.tick;
  canvas.toBlob((blob) => {
    if (!blob) return;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = `swirl-tick-${String(tick).padStart(5, "0")}.png`;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }, "image/png");
}

// ---- controls
const view = new View({
  player,
  screen,
  canvas,
  controls: $("controls"),
  below: [statusLine, ...document.querySelectorAll(".keys")],
});

function setUpControls() {
  seekBar = new SeekBar($("seekbar"), { script, endTick, format: (s) => formatMoment(s, 2), onSeek: seekTo, onStep: step });
  if (page.settings.dev) readout.hidden = false;
}

function setUpEditor() {
  if (editor) return;
  editor = new Editor({
    files: dataFiles,
    shipped: shippedFiles,
    offer: offerFile,
    rebuild: rebuildShow,
    edited: () => page.edited,
    run: () => (showing() ? page.run : seekBar.runOf(page.startTick).index),
    announce,
  }, {
    toggle: $("edit"),
    panel: $("authoring"),
    close: $("authoring-close"),
    file: $("authoring-file"),
    fit: $("authoring-fit"),
    shipped: $("authoring-shipped"),
    downloads: { "omena.dat": $("download-omena"), "tune.dat": $("download-tune") },
    message: $("authoring-message"),
    entries: $("authoring-entries"),
    entriesTitle: $("authoring-entries-title"),
  });
  page.authoring = editor.report;
}

function updateControls() {
  const st = page.state;
  const usable = st === "ready" || st === "ended" || showing();
  const playing = st === "running";
  buttons.play.disabled = !usable;
  buttons.play.innerHTML = playing ? "&#10074;&#10074;" : "&#9654;";
  buttons.play.setAttribute("aria-label", playing ? "Pause" : "Play");
  buttons.play.title = playing ? "Pause (Space)" : "Play (Space)";
  buttons.end.disabled = !showing();
  buttons.save.disabled = page.frames === 0 || st === "error";
  buttons.link.disabled = !script || st === "error";
  const noSound = page.settings && (page.settings.deterministic || !page.settings.sound);
  buttons.mute.disabled = !!noSound;
  volumeSlider.disabled = !!noSound;
  if (seekBar) seekBar.setEnabled(usable);
}

overlayButton.addEventListener("click", (e) => {
  e.stopPropagation();
  if (page.state === "error") load();
  else start();
});
// A click or a tap on the picture starts the show, or pauses it and goes on.
screen.addEventListener("click", () => {
  if (page.state === "ready" || page.state === "ended") start();
  else if (showing()) setPaused(page.state === "running");
});
buttons.play.addEventListener("click", playOrPause);
buttons.end.addEventListener("click", endShow);
buttons.mute.addEventListener("click", () => {
  muted = !muted;
  setVolume();
});
volumeSlider.addEventListener("input", () => {
  muted = false;
  setVolume();
});
buttons.link.addEventListener("click", copyLink);
buttons.save.addEventListener("click", saveFrame);
buttons.fullscreen.addEventListener("click", () => view.toggleFullscreen());
scaleChoice.addEventListener("change", () => {
  prefs.set("scale", scaleChoice.value);
  view.set({ whole: scaleChoice.value === "whole" });
});
aspectChoice.addEventListener("change", () => {
  prefs.set("aspect", aspectChoice.value);
  view.set({ aspect: aspectChoice.value === "on" });
});

// Keys aimed at a control (Tab, Enter, Space on a button, arrows on a
// slider or a list) stay with it.
function onControl(target) {
  return target instanceof Element && !!target.closest("button, input, select, textarea, a[href], [role=slider]");
}

window.addEventListener("keydown", (e) => {
  if (e.defaultPrevented || e.ctrlKey || e.metaKey) return;
  if (e.code === "F11" || (e.code === "Enter" && e.altKey)) {
    e.preventDefault();
    view.toggleFullscreen();
    return;
  }
  if (e.code === "Escape") {
    if (showing()) {
      e.preventDefault();
      endShow();
    }
    return;
  }
  // Space still plays and pauses on the position bar, where it means nothing else.
  if ((onControl(e.target) && !(e.code === "Space" && e.target.id === "seekbar")) || e.altKey) return;
  switch (e.code) {
    case "Space":
    case "Enter":
      if (e.code === "Enter" && showing()) return;
      e.preventDefault();
      if (!e.repeat) playOrPause();
      break;
    case "KeyF":
      view.toggleFullscreen();
      break;
    case "KeyM":
      buttons.mute.click();
      break;
    case "ArrowLeft":
    case "ArrowRight":
    case "PageUp":
    case "PageDown":
      if (!page.settings || !page.settings.dev || !seekBar || !(showing() || page.state === "ready")) return;
      e.preventDefault();
      step({ ArrowLeft: "previous", ArrowRight: "next", PageUp: "forward", PageDown: "back" }[e.code]);
      break;
  }
});

// A page in the background pauses, and goes on where it was when it shows again.
document.addEventListener("visibilitychange", () => {
  if (document.hidden && page.state === "running") {
    setPaused(true);
    autoPaused = true;
    announce(`Paused at ${moment(page.tick)} while the page was hidden.`);
  } else if (!document.hidden && autoPaused) {
    autoPaused = false;
    setPaused(false);
  }
});

volumeSlider.value = prefs.get("volume", "80");
scaleChoice.value = prefs.get("scale", "fit") === "whole" ? "whole" : "fit";
aspectChoice.value = prefs.get("aspect", "on") === "off" ? "off" : "on";
view.set({ whole: scaleChoice.value === "whole", aspect: aspectChoice.value === "on" });
setVolume();
context2d.fillRect(0, 0, WIDTH, HEIGHT);
if (window.location.protocol !== "file:") load();
