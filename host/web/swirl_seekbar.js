// The position bar: the show from tick 0 to its end tick, with the start of
// every run it reaches marked. Hovering names the run, its scene and the
// moment; a click or a drag jumps there (a drag shows where it will land and
// jumps when released), and a point near a run's mark snaps to the run's
// first tick. As a slider it takes Left and Right (previous and next run),
// Page Up and Page Down (ten seconds) and Home and End.

const SNAP_PX = 5;

export class SeekBar {
  // `script`: the runs and tick times (swirl_page.js); `onSeek(tick)` jumps;
  // `onStep(key)` handles a key ("previous", "next", "back", "forward",
  // "first", "last").
  constructor(element, { script, endTick, format, onSeek, onStep }) {
    this.el = element;
    this.script = script;
    this.endTick = endTick;
    this.format = format;
    this.onSeek = onSeek;
    this.onStep = onStep;
    this.fill = element.querySelector(".fill");
    this.thumb = element.querySelector(".thumb");
    this.tip = element.querySelector(".tip");
    this.enabled = false;
    this.tick = 0;
    this.dragging = false;
    this.shown = ""; // the last value text set, so that the element is not rewritten for nothing
    this.runs = script.runs.map((r, i) => ({ ...r, index: i })).filter((r) => r.firstTick < endTick);
    element.setAttribute("aria-valuemax", String(endTick));
    const marks = element.querySelector(".marks");
    marks.textContent = "";
    for (const r of this.runs) {
      if (r.firstTick === 0) continue;
      const mark = document.createElement("span");
      mark.className = "mark";
      mark.style.left = `${(100 * r.firstTick) / endTick}%`;
      marks.appendChild(mark);
    }
    element.addEventListener("pointerdown", (e) => this.down(e));
    element.addEventListener("pointermove", (e) => this.move(e));
    element.addEventListener("pointerup", (e) => this.up(e));
    element.addEventListener("pointercancel", () => this.cancel());
    element.addEventListener("pointerleave", () => {
      if (!this.dragging) this.tip.hidden = true;
    });
    element.addEventListener("keydown", (e) => this.key(e));
  }

  runOf(tick) {
    let found = this.runs[0];
    for (const r of this.runs) if (r.firstTick <= tick) found = r;
    return found;
  }

  describe(tick) {
    const r = this.runOf(tick);
    return `run ${r.index + 1} of ${this.script.runs.length}, ${r.scene}, ${this.format(this.script.secondsOfTick(tick))}`;
  }

  setEnabled(enabled) {
    this.enabled = enabled;
    this.el.setAttribute("aria-disabled", enabled ? "false" : "true");
    this.el.classList.toggle("disabled", !enabled);
  }

  // The show's position (not while the user drags the thumb).
  setPosition(tick) {
    this.tick = tick;
    if (!this.dragging) this.draw(tick);
  }

  draw(tick) {
    const f = Math.min(1, tick / this.endTick);
    this.fill.style.width = `${100 * f}%`;
    this.thumb.style.left = `${100 * f}%`;
    // The value for assistive technology, whole seconds apart so that it is
    // not rewritten at every frame.
    const text = this.describe(Math.floor(tick / 50) * 50);
    if (text !== this.shown) {
      this.shown = text;
      this.el.setAttribute("aria-valuenow", String(tick));
      this.el.setAttribute("aria-valuetext", text);
    }
  }

  tickAt(clientX) {
    const box = this.el.getBoundingClientRect();
    const x = Math.min(Math.max(clientX - box.left, 0), box.width);
    let tick = Math.round((x / box.width) * this.endTick);
    for (const r of this.runs) {
      if (Math.abs((r.firstTick / this.endTick) * box.width - x) <= SNAP_PX) tick = r.firstTick;
    }
    return Math.min(tick, this.endTick - 1);
  }

  showTip(tick, clientX) {
    const box = this.el.getBoundingClientRect();
    const r = this.runOf(tick);
    this.tip.textContent = `Run ${r.index + 1} · ${r.scene} · ${this.format(this.script.secondsOfTick(tick))}`;
    this.tip.hidden = false;
    const half = this.tip.offsetWidth / 2;
    const x = Math.min(Math.max(clientX - box.left, half), Math.max(half, box.width - half));
    this.tip.style.left = `${x}px`;
  }

  down(e) {
    if (!this.enabled || e.button !== 0) return;
    e.preventDefault();
    this.el.focus();
    this.el.setPointerCapture(e.pointerId);
    this.dragging = true;
    const tick = this.tickAt(e.clientX);
    this.draw(tick);
    this.showTip(tick, e.clientX);
  }

  move(e) {
    if (!this.enabled) return;
    const tick = this.tickAt(e.clientX);
    if (this.dragging) this.draw(tick);
    if (e.pointerType === "mouse" || this.dragging) this.showTip(tick, e.clientX);
  }

  up(e) {
    if (!this.dragging) return;
    this.dragging = false;
    if (e.pointerType !== "mouse") this.tip.hidden = true;
    this.onSeek(this.tickAt(e.clientX));
  }

  cancel() {
    this.dragging = false;
    this.tip.hidden = true;
    this.draw(this.tick);
  }

  key(e) {
    const step = {
      ArrowLeft: "previous",
      ArrowDown: "previous",
      ArrowRight: "next",
      ArrowUp: "next",
      PageDown: "back",
      PageUp: "forward",
      Home: "first",
      End: "last",
    }[e.key];
    if (!step || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    e.stopPropagation();
    if (this.enabled) this.onStep(step);
  }
}
