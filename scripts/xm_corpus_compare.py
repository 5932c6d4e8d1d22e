#!/usr/bin/python3
"""Compares swirl's playing of real XM modules with two reference XM players.

usage: scripts/xm_corpus_compare.py XM_DIR WORK_DIR [--swirl-tune PATH] [--seconds S]
                                    [--similarity PATH] [--exact-card] [--core C]

For every XM_DIR/*.xm: converts it (swirl-tune convert --pitch-report),
renders S seconds (default 60) at 48 kHz with swirl-tune render, openmpt123
(linear interpolation, --filter 2) and xmp (linear), all on one core (--core), and
prints per file: the spectral similarity of swirl and of xmp to openmpt123
(the similarity tool, --drift), the mean pitch error of the played notes
weighted by how long they sound (from the pitch report), the stereo balance
against openmpt123's in dB, and the CPU seconds of each render. A summary line
follows. The renders stay in WORK_DIR; nothing is written elsewhere.
Needs openmpt123, xmp and python3-numpy.
"""
import argparse, glob, os, re, resource, subprocess, sys, wave

import numpy as np


CORE = '0'


def run_timed(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    proc = subprocess.run(['taskset', '-c', CORE] + cmd, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: {proc.stderr.strip()}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), proc.stdout


def seconds_of(path):
    with wave.open(path, 'rb') as w:
        return w.getnframes() / w.getframerate()


def similarity(tool, a, b):
    # A reference player stops at the song's end; compare the time both play.
    seconds = min(seconds_of(a), seconds_of(b))
    text = subprocess.run([sys.executable, tool, a, b, '--drift', '--seconds', f'{seconds:.3f}'],
                          capture_output=True, text=True).stdout
    return float(text.split()[1])


def balance_db(path, seconds):
    with wave.open(path, 'rb') as w:
        frames = min(w.getnframes(), int(seconds * w.getframerate()))
        x = np.frombuffer(w.readframes(frames), '<i2').astype(np.float64).reshape(-1, 2)
    left, right = np.sqrt(np.mean(x[:, 0] ** 2)), np.sqrt(np.mean(x[:, 1] ** 2))
    return 20 * np.log10((right + 1e-9) / (left + 1e-9))


def pitch_mean(report):
    total = weight = 0.0
    worst = (0.0, '')
    for line in report.splitlines():
        m = re.match(r'(instrument \d+ sample \d+): .* over (\d+) rows; worst \S+ cents before, (\S+) after '
                     r'\(note (\d+)\); mean \S+ before, (\S+) after', line)
        if not m:
            continue
        rows, after = float(m.group(2)), float(m.group(5))
        total += after * rows
        weight += rows
        if abs(float(m.group(3))) > abs(worst[0]):
            worst = (float(m.group(3)), f'{m.group(1)} note {m.group(4)}')
    return (total / weight if weight else 0.0), worst


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('xm_dir')
    ap.add_argument('work_dir')
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--swirl-tune', default=os.path.join(here, '..', 'build', 'tools', 'swirl_tune', 'swirl-tune'))
    ap.add_argument('--similarity', default='/work/shared/tools/audiosim.py')
    ap.add_argument('--seconds', type=int, default=60)
    ap.add_argument('--exact-card', action='store_true')
    ap.add_argument('--core', default='0', help='the core every render runs on (default 0)')
    args = ap.parse_args()
    global CORE
    CORE = args.core
    os.makedirs(args.work_dir, exist_ok=True)
    sims, worst_pitch, balances, speed = [], [], [], []
    print(f"{'file':14} {'sim':>5} {'xmp':>5} {'cents':>5} {'bal dB':>7} {'swirl s':>7} {'mpt s':>6} {'xmp s':>6}  worst note")
    for xm in sorted(glob.glob(os.path.join(args.xm_dir, '*.xm'))):
        name = os.path.splitext(os.path.basename(xm))[0]
        out = lambda ext: os.path.join(args.work_dir, name + ext)
        _, report = run_timed([args.swirl_tune, 'convert', xm, '-o', out('.dat'), '--pitch-report'])
        extra = ['--exact-card'] if args.exact_card else []
        t_swirl, _ = run_timed([args.swirl_tune, 'render', out('.dat'), '-o', out('.swirl.wav'), '--overwrite',
                                '--seconds', str(args.seconds), '--samplerate', '48000'] + extra)
        t_mpt, _ = run_timed(['openmpt123', '--batch', '--quiet', '--force', '--no-float', '--dither', '0', '--filter', '2', '--samplerate', '48000',
                              '--end-time', str(args.seconds), '-o', out('.openmpt.wav'), xm])
        t_xmp, _ = run_timed(['xmp', '--quiet', '-i', 'linear', '-f', '48000', '-t', str(args.seconds),
                              '-o', out('.xmp.wav'), xm])
        sim, ref = similarity(args.similarity, out('.swirl.wav'), out('.openmpt.wav')), \
            similarity(args.similarity, out('.xmp.wav'), out('.openmpt.wav'))
        cents, worst = pitch_mean(report)
        both = min(seconds_of(out('.swirl.wav')), seconds_of(out('.openmpt.wav')))
        bal = balance_db(out('.swirl.wav'), both) - balance_db(out('.openmpt.wav'), both)
        sims.append(sim)
        worst_pitch.append(cents)
        balances.append(bal)
        speed.append(min(t_mpt, t_xmp) / t_swirl if t_swirl > 0 else 0)
        print(f'{name:14} {sim:5.3f} {ref:5.3f} {cents:5.2f} {bal:+7.2f} {t_swirl:7.2f} {t_mpt:6.2f} {t_xmp:6.2f}  '
              f'{worst[0]:+.1f} ({worst[1]})', flush=True)
    if sims:
        print(f'summary: {len(sims)} files; similarity mean {np.mean(sims):.3f}, lowest {min(sims):.3f}; '
              f'pitch mean worst file {max(worst_pitch):.2f} cents; balance worst {max(map(abs, balances)):.2f} dB; '
              f'speed over the faster reference: lowest {min(speed):.2f}x, mean {np.mean(speed):.2f}x')


if __name__ == '__main__':
    main()
