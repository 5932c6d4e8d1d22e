// The page's query settings, the moments it writes in links (?t=1:23.45),
// and the link to a moment.
//
// ticks-per-frame=N or fps=F run the deterministic clock (no sound is
// played; frame k shows tick N x k, or the moment k / F seconds), end-tick=T
// stops at tick T, no-sound takes the sound card out of the emulated PC (the
// page's clock then paces the show), exact-card gives it the card without
// the smoothing glide, vesa=all|15|none says which VESA modes the display
// adapter offers, dev lets Left and Right jump between runs anywhere on the
// page. The show begins at t=[[H:]M:]S[.F] (a moment), start-tick=T or
// scene=N (the first tick of run N), as the native --start-tick and
// --start-scene do. The runs, the end tick and the limits come from the
// module, which has them from the same definitions as the program.

const START_KEYS = ["t", "start-tick", "scene"];

// "1:23.5", "83.5", "1:02:03" to seconds; null when it is not such a moment.
export function parseMoment(text) {
  const m = /^(?:(\d+):)?(?:(\d+):)?(\d+(?:\.\d*)?)$/.exec(text);
  if (!m) return null;
  const parts = [m[1], m[2], m[3]].filter((p) => p !== undefined).map(Number);
  let seconds = 0;
  for (let i = 0; i < parts.length; ++i) {
    if (i > 0 && parts[i] >= 60) return null; // minutes and seconds under 60 after the first part
    seconds = seconds * 60 + parts[i];
  }
  return seconds;
}

// Seconds as [H:]M:SS.ff with `decimals` places.
export function formatMoment(seconds, decimals = 2) {
  const scale = 10 ** decimals;
  const total = Math.round(Math.max(0, seconds) * scale);
  const whole = Math.floor(total / scale);
  const fraction = decimals > 0 ? "." + String(total % scale).padStart(decimals, "0") : "";
  const s = String(whole % 60).padStart(2, "0");
  const minutes = Math.floor(whole / 60);
  if (minutes < 60) return `${minutes}:${s}${fraction}`;
  return `${Math.floor(minutes / 60)}:${String(minutes % 60).padStart(2, "0")}:${s}${fraction}`;
}

// The settings the query gives, checked against the module's limits
// (swirl_page.js's `script`); throws an Error naming a bad one. Where the
// show begins is resolved against the script by resolveStart.
export function readSettings(search, limits) {
  const q = new URLSearchParams(search);
  const s = {
    ticksPerFrame: 0,
    fps: 0,
    endTick: 0, // 0: the script's own end
    sound: true,
    exactCard: q.has("exact-card"),
    vesa: 0,
    dev: q.has("dev"),
    start: null, // { key, text }
  };
  const wholeNumber = (name, low, high) => {
    const text = q.get(name);
    if (!/^[0-9]+$/.test(text) || Number(text) < low || Number(text) > high) {
      throw new Error(`?${name}=${text}: give a whole number from ${low} to ${high}`);
    }
    return Number(text);
  };
  if (q.has("ticks-per-frame")) s.ticksPerFrame = wholeNumber("ticks-per-frame", 1, limits.maxTicksPerFrame);
  if (q.has("fps")) {
    const f = Number(q.get("fps"));
    if (!(f >= limits.minFps && f <= limits.maxFps)) {
      throw new Error(`?fps=${q.get("fps")}: give a rate from ${limits.minFps} to ${limits.maxFps}`);
    }
    s.fps = f;
  }
  if (s.ticksPerFrame && s.fps) throw new Error("give ?ticks-per-frame or ?fps, not both");
  if (q.has("end-tick")) s.endTick = wholeNumber("end-tick", 1, 0xffffffff);
  if (q.has("no-sound")) s.sound = false;
  if (q.has("vesa")) {
    const v = { all: 0, "15": 1, none: 2 }[q.get("vesa")];
    if (v === undefined) throw new Error(`?vesa=${q.get("vesa")}: give all, 15 or none`);
    s.vesa = v;
  }
  const starts = START_KEYS.filter((k) => q.has(k));
  if (starts.length > 1) throw new Error(`give one of ?t, ?start-tick and ?scene, not ${starts.map((k) => "?" + k).join(" and ")}`);
  if (starts.length === 1) {
    const key = starts[0];
    const text = q.get(key);
    if (key === "t" && parseMoment(text) === null) {
      throw new Error(`?t=${text}: give a moment such as 1:23.5 (minutes and seconds) or 83.5 (seconds)`);
    }
    if (key === "start-tick") wholeNumber(key, 0, limits.lastStartTick);
    if (key === "scene") wholeNumber(key, 1, limits.runs.length);
    s.start = { key, text };
  }
  s.deterministic = s.ticksPerFrame > 0 || s.fps > 0;
  return s;
}

// The tick the show begins at, from the settings and the script (see
// swirl_page.js's `script`); throws an Error when it lies outside the show.
export function resolveStart(settings, script) {
  const end = settings.endTick || script.defaultEndTick;
  const start = settings.start;
  if (!start) return 0;
  let tick;
  if (start.key === "scene") {
    const n = Number(start.text);
    if (n > script.runs.length) throw new Error(`?scene=${n}: the script has runs 1 to ${script.runs.length}`);
    tick = script.runs[n - 1].firstTick;
  } else if (start.key === "t") {
    tick = script.tickNearestSeconds(parseMoment(start.text));
  } else {
    tick = Number(start.text);
  }
  if (tick > script.lastStartTick || tick >= end) {
    const last = Math.min(script.lastStartTick, end - 1);
    throw new Error(`?${start.key}=${start.text}: the show ends at tick ${end}; begin at tick ${last} ` +
                    `(${formatMoment(script.secondsOfTick(last))}) at the latest`);
  }
  return tick;
}

// This page's address with the show beginning at `seconds`, the other
// settings kept.
export function linkToMoment(href, seconds) {
  const url = new URL(href);
  for (const k of START_KEYS) url.searchParams.delete(k);
  url.searchParams.set("t", formatMoment(seconds, 2));
  url.hash = "";
  // URLSearchParams writes "dev=" for a bare "dev"; keep flags bare.
  return url.toString().replace(/=(?=&|$)/g, "").replace(/%3A/gi, ":");
}
