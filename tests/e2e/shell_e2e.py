#!/usr/bin/env python3
"""The real Game starts, draws a first frame, asks before closing and quits cleanly when confirmed."""


from gamerun import Session, centred, check, e2e_args, run_main, wait_until

# The quit dialog (scripts/dialogs/quit_dialog.lua): 440 x 280 on the small dialog picture, centred; its
# "Quit" button.
DIALOG = centred(440, 280)
DIALOG_PICTURE = "dialog_small"
QUIT_BUTTON = (DIALOG[0] + 24 + 95, DIALOG[1] + 280 - 84 + 28)


def main():
    with Session(e2e_args(__doc__.splitlines()[0]), "veltrana-e2e-") as session:
        run = session.start(args=["-loglevel", "1", "-ownlogfile"])
        first = run.wait_picture("first", lambda shot: run.colours(shot) > 200, timeout=60)
        check(first is not None, "the first frame is a real picture, not a blank window")
        check(not run.dialog_shown(first, DIALOG_PICTURE, DIALOG), "no quit dialog before the close request")

        run.request_close()
        check(wait_until(lambda: "Main::pfEvent: Close pressed, enabled" in run.log_text()),
              "the close request reaches the game")
        check(run.wait_dialog(DIALOG_PICTURE, DIALOG, name="asking") is not None,
              "the quit dialog is drawn in the middle of the screen")
        check(run.proc.poll() is None, "the game does not quit before the player confirms")

        run.click(*QUIT_BUTTON)
        status = run.wait_exit(30)
        check(status == 0, f"confirming quits with exit status 0 (got {status})")
    return 0


if __name__ == "__main__":
    run_main(main)
