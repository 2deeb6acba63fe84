#!/usr/bin/env python3
"""The real Game's power-up shop, with a real mouse on a virtual X server.

First run: a new player gives their name, and the game is closed. The player's store is then given 5000
points and an unlocked lightning without a charge (as a player has them after a few stations), with the story
and the tutorials already seen, so nothing else comes in between.

Second run: from the main menu to the world map, the map's shop button opens the shop, and its lightning
button buys a charge: the store holds 3000 points and the charge at once. The shop closes with Escape, Play
starts the next level, and the play window's lightning button shows the charge's badge (the locked
earthquake's does not).

Third run: after a restart the level's lightning button still shows the charge.

The game writes its own log (-ownlogfile -loglevel 3); every step waits for the log line that shows the game
got there.
"""

import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "frontend"))
from frontend_e2e import (MENU_PLAY, MAP_PLAY, close_with_the_close_button, stored_value,  # noqa: E402
                          this_runs_log, wait_for, window_settled)
from gamerun import Session, check, e2e_args, run_main, store_values, wait_until  # noqa: E402

# What the player presses, in the game's display pixels (from the layouts in data/scripts/).
MAP_SHOP = (172, 44)          # worldmap.lua: the shop's icon button
SHOP_BUY_LIGHTNING = (608, 398)   # weapon_shop.lua: the 820 x 610 shop, centred; lightning's card is the third
LIGHTNING, EARTHQUAKE = 3, 1
POINTS, LIGHTNING_PRICE = 5000, 2000
STEP_WAIT_S = 40
SLOT = struct.Struct("<BB")   # a power-up slot of UserWeaponCharges: unlocked, charges


def badge_crop(run, w):
    """A piece of the charge badge of the play window's button of power-up w, left of its digit
    (game.lua: slot w at x 250 + 92 (w - 1) - 40, y 644, 80 x 80; the 26 x 26 badge in its lower right corner)."""
    left, top = 250 + 92 * (w - 1) - 40 + 54, 644 + 54
    return run.crop_of(left + 3, top + 9, 7, 8)


def green(colour):
    r, g, b = colour
    return g > r + 0.2 and g > b + 0.2


def give_points_and_lightning(user):
    """The store of a player who has points and lightning unlocked, and has seen every one-time dialog."""
    slots = [(0, 0)] * 9
    slots[LIGHTNING] = (1, 0)
    slots[8] = (1, 2)   # the reshuffle cards of a first start
    store_values(user, {
        "UserPointsSaveData": struct.pack("<5i", POINTS, 0, 0, 0, 0),
        "UserWeaponCharges": b"".join(SLOT.pack(*s) for s in slots),
        "UserOneTimeDialogs": bytes([1] + [1] * 24),
    })


def stored_points_and_lightning(user):
    points = stored_value(user, "UserPointsSaveData")
    charges = stored_value(user, "UserWeaponCharges")
    if points is None or charges is None:
        return None, None
    return struct.unpack_from("<i", points)[0], SLOT.unpack_from(charges, 2 * LIGHTNING)


def press_until(run, point, line):
    """Presses a map button until the log shows that it opened what it opens: the map takes no presses until it
    has dealt with the last level's result."""
    def opened():
        if this_runs_log(run).count(line) >= 1:
            return True
        run.click(*point)
        return wait_until(lambda: this_runs_log(run).count(line) >= 1, timeout=1.5)
    check(wait_until(opened, timeout=STEP_WAIT_S, step=0.1), "the log shows %r" % line)


def check_level_buttons(run, when):
    wait_for(run, "Game::startup: starting level")
    shots = []

    def badge_shown():
        shots.append(run.screenshot("level_%d" % len(shots)))
        return green(run.mean_colour(shots[-1], badge_crop(run, LIGHTNING)))
    check(wait_until(badge_shown, timeout=STEP_WAIT_S, step=0.5), "%s: the level's lightning button shows its charge" % when)
    check(not green(run.mean_colour(shots[-1], badge_crop(run, EARTHQUAKE))),
          "%s: the locked earthquake's button shows none" % when)


def first_run(run):
    wait_for(run, "--- TCustomTextEdit Constructor ---")   # the name prompt of a first start
    window_settled(run)
    run.type_text("Ann")
    run.key("Return")
    wait_for(run, "  User Name: Ann")
    close_with_the_close_button(run)


def second_run(run, user):
    wait_for(run, "--- TMainMenu Constructor ---")
    window_settled(run)
    run.click(*MENU_PLAY)
    wait_for(run, "--- worldMap Constructor ---")
    check("--- Intro Constructor ---" not in this_runs_log(run), "the map comes without the story")
    press_until(run, MAP_SHOP, "--- weaponBuyMenu Constructor ---")
    time.sleep(0.5)   # the shop opens with the next frame
    saves = this_runs_log(run).count("userData::saveUserData: User Data saved")
    run.click(*SHOP_BUY_LIGHTNING)
    wait_for(run, "userData::saveUserData: User Data saved", saves + 1)
    points, (unlocked, charges) = stored_points_and_lightning(user)
    check(points == POINTS - LIGHTNING_PRICE and charges == 1,
          "the purchase is stored at once: %s points and %s lightning charge" % (points, charges))
    run.key("Escape")
    wait_for(run, "--- weaponBuyMenu Destructor ---")
    press_until(run, MAP_PLAY, "--- TGame Constructor ---")
    check_level_buttons(run, "after the purchase")


def third_run(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    window_settled(run)
    run.click(*MENU_PLAY)
    wait_for(run, "--- worldMap Constructor ---")
    press_until(run, MAP_PLAY, "--- TGame Constructor ---")
    check_level_buttons(run, "after a restart")


def main():
    args = e2e_args(__doc__.splitlines()[0])
    with Session(args, "veltrana-shop-e2e-") as session:
        first_run(session.start())
        session.stop()
        give_points_and_lightning(session.user)
        second_run(session.start(), session.user)
        third_run(session.start())
    return 0


if __name__ == "__main__":
    run_main(main)
