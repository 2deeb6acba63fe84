#!/usr/bin/env python3
"""The real Game where things go wrong: --help and --version print and exit; without a display it says so and
exits 1; without its data tree it says where it looked and its window still closes; a window made 32767 x 32767
is kept to what the display takes and the game goes on."""

import os
import subprocess
import tempfile

from gamerun import Session, centred, check, e2e_args, run_main, wait_until

QUIT_DIALOG = centred(440, 280)
QUIT_BUTTON = (QUIT_DIALOG[0] + 24 + 95, QUIT_DIALOG[1] + 280 - 84 + 28)
SCREEN = (1280, 1024)   # the virtual display's size (gamerun.Display)


def plain_run(args, game, extra_env=None, drop=()):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", VELTRANA_USER_DIR=tempfile.mkdtemp(prefix="veltrana-e2e-"))
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    env.update(extra_env or {})
    for name in drop:
        env.pop(name, None)
    return subprocess.run([game, *args], env=env, capture_output=True, text=True, timeout=60)


def window_of(proc):
    out = subprocess.run(["xdotool", "search", "--pid", str(proc.pid)], capture_output=True, text=True)
    ids = out.stdout.split()
    return ids[-1] if ids else None


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in out.stdout.split() if "=" in line)
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def huge_window(args):
    """On the bare display of the test run (no window manager that could refuse the size), the game's window is
    made 32767 x 32767, once in each of its two display states (F11 between them): each time the game must go
    on and its window be brought back within the display."""
    user = tempfile.mkdtemp(prefix="veltrana-e2e-huge-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", VELTRANA_USER_DIR=user, VELTRANA_DATA=args.data)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    out_path = os.path.join(user, "stderr.txt")
    log = open(out_path, "w")
    proc = subprocess.Popen([args.game, "-loglevel", "1"], env=env, stdout=log, stderr=subprocess.STDOUT)

    def said(text):
        with open(out_path, encoding="utf-8", errors="replace") as f:
            return f.read().count(text)

    try:
        check(wait_until(lambda: window_of(proc) is not None, timeout=60), "the game's window is there")
        window = window_of(proc)
        # The game shows its first picture in a window and goes full screen after it: the size is tried once
        # that has happened, or the switch would take the window back from the huge size by itself.
        out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
        screen = (int(out[0]), int(out[1])) if len(out) == 2 else None
        check(wait_until(lambda: said("first picture presented") > 0 and geometry(window) == screen, timeout=60),
              "the game stands full screen after its first picture")
        for state in range(2):
            if state == 1:
                switched = said("full screen switched by key")
                subprocess.run(["xdotool", "windowfocus", window], capture_output=True)
                subprocess.run(["xdotool", "key", "--window", window, "F11"], capture_output=True)
                check(wait_until(lambda: said("full screen switched by key") > switched, timeout=20),
                      "F11 switches the display state")
            noticed = said("it is kept at")
            subprocess.run(["xdotool", "windowsize", window, "32767", "32767"], check=True)
            check(wait_until(lambda: said("it is kept at") > noticed, timeout=20), "the huge size is noticed")
            check(wait_until(lambda: geometry(window)[0] <= SCREEN[0] and geometry(window)[1] <= SCREEN[1],
                             timeout=20), f"the window is brought back within the display ({geometry(window)})")
            check(proc.poll() is None, "the game goes on")
            # As a window manager would: a size the display takes again.
            subprocess.run(["xdotool", "windowsize", window, "1024", "768"], check=True)
            wait_until(lambda: geometry(window) == (1024, 768), timeout=10)
        proc.terminate()
        check(proc.wait(30) == 0, "and the game ends cleanly")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()


def main():
    args = e2e_args(__doc__.splitlines()[0])

    shown = plain_run(["--help"], args.game)
    check(shown.returncode == 0 and "Usage: Game" in shown.stdout and "--version" in shown.stdout,
          "--help prints the options and exits 0")
    version = plain_run(["--version"], args.game)
    check(version.returncode == 0 and version.stdout.startswith("Veltrana "), "--version prints the version and exits 0")

    headless = plain_run([], args.game, {"VELTRANA_DATA": args.data}, drop=("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"))
    check(headless.returncode == 1 and "no display" in headless.stderr,
          f"without a display the game says so and exits 1 (status {headless.returncode})")

    huge_window(args)

    with Session(args, "veltrana-e2e-robust-") as session:
        empty = tempfile.mkdtemp(prefix="veltrana-e2e-nodata-")
        session.remove_at_end(empty)
        run = session.start(data=empty, data_tree=False)
        check(wait_until(lambda: "It looked in: " + empty in run.log_text(), timeout=30),
              "without its data tree the game says where it looked")
        run.request_close()
        status = run.wait_exit(30)
        check(status == 0, f"and its window closes (status {status})")

    return 0


if __name__ == "__main__":
    run_main(main)
