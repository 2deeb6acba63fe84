#!/usr/bin/env python3
"""The real Game announces a quick challenge: a player on the third station goes from the main menu to its
first level; the board stays untouched, and in the last seconds of the challenge's waiting time the speech
bubble comes up at the top of the play window, where the labels draw it, with the bubble picture of the data
tree. Before that the place shows the play window's own strip, and the challenge becomes active only after
the bubble has come.

The player is made beforehand by the headless simulator in the same user folder (it moves a new player on to
station 2, level 0); the store is then told that the story and every tutorial have been seen, so nothing comes
between the map and the level. The game runs with a fixed seed whose first challenge starts early (a
challenge starts 60 to 180 s into a level).

The game writes its own log (-ownlogfile -loglevel 3); every step waits for the log line that shows the game
got there.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from gamerun import (MAP_PLAY, MENU_PLAY, Session, check, e2e_args, picture_size, pixels, run_main,  # noqa: E402
                     store_values, wait_until)

# The seed of the run: its first challenge starts about 61.6 s into the level, near the earliest time there is
# (the level's stream is seeded from the engine's when the level starts; veltrana-sim play --seed 341 --pace
# 1000000 on this level shows the same start).
SEED = 341
STATION, LEVEL = 2, 0              # the third station's first level, levels/13-new
STEP_WAIT_S = 40
AWAY = (1000, 740)                 # the play window's bottom right corner, off the board and the bubble

# A challenge starts at the earliest 60 s into the level, and its bubble shows in the last 5 s before.
EARLIEST_BUBBLE_S = 55
# The slack the test allows its own clock: it notices the level's start a little after the game.
CLOCK_SLACK_S = 3
# The seed's bubble is due at about 55.4 s; past this the seed no longer brings an early challenge.
BUBBLE_DEADLINE_S = 80
ACTIVE = "quickTask::stepTimers: QT state set to active"

# The bubble: the picture "quicktask/buborek" (860 x 120) drawn at its own size, centred on (512, 98).
BUBBLE_PICTURE = "quicktask/buborek.png"
BUBBLE_CENTRE = (512, 98)
# Points of the picture's body, in its own pixels, where none of the waiting bubble's texts is drawn (the
# announcement lies from x 70 to 610 and y 37 to 70 of the picture, the timer right of x 760): the strip
# along its top, its left end and the strip along its bottom. The body runs from white at the top to cream
# at the bottom, so each point has its own colour.
BODY_POINTS = ([(x, y) for y in (14, 24) for x in (45, 120, 200, 280, 360, 440, 520, 600, 680)] +
               [(x, y) for x in (20, 40) for y in (40, 55, 70)] +
               [(x, y) for y in (84, 92) for x in (130, 220, 320, 420, 520, 620)])
# Short lines across the picture's dark outline (3 pixels wide), top and bottom, in its own pixels.
OUTLINE_CROSSINGS = [((x, 1), (x, 9)) for x in (150, 300, 450)] + [((x, 96), (x, 104)) for x in (150, 300, 450)]
OUTLINE = (0x5a, 0x3a, 0x1a)
TOLERANCE = 40
# The play window's points coin (game.lua), outside the bubble, and points of its face in its own pixels.
POINTS_PICTURE = "pics/items/points.png"
POINTS_RECT = (9, 6, 40, 40)
POINTS_POINTS = [(20, 20), (12, 12), (28, 28), (12, 20), (28, 12)]


def log_of(run):
    return run.log_text()


def wait_for(run, line, count=1, timeout=STEP_WAIT_S):
    if not wait_until(lambda: log_of(run).count(line) >= count or run.proc.poll() is not None, timeout=timeout):
        raise AssertionError(f"the log never showed {line!r} ({count} times)")
    if run.proc.poll() is not None:
        raise AssertionError(f"the game ended while waiting for {line!r}")


def bubble_rect(run):
    """Where the bubble picture lies on the display: (x, y, w, h)."""
    w, h = picture_size(os.path.join(run.data, BUBBLE_PICTURE))
    return BUBBLE_CENTRE[0] - w // 2, BUBBLE_CENTRE[1] - h // 2, w, h


def outline_crossed(run, shot):
    """Whether each short line across the bubble's outline meets the outline's colour on screen."""
    x0, y0, _, _ = bubble_rect(run)
    # One sample per display pixel along each line: the 3 pixel outline is met however the display is stretched.
    lines = [[run.to_window(x0 + ax, y0 + y) for y in range(ay, by + 1)] for (ax, ay), (bx, by) in OUTLINE_CROSSINGS]
    colours = iter(pixels(shot, [point for line in lines for point in line]))
    met = [any(max(abs(a - b) for a, b in zip(OUTLINE, next(colours)[:3])) <= TOLERANCE for _ in line)
           for line in lines]
    return all(met)


def bubble_shown(run, shot):
    return (run.shows_picture(shot, BUBBLE_PICTURE, bubble_rect(run), BODY_POINTS, TOLERANCE) and
            outline_crossed(run, shot))


def play_window_shown(run, shot):
    """Whether the play window is drawn: its points coin shows in the top left corner."""
    return run.shows_picture(shot, POINTS_PICTURE, POINTS_RECT, POINTS_POINTS, TOLERANCE)


def to_level(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    check(run.wait_settled(STEP_WAIT_S), "the game's window has settled")
    check(run.click_until(*MENU_PLAY, lambda: "--- worldMap Constructor ---" in log_of(run)),
          "Play on the main menu opens the map")
    check("--- Intro Constructor ---" not in log_of(run), "the story, seen before, is not told again")
    check(run.click_until(*MAP_PLAY, lambda: "--- TGame Constructor ---" in log_of(run)),
          "Play on the map opens the level")
    wait_for(run, "Game::startup: starting level")
    started = time.time()
    wait_for(run, "Loading Level: ")
    check("Loading Level: levels/13-new" in log_of(run), "the level is the third station's first, levels/13-new")
    # The level's start writes these a moment after its first lines: wait for the one that comes.
    scheduled = wait_until(lambda: "QuickTask::setActivationTime: start" in log_of(run) or
                           "not enough time" in log_of(run), timeout=STEP_WAIT_S)
    check(scheduled and "not enough time" not in log_of(run), "the level schedules a challenge")
    run.move_to(*AWAY)
    return started


def announce(run):
    started = to_level(run)
    seen = []

    def shown():
        # The log is read first: a challenge it does not show active yet was waiting when the picture was taken.
        active = ACTIVE in log_of(run)
        at = time.time() - started
        shot = run.screenshot("bubble-%d" % (len(seen) % 2))
        seen.append((at, active))
        return bubble_shown(run, shot)

    shot = run.wait_picture("level", lambda s: play_window_shown(run, s), timeout=STEP_WAIT_S)
    check(shot is not None, "the play window is drawn")
    check(not bubble_shown(run, shot), "the level starts without the bubble")
    check(wait_until(shown, timeout=BUBBLE_DEADLINE_S - (time.time() - started), step=0.25),
          f"the bubble comes up within {BUBBLE_DEADLINE_S} s of the level (looked {len(seen)} times)")
    at, active = seen[-1]
    print(f"     the bubble came {at:.1f} s into the level")
    check(at >= EARLIEST_BUBBLE_S - CLOCK_SLACK_S,
          f"it is not there before the last seconds of the waiting time ({at:.1f} s, at the earliest {EARLIEST_BUBBLE_S} s)")
    check(not active, "it comes while the challenge is still waiting")
    wait_for(run, ACTIVE, timeout=10)
    print(f"     the challenge became active {time.time() - started:.1f} s into the level")
    check(time.time() - started - at <= 5 + CLOCK_SLACK_S, "the challenge starts within the bubble's 5 s")
    check(bubble_shown(run, run.screenshot("active")), "the bubble stays while the challenge runs")


def main():
    args = e2e_args(__doc__.splitlines()[0], sim=True)
    begun = time.time()
    with Session(args, "veltrana-challenge-e2e-") as session:
        # The simulator moves a new player on to the level and plays one frame of it.
        subprocess.run([args.sim, "play", "--station", str(STATION), "--level", str(LEVEL), "--max-ms", "16",
                        "--user", session.user, "--data", args.data], check=True, stdout=subprocess.DEVNULL)
        # The story and every tutorial seen (byte 0: tutorials on; then one flag per one-time dialog).
        store_values(session.user, {"UserOneTimeDialogs": bytes([1] + [1] * 24)})
        announce(session.start(seed=SEED))
    print("     the run took %.0f s" % (time.time() - begun))
    return 0


if __name__ == "__main__":
    run_main(main)
