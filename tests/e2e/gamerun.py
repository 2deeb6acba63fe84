"""Runs the real Game under X for end-to-end checks: find its window, look at it, click and type into it."""

import argparse
import glob
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIP = 77
# The game writes its own log in the user folder, with every line the checks wait for.
LOG_ARGS = ("-loglevel", "3", "-ownlogfile")

# The display the game draws on, stretched over its window.
DISPLAY_W, DISPLAY_H = 1024, 768
# How long a mouse button is held down in a click, as a hand holds it: part of the gesture, not a wait.
PRESS_HOLD_S = 0.08

# Buttons every walk into a level presses, in the game's display pixels (from the layouts in data/scripts/).
MENU_PLAY = (512, 366)        # mainmenu.lua
INTRO_SKIP = (918, 720)       # intro.lua: the skip button "introEnd"
MAP_PLAY = (902, 664)         # worldmap.lua: Play, or Continue for a level left in the middle
# pause.lua opened from the keys (Escape): 460 x 390 on the medium dialog picture, low on the screen; its buttons
# stand closer and the strip that names the keyboard's controls lies under them.
PAUSE_MENU_KEYS = (282, 360, 460, 390)


def missing(what):
    """Something the run needs is not on this machine. Under CI (the CI variable set) that is a fault of the
    set-up and the run fails; elsewhere the run is skipped and says why."""
    if os.environ.get("CI"):
        print(f"FAIL {what} is missing, and CI needs it")
        sys.exit(1)
    print(f"{what} is missing: skipped")
    sys.exit(SKIP)


def require_tools(*tools):
    for tool in tools:
        if not shutil.which(tool):
            missing(tool)


def require_data(data):
    if not os.path.isfile(os.path.join(data, "scripts", "mainloop.lua")):
        missing(f"the built data tree ({data})")


def pixels(path, points):
    """The (r, g, b, a) of each (x, y) of a picture file, 0..255, read in one go."""
    fmt = "".join(f"%[fx:int(255*p{{{x},{y}}}.r+0.5)],%[fx:int(255*p{{{x},{y}}}.g+0.5)],"
                  f"%[fx:int(255*p{{{x},{y}}}.b+0.5)],%[fx:int(255*p{{{x},{y}}}.a+0.5)];" for x, y in points)
    out = subprocess.run(["convert", path, "-format", fmt, "info:"], capture_output=True, text=True, check=True)
    return [tuple(int(v) for v in p.split(",")) for p in out.stdout.strip().strip(";").split(";")]


def picture_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    w, h = (int(v) for v in out.stdout.split())
    return w, h


def centred(w, h):
    """The rectangle (x, y, w, h) of a window of that size centred on the display, as the layouts place dialogs."""
    return (DISPLAY_W - w) // 2, (DISPLAY_H - h) // 2, w, h


class Display:
    """A virtual X server of the run's own with a small window manager, as on a player's desktop; or of
    another screen size, and with no window manager at all (a bare server, a kiosk)."""

    def __init__(self, size="1280x1024", window_manager=True):
        require_tools("Xvfb", "matchbox-window-manager", "xprop")
        # The server picks a free display itself, so runs started together never race for one.
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                                        "-nolisten", "tcp"], pass_fds=(write_end,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as answer:
            number = answer.readline().strip()
        if not number:
            raise AssertionError("the virtual X server did not start")
        self.name = f":{number}"
        os.environ["DISPLAY"] = self.name   # xdotool, import and the game use it from here on
        self.wm = None
        if not window_manager:
            return
        env = dict(os.environ, DISPLAY=self.name)
        self.wm = subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The game starts once the window manager has taken the screen.
        wait_until(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                                          text=True).stdout.find("window id") >= 0, timeout=10)

    def close(self):
        for proc in (self.wm, self.server):
            if proc is None:
                continue
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()


