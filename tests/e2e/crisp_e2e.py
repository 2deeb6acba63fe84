#!/usr/bin/env python3
"""The real Game full screen on a 1024 x 768 screen and on a 2048 x 1536 one, each with no window manager:
the large screen shows the whole game in the same places, drawn from the 2x pictures and with letters
rasterized for its pixels, so it is markedly sharper than the small screen's picture enlarged.

Detail is the mean difference of a grey picture from its own blur (a Gaussian of 1 pixel): what a blur takes
away is the fine detail. Enlarging the 1024 x 768 picture adds no detail, so the ratio of the large screen's
detail to the enlarged small one's says how much the game gained (about 1.65 measured; 1.03 when the game
only stretched its 1024 x 768 picture).
"""

import os
import subprocess
import tempfile

from gamerun import Display, GameRun, check, e2e_args, require_tools, run_main, wait_until

STEP_WAIT_S = 60
FIRST_DIALOG = "--- TCustomTextEdit Constructor ---"   # a first start asks for the player's name
MIN_DETAIL_RATIO = 1.4
MAX_SHARE_MOVED = 0.05   # of the pixels, between the large screen shrunk back and the small one


def root_shot(path):
    subprocess.run(["import", "-window", "root", path], check=True, capture_output=True)
    return path


def detail(path):
    out = subprocess.run(["convert", path, "-colorspace", "gray", "(", "+clone", "-blur", "0x1", ")",
                          "-compose", "difference", "-composite", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True, check=True)
    return float(out.stdout)


def share_differing(a, b):
    out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "12%", a, b, "null:"], capture_output=True, text=True)
    return float(out.stderr.split()[0]) / (1024 * 768)


def first_screen(args, size, folder):
    """Starts the game full screen on a bare screen of that size and returns its settled first screen."""
    display = Display(size=size, window_manager=False)
    run = None
    try:
        run = GameRun(args.game, args.data, args.close_request, ["-loglevel", "3", "-ownlogfile"])
        check(wait_until(lambda: FIRST_DIALOG in run.log_text() or run.proc.poll() is not None, timeout=STEP_WAIT_S)
              and run.proc.poll() is None, f"the game starts on a {size} screen")
        x, y, w, h = run.placement()
        check((x, y, f"{w}x{h}") == (0, 0, size), f"full screen, the window covers the whole {size} screen")
        # Settled: two pictures a while apart are alike (the caret may blink, nothing else moves).
        shots = [root_shot(os.path.join(folder, f"{size}-0.png"))]

        def settled():
            shots.append(root_shot(os.path.join(folder, f"{size}-{len(shots)}.png")))
            return run.difference(shots[-2], shots[-1]) < 0.002

        check(wait_until(settled, timeout=STEP_WAIT_S, step=0.5), f"the first screen on {size} stands still")
        missing = [line for line in run.stderr_text().splitlines() + run.log_text().splitlines()
                   if "no 2x picture" in line]
        check(not missing, "every picture has its 2x twin" + (f" (not {missing[0]})" if missing else ""))
        return shots[-1]
    finally:
        if run is not None:
            run.finish()
        display.close()


def main():
    args = e2e_args(__doc__.splitlines()[0])
    require_tools("Xvfb", "import", "convert", "compare")
    folder = tempfile.mkdtemp(prefix="veltrana-crisp-")
    small = first_screen(args, "1024x768", folder)
    large = first_screen(args, "2048x1536", folder)

    # The whole game, where it belongs: the large screen shrunk to the small one's size shows the same.
    shrunk = os.path.join(folder, "large-shrunk.png")
    subprocess.run(["convert", large, "-filter", "Triangle", "-resize", "1024x768!", shrunk], check=True)
    moved = share_differing(small, shrunk)
    check(moved < MAX_SHARE_MOVED, f"the 2048 x 1536 screen shows the whole game in its places ({moved:.3f} differ)")

    enlarged = os.path.join(folder, "small-enlarged.png")
    subprocess.run(["convert", small, "-filter", "Triangle", "-resize", "2048x1536!", enlarged], check=True)
    ratio = detail(large) / detail(enlarged)
    check(ratio >= MIN_DETAIL_RATIO, f"the 2048 x 1536 screen holds {ratio:.2f} times the detail of the "
                                     f"1024 x 768 one enlarged (at least {MIN_DETAIL_RATIO})")
    subprocess.run(["rm", "-rf", folder])
    return 0


if __name__ == "__main__":
    run_main(main)
