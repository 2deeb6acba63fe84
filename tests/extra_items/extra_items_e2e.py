#!/usr/bin/env python3
"""The real Game offers the test tubes: a player who has the earthquake unlocked but no charge of it goes
from the main menu to the first level; about two seconds into the level the offer's countdown ends and the
three tubes appear on the board (the board there changes on screen once the one-time dialog about them is closed).

The player is made beforehand by the headless simulator in the same user folder ("play --charges 1=0").
Every step waits for the log line that shows the game got there.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "powerups"))

from board_trace import CELL, cell_centre  # noqa: E402
from gamerun import check, run_main, wait_until  # noqa: E402
from powerups_e2e import AWAY, STEP_WAIT_S, log_of, play_as, to_level, wait_for  # noqa: E402



def offer(run):
    to_level(run)
    wait_for(run, "extraItemData::checkAvailableWeapons: extra Items will be placed")
    wait_for(run, "extraItemData::placeExtraItems: ended")
    delay = re.findall(r"extraItemData::placeExtraItems: remaining time: (-?\d+)", log_of(run))
    check(delay and 2000 <= int(delay[-1]) <= 2100, f"the tubes are due 2000..2100 ms into the level ({delay})")
    run.move_to(*AWAY)
    before = run.screenshot("before_tubes")
    left, top = cell_centre(0, 0)
    crop = run.crop_of(left - CELL // 2, top - CELL // 2, 22 * CELL, 12 * CELL)   # the whole board
    wait_for(run, "extraItemData::update: extra item icons created")
    # Their first appearance brings the one-time dialog that explains them; it goes with Return.
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 4)
    run.screenshot("tubes_dialog")
    time.sleep(0.5)
    run.key("Return")
    check(wait_until(lambda: run.difference(before, run.screenshot("tubes"), crop) > 0.002, timeout=STEP_WAIT_S),
          "the board shows the tubes once the dialog is gone")
    check(not re.search(r"![EW]! extraItemData", log_of(run)), "the offer logs no warning or error")


def main():
    # The earthquake unlocked with no charge.
    return play_as("1=0", "veltrana-e2e-tubes-", offer)


if __name__ == "__main__":
    run_main(main)
