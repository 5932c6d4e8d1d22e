#!/usr/bin/python3
"""Measures the click of a volume step: a 131 Hz sine in an XM module whose
volume column steps from 64 to 32, played by swirl and by openmpt123.

usage: scripts/xm_click_probe.py WORK_DIR [--swirl-tune PATH] [--exact-card]

Writes WORK_DIR/probe.xm, converts and renders it with swirl-tune and
renders it with openmpt123 (linear interpolation, --filter 2), all at 48 kHz,
and prints the largest second difference of the left channel within 20 ms
of the step for each, the sine's own second difference taken away. Needs
openmpt123 and python3-numpy.
"""
import argparse, math, os, struct, subprocess, wave

import numpy as np


def probe_xm(path):
    rows, step_row = 32, 16
    period = 64  # values a cycle: 8,363 / 64 = 130.7 Hz at C-4
    data = [int(round(20000 * math.sin(2 * math.pi * i / period))) for i in range(period * 16)]
    header = b'Extended Module: ' + b'click probe'.ljust(20, b' ') + b'\x1a' + b'probe'.ljust(20, b' ')
    header += struct.pack('<HI', 0x0104, 276)
    header += struct.pack('<HHHHHHHH', 1, 0, 1, 1, 1, 1, 6, 125) + bytes(256)
    cells = bytearray()
    for r in range(rows):
        if r == 0:
            cells += bytes([0x80 | 1 | 2 | 4, 49, 1, 0x50])  # C-4, instrument 1, volume 64
        elif r == step_row:
            cells += bytes([0x80 | 4, 0x30])  # volume 32
        else:
            cells += bytes([0x80])
    pattern = struct.pack('<IBHH', 9, 0, rows, len(cells)) + bytes(cells)
    inst = bytearray(struct.pack('<I', 263) + b'sine'.ljust(22, b' ') + bytes([0]) + struct.pack('<HI', 1, 40))
    inst += bytes(96) + bytes(48) + bytes(48) + bytes(14) + struct.pack('<HH', 0, 0)
    inst = inst.ljust(263, b'\0')
    deltas, previous = bytearray(), 0
    for v in data:
        deltas += struct.pack('<h', ((v - previous + 32768) & 0xFFFF) - 32768)
        previous = v
    sample = struct.pack('<III', 2 * len(data), 0, 2 * len(data)) + bytes([64, 0, 0x10 | 1, 128, 0, 0])
    sample += b'sine'.ljust(22, b' ')
    with open(path, 'wb') as f:
        f.write(header + pattern + bytes(inst) + sample + bytes(deltas))


def worst_second_difference(path, step_seconds):
    with wave.open(path, 'rb') as w:
        rate = w.getframerate()
        raw = w.readframes(w.getnframes())
        width = w.getsampwidth()
    x = np.frombuffer(raw, '<i2' if width == 2 else '<f4').astype(np.float64).reshape(-1, 2)[:, 0]
    if width != 2:
        x = x * 32768
    # Find the step near where the row falls: the largest drop of the level.
    hop = rate // 200
    level = np.array([np.abs(x[i:i + hop]).max() for i in range(0, len(x) - hop, hop)])
    around = int(step_seconds * 200)
    lo, hi = max(1, around - 60), min(len(level) - 1, around + 60)
    at = lo + int(np.argmin(np.diff(level[lo - 1:hi])))
    centre = at * hop
    window = x[max(1, centre - rate // 50):centre + rate // 50]
    d2 = np.abs(window[2:] - 2 * window[1:-1] + window[:-2])
    own = np.abs(x[centre - rate // 4:centre - rate // 8])
    own_d2 = own.max() * (2 * math.pi * 130.7 / rate) ** 2
    return d2.max() - own_d2


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('work_dir')
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--swirl-tune', default=os.path.join(here, '..', 'build', 'tools', 'swirl_tune', 'swirl-tune'))
    ap.add_argument('--exact-card', action='store_true')
    args = ap.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)
    xm = os.path.join(args.work_dir, 'probe.xm')
    probe_xm(xm)
    dat, swirl_wav, mpt_wav = (os.path.join(args.work_dir, n) for n in ('probe.dat', 'probe.swirl.wav', 'probe.openmpt.wav'))
    subprocess.run([args.swirl_tune, 'convert', xm, '-o', dat], check=True, capture_output=True)
    extra = ['--exact-card'] if args.exact_card else []
    subprocess.run([args.swirl_tune, 'render', dat, '-o', swirl_wav, '--overwrite', '--seconds', '4'] + extra, check=True,
                   capture_output=True)
    subprocess.run(['openmpt123', '--batch', '--quiet', '--force', '--no-float', '--dither', '0', '--filter', '2',
                    '--samplerate', '48000', '--end-time', '4', '-o', mpt_wav, xm], check=True, capture_output=True)
    # Row 16 at speed 6, tempo 125: 1.92 s after the first row (swirl starts 75 ms later).
    swirl = worst_second_difference(swirl_wav, 1.92 + 0.075)
    mpt = worst_second_difference(mpt_wav, 1.92)
    print(f'largest second difference at the step: swirl {swirl:.0f}, openmpt123 {mpt:.0f}, ratio {swirl / max(mpt, 1):.2f}')


if __name__ == '__main__':
    main()
