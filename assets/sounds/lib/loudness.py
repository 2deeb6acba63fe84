"""Measures the loudness of audio files after EBU R 128 / ITU-R BS.1770 with libebur128.

Usage: python3 loudness.py FILE...
Prints one line a file: "I M S PEAK TRUEPEAK SECONDS E" - integrated loudness, the largest momentary
(400 ms) and short-term (3 s) loudness in LUFS, the sample and true peak in dBFS, the length, and
the level of an effect: its largest loudness over a window as long as the sound itself, but no
shorter than 100 ms (the ear sums a click over about that long) and no longer than the momentary
400 ms. A 40 ms tick thus counts as loud as it sounds, where the 400 ms window would average it away.
A file shorter than one 400 ms block is measured with silence after it, as a player hears it.
sox decodes each file to 32-bit floats, so every format sox reads can be measured.
"""
import ctypes
import ctypes.util
import math
import subprocess
import sys

MODE_I, MODE_S, MODE_M, MODE_SAMPLE_PEAK, MODE_TRUE_PEAK = 5, 3, 1, 16 | 1, 32 | 16 | 1


def library():
    for name in ("libebur128.so.1", ctypes.util.find_library("ebur128") or ""):
        if not name:
            continue
        try:
            return ctypes.CDLL(name)
        except OSError:
            continue
    sys.exit("loudness: libebur128 is missing; install the Debian package libebur128-1")


def info(path, what):
    out = subprocess.run(["soxi", what, path], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"loudness: cannot read {path}: {out.stderr.strip()}")
    return int(out.stdout.strip())


def db(x):
    return -math.inf if x <= 0 else 20 * math.log10(x)


def measure(lib, path):
    channels, rate = info(path, "-c"), info(path, "-r")
    raw = subprocess.run(["sox", path, "-t", "f32", "-e", "floating-point", "-"], capture_output=True)
    if raw.returncode != 0:
        sys.exit(f"loudness: sox cannot decode {path}: {raw.stderr.decode().strip()}")
    data = raw.stdout
    frames = len(data) // (4 * channels)
    short = int(0.4 * rate) + 1 - frames
    if short > 0:
        data += bytes(4 * channels * short)
    st = lib.ebur128_init(channels, rate, MODE_I | MODE_S | MODE_M | MODE_TRUE_PEAK)
    if not st:
        sys.exit("loudness: libebur128 could not start")
    state = ctypes.c_void_p(st)
    # a mono sound is heard from both speakers: count it as two channels, as BS.1770 does for dual mono
    if channels == 1:
        lib.ebur128_set_channel(state, 0, 6)
    window = int(1000 * min(0.4, max(0.1, frames / rate)))
    # every 10 ms, keeping track of the loudest windows (every 100 ms for music, which is long)
    step = rate // 100 if frames < 30 * rate else rate // 10
    mmax = smax = emax = -math.inf
    value = ctypes.c_double()
    every = (ctypes.c_float * (len(data) // 4)).from_buffer_copy(data)
    total = len(data) // (4 * channels)
    for start in range(0, total, step):
        k = min(step, total - start)
        buf = ctypes.byref(every, start * channels * 4)
        if lib.ebur128_add_frames_float(state, buf, ctypes.c_size_t(k)) != 0:
            sys.exit("loudness: libebur128 refused the samples")
        if lib.ebur128_loudness_momentary(state, ctypes.byref(value)) == 0:
            mmax = max(mmax, value.value)
        if lib.ebur128_loudness_shortterm(state, ctypes.byref(value)) == 0:
            smax = max(smax, value.value)
        if start + k >= window * rate // 1000 and \
                lib.ebur128_loudness_window(state, ctypes.c_ulong(window), ctypes.byref(value)) == 0:
            emax = max(emax, value.value)
    lib.ebur128_loudness_global(state, ctypes.byref(value))
    integrated = value.value
    peak = true_peak = 0.0
    for c in range(channels):
        lib.ebur128_sample_peak(state, c, ctypes.byref(value))
        peak = max(peak, value.value)
        lib.ebur128_true_peak(state, c, ctypes.byref(value))
        true_peak = max(true_peak, value.value)
    lib.ebur128_destroy(ctypes.byref(state))
    return integrated, mmax, smax, db(peak), db(true_peak), frames / rate, emax


def main(paths):
    lib = library()
    lib.ebur128_init.restype = ctypes.c_void_p
    lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.ebur128_add_frames_float.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t]
    for name in ("ebur128_loudness_global", "ebur128_loudness_momentary", "ebur128_loudness_shortterm"):
        getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
    for name in ("ebur128_sample_peak", "ebur128_true_peak"):
        getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
    lib.ebur128_loudness_window.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_double)]
    lib.ebur128_set_channel.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int]
    lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
    for path in paths:
        values = measure(lib, path)
        print(" ".join("%.2f" % v if math.isfinite(v) else "-inf" for v in values))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: loudness.py FILE...")
    main(sys.argv[1:])