class GameRun:
    def __init__(self, game, data, close_request, args=(), user_dir=None, seed=7, data_tree=True):
        require_tools("xdotool", "import", "convert", "compare", "identify")
        if data_tree:   # a run without its data tree on purpose names an empty folder
            require_data(data)
        self.data = data
        self.close_request = close_request
        self.owns_user_dir = user_dir is None
        self.user_dir = user_dir or tempfile.mkdtemp(prefix="veltrana-e2e-")
        env = dict(os.environ)
        env.update({"VELTRANA_DATA": data, "VELTRANA_USER_DIR": self.user_dir, "SDL_AUDIODRIVER": "dummy",
                    "VELTRANA_SEED": str(seed)})
        env.setdefault("ASAN_OPTIONS", "")
        env["ASAN_OPTIONS"] += ":detect_leaks=0"   # display drivers keep allocations until exit
        self.log = open(os.path.join(self.user_dir, "stderr.txt"), "w")
        self.proc = subprocess.Popen([game, *args], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self._find_window()

    def _find_window(self, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                raise AssertionError(f"Game ended early with status {self.proc.returncode}")
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 capture_output=True, text=True)
            ids = out.stdout.split()
            if ids:
                return ids[-1]
            time.sleep(0.2)
        raise AssertionError("the game window did not appear")

    @property
    def window(self):
        # Looked up each time: the game may make its window again (a switch to full screen).
        return self._find_window()

    def on_window(self, command):
        """Runs command(window id); when the window went away in between (made again), once more on the new one."""
        for attempt in range(5):
            out = subprocess.run(command(self.window), capture_output=True, text=True)
            if out.returncode == 0:
                return out.stdout
            time.sleep(0.3)
        raise AssertionError(f"{command('WINDOW')} failed: {out.stderr.strip()}")

    # Samples 0.3 s apart: the window's place and size held for 3 s.
    SETTLED_SAMPLES = 10

    def wait_settled(self, timeout=30):
        """Waits until the game's window has kept its place and size for a while: a switch to full screen
        has ended and the window manager is done with it (input sent during the switch can be lost).
        False when it never settled."""
        last = [None]
        same = [0]

        def held():
            now = self.placement()
            same[0] = same[0] + 1 if now == last[0] else 0
            last[0] = now
            return same[0] >= self.SETTLED_SAMPLES

        return wait_until(held, timeout=timeout, step=0.3)

    def placement(self):
        out = self.on_window(lambda w: ["xdotool", "getwindowgeometry", "--shell", w])
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def geometry(self):
        return self.placement()[2:]

    def to_window(self, x, y):
        """A point of the 1024 x 768 display in window pixels (the display is stretched over the window)."""
        w, h = self.geometry()
        return int(round(x * w / float(DISPLAY_W))), int(round(y * h / float(DISPLAY_H)))

    def screenshot(self, name):
        # The root window holds what is really on screen (a GL window read on its own may come back black).
        path = os.path.join(self.user_dir, name + ".png")
        x, y, w, h = self.placement()
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path],
                       check=True, capture_output=True)
        return path

    def colours(self, path, crop=None):
        """How many distinct colours the picture (or a crop "WxH+X+Y" of it) holds."""
        args = ["convert", path]
        if crop:
            args += ["-crop", crop, "+repage"]
        out = subprocess.run(args + ["-format", "%k", "info:"], capture_output=True, text=True, check=True)
        return int(out.stdout.strip())

    def mean_colour(self, path, crop=None):
        """The mean red, green and blue (0..1) of the picture, or of a crop "WxH+X+Y" of it."""
        args = ["convert", path]
        if crop:
            args += ["-crop", crop, "+repage"]
        out = subprocess.run(args + ["-scale", "1x1!", "-format", "%[fx:r] %[fx:g] %[fx:b]", "info:"],
                             capture_output=True, text=True, check=True)
        return tuple(float(v) for v in out.stdout.split())

    def difference(self, a, b, crop=None):
        """The share of pixels that differ between two screenshots (in a crop "WxH+X+Y" of them, if given)."""
        if crop:
            cropped = []
            for path in (a, b):
                out = path + ".crop.png"
                subprocess.run(["convert", path, "-crop", crop, "+repage", out], check=True)
                cropped.append(out)
            a, b = cropped
        out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "5%", a, b, "null:"],
                             capture_output=True, text=True)
        pixels = float(out.stderr.split()[0])
        size = subprocess.run(["identify", "-format", "%w %h", a], capture_output=True, text=True, check=True)
        w, h = (int(v) for v in size.stdout.split())
        return pixels / (w * h)

    def shows_picture(self, shot, picture, rect, points, tolerance=40):
        """Whether a screenshot shows a picture of the data tree stretched over rect (x, y, w, h of the display):
        at each sample point of the picture (opaque ones, away from what is drawn over it) the screen has the
        picture's colour."""
        path = os.path.join(self.data, picture)
        pw, ph = picture_size(path)
        expected = pixels(path, points)
        x, y, w, h = rect
        on_screen = pixels(shot, [self.to_window(x + px * w / pw, y + py * h / ph) for px, py in points])
        for want, got in zip(expected, on_screen):
            if want[3] != 255:
                raise AssertionError(f"{picture} is not opaque at a sample point")
            if max(abs(a - b) for a, b in zip(want[:3], got[:3])) > tolerance:
                return False
        return True

    def dialog_shown(self, shot, background, rect):
        """Whether a dialog with this background picture (a name of ui/dialogs/) is drawn at rect: its picture
        shows along both side margins, where no title, text or button of a dialog reaches."""
        # Sample points are the picture's own pixels: its margins, whatever size the dialog stretches it to.
        path = f"ui/dialogs/{background}.png"
        pw, ph = picture_size(os.path.join(self.data, path))
        margin = 14
        points = [(px, int(ph * f)) for px in (margin, pw - margin) for f in (0.3, 0.5, 0.7)]
        return self.shows_picture(shot, path, rect, points)

    def wait_picture(self, name, condition, timeout=15):
        """Takes screenshots until condition(screenshot) holds; that screenshot, or None at the deadline."""
        shot = [None]

        def holds():
            shot[0] = self.screenshot(name)
            return condition(shot[0])

        return shot[0] if wait_until(holds, timeout=timeout, step=0.2) else None

    def wait_dialog(self, background, rect, shown=True, timeout=15, name="dialog"):
        """Waits until the dialog of that background is drawn at rect (or, with shown False, has gone from it)."""
        return self.wait_picture(name, lambda shot: self.dialog_shown(shot, background, rect) == shown, timeout)

    def wait_still(self, crop, timeout, step=0.4):
        """Waits until two screenshots step seconds apart show the same picture in crop; returns the later one,
        or None at the deadline."""
        shots = [self.screenshot("still-0")]

        def still():
            time.sleep(step)   # the two pictures of the comparison lie this far apart
            shots.append(self.screenshot("still-%d" % (len(shots) % 2)))
            return self.difference(shots[-2], shots[-1], crop) < 0.01

        return shots[-1] if wait_until(still, timeout=timeout, step=0) else None

    def crop_of(self, x, y, w, h):
        """The crop text of a rectangle of the display, in window pixels."""
        x0, y0 = self.to_window(x, y)
        x1, y1 = self.to_window(x + w, y + h)
        return f"{x1 - x0}x{y1 - y0}+{x0}+{y0}"

    def pointer(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True)
        values = dict(line.split("=", 1) for line in out.stdout.split() if "=" in line)
        return int(values.get("X", -1)), int(values.get("Y", -1))

    def move_to(self, x, y):
        # Returns once the pointer is there, so a press that follows lands on this point.
        wx, wy = self.to_window(x, y)
        self.on_window(lambda w: ["xdotool", "mousemove", "--window", w, str(wx), str(wy)])
        left, top = self.placement()[:2]
        if not wait_until(lambda: self.pointer() == (left + wx, top + wy), timeout=5, step=0.02):
            raise AssertionError(f"the pointer did not reach {x}, {y} of the display")

    def click(self, x, y, button=1):
        """A click of the left button, or of `button` (3 is the right one)."""
        self.move_to(x, y)
        subprocess.run(["xdotool", "mousedown", str(button)], check=True)
        time.sleep(PRESS_HOLD_S)
        subprocess.run(["xdotool", "mouseup", str(button)], check=True)

    def click_until(self, x, y, condition, timeout=40, each=5):
        """Clicks at (x, y) until condition() holds: a button that comes up with the next frames may not take
        the first click. False at the deadline."""
        end = time.time() + timeout
        while time.time() < end:
            self.click(x, y)
            if wait_until(condition, timeout=min(each, max(0.1, end - time.time()))):
                return True
        return condition()

    def focus(self):
        subprocess.run(["xdotool", "windowactivate", "--sync", self.window], capture_output=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True)

    def key(self, name):
        # Keys go to the focused window: the game reads key presses from its keyboard focus only.
        self.focus()
        subprocess.run(["xdotool", "key", name], check=True)

    def type_text(self, text):
        self.on_window(lambda w: ["xdotool", "type", "--window", w, "--delay", "60", text])

    def request_close(self):
        self.on_window(lambda w: [self.close_request, w])

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def log_text(self):
        texts = []
        for name in sorted(os.listdir(self.user_dir)):
            if name.startswith("vltlog_"):
                with open(os.path.join(self.user_dir, name), encoding="utf-8", errors="replace") as f:
                    texts.append(f.read())
        return "\n".join(texts)

    def newest_text(self, pattern):
        """The newest file of the user folder that matches pattern, as text: this run's own log or trace."""
        paths = sorted(glob.glob(os.path.join(self.user_dir, pattern)), key=os.path.getmtime)
        if not paths:
            return ""
        with open(paths[-1], encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr_text(self):
        if not self.log.closed:
            self.log.flush()
        with open(os.path.join(self.user_dir, "stderr.txt"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def finish(self, keep_user_dir=False):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        if self.owns_user_dir and not keep_user_dir:
            shutil.rmtree(self.user_dir, ignore_errors=True)


def data_tree_with_first_level(data, prefix, rewrite):
    """A copy of the data tree in a new folder whose first level file is rewrite(its text); the folder."""
    folder = tempfile.mkdtemp(prefix=prefix)
    tree = os.path.join(folder, "data")
    shutil.copytree(data, tree)
    path = os.path.join(tree, "levels", "1-new")
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(rewrite(text))
    return folder


def e2e_args(description, sim=False):
    """The command line every end-to-end script of the game is given (and, with sim, the headless simulator)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--game", required=True)
    if sim:
        parser.add_argument("--sim", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--close-request", required=True)
    return parser.parse_args()


class Session:
    """The runs of one end-to-end script: one virtual display and one user folder that every start of the game
    shares (a player made in one run is there in the next). Used with `with`: at its end the game is stopped,
    the display closed and the folders removed; after a failure the user folder is kept for a look and the
    last run's output and log are printed."""

    def __init__(self, args, prefix):
        self.args = args
        self.user = tempfile.mkdtemp(prefix=prefix)
        self.run = None
        self.last_run = None   # the run that was started last, stopped or not: its output tells of a failure
        self.display = None
        self.leftovers = []

    def __enter__(self):
        self.display = Display()
        return self

    def start(self, data=None, args=LOG_ARGS, seed=7, data_tree=True):
        """Stops the game if it runs and starts it again, on the data tree given or the script's own."""
        self.stop()
        self.run = self.last_run = GameRun(self.args.game, data or self.args.data, self.args.close_request,
                                           list(args), user_dir=self.user, seed=seed, data_tree=data_tree)
        return self.run

    def stop(self):
        """Stops the game if it runs (its store may then be read and changed); the user folder stays."""
        if self.run is not None:
            self.run.finish()
        self.run = None

    def remove_at_end(self, folder):
        self.leftovers.append(folder)

    def __exit__(self, kind, value, trace):
        failed = kind is not None
        try:
            self.stop()
            if failed and self.last_run is not None:
                print("---- the end of the last run's output ----")
                print(self.last_run.stderr_text()[-3000:])
                print("---- the end of its log ----")
                print(self.last_run.newest_text("vltlog_*.txt")[-6000:])
        finally:
            self.display.close()
            for folder in self.leftovers:
                shutil.rmtree(folder, ignore_errors=True)
            if failed:
                print("the user folder is kept for a look:", self.user)
            else:
                shutil.rmtree(self.user, ignore_errors=True)
        return False


def store_values(user, values):
    """Writes binary values (key: bytes) into the current player's records of the preferences store, as the
    game itself keeps them; the store must hold a player already."""
    db = sqlite3.connect(os.path.join(user, "prefs.sqlite"))
    try:
        (profile,) = db.execute("SELECT value FROM meta WHERE key = 'current'").fetchone()
        with db:
            for key, value in values.items():
                db.execute("INSERT OR REPLACE INTO prefs(section, key, kind, value) VALUES(?, ?, 3, ?)",
                           (int(profile), key, value))
    finally:
        db.close()


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok  ", message)


def wait_until(predicate, timeout=15, step=0.2):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


def run_main(main):
    """Runs an end-to-end script's main: a failed check prints FAIL and its text and exits with status 1."""
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAIL", failure)
        sys.exit(1)


# The tutorials of the map and of a level's start: on the large dialog picture (tutor_worldmap_0.lua,
# tutor_gameplay_0.lua).
TUTORIAL = centred(700, 520)


class Player:
    """The player's side of one run: its log and trace, keys and the mouse. Each step waits at most
    step_wait seconds for the log line that shows the game got there."""

    def __init__(self, run, step_wait=40):
        self.run = run
        self.step_wait = step_wait

    def text(self, pattern):
        texts = []
        for path in sorted(glob.glob(os.path.join(self.run.user_dir, pattern))):
            with open(path, encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        return "\n".join(texts)

    def log(self):
        return self.text("vltlog_*.txt")

    def trace(self):
        return self.text("vlttrace_*.trc")

    def wait_for(self, line, count=1):
        if not wait_until(lambda: self.log().count(line) >= count or self.run.proc.poll() is not None,
                          timeout=self.step_wait):
            raise AssertionError(f"the log never showed {line!r} ({count} times)")
        if self.run.proc.poll() is not None:
            raise AssertionError(f"the game ended while waiting for {line!r}")

    def press(self, key):
        self.run.key(key)

    def press_until(self, key, line, what, tries=6, each=8):
        """Presses the key until the log shows the line: a screen that is still fading in may not take it."""
        for _ in range(tries):
            self.press(key)
            if wait_until(lambda: line in self.log(), timeout=each):
                print("ok  ", what)
                return
        raise AssertionError(f"{what}: the log never showed {line!r}")

    def type_text(self, text):
        self.run.focus()
        subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def close_tutorial(run, player, what):
    """Waits for a tutorial dialog to be drawn, closes it with Return and waits until it has gone."""
    check(run.wait_dialog("dialog_large", TUTORIAL, timeout=player.step_wait, name="tutorial") is not None,
          f"{what} is shown")
    player.press("Return")
    check(run.wait_dialog("dialog_large", TUTORIAL, shown=False, timeout=player.step_wait, name="tutorial-gone")
          is not None, f"Return closes {what}")
