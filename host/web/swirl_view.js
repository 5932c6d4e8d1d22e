// How the 320x200 picture is shown: at 4:3 as a CRT showed it, or with
// square pixels (16:10), as the native --aspect on|off; fitted to the room
// there is, or scaled by whole numbers of device pixels on both axes, as the
// native --integer-scaling (with 4:3, the pair of whole numbers nearest to
// the 5:6 shape of a pixel). Nearest filtering keeps every pixel sharp.
// Full screen takes the player (the picture and its controls).

const WIDTH = 320;
const HEIGHT = 200;

// The canvas's size in CSS pixels for a room of `roomW` x `roomH` CSS pixels.
export function pictureSize(roomW, roomH, { aspect, whole }, dpr = 1) {
  const pixelShape = aspect ? 1.2 : 1; // height of a source pixel over its width
  if (whole) {
    const devW = roomW * dpr;
    const devH = roomH * dpr;
    let sx = Math.max(1, Math.floor(devW / WIDTH));
    const sy = (x) => Math.max(1, Math.round(x * pixelShape));
    while (sx > 1 && HEIGHT * sy(sx) > devH) --sx;
    return { width: (WIDTH * sx) / dpr, height: (HEIGHT * sy(sx)) / dpr, sx, sy: sy(sx) };
  }
  const ratio = WIDTH / (HEIGHT * pixelShape);
  const width = Math.max(1, Math.min(roomW, roomH * ratio));
  return { width, height: width / ratio, sx: (width * dpr) / WIDTH, sy: ((width / ratio) * dpr) / HEIGHT };
}

export class View {
  constructor({ player, screen, canvas, controls, below }) {
    this.player = player;
    this.screen = screen;
    this.canvas = canvas;
    this.controls = controls;
    this.below = below; // what sits under the player outside full screen
    this.options = { aspect: true, whole: false };
    this.size = null;
    new ResizeObserver(() => this.layout()).observe(document.documentElement);
    window.addEventListener("resize", () => this.layout());
    document.addEventListener("fullscreenchange", () => this.layout());
  }

  set(options) {
    Object.assign(this.options, options);
    this.layout();
  }

  layout() {
    const full = document.fullscreenElement === this.player;
    const roomW = full ? this.player.clientWidth : document.documentElement.clientWidth;
    let roomH = (full ? this.player.clientHeight : window.innerHeight) - this.controls.offsetHeight;
    if (!full) for (const el of this.below) roomH -= el.offsetHeight;
    const size = pictureSize(roomW, Math.max(50, roomH - 4), this.options, window.devicePixelRatio || 1);
    this.size = size;
    this.canvas.style.width = `${size.width}px`;
    this.canvas.style.height = `${size.height}px`;
    this.controls.style.width = full ? "100%" : `${Math.max(size.width, Math.min(roomW, 640))}px`;
  }

  isFullscreen() {
    return document.fullscreenElement === this.player;
  }

  // In full screen the page asks to keep Esc (where the browser allows it),
  // so that a press ends the show; holding Esc still leaves full screen.
  toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (this.player.requestFullscreen) {
      this.player.requestFullscreen()
        .then(() => navigator.keyboard && navigator.keyboard.lock && navigator.keyboard.lock(["Escape"]))
        .catch(() => {});
    }
  }
}
