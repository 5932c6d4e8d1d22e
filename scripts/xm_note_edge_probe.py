#!/usr/bin/python3
"""Measures how notes begin and end in swirl and in openmpt123, on three small
XM modules written for the purpose.

usage: scripts/xm_note_edge_probe.py WORK_DIR [--swirl-tune PATH] [--exact-card]

- key off: a held sine on an instrument without volume envelope, key off on
  row 8. Prints, for each player, when the note falls below 1 % of its level,
  counted from the note's start, and the difference.
- one-shot: a 52-value click whose last value is 94 % of full scale, played
  eight times. Prints the energy in the 20 ms after each hit's last value
  (mean over the hits, relative to the energy of the hit itself).
- onset: a constant (DC) sample at half scale, started eight times. Prints
  the 10 %..90 % rise time of the note's level.
- retrigger: the same sample started anew every other row on one channel.
  Prints how long the level stays below half at each new note (the old note
  fading out before the new one starts).

All renders are 48 kHz; openmpt123 uses linear interpolation (--filter 2)
and its own default volume ramping. Needs openmpt123 and python3-numpy.
"""
import argparse, os, struct, subprocess, wave

import numpy as np

RATE = 48000
TICK = 0.02  # tempo 125


def xm_module(path, rows, sample, loop, bits16, title):
    """A one-channel, one-instrument XM at speed 6, tempo 125. `rows` maps a
    row to (note, instrument, volume byte); `sample` holds the values."""
    header = b'Extended Module: ' + title.ljust(20, b' ') + b'\x1a' + b'probe'.ljust(20, b' ')
    header += struct.pack('<HI', 0x0104, 276)
    header += struct.pack('<HHHHHHHH', 1, 0, 1, 1, 1, 1, 6, 125) + bytes(256)
    count = max(rows) + 9
    cells = bytearray()
    for r in range(count):
        if r in rows:
            note, inst, vol = rows[r]
            flags, body = 0x80, bytearray()
            if note:
                flags |= 1
                body.append(note)
            if inst:
                flags |= 2
                body.append(inst)
            if vol:
                flags |= 4
                body.append(vol)
            cells += bytes([flags]) + body
        else:
            cells += bytes([0x80])
    pattern = struct.pack('<IBHH', 9, 0, count, len(cells)) + bytes(cells)
    inst = bytearray(struct.pack('<I', 263) + b'probe'.ljust(22, b' ') + bytes([0]) + struct.pack('<HI', 1, 40))
    inst += bytes(96) + bytes(48) + bytes(48) + bytes(14) + struct.pack('<HH', 0, 0)
    inst = inst.ljust(263, b'\0')
    data, previous = bytearray(), 0
    for v in sample:
        if bits16:
            data += struct.pack('<h', ((v - previous + 32768) & 0xFFFF) - 32768)
        else:
            v8 = max(-128, min(127, v >> 8))
            data += struct.pack('<b', ((v8 - previous + 128) & 0xFF) - 128)
            v = v8
        previous = v
    width = 2 if bits16 else 1
    n = len(sample) * width
    loop_type = 1 if loop else 0
    sample_header = struct.pack('<III', n, 0, n if loop else 0) + bytes([64, 0, (0x10 if bits16 else 0) | loop_type, 128, 0, 0])
    sample_header += b'probe'.ljust(22, b' ')
    with open(path, 'wb') as f:
        f.write(header + pattern + bytes(inst) + sample_header + bytes(data))


def read_left(path):
    with wave.open(path, 'rb') as w:
        x = np.frombuffer(w.readframes(w.getnframes()), '<i2').astype(np.float64).reshape(-1, 2)
    return x[:, 0]


def render(args, xm, stem, seconds):
    dat, swirl_wav, mpt_wav = (os.path.join(args.work_dir, stem + e) for e in ('.dat', '.swirl.wav', '.openmpt.wav'))
    subprocess.run([args.swirl_tune, 'convert', xm, '-o', dat], check=True, capture_output=True)
    extra = ['--exact-card'] if args.exact_card else []
    subprocess.run([args.swirl_tune, 'render', dat, '-o', swirl_wav, '--overwrite', '--seconds', str(seconds),
                    '--samplerate', str(RATE)] + extra, check=True, capture_output=True)
    subprocess.run(['openmpt123', '--batch', '--quiet', '--force', '--no-float', '--dither', '0', '--filter', '2',
                    '--samplerate', str(RATE), '--end-time', str(seconds), '-o', mpt_wav, xm],
                   check=True, capture_output=True)
    return read_left(swirl_wav), read_left(mpt_wav)


def envelope(x, width=48):
    """The largest magnitude in each window of `width` frames (1 ms)."""
    n = len(x) // width
    return np.abs(x[:n * width]).reshape(n, width).max(axis=1)


def onsets(x, threshold):
    """Frames where |x| first rises past `threshold` after 10 ms below it."""
    above = np.abs(x) > threshold
    starts, quiet = [], RATE
    for i, a in enumerate(above):
        if a:
            if quiet >= RATE // 100:
                starts.append(i)
            quiet = 0
        else:
            quiet += 1
    return starts


