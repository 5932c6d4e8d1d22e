// Making one's own version on the page: a PNG dropped on the page (or
// chosen) goes into an entry of the run on screen, an XM becomes the tune,
// and the show is rebuilt at the tick it was at. The work is done by the
// authoring module (swirl_authoring.js and .wasm: the native `swirl-pack
// replace` and `swirl-tune convert`, compiled for the browser), which is
// fetched only when the user first drops or picks a file. The edited files
// are kept in the browser (swirl_store.js), can be downloaded for the native
// program (`swirl --data-dir`), and "Back to the shipped data" gives the shipped
// ones back.
import { LoadError, fetchFile, loadScript } from "./swirl_loader.js";
import { forgetFiles, keepFile } from "./swirl_store.js";

// Larger than any picture an entry takes or any XM module holds (the native
// converter refuses modules over 64 MB as well).
const LARGEST_FILE = 64 << 20;
// The PNG reader's limit on a side (as png_io.h has it).
const LARGEST_SIDE = 8192;
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// The sizes each kind of entry takes as they are (other sizes are fitted),
// and whether it holds grey levels or colours, for choosing where a dropped
// picture goes among the run's entries.
const KINDS = {
  "half-size picture": { sizes: ["160x100", "320x200"], grey: true },
  "full-size picture": { sizes: ["320x200"], grey: true },
  "colour picture": { sizes: ["160x100", "320x200"], grey: false },
  "grid animation": { sizes: ["80x50", "320x200"], grey: false },
  "256-colour image": { sizes: ["320x200"], grey: false },
  "colour map": { sizes: ["32x1024"], grey: false, table: true },
};

const mb = (n) => `${(n / 1048576).toFixed(1)} MB`;

// The resource file's block, which a resource file ends with.
const RESOURCE_BLOCK = 1939887;

// A file dropped before the editor is there (the page still loading) must
// not replace the page in its tab, as a browser does with a dropped file.
for (const type of ["dragover", "drop"]) {
  window.addEventListener(type, (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
  });
}

function isPng(bytes) {
  return bytes.length >= 8 && PNG_SIGNATURE.every((b, i) => bytes[i] === b);
}

// The chunks of a PNG by type, each chunk's data (only what is read here:
// its header and palette, and the image data of a palette picture).
function pngChunks(bytes) {
  const chunks = { IDAT: [] };
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (at + 12 + length > bytes.length) break;
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IDAT") chunks.IDAT.push(data);
    else if (!chunks[type]) chunks[type] = data;
    at += 12 + length;
  }
  return chunks;
}

async function inflate(parts) {
  const stream = new Blob(parts).stream().pipeThrough(new DecompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// A palette picture's indices, which the browser's decoder does not give:
// the image data inflated and unfiltered (one byte a pixel or less). Null
// for an interlaced picture (its colours are then matched to the palette).
async function paletteIndices(chunks, width, height, depth) {
  const header = chunks.IHDR;
  if (header[12] !== 0) return null;
  const raw = await inflate(chunks.IDAT);
  const stride = Math.ceil((width * depth) / 8);
  if (raw.length < (stride + 1) * height) throw new Error("its image data is shorter than its size");
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i > 0 ? row[i - 1] : 0;
      const b = up[i];
      const c = i > 0 ? up[i - 1] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`row ${y} has the unknown filter ${filter}`);
      row[i] = (src[i] + p) & 0xff;
    }
  }
  const indices = new Uint8Array(width * height);
  const perByte = 8 / depth;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const shift = 8 - depth * ((x % perByte) + 1);
      indices[y * width + x] = (byte >> shift) & ((1 << depth) - 1);
    }
  }
  return indices;
}

