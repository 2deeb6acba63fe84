#!/usr/bin/env python3
"""The real Game starts, draws a first frame, asks before closing and quits cleanly when confirmed."""

import argparse
import sys
import time

from gamerun import Display, GameRun, check, run_main, wait_until

# The quit dialog (scripts/dialogs/quit_dialog.lua): 440 x 280, centred; its "Quit" button.
DIALOG = (292, 244, 440, 280)
QUIT_BUTTON = (292 + 24 + 95, 244 + 280 - 84 + 28)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--close-request", required=True)
    args = parser.parse_args()

    display = Display()
    run = GameRun(args.game, args.data, args.close_request, ["-loglevel", "1", "-ownlogfile"])
    ok = False
    try:
        time.sleep(2.0)   # the first frames
        first = run.screenshot("first")
        check(run.colours(first) > 200, "the first frame is a real picture, not a blank window")

        run.request_close()
        check(wait_until(lambda: "Main::pfEvent: Close pressed, enabled" in run.log_text()),
              "the close request reaches the game")
        time.sleep(1.0)
        asking = run.screenshot("asking")
        crop = run.crop_of(*DIALOG)
        check(run.difference(first, asking, crop) > 0.3, "the quit dialog covers the middle of the screen")
        check(run.proc.poll() is None, "the game does not quit before the player confirms")

        run.click(*QUIT_BUTTON)
        status = run.wait_exit(30)
        check(status == 0, f"confirming quits with exit status 0 (got {status})")
        ok = True
    finally:
        if not ok:
            print(run.stderr_text()[-3000:])
        run.finish(keep_user_dir=not ok)
        display.close()
    return 0


if __name__ == "__main__":
    run_main(main)
