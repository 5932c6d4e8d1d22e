// The page's sound output: an audio context with the output worklet
// (swirl_audio.js) and a gain for the volume. Every change of the context's
// state (resume, suspend, close) waits for the one before, so that a pause
// followed at once by the end of the show never closes a context while a
// resume is still pending.

// The context is made inside the click, as browsers start sound only then.
export function makeAudioContext() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return null;
  try {
    return new AudioContextClass({ latencyHint: "interactive" });
  } catch (e) {
    console.warn(`swirl: no sound: ${e.message || e}`);
    return null;
  }
}

export class SoundOutput {
  // Connects the worklet; `feed(node, request)` answers its requests.
  // Resolves to null (and closes the context) when it cannot play.
  static async open(context, feed, volume) {
    try {
      if (!context.audioWorklet) throw new Error("no audio worklet (the page must come from localhost or https)");
      await context.audioWorklet.addModule("swirl_audio.js");
      const node = new AudioWorkletNode(context, "swirl-output", {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
        processorOptions: { chunk: 512, target: 2048 },
      });
      const gain = new GainNode(context, { gain: volume });
      node.port.onmessage = (e) => feed(node, e.data);
      node.connect(gain).connect(context.destination);
      if (context.state !== "running") await context.resume();
      return new SoundOutput(context, node, gain);
    } catch (e) {
      console.warn(`swirl: no sound: ${e.message || e}`);
      context.close().catch(() => {});
      return null;
    }
  }

  constructor(context, node, gain) {
    this.context = context;
    this.node = node;
    this.gain = gain;
    this.closed = false;
    this.pending = Promise.resolve();
  }

  // Runs `change` after every change asked for before it.
  queue(change) {
    this.pending = this.pending.then(change).catch((e) => console.warn(`swirl: sound: ${e.message || e}`));
    return this.pending;
  }

  suspend() {
    return this.queue(() => (this.context.state === "running" ? this.context.suspend() : undefined));
  }

  resume() {
    return this.queue(() => (this.context.state === "suspended" ? this.context.resume() : undefined));
  }

  setVolume(volume) {
    this.gain.gain.setTargetAtTime(volume, this.context.currentTime, 0.015);
  }

  close() {
    if (this.closed) return this.pending;
    this.closed = true;
    this.node.port.onmessage = null;
    this.node.disconnect();
    return this.queue(() => this.context.close());
  }
}
