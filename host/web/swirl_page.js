// The page's host: loads the module and the data files, shows the screen on
// the canvas, plays the sound, and turns keys into scan codes.
//
// Query settings: ticks-per-frame=N or fps=F run the deterministic clock (no
// sound is played; frame k shows tick N x k, or the moment k / F seconds),
// end-tick=T stops at tick T, no-sound takes the sound card out of the
// emulated PC (the page's clock then paces the show), exact-card gives it
// the card without the smoothing glide, vesa=all|15|none says which VESA
// modes the display adapter offers, and dev lets Left and Right jump
// between the script's runs. The runs, the end tick and the limits come
// from the module, which has them from the same definitions as the program.
"use strict";

(() => {
  const WIDTH = 320;
  const HEIGHT = 200;
  let RUNS = 0; // from the module
  const ESC = 0x01;

  const $ = (id) => document.getElementById(id);
  const canvas = $("screen-canvas");
  const screen = $("screen");
  const overlay = $("overlay");
  const overlayButton = $("overlay-button");
  const overlayText = $("overlay-text");
  const statusLine = $("status");
  const fullscreenButton = $("fullscreen");
  const saveLink = $("save");
  const context2d = canvas.getContext("2d", { alpha: false });
  const picture = new ImageData(WIDTH, HEIGHT);

  // What the page is doing, for the person watching and for tests.
  const page = {
    state: "loading", // loading, ready, running, paused, ended, error
    settings: null,
    frames: 0,
    tick: 0,
    run: 0,
    clock: "", // audio, page, frames
    audio: { played: 0, starved: 0, mixed: 0, sumSquares: 0 },
    loadMs: 0,    // from navigation until the page was ready to start
    startMs: 0,   // from the click until the first frame was shown
    fps: 0,
    work: { frames: 0, ms: 0, maxMs: 0 }, // time spent composing frames
    exitStatus: null,
    messages: "",
    error: "",
  };
  window.swirlPage = page;

  let swirl = null; // the module
  let audio = null; // { context, node } while sound plays
  let startedAt = 0;
  let showSeconds = 0;   // the page's clock, paused time left out
  let lastFrameTime = 0;
  let rateWindow = [];   // frame times of the last second

  function setStatus(text) {
    statusLine.textContent = text;
  }

  function fail(text) {
    page.state = "error";
    page.error = text;
    setStatus(text);
    overlayText.textContent = text;
    overlayButton.hidden = true;
    overlay.hidden = false;
  }

  // ---- settings from the query
  function readSettings() {
    const q = new URLSearchParams(window.location.search);
    const s = {
      ticksPerFrame: 0, fps: 0, endTick: swirl._swirl_default_end_tick(), sound: true, exactCard: false, vesa: 0,
      dev: q.has("dev"),
    };
    const wholeNumber = (name, high) => {
      const text = q.get(name);
      if (!/^[0-9]+$/.test(text) || Number(text) < 1 || Number(text) > high) {
        throw new Error(`?${name}=${text}: give a whole number from 1 to ${high}`);
      }
      return Number(text);
    };
    if (q.has("ticks-per-frame")) s.ticksPerFrame = wholeNumber("ticks-per-frame", swirl._swirl_max_ticks_per_frame());
    if (q.has("fps")) {
      const f = Number(q.get("fps"));
      const low = swirl._swirl_min_fps();
      const high = swirl._swirl_max_fps();
      if (!(f >= low && f <= high)) throw new Error(`?fps=${q.get("fps")}: give a rate from ${low} to ${high}`);
      s.fps = f;
    }
    if (s.ticksPerFrame && s.fps) throw new Error("give ?ticks-per-frame or ?fps, not both");
    if (q.has("end-tick")) s.endTick = wholeNumber("end-tick", 0xffffffff);
    if (q.has("no-sound")) s.sound = false;
    if (q.has("exact-card")) s.exactCard = true;
    if (q.has("vesa")) {
      const v = { all: 0, "15": 1, none: 2 }[q.get("vesa")];
      if (v === undefined) throw new Error(`?vesa=${q.get("vesa")}: give all, 15 or none`);
      s.vesa = v;
    }
    s.deterministic = s.ticksPerFrame > 0 || s.fps > 0;
    return s;
  }

  // ---- loading
  async function fetchBytes(url, progress) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`cannot load ${url}: ${response.status} ${response.statusText}`);
    const total = Number(response.headers.get("Content-Length")) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      progress(url, got, total);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes;
  }

  function putFile(name, bytes) {
    const namePtr = swirl._malloc(name.length + 1);
    swirl.stringToUTF8(name, namePtr, name.length + 1);
    const dataPtr = swirl._malloc(bytes.length);
    swirl.HEAPU8.set(bytes, dataPtr);
    const ok = swirl._swirl_put_file(namePtr, dataPtr, bytes.length);
    swirl._free(dataPtr);
    swirl._free(namePtr);
    if (!ok) throw new Error(`cannot store ${name}`);
  }

  function loadFailed(e) {
    const hint = window.location.protocol === "file:"
      ? " (a page opened as a file cannot load its data: serve its folder, for example with python3 -m http.server)"
      : "";
    fail(`swirl could not load: ${e.message || e}${hint}`);
  }

  async function load() {
    setStatus("Loading…");
    const loaded = {};
    const progress = (url, got, total) => {
      loaded[url] = { got, total };
      let sum = 0;
      let all = 0;
      for (const v of Object.values(loaded)) {
        sum += v.got;
        all += v.total;
      }
      const mb = (n) => (n / 1048576).toFixed(1);
      setStatus(all ? `Loading… ${mb(sum)} of ${mb(all)} MB` : `Loading… ${mb(sum)} MB`);
    };
    const data = Promise.all([fetchBytes("data/omena.dat", progress), fetchBytes("data/tune.dat", progress)]);
    data.catch(() => {}); // told below, once the settings are read
    // The settings are checked against the module's limits.
    try {
      swirl = await createSwirlModule();
    } catch (e) {
      loadFailed(e);
      return;
    }
    RUNS = swirl._swirl_run_count();
    try {
      page.settings = readSettings();
    } catch (e) {
      fail(e.message);
      return;
    }
    try {
      const [omena, tune] = await data;
      putFile("omena.dat", omena);
      putFile("tune.dat", tune);
    } catch (e) {
      loadFailed(e);
      return;
    }
    page.loadMs = Math.round(performance.now());
    page.state = "ready";
    overlayText.textContent = "";
    overlayButton.textContent = "Click to start";
    overlayButton.hidden = false;
    overlay.hidden = false;
    setStatus("Ready: click the picture or press Enter to start.");
  }

  // ---- sound
  // The context is made inside the click, as browsers start sound only then;
  // the output is connected once the production has started, so that its
  // first demand finds the machine ready.
  function makeAudioContext() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return null;
    try {
      return new AudioContextClass({ latencyHint: "interactive" });
    } catch (e) {
      console.warn(`swirl: no sound: ${e.message || e}`);
      return null;
    }
  }

  async function connectAudio(context) {
    try {
      if (!context.audioWorklet) throw new Error("no audio worklet (the page must come from localhost or https)");
      await context.audioWorklet.addModule("swirl_audio.js");
      const node = new AudioWorkletNode(context, "swirl-output", {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
        processorOptions: { chunk: 512, target: 2048 },
      });
      node.port.onmessage = (e) => feedAudio(node, e.data);
      node.connect(context.destination);
      if (context.state !== "running") await context.resume();
      return { context, node };
    } catch (e) {
      console.warn(`swirl: no sound: ${e.message || e}`);
      context.close();
      return null;
    }
  }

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

  function closeAudio() {
    if (!audio) return;
    audio.node.port.onmessage = null;
    audio.node.disconnect();
    audio.context.close();
    audio = null;
  }

  // ---- the show
  async function start() {
    if (page.state !== "ready" && page.state !== "ended") return;
    const s = page.settings;
    page.state = "starting";
    overlay.hidden = true;
    setStatus("Starting…");
    const clickedAt = performance.now();
    const context = !s.deterministic && s.sound ? makeAudioContext() : null;
    const rate = context ? context.sampleRate : 48000;
    const ok = swirl._swirl_start(rate, s.sound ? 1 : 0, context ? 1 : 0, s.vesa, s.endTick, s.ticksPerFrame, s.fps,
      s.exactCard ? 1 : 0);
    page.messages = swirl.UTF8ToString(swirl._swirl_messages());
    if (page.messages) console.log(page.messages.trimEnd());
    if (!ok) {
      if (context) context.close();
      fail(`swirl could not start: ${page.messages.trim() || "startup failed"}`);
      return;
    }
    audio = context ? await connectAudio(context) : null;
    if (context && !audio) swirl._swirl_keep_audio(0); // the page's clock takes over, silent
    page.clock = s.deterministic ? "frames" : audio ? "audio" : "page";
    page.frames = 0;
    page.exitStatus = null;
    page.audio = { played: 0, starved: 0, mixed: 0, sumSquares: 0 };
    page.startMs = 0;
    page.work = { frames: 0, ms: 0, maxMs: 0 };
    page.state = "running";
    startedAt = clickedAt;
    showSeconds = 0;
    lastFrameTime = 0;
    rateWindow = [];
    window.requestAnimationFrame(frame);
  }

  function frame(now) {
    if (page.state !== "running" && page.state !== "paused") return;
    window.requestAnimationFrame(frame);
    const dt = lastFrameTime ? Math.min((now - lastFrameTime) / 1000, 0.25) : 0;
    lastFrameTime = now;
    if (page.state === "paused") return;
    if (page.clock === "page") {
      showSeconds += dt;
      swirl._swirl_advance_seconds(showSeconds);
    }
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
    page.tick = swirl._swirl_tick();
    const run = swirl._swirl_run();
    page.run = run < 0 ? RUNS - 1 : run;
    rateWindow.push(now);
    while (rateWindow.length > 1 && now - rateWindow[0] > 1000) rateWindow.shift();
    if (rateWindow.length > 1) {
      page.fps = Math.round(((rateWindow.length - 1) * 1000) / (now - rateWindow[0]));
    }
    if (page.frames % 15 === 1) {
      setStatus(`Tick ${page.tick} · run ${page.run + 1} of ${RUNS} · ${page.fps} frames a second` +
                (page.clock === "frames" ? " · deterministic" : page.clock === "page" ? " · no sound" : ""));
    }
    if (!goOn) finish();
  }

  function finish() {
    page.exitStatus = swirl._swirl_finish();
    page.messages = swirl.UTF8ToString(swirl._swirl_messages());
    if (page.messages) console.log(page.messages.trimEnd());
    closeAudio();
    page.state = "ended";
    overlayText.textContent = `The show ended at tick ${page.tick}.`;
    overlayButton.textContent = "Play again";
    overlayButton.hidden = false;
    overlay.hidden = false;
    setStatus(`Ended at tick ${page.tick}. Click Play again to watch it once more.`);
  }

  function togglePause() {
    if (page.state === "running") {
      page.state = "paused";
      if (audio) audio.context.suspend();
      setStatus(`Paused at tick ${page.tick}: Space goes on.`);
    } else if (page.state === "paused") {
      page.state = "running";
      if (audio) audio.context.resume();
      lastFrameTime = 0;
    }
  }

  function seek(delta) {
    const target = Math.max(0, Math.min(RUNS - 1, page.run + delta));
    swirl._swirl_seek_run(target);
    page.tick = swirl._swirl_tick();
    page.run = target;
    setStatus(`Run ${target + 1} of ${RUNS} from tick ${page.tick}`);
  }

  // ---- keys
  function onKey(e, down) {
    const showing = page.state === "running" || page.state === "paused";
    if (down && (e.code === "F11" || (e.code === "Enter" && e.altKey))) {
      e.preventDefault();
      toggleFullscreen();
      return;
    }
    if (!showing) {
      if (down && (e.code === "Enter" || e.code === "Space") && (page.state === "ready" || page.state === "ended")) {
        e.preventDefault();
        start();
      }
      return;
    }
    if (e.code === "Space") {
      e.preventDefault();
      if (down && !e.repeat) togglePause();
      return;
    }
    if (page.settings.dev && (e.code === "ArrowLeft" || e.code === "ArrowRight")) {
      e.preventDefault();
      if (down) seek(e.code === "ArrowLeft" ? -1 : 1);
      return;
    }
    const code = SWIRL_SCAN_CODES[e.code];
    if (code === undefined) return;
    if (code === ESC && page.state === "paused") togglePause(); // the next frame sees the key
    e.preventDefault();
    swirl._swirl_key(down ? code : code | 0x80);
  }

  // ---- full screen and saving the frame
  // In full screen the page asks to keep Esc (where the browser allows it),
  // so that a press ends the show; holding Esc still leaves full screen.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen()
        .then(() => navigator.keyboard && navigator.keyboard.lock && navigator.keyboard.lock(["Escape"]))
        .catch(() => {});
    }
  }

  function saveFrame(e) {
    e.preventDefault();
    canvas.toBlob((blob) => {
      if (!blob) return;
      const a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = `swirl-tick-${String(page.tick).padStart(5, "0")}.png`;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, "image/png");
  }

  overlayButton.addEventListener("click", start);
  screen.addEventListener("click", () => {
    if (page.state === "ready" || page.state === "ended") start();
  });
  fullscreenButton.addEventListener("click", toggleFullscreen);
  saveLink.addEventListener("click", saveFrame);
  window.addEventListener("keydown", (e) => onKey(e, true));
  window.addEventListener("keyup", (e) => onKey(e, false));
  context2d.fillRect(0, 0, WIDTH, HEIGHT);
  load();
})();