// A PNG as the authoring module takes it: its size, its pixels as 8-bit RGB
// from the browser's decoder (no colour management, alpha dropped as the
// native reader drops it), and a palette picture's indices and colours.
// Throws an Error whose message is the reason the picture is refused.
async function decodePng(name, bytes) {
  const quoted = `"${name}"`;
  if (!isPng(bytes)) throw new Error(`${quoted} is not a PNG file`);
  const chunks = pngChunks(bytes);
  if (!chunks.IHDR || chunks.IHDR.length < 13) throw new Error(`${quoted} cannot be read as PNG: it has no header`);
  if (!chunks.IEND) throw new Error(`${quoted} cannot be read as PNG: it is damaged: it ends before its last chunk`);
  const head = new DataView(chunks.IHDR.buffer, chunks.IHDR.byteOffset, 13);
  const width = head.getUint32(0), height = head.getUint32(4);
  if (width > LARGEST_SIDE) throw new Error(`${quoted} cannot be read as PNG: Image width exceeds user limit in IHDR`);
  if (height > LARGEST_SIDE) throw new Error(`${quoted} cannot be read as PNG: Image height exceeds user limit in IHDR`);
  let bitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
                                     { premultiplyAlpha: "none", colorSpaceConversion: "none" });
  } catch {
    throw new Error(`${quoted} cannot be read as PNG: it is damaged: the browser's decoder gave up on it`);
  }
  const canvas = document.createElement("canvas");
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const rgba = context.getImageData(0, 0, width, height).data;
  const rgb = new Uint8Array(width * height * 3);
  for (let p = 0, q = 0; p < rgba.length; p += 4, q += 3) {
    rgb[q] = rgba[p];
    rgb[q + 1] = rgba[p + 1];
    rgb[q + 2] = rgba[p + 2];
  }
  const image = { width, height, rgb, indices: null, palette: null, grey: true };
  for (let q = 0; q < rgb.length && image.grey; q += 3) image.grey = rgb[q] === rgb[q + 1] && rgb[q] === rgb[q + 2];
  if (head.getUint8(9) === 3 && chunks.PLTE) {
    image.palette = chunks.PLTE.slice(0, chunks.PLTE.length - (chunks.PLTE.length % 3));
    try {
      image.indices = await paletteIndices(chunks, width, height, head.getUint8(8));
    } catch (e) {
      throw new Error(`${quoted} cannot be read as PNG: ${e.message}`);
    }
    if (!image.indices) {
      // Interlaced: each colour taken as the first palette entry that has it.
      const first = new Map();
      for (let k = image.palette.length / 3 - 1; k >= 0; --k) {
        first.set((image.palette[3 * k] << 16) | (image.palette[3 * k + 1] << 8) | image.palette[3 * k + 2], k);
      }
      image.indices = new Uint8Array(width * height);
      for (let p = 0; p < width * height; ++p) {
        image.indices[p] = first.get((rgb[3 * p] << 16) | (rgb[3 * p + 1] << 8) | rgb[3 * p + 2]) ?? 0;
      }
    }
  }
  return image;
}

