#!/usr/bin/env python3
"""The real Game killed by SIGSEGV dies of a signal and leaves a crash mark; its next start completes the problem
report (the crashed run's log, the store, the machine with its video driver and renderer) and tells the player
in a dialog, once."""

import glob
import os
import re
import signal
import sqlite3

from gamerun import Session, centred, check, e2e_args, run_main, wait_until

WAIT_S = 60
NAME_OK = (512, 528)   # enter_name.lua: OK of a first start, alone under the field
# dialogs/salvage_dialog.lua, which tells of a report too: 560 x 400 centred on the medium dialog picture.
REPORT_DIALOG = centred(560, 400)
REPORT_OK = (512, 528)


def main():
    with Session(e2e_args(__doc__.splitlines()[0]), "veltrana-report-e2e-") as session:
        run = session.start()
        check(wait_until(lambda: "--- TCustomTextEdit Constructor ---" in run.log_text(), timeout=WAIT_S),
              "a first start asks for the player's name")
        run.type_text("Ann")
        run.click(*NAME_OK)
        check(wait_until(lambda: "  User Name: Ann" in run.log_text(), timeout=WAIT_S), "the player is made")
        crashed_log = os.path.basename(sorted(glob.glob(os.path.join(session.user, "vltlog_*.txt")))[-1])

        run.proc.send_signal(signal.SIGSEGV)
        status = run.wait_exit(60)
        # Without sanitizers the game dies of SIGSEGV itself; a sanitizer's report after the mark ends in an abort.
        check(status is not None and status < 0, f"the game dies of a signal (status {status})")
        mark_path = os.path.join(session.user, "reports", "crash.mark")
        check(os.path.exists(mark_path), "the handler left its mark")
        with open(mark_path, encoding="utf-8", errors="replace") as f:
            mark = f.read()
        check("signal: 11 SIGSEGV" in mark and "log: user:" + crashed_log in mark and "backtrace:" in mark,
              "the mark names the signal, the run's log and a backtrace")

        run = session.start()
        check(wait_until(lambda: "reportNotice: told of the problem reports" in run.newest_text("vltlog_*.txt"),
                         timeout=WAIT_S), "the next start tells of the report")
        check(run.wait_dialog("dialog_medium", REPORT_DIALOG, name="told") is not None,
              "in a dialog over the main menu")
        folders = [d for d in os.listdir(os.path.join(session.user, "reports"))
                   if os.path.isdir(os.path.join(session.user, "reports", d))]
        check(len(folders) == 1 and re.fullmatch(r"\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d", folders[0]),
              f"one report folder named by the crash's moment ({folders})")
        folder = os.path.join(session.user, "reports", folders[0])
        files = set(os.listdir(folder))
        check({"report.txt", "crash.txt", "prefs.sqlite", crashed_log} <= files, f"it holds every part ({files})")
        check(not os.path.exists(mark_path), "the mark went into the folder")
        with open(os.path.join(folder, "report.txt"), encoding="utf-8") as f:
            text = f.read()
        print("     report.txt:\n       " + text.replace("\n", "\n       "))
        for line in ("version: ", "cause: the game crashed (signal 11 SIGSEGV)", "system: Linux", "distribution: ",
                     "backend: sdl ", "video driver: x11", "renderer: "):
            check(line in text, f"report.txt names \"{line.strip()}\"")
        if "renderer: opengl" in text:
            check("GL vendor: " in text and "GL renderer: " in text and "GL version: " in text,
                  "an OpenGL renderer's vendor, renderer and version are named")
        db = sqlite3.connect("file:" + os.path.join(folder, "prefs.sqlite") + "?mode=ro", uri=True)
        try:
            names = [row[0] for row in db.execute("SELECT value FROM prefs WHERE key = 'name' AND section != 0")]
        finally:
            db.close()
        check(names == ["Ann"], f"the store's copy holds the player ({names})")
        run.click(*REPORT_OK)
        check(run.wait_dialog("dialog_medium", REPORT_DIALOG, shown=False, name="gone") is not None,
              "OK closes the dialog")

        run = session.start()
        check(wait_until(lambda: "--- TMainMenu Constructor ---" in run.newest_text("vltlog_*.txt"), timeout=WAIT_S),
              "the start after it reaches the main menu")
        run.wait_still(run.crop_of(0, 0, 1024, 768), timeout=30)
        check("reportNotice: told" not in run.newest_text("vltlog_*.txt"), "and tells of nothing again")
        check(len(os.listdir(os.path.join(session.user, "reports"))) == 1, "and makes no other report")
    return 0


if __name__ == "__main__":
    run_main(main)
