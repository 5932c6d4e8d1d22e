#!/usr/bin/env python3
"""Render speed of swirl-tune against the two reference players.

usage: scripts/xm_render_speed.py XM_DIR WORK_DIR [--swirl-tune PATH] [--before PATH]
                                  [--seconds S] [--repeats N] [--core C] [--least]

For every XM_DIR/*.xm: converts it once (at the default voices), then
renders S seconds (default 120) at 48 kHz, stereo 16-bit, to a WAV file with
swirl-tune render, openmpt123 (linear interpolation, --filter 2) and xmp
(linear), the references looping the song as swirl-tune does, one after the
other on one core, N times (default 5), and prints the median CPU time of
each (user + system, the process start included; --least for the least) and
how many times faster swirl is than the faster reference. Every player must have rendered the whole length, else the file
is refused. --before times a second swirl-tune build the same way.
"""
import argparse, glob, os, resource, statistics, subprocess, sys, wave


def cpu_seconds(core, cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    proc = subprocess.run(['taskset', '-c', core] + cmd, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: {proc.stderr.strip()}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def wav_seconds(path):
    with wave.open(path) as wav:
        if wav.getnchannels() != 2 or wav.getsampwidth() != 2 or wav.getframerate() != 48000:
            raise RuntimeError(f'{path}: not 48 kHz stereo 16-bit')
        return wav.getnframes() / wav.getframerate()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('xm_dir')
    ap.add_argument('work_dir')
    ap.add_argument('--swirl-tune', default=os.path.join(here, '..', 'build', 'tools', 'swirl_tune', 'swirl-tune'))
    ap.add_argument('--before', help='another swirl-tune to time alongside')
    ap.add_argument('--seconds', type=float, default=120)
    ap.add_argument('--repeats', type=int, default=5)
    ap.add_argument('--core', default='0')
    ap.add_argument('--least', action='store_true', help='the least CPU time of the repeats, not the median')
    args = ap.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)
    seconds = str(args.seconds)
    ratios = []
    print(f"{'file':12} {'before':>7} {'swirl':>7} {'openmpt':>7} {'xmp':>7} {'faster':>7}")
    for xm in sorted(glob.glob(os.path.join(args.xm_dir, '*.xm'))):
        name = os.path.splitext(os.path.basename(xm))[0]
        out = lambda ext: os.path.join(args.work_dir, name + ext)
        subprocess.run([args.swirl_tune, 'convert', xm, '-o', out('.dat')], capture_output=True, check=True)
        runs = {
            'swirl': [args.swirl_tune, 'render', out('.dat'), '-o', out('.swirl.wav'), '--seconds', seconds,
                      '--samplerate', '48000'],
            # The references loop the song, as swirl-tune does, so that every
            # player renders the whole length asked for.
            'openmpt': ['openmpt123', '--batch', '--quiet', '--force', '--no-float', '--dither', '0', '--filter',
                        '2', '--samplerate', '48000', '--repeat', '-1', '--end-time', seconds, '-o',
                        out('.openmpt.wav'), xm],
            'xmp': ['xmp', '--quiet', '-i', 'linear', '--loop', '-f', '48000', '-t', seconds, '-o', out('.xmp.wav'),
                    xm],
        }
        if args.before:
            runs['before'] = [args.before] + runs['swirl'][1:4] + [out('.before.wav')] + runs['swirl'][5:]
        times = {key: [] for key in runs}
        for _ in range(args.repeats):
            for key, cmd in runs.items():
                # Every player writes a new file: swirl-tune refuses to
                # replace one, and the others pay no truncation either.
                if os.path.exists(out('.' + key + '.wav')):
                    os.remove(out('.' + key + '.wav'))
                times[key].append(cpu_seconds(args.core, cmd))
        best = {key: (min(t) if args.least else statistics.median(t)) for key, t in times.items()}
        for key in runs:
            rendered = wav_seconds(out('.' + key + '.wav'))
            if abs(rendered - args.seconds) > max(0.1, args.seconds / 500):
                raise RuntimeError(f'{name}: {key} rendered {rendered:.2f} s, not {args.seconds:g} s')
        ratio = min(best['openmpt'], best['xmp']) / best['swirl']
        ratios.append(ratio)
        before = f"{best['before']:7.3f}" if args.before else f"{'-':>7}"
        print(f"{name:12} {before} {best['swirl']:7.3f} {best['openmpt']:7.3f} {best['xmp']:7.3f} {ratio:6.2f}x",
              flush=True)
    if ratios:
        print(f'swirl against the faster reference: {min(ratios):.2f}x to {max(ratios):.2f}x, '
              f'mean {sum(ratios) / len(ratios):.2f}x')
    return 0


if __name__ == '__main__':
    sys.exit(main())