// The authoring module, loaded once on first use.
let loading = null;
function loadAuthoring(output) {
  if (!loading) {
    loading = (async () => {
      const [wasm] = await Promise.all([
        fetchFile("swirl_authoring.wasm"),
        typeof window.createSwirlAuthoringModule === "function" ? null : loadScript("swirl_authoring.js"),
      ]);
      let aborted = "";
      try {
        return await window.createSwirlAuthoringModule({
          wasmBinary: wasm,
          print: (line) => output.out.push(line),
          printErr: (line) => output.err.push(line),
          onAbort: (what) => {
            aborted = String(what || "");
          },
        });
      } catch (e) {
        throw new LoadError(`cannot start swirl_authoring.wasm: ${aborted || e.message || e}`);
      }
    })();
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}

export class Editor {
  // `host`: what the page gives the editor (see swirl_page.js): the data
  // files as the show has them (`files`, `shipped`), `offer(name, bytes)`
  // that checks and takes a file, `rebuild()` that brings the show to its
  // tick with the new files, `run()` the run on screen, and `announce`.
  constructor(host, elements) {
    this.host = host;
    this.el = elements;
    this.output = { out: [], err: [] };
    this.module = null;
    this.picture = null; // the last picture dropped, and the file it went into
    this.runEntries = new Map(); // run -> entry numbers it shows
    this.busy = false;
    // For the person watching and for tests: whether the module came, what
    // was said last, and how long the steps took.
    // `frameMs`: from the file given to the show rebuilt with it; `totalMs`
    // to the end of the work (or the refusal), the file kept; both with the
    // module's first load.
    this.report = { loaded: false, message: "", entry: -1, loadMs: 0, decodeMs: 0, traceMs: 0, replaceMs: 0, convertMs: 0,
                    rebuildMs: 0, frameMs: 0, totalMs: 0 };
    this.pendingFit = null;

    const el = this.el;
    el.toggle.addEventListener("click", () => this.show(el.panel.hidden));
    el.close.addEventListener("click", () => this.show(false));
    el.file.addEventListener("change", () => {
      const file = el.file.files[0];
      el.file.value = "";
      if (file) this.take(file);
    });
    el.shipped.addEventListener("click", () => this.backToShipped());
    el.fit.addEventListener("click", () => this.fitTune());
    for (const [name, button] of Object.entries(el.downloads)) button.addEventListener("click", () => this.download(name));
    // A file dropped anywhere on the page.
    window.addEventListener("dragover", (e) => {
      if (!e.dataTransfer || ![...e.dataTransfer.types].includes("Files")) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = "copy";
      document.body.classList.add("dropping");
    });
    window.addEventListener("dragleave", (e) => {
      if (!e.relatedTarget) document.body.classList.remove("dropping");
    });
    window.addEventListener("drop", (e) => {
      document.body.classList.remove("dropping");
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (!file) return;
      e.preventDefault();
      this.take(file);
    });
    this.updateButtons();
  }

  show(open) {
    this.el.panel.hidden = !open;
    this.el.toggle.setAttribute("aria-expanded", open ? "true" : "false");
    if (open && this.module) this.listEntries();
  }

  say(text) {
    this.report.message = text;
    this.el.message.textContent = text;
  }

  updateButtons() {
    const edited = this.host.edited();
    for (const [name, button] of Object.entries(this.el.downloads)) button.hidden = !edited.includes(name);
    this.el.shipped.disabled = edited.length === 0 || this.busy;
    this.el.file.disabled = this.busy;
  }

  // Runs `work` with the module's output collected; gives its lines.
  collect(work) {
    this.output.out.length = 0;
    this.output.err.length = 0;
    const status = work();
    const clean = (lines) => lines.map((l) => l.split("/work/").join(""));
    return { status, out: clean(this.output.out), err: clean(this.output.err) };
  }

  async take(file) {
    if (this.busy) return;
    this.show(true);
    this.busy = true;
    this.updateButtons();
    const started = performance.now();
    this.takeStarted = started;
    try {
      await this.takeFile(file);
    } catch (e) {
      this.say(`${e.message || e}\nThe show goes on unchanged.`);
    } finally {
      this.report.totalMs = Math.round(performance.now() - started);
      this.busy = false;
      this.updateButtons();
    }
  }

  async takeFile(file) {
    const name = (file.name || "file").replace(/^.*[\\/]/, "") || "file";
    if (file.size > LARGEST_FILE) {
      throw new Error(`"${name}" is ${mb(file.size)}, larger than any picture an entry takes or any XM module holds ` +
                      `(${mb(LARGEST_FILE)})`);
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // A data file of someone's own version (as "Download" saves them) is
    // offered to the show as it is, and the startup's check judges it.
    const mxm = (bytes.length >= 4 && bytes[0] === 0x4d && bytes[1] === 0x58 && bytes[2] === 0x4d && bytes[3] === 0) ||
                /^tune\.dat$/i.test(name);
    const resources = !mxm && !isPng(bytes) &&
                      (/^omena\.dat$/i.test(name) || (/\.dat$/i.test(name) && bytes.length >= RESOURCE_BLOCK));
    if (mxm || resources) {
      const as = mxm ? "tune.dat" : "omena.dat";
      if (await this.install(as, bytes, { out: [`${name}: given to the show as ${as}, as it is`], err: [] }) && !mxm) {
        this.picture = null;
        if (this.module) this.listEntries();
      }
      return;
    }
    const picture = isPng(bytes) || /\.png$/i.test(name);
    let image = null;
    const decoding = performance.now();
    if (picture) image = await decodePng(name, bytes); // refused before the module is fetched
    this.report.decodeMs = Math.round(performance.now() - decoding);
    this.say(this.module ? "Working…" : "Loading the authoring tools…");
    if (!this.module) {
      const before = performance.now();
      this.module = await loadAuthoring(this.output);
      this.report.loaded = true;
      this.report.loadMs = Math.round(performance.now() - before);
    }
    if (picture) await this.takePicture(name, image);
    else await this.takeTune(name, bytes);
  }

  putFile(name, bytes) {
    const m = this.module;
    const size = m.lengthBytesUTF8(name) + 1;
    const namePtr = m._malloc(size);
    m.stringToUTF8(name, namePtr, size);
    const dataPtr = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, dataPtr);
    const ok = m._swirl_authoring_put_file(namePtr, dataPtr, bytes.length);
    m._free(dataPtr);
    m._free(namePtr);
    if (!ok) throw new Error(`cannot store ${name} in the authoring tools' memory`);
  }

  getFile(name) {
    const m = this.module;
    const ptr = this.withString(name, (p) => m._swirl_authoring_file(p));
    return ptr ? m.HEAPU8.slice(ptr, ptr + m._swirl_authoring_file_size()) : null;
  }

  withString(text, work) {
    const m = this.module;
    const size = m.lengthBytesUTF8(text) + 1;
    const ptr = m._malloc(size);
    m.stringToUTF8(text, ptr, size);
    try {
      return work(ptr);
    } finally {
      m._free(ptr);
    }
  }

  // The entries the run shows, traced once per run on the current file.
  entriesOf(run) {
    if (!this.runEntries.has(run)) {
      this.putFile("omena.dat", this.host.files["omena.dat"]);
      const text = this.module.UTF8ToString(this.module._swirl_authoring_run_entries(run));
      this.runEntries.set(run, text ? text.split(",").map(Number) : []);
    }
    return this.runEntries.get(run);
  }

  kindOf(entry) {
    return this.module.UTF8ToString(this.module._swirl_authoring_entry_kind(entry));
  }

  describe(entry) {
    const m = this.module;
    const [kind, used, slot, detail, problem] = m.UTF8ToString(m._swirl_authoring_entry(entry)).split("|");
    const w = m._swirl_authoring_thumbnail_width(), h = m._swirl_authoring_thumbnail_height();
    let thumbnail = null;
    if (w > 0 && h > 0) {
      const ptr = m._swirl_authoring_thumbnail();
      thumbnail = { width: w, height: h, rgb: m.HEAPU8.slice(ptr, ptr + w * h * 3) };
    }
    return { entry, kind, used: Number(used), slot: Number(slot), detail, problem, thumbnail };
  }

  // Where a picture goes: the entry of the run that takes its size as it is
  // and holds what it has (grey levels or colours), else one that takes it
  // as it is, else the first picture of the run (fitted to it).
  chooseEntry(entries, image) {
    const size = `${image.width}x${image.height}`;
    const kinds = entries.map((n) => ({ n, kind: KINDS[this.kindOf(n)] }));
    const pictures = kinds.filter((k) => k.kind && !k.kind.table);
    const takes = pictures.filter((k) => k.kind.sizes.includes(size));
    const suits = takes.filter((k) => k.kind.grey === image.grey);
    const table = kinds.filter((k) => k.kind && k.kind.table && k.kind.sizes.includes(size) && image.indices);
    return (suits[0] || takes[0] || table[0] || pictures[0] || { n: -1 }).n;
  }

  listEntries() {
    const list = this.el.entries;
    list.textContent = "";
    const run = this.host.run();
    this.el.entriesTitle.textContent = `Entries of run ${run + 1}`;
    for (const n of this.entriesOf(run)) {
      const d = this.describe(n);
      const item = document.createElement("li");
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.entry = String(n);
      const chosen = this.picture && this.picture.entry === n;
      button.setAttribute("aria-pressed", chosen ? "true" : "false");
      button.title = this.picture ? `Put ${this.picture.name} into entry ${n} instead` : `Entry ${n}`;
      if (d.thumbnail) {
        const c = document.createElement("canvas");
        c.width = d.thumbnail.width;
        c.height = d.thumbnail.height;
        const img = new ImageData(c.width, c.height);
        for (let p = 0; p < c.width * c.height; ++p) {
          img.data[4 * p] = d.thumbnail.rgb[3 * p];
          img.data[4 * p + 1] = d.thumbnail.rgb[3 * p + 1];
          img.data[4 * p + 2] = d.thumbnail.rgb[3 * p + 2];
          img.data[4 * p + 3] = 255;
        }
        c.getContext("2d").putImageData(img, 0, 0);
        c.setAttribute("aria-hidden", "true");
        button.appendChild(c);
      }
      const label = document.createElement("span");
      label.textContent = `${n} · ${d.kind} · ${d.used.toLocaleString("en")} of ${d.slot.toLocaleString("en")} bytes` +
        (d.problem ? ` · damaged: ${d.problem}` : "");
      button.appendChild(label);
      button.addEventListener("click", () => this.pickEntry(n));
      item.appendChild(button);
      list.appendChild(item);
    }
    if (!list.children.length) {
      const item = document.createElement("li");
      item.textContent = "This run shows no entry of omena.dat.";
      list.appendChild(item);
    }
  }

  async pickEntry(entry) {
    if (this.busy) return;
    if (!this.picture) {
      this.say(`Drop or choose a PNG to put into entry ${entry}.`);
      return;
    }
    this.busy = true;
    this.updateButtons();
    try {
      await this.replace(entry);
    } finally {
      this.busy = false;
      this.updateButtons();
    }
  }

  async takePicture(name, image) {
    const run = this.host.run();
    const tracing = performance.now();
    const entries = this.entriesOf(run);
    this.report.traceMs = Math.round(performance.now() - tracing);
    const entry = this.chooseEntry(entries, image);
    if (entry < 0) throw new Error(`run ${run + 1} shows no picture to put "${name}" into`);
    // Picking another entry puts the picture into the file as it was before.
    this.picture = { name, image, entry, base: this.host.files["omena.dat"] };
    await this.replace(entry);
  }

  // `swirl-pack replace omena.dat ENTRY PICTURE --fit`, then the show rebuilt.
  async replace(entry) {
    const { name, image, base } = this.picture;
    const m = this.module;
    this.putFile("omena.dat", base);
    const started = performance.now();
    const fit = KINDS[this.kindOf(entry)]?.table ? 0 : 1;
    const n = image.width * image.height;
    const rgbPtr = m._malloc(n * 3);
    m.HEAPU8.set(image.rgb, rgbPtr);
    let indicesPtr = 0, palettePtr = 0;
    if (image.indices) {
      indicesPtr = m._malloc(n);
      m.HEAPU8.set(image.indices, indicesPtr);
      palettePtr = m._malloc(image.palette.length);
      m.HEAPU8.set(image.palette, palettePtr);
    }
    const result = this.withString(name, (namePtr) => this.collect(() => m._swirl_authoring_replace(
      entry, fit, namePtr, image.width, image.height, rgbPtr, indicesPtr, palettePtr,
      image.palette ? image.palette.length / 3 : 0)));
    m._free(rgbPtr);
    if (indicesPtr) m._free(indicesPtr);
    if (palettePtr) m._free(palettePtr);
    this.report.replaceMs = Math.round(performance.now() - started);
    if (result.status !== 0) {
      this.say([...result.out, ...result.err].join("\n") + "\nThe show goes on unchanged.");
      return;
    }
    const edited = this.getFile("omena.dat");
    const said = await this.install("omena.dat", edited, result);
    if (said) {
      this.picture.entry = entry;
      this.report.entry = entry;
      this.listEntries();
    }
  }

  // Offers a made file to the show; on success keeps it and rebuilds the
  // show, saying what the tool said. Gives whether it was taken.
  async install(name, bytes, result) {
    const before = performance.now();
    const why = this.host.offer(name, bytes);
    if (why) {
      this.say(`${[...result.out, ...result.err].join("\n")}\n${name} refused: ${why}. The show goes on unchanged.`);
      return false;
    }
    this.host.rebuild();
    this.report.rebuildMs = Math.round(performance.now() - before);
    this.report.frameMs = Math.round(performance.now() - this.takeStarted);
    const kept = await keepFile(name, bytes);
    this.say([...result.out, ...result.err, `The show goes on with the new ${name}.`, kept].filter(Boolean).join("\n"));
    this.host.announce(`The show goes on with the new ${name}.`);
    return true;
  }

  async takeTune(name, bytes, fit = false) {
    // Under a name of its own, so that no name the user gives meets the
    // module's other files.
    const file = "dropped-module";
    this.putFile(file, bytes);
    const started = performance.now();
    const result = this.withString(file, (f) => this.withString(name, (n) => ({
      status: this.module._swirl_authoring_convert(f, n, fit ? 1 : 0),
      out: this.module.UTF8ToString(this.module._swirl_authoring_output(0)).split("\n").filter(Boolean),
      err: this.module.UTF8ToString(this.module._swirl_authoring_output(1)).split("\n").filter(Boolean),
    })));
    this.report.convertMs = Math.round(performance.now() - started);
    this.pendingFit = null;
    this.el.fit.hidden = true;
    if (result.status !== 0) {
      const lines = [...result.out, ...result.err];
      // A module too large for the production: offered to be fitted, as
      // the native --fit does it.
      if (!fit && lines.some((l) => l.includes("--fit lowers"))) {
        this.pendingFit = { name, bytes };
        this.el.fit.hidden = false;
      }
      this.say(lines.join("\n") + "\nThe show goes on unchanged.");
      return;
    }
    await this.install("tune.dat", this.getFile("tune.dat"), result);
  }

  async fitTune() {
    if (!this.pendingFit || this.busy) return;
    this.busy = true;
    this.updateButtons();
    try {
      await this.takeTune(this.pendingFit.name, this.pendingFit.bytes, true);
    } catch (e) {
      this.say(e.message || String(e));
    } finally {
      this.busy = false;
      this.updateButtons();
    }
  }

  download(name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([this.host.files[name]], { type: "application/octet-stream" }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  async backToShipped() {
    if (this.busy) return;
    this.busy = true;
    this.updateButtons();
    try {
      const names = this.host.edited();
      for (const name of names) {
        const why = this.host.offer(name, this.host.shipped[name]);
        if (why) throw new Error(`the shipped ${name} was refused: ${why}`);
      }
      this.host.rebuild();
      const forgot = await forgetFiles(names);
      this.picture = null;
      this.say(["The show goes on with the shipped data files.", forgot].filter(Boolean).join("\n"));
      this.host.announce("The show goes on with the shipped data files.");
      if (this.module) this.listEntries();
    } catch (e) {
      this.say(e.message || String(e));
    } finally {
      this.busy = false;
      this.updateButtons();
    }
  }
}
