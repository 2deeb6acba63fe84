#!/usr/bin/env python3
"""Under LANG=de_DE.UTF-8 the real Game asks for the player's name and shows its main menu in German; a LANG
that names no language it ships (or a path) gives English."""

import os
import re
import subprocess

from gamerun import Session, check, e2e_args, missing, require_tools, run_main, wait_until

WAIT_S = 60
# In the game's display pixels (from the layouts in data/scripts/): the name prompt's text under its title
# (enter_name.lua, 560 x 400 centred), its OK alone under the field, and the welcome line with the five menu
# buttons (mainmenu.lua).
PROMPT = (272, 260, 480, 100)
NAME_OK = (512, 528)
MENU = (380, 290, 264, 440)


def read_text(run, shot, rect, light_on_dark=False):
    """The words tesseract reads (German) in a rectangle of a screenshot, made large and black on white."""
    path = shot + ".ocr.png"
    args = ["convert", shot, "-crop", run.crop_of(*rect), "+repage", "-colorspace", "Gray"]
    # White captions on the orange buttons: only the brightest pixels are letters.
    args += ["-threshold", "92%", "-negate"] if light_on_dark else []
    subprocess.run(args + ["-resize", "200%", path], check=True)
    out = subprocess.run(["tesseract", path, "-", "-l", "deu", "--psm", "6"], capture_output=True, text=True)
    return " ".join(out.stdout.split())


def has_german():
    out = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True)
    return "deu" in out.stdout.split()


def main():
    args = e2e_args(__doc__.splitlines()[0])
    require_tools("tesseract")
    # The desktop asks for German the way most do: LANG alone.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        os.environ.pop(name, None)
    os.environ["LANG"] = "de_DE.UTF-8"
    with Session(args, "veltrana-lang-e2e-") as session:
        if not has_german():
            missing("tesseract's German (tesseract-ocr-deu)")
        run = session.start()
        check(wait_until(lambda: "--- TCustomTextEdit Constructor ---" in run.log_text(), timeout=WAIT_S),
              "a first start asks for the player's name")
        shot = run.wait_still(run.crop_of(*PROMPT), timeout=30)
        check(shot is not None, "the name prompt stands still")
        prompt = read_text(run, shot, PROMPT)
        print("     the prompt reads:", prompt)
        check(re.search(r"um die Welt reisen", prompt) and re.search(r"Namen", prompt),
              "the name prompt is in German")
        check(not re.search(r"your name|Type", prompt), "and not in English")

        run.type_text("Anna")
        run.click(*NAME_OK)
        check(wait_until(lambda: "  User Name: Anna" in run.log_text(), timeout=WAIT_S), "the name is taken")
        run.move_to(1000, 40)
        shot = run.wait_still(run.crop_of(*MENU), timeout=30)
        check(shot is not None, "the main menu stands still")
        menu = read_text(run, shot, MENU, light_on_dark=True)
        print("     the menu reads:", menu)
        # Letter case is where the reader slips first on a scaled screen (a capital W read small): the words
        # count, not their case.
        for word in ("Willkommen, Anna", "Spielen", "Optionen", "Spieler wechseln", "Beenden"):
            check(word.lower() in menu.lower(), f"the main menu shows \"{word}\"")
        check(not re.search(r"Play|Options|Quit", menu), "and no English caption")

        # The same player again, with a locale that is no language of the game, then with a path.
        for strange in ("xx_YY.UTF-8", "../../../etc/passwd"):
            os.environ["LANG"] = strange
            run = session.start()
            check(wait_until(lambda: "--- TMainMenu Constructor ---" in run.log_text(), timeout=WAIT_S),
                  f"with LANG={strange} the game starts at its main menu")
            run.move_to(1000, 40)
            shot = run.wait_still(run.crop_of(*MENU), timeout=30)
            check(shot is not None, "the main menu stands still")
            menu = read_text(run, shot, MENU, light_on_dark=True)
            print("     the menu reads:", menu)
            for word in ("Welcome", "Play", "Options", "Change player", "Quit"):
                check(word.lower() in menu.lower(), f"the main menu shows \"{word}\" in English")
    return 0


if __name__ == "__main__":
    run_main(main)
