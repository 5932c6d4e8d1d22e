// The sound output: plays what the emulated sound card mixed. The page mixes
// on its main thread only when this processor asks, so the emulated clock
// advances by exactly what is played; when the queue runs dry, the output is
// silent and nothing is asked for twice, so the clock waits with the sound.
"use strict";

class SwirlOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions || {};
    this.chunk = o.chunk || 512;    // frames asked for at a time
    this.target = o.target || 2048; // frames kept queued or asked for
    this.queue = [];                // Int16Array chunks, stereo interleaved
    this.offset = 0;                // frames of queue[0] already played
    this.queued = 0;                // frames in the queue
    this.asked = 0;                 // frames asked for and not yet received
    this.played = 0;                // frames played from the queue
    this.starved = 0;               // output frames played as silence
    this.port.onmessage = (e) => {
      const samples = e.data.samples;
      this.asked -= samples.length / 2;
      this.queue.push(samples);
      this.queued += samples.length / 2;
    };
    this.ask();
  }

  ask() {
    while (this.queued + this.asked < this.target) {
      this.asked += this.chunk;
      this.port.postMessage({ need: this.chunk, played: this.played, starved: this.starved });
    }
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let i = 0;
    while (i < left.length && this.queue.length > 0) {
      const chunk = this.queue[0];
      const frames = chunk.length / 2;
      const n = Math.min(left.length - i, frames - this.offset);
      for (let k = 0; k < n; ++k) {
        const s = 2 * (this.offset + k);
        left[i + k] = chunk[s] / 32768;
        right[i + k] = chunk[s + 1] / 32768;
      }
      i += n;
      this.offset += n;
      this.queued -= n;
      this.played += n;
      if (this.offset === frames) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    for (; i < left.length; ++i) {
      left[i] = 0;
      right[i] = 0;
      ++this.starved;
    }
    this.ask();
    return true;
  }
}

registerProcessor("swirl-output", SwirlOutput);
