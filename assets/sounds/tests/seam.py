"""Measures the seam of a looping sound: how far the step from its last sample back to its first
stands out from the steps around it.

Usage: python3 seam.py FILE...
Prints one line a file: "RATIO STEP" - the largest jump across the seam (over all channels) and
that jump divided by the largest step between neighbouring samples within 5 ms either side of it.
A seamless loop has a ratio around 1 or below; a click (a waveform cut short) stands far above.
"""
import array
import subprocess
import sys


def samples(path):
    ch = int(subprocess.run(["soxi", "-c", path], capture_output=True, text=True, check=True).stdout)
    rate = int(subprocess.run(["soxi", "-r", path], capture_output=True, text=True, check=True).stdout)
    raw = subprocess.run(["sox", path, "-t", "f32", "-e", "floating-point", "-"], capture_output=True, check=True)
    data = array.array("f")
    data.frombytes(raw.stdout)
    return [data[c::ch] for c in range(ch)], rate


def seam(path):
    channels, rate = samples(path)
    near = max(2, rate // 200)
    worst_ratio, worst_step = 0.0, 0.0
    for x in channels:
        n = len(x)
        if n < 4 * near:
            sys.exit(f"seam: {path} is too short to judge its seam")
        # the loop as it plays: the end, then the start again
        around = list(x[n - near:]) + list(x[:near])
        steps = [abs(b - a) for a, b in zip(around, around[1:])]
        jump = steps[near - 1]
        others = steps[:near - 1] + steps[near:]
        ratio = jump / max(max(others), 1e-6)
        worst_ratio, worst_step = max(worst_ratio, ratio), max(worst_step, jump)
    return worst_ratio, worst_step


if __name__ == "__main__":
    for p in sys.argv[1:]:
        r, s = seam(p)
        print("%.3f %.5f" % (r, s))