def key_off(args):
    sine = [int(round(20000 * np.sin(2 * np.pi * i / 64))) for i in range(64 * 16)]
    xm = os.path.join(args.work_dir, 'keyoff.xm')
    xm_module(xm, {0: (49, 1, 0), 8: (97, 0, 0)}, sine, loop=True, bits16=True, title=b'key off probe')
    results = {}
    for name, x in zip(('swirl', 'openmpt123'), render(args, xm, 'keyoff', 2)):
        start = onsets(x, 200)[0]
        level = np.abs(x[start + RATE // 10:start + RATE // 5]).max()
        below = np.nonzero(np.abs(x[start + RATE // 2:]) > 0.01 * level)[0]
        results[name] = (start + RATE // 2 + below[-1] + 1 - start) / RATE * 1000
    print(f"key off: silent {results['swirl']:.2f} ms after the note's start in swirl, "
          f"{results['openmpt123']:.2f} ms in openmpt123 (row 8 is at {8 * 6 * TICK * 1000:.0f} ms): "
          f"{results['swirl'] - results['openmpt123']:+.2f} ms")


def one_shot(args):
    # A click: a short burst whose last value stands at 94 % of full scale.
    click = [int(30800 * np.sin(np.pi * (i + 0.5) / 104 * 1.6)) for i in range(52)]
    click[-1] = 30800
    xm = os.path.join(args.work_dir, 'oneshot.xm')
    xm_module(xm, {4 * k: (61, 1, 0) for k in range(8)}, click, loop=False, bits16=True, title=b'one-shot probe')
    rate = 8363 * 2  # C-5: 52 values last 3.1 ms
    results = {}
    for name, x in zip(('swirl', 'openmpt123'), render(args, xm, 'oneshot', 5)):
        tails, hits = [], []
        for start in onsets(x, 2000):
            end = start + int(52 / rate * RATE)
            hits.append(np.sum(x[start:end] ** 2))
            tails.append(np.sum(x[end:end + RATE // 50] ** 2))
        results[name] = (np.mean(tails), np.mean(tails) / np.mean(hits), len(tails))
    s, m = results['swirl'], results['openmpt123']
    print(f"one-shot: energy in the 20 ms after the end, over {s[2]} and {m[2]} hits: swirl {s[0]:.3g} "
          f"({s[1]:.3f} of the hit), openmpt123 {m[0]:.3g} ({m[1]:.3f}); swirl/openmpt123 {s[0] / max(m[0], 1):.2f}")


def onset(args):
    dc = [16384] * 2048
    xm = os.path.join(args.work_dir, 'onset.xm')
    rows = {}
    for k in range(8):
        rows[4 * k] = (49, 1, 0)
        rows[4 * k + 2] = (97, 0, 0)
    xm_module(xm, rows, dc, loop=True, bits16=True, title=b'onset probe')
    results = {}
    for name, x in zip(('swirl', 'openmpt123'), render(args, xm, 'onset', 5)):
        rises = []
        for start in onsets(x, 100):
            seg = np.abs(x[max(0, start - 48):start + RATE // 50])
            top = np.median(seg[RATE // 100:])
            t10 = np.nonzero(seg > 0.1 * top)[0][0]
            t90 = np.nonzero(seg > 0.9 * top)[0][0]
            rises.append((t90 - t10) / RATE * 1000)
        results[name] = np.median(rises)
    print(f"onset: 10-90 % rise {results['swirl']:.2f} ms in swirl, {results['openmpt123']:.2f} ms in openmpt123")


def runs_below(x, threshold):
    """Lengths, in frames, of the stretches where |x| stays below `threshold`."""
    low = np.abs(x) < threshold
    edges = np.diff(np.concatenate(([0], low.astype(np.int8), [0])))
    return list(np.nonzero(edges == -1)[0] - np.nonzero(edges == 1)[0])


def retrigger(args):
    dc = [16384] * 2048
    xm = os.path.join(args.work_dir, 'retrigger.xm')
    xm_module(xm, {2 * k: (49, 1, 0) for k in range(12)}, dc, loop=True, bits16=True, title=b'retrigger probe')
    results = {}
    for name, x in zip(('swirl', 'openmpt123'), render(args, xm, 'retrigger', 3)):
        start = onsets(x, 100)[0]
        level = np.median(np.abs(x[start + RATE // 20:start + RATE // 10]))
        # The notes after the first, before the song's end (12 notes, 0.24 s apart).
        runs = runs_below(x[start + RATE // 10:start + int(2.6 * RATE)], 0.5 * level)
        results[name] = np.median(runs) / RATE * 1000 if runs else 0.0
    print(f"retrigger: below half level for {results['swirl']:.2f} ms at each new note in swirl, "
          f"{results['openmpt123']:.2f} ms in openmpt123")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('work_dir')
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--swirl-tune', default=os.path.join(here, '..', 'build', 'tools', 'swirl_tune', 'swirl-tune'))
    ap.add_argument('--exact-card', action='store_true')
    args = ap.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)
    key_off(args)
    one_shot(args)
    onset(args)
    retrigger(args)


if __name__ == '__main__':
    main()
