#!/usr/bin/env python3
"""Curtain end to end: the real launcher on a private Xvfb against a loopback preloader server.

The launcher is copied as SunnyHarborTales into a folder whose path has blanks, beside a stand-in
Game that writes down how it was started and then stays until released, so a launcher that waited
for the game would be caught. Everything started here is stopped here; the server and Xvfb also
have hard limits of their own.
"""

import argparse
import http.server
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

TITLE = "Sunny Harbor Tales"
PAGE_REQUEST = "/games/preloader2?g=sunny-harbor-tales"
PAGE = (b"<!doctype html><html><head><meta charset='utf-8'><title>Preloader</title></head>"
        b"<body style='background:#2a7;font:24px sans-serif'><h1>Sunny Harbor Tales</h1></body></html>")
WINDOW_SIZE = (704, 554)
SCREEN_SIZE = (1280, 1024)
SERVER_LIFETIME_S = 270      # the server shuts itself down after this, whatever else happens
WINDOW_WAIT_S = 30
LAUNCHER_WAIT_S = 45
GAME_RECORD_WAIT_S = 15
TIMER_WINDOW_S = (8.0, 30.0)  # the ten-second curtain, with a wide margin on a busy machine
EARLY_LIMIT_S = 8.0           # an early close must start the game well before the timer would

GAME_SCRIPT = """#!/bin/sh
# Stands in for the game: notes how it was started, then stays until the test releases it.
{
  echo "started $(date +%s.%N)"
  echo "pid $$"
  echo "program $0"
  echo "arguments $#"
  echo "cwd $(pwd -P)"
  echo "mark $CURTAIN_E2E_MARK"
} > "$CURTAIN_E2E_RECORD.part" && mv "$CURTAIN_E2E_RECORD.part" "$CURTAIN_E2E_RECORD"
i=0
while [ ! -e "$CURTAIN_E2E_RELEASE" ] && [ "$i" -lt 300 ]; do
  sleep 0.1
  i=$((i + 1))
done
echo "finished" >> "$CURTAIN_E2E_RECORD"
"""


FAILING_GAME_SCRIPT = """#!/bin/sh
# Stands in for a game that cannot run here: it says so and ends at once with a failure.
echo "Game: cannot start" >&2
exit 3
"""


class CaseFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailure(message)


def tiny_png(size=16):
    """A small valid PNG, standing in for the game's icon."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + b"\x20\xa0\x60\xff" * size
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


class PreloaderServer:
    """Answers every GET on 127.0.0.1 with the preloader page and remembers the paths asked for."""

    def __init__(self):
        self.paths = []
        lock = threading.Lock()
        paths = self.paths

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with lock:
                    paths.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(PAGE)))
                self.end_headers()
                self.wfile.write(PAGE)

            def log_message(self, *args):
                pass

        self.lock = lock
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.watchdog = threading.Timer(SERVER_LIFETIME_S, self.httpd.shutdown)
        self.watchdog.daemon = True

    def start(self):
        self.thread.start()
        self.watchdog.start()

    def stop(self):
        self.watchdog.cancel()
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(timeout=10)

    def seen(self):
        with self.lock:
            return list(self.paths)

    def forget(self):
        with self.lock:
            self.paths.clear()


def start_xvfb(log):
    """Starts Xvfb on a display number it picks itself, so parallel runs never collide."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN_SIZE,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            if not ready:
                raise RuntimeError("Xvfb did not report a display within 30 s")
            data = os.read(read_end, 16)
            if not data:
                raise RuntimeError("Xvfb ended before reporting a display")
            number += data
    except Exception:
        proc.kill()
        proc.wait()
        raise
    finally:
        os.close(read_end)
    return proc, ":" + number.decode().strip()


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Bench:
    """The launcher's folder, the stand-in game and the environment the launcher runs in."""

    def __init__(self, root, launcher, close_request, display, server):
        self.root = root
        self.close_request = close_request
        self.display = display
        self.server = server
        self.install = os.path.join(root, "Sunny Harbor", "bin")
        self.work = os.path.join(root, "work dir")
        self.launcher = os.path.join(self.install, "SunnyHarborTales")
        self.game = os.path.join(self.install, "Game")
        self.record = os.path.join(root, "game record")
        self.release = os.path.join(root, "game release")
        self.icon_beside = os.path.join(self.install, "data", "icons", "veltrana.png")
        self.icon_above = os.path.join(root, "Sunny Harbor", "data", "icons", "veltrana.png")
        self.xdg = os.path.join(root, "xdg")
        os.makedirs(self.install)
        os.makedirs(self.work)
        os.makedirs(self.xdg)
        shutil.copy2(launcher, self.launcher)
        self.game_pids = set()

    def prepare(self, game="runs", icon=None):
        for path in (self.record, self.release, self.game, self.icon_beside, self.icon_above):
            if os.path.exists(path):
                os.remove(path)
        if game != "missing":
            with open(self.game, "w") as f:
                f.write(FAILING_GAME_SCRIPT if game == "fails" else GAME_SCRIPT)
            os.chmod(self.game, 0o644 if game == "not executable" else 0o755)
        if icon is not None:
            place, content = icon
            path = self.icon_beside if place == "beside" else self.icon_above
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        self.server.forget()

    def environment(self, host, display=True):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "CURTAIN_PRELOADER_HOST"):
            env.pop(name, None)
        if display:
            env["DISPLAY"] = self.display
        if host is not None:
            env["CURTAIN_PRELOADER_HOST"] = host
        # GTK and WebKit keep caches that are not ours to judge; the title rules are tested leak-clean
        # on their own.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        env["NO_AT_BRIDGE"] = "1"
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
            env[name] = os.path.join(self.xdg, name.lower())
        env["CURTAIN_E2E_RECORD"] = self.record
        env["CURTAIN_E2E_RELEASE"] = self.release
        env["CURTAIN_E2E_MARK"] = "inherited environment"
        return env

    def x_tool(self, *args, timeout=WINDOW_WAIT_S):
        env = dict(os.environ, DISPLAY=self.display)
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        result = subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=timeout)
        return result.returncode, result.stdout, result.stderr

    def find_window(self):
        # The search walks every window on the display; one that goes away during the walk (another
        # program's, a menu) makes it fail with BadWindow, so a failed search is tried again until the deadline.
        deadline = time.time() + WINDOW_WAIT_S
        while True:
            try:
                code, out, err = self.x_tool("xdotool", "search", "--sync", "--onlyvisible", "--name",
                                             "^%s$" % TITLE, timeout=max(1, deadline - time.time()))
            except subprocess.TimeoutExpired:
                code, out, err = 1, "", "the search timed out"
            if (code == 0 and out.split()) or time.time() >= deadline:
                break
            time.sleep(0.2)
        check(code == 0 and out.split(), "no window titled %r appeared: %s" % (TITLE, err.strip()))
        return out.split()[0]

    def read_record(self):
        if not os.path.exists(self.record):
            return None
        record = {}
        with open(self.record) as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition(" ")
                record[key] = value
        if "pid" in record:
            self.game_pids.add(int(record["pid"]))
        return record

    def release_game(self):
        with open(self.release, "w"):
            pass
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            record = self.read_record()
            if record is None or "finished" in record:
                return
            time.sleep(0.1)

    def cleanup(self):
        if os.path.isdir(self.root):
            with open(self.release, "w"):
                pass
        # The stand-in games see the release within a poll and end; those that have not within a second are
        # stopped.
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline and any(alive(pid) for pid in self.game_pids):
            time.sleep(0.05)
        for pid in self.game_pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


class LauncherRun:
    def __init__(self, bench, host, display=True):
        self.bench = bench
        self.stderr_path = os.path.join(bench.root, "launcher stderr")
        self.stderr_file = open(self.stderr_path, "w+")
        self.started = time.time()
        self.proc = subprocess.Popen([bench.launcher], cwd=bench.work, env=bench.environment(host, display),
                                     stdin=subprocess.DEVNULL, stdout=self.stderr_file,
                                     stderr=self.stderr_file)

    def finish(self):
        try:
            code = self.proc.wait(timeout=LAUNCHER_WAIT_S)
        except subprocess.TimeoutExpired:
            self.kill()
            raise CaseFailure("the launcher was still running after %d s" % LAUNCHER_WAIT_S)
        self.ended = time.time()
        self.stderr_file.seek(0)
        self.stderr = self.stderr_file.read()
        self.stderr_file.close()
        check(code >= 0, "the launcher died of signal %d:\n%s" % (-code, self.stderr))
        for marker in ("AddressSanitizer", "LeakSanitizer", "runtime error:"):
            check(marker not in self.stderr, "the sanitizers reported:\n%s" % self.stderr)
        self.own_lines = [line for line in self.stderr.splitlines() if line.startswith("Curtain:")]
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def check_game_started(bench, run, earliest, latest):
    # The launcher may end before the freshly started Game has written its first line.
    deadline = time.monotonic() + GAME_RECORD_WAIT_S
    record = bench.read_record()
    while record is None and time.monotonic() < deadline:
        time.sleep(0.1)
        record = bench.read_record()
    check(record is not None, "Game did not start; launcher said:\n%s" % run.stderr)
    check("finished" not in record, "the launcher waited for Game to end")
    after = float(record["started"]) - run.started
    check(earliest <= after <= latest,
          "Game started %.1f s after the launcher, expected between %.0f and %.0f s" % (after, earliest, latest))
    check(record["program"] == bench.game, "Game ran as %r, not by its full path" % record["program"])
    check(record["arguments"] == "0", "Game got %s arguments" % record["arguments"])
    check(record["cwd"] == os.path.realpath(bench.work),
          "Game ran in %r, not in the launcher's working directory" % record["cwd"])
    check(record["mark"] == "inherited environment", "Game did not inherit the launcher's environment")
    bench.release_game()
    return after


def check_window(bench, window, icon_expected):
    code, out, _ = bench.x_tool("xdotool", "getwindowname", window)
    check(code == 0 and out.strip() == TITLE, "window title is %r" % out.strip())
    code, out, _ = bench.x_tool("xdotool", "getwindowgeometry", "--shell", window)
    geometry = dict(line.split("=", 1) for line in out.split())
    size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
    check(size == WINDOW_SIZE, "window is %dx%d, expected %dx%d" % (size + WINDOW_SIZE))
    centre = (int(geometry["X"]) + size[0] / 2, int(geometry["Y"]) + size[1] / 2)
    check(abs(centre[0] - SCREEN_SIZE[0] / 2) <= 2 and abs(centre[1] - SCREEN_SIZE[1] / 2) <= 2,
          "window is not centred: %s" % geometry)
    code, out, _ = bench.x_tool("xprop", "-id", window, "_NET_WM_ICON", "WM_NORMAL_HINTS")
    has_icon = "_NET_WM_ICON(CARDINAL)" in out
    check(has_icon == icon_expected, "window icon %s" % ("missing" if icon_expected else "set without a file"))
    # A fixed-size window says so to the window manager: equal minimum and maximum sizes.
    check("program specified minimum size: 704 by 554" in out and "program specified maximum size: 704 by 554" in out,
          "window size is not fixed:\n%s" % out)


def check_page_requested(bench):
    deadline = time.monotonic() + 5
    while PAGE_REQUEST not in bench.server.seen() and time.monotonic() < deadline:
        time.sleep(0.1)
    check(PAGE_REQUEST in bench.server.seen(), "the server saw %r" % bench.server.seen())


def close_early(bench, window, how):
    if how == "close box":
        code, _, err = bench.x_tool(bench.close_request, window)
        check(code == 0, "close request failed: %s" % err.strip())
        return
    code, _, err = bench.x_tool("xdotool", "windowfocus", "--sync", window)
    check(code == 0, "cannot focus the window: %s" % err.strip())
    code, _, err = bench.x_tool("xdotool", "key", "--clearmodifiers", how)
    check(code == 0, "cannot send %s: %s" % (how, err.strip()))


def case_timer(bench, host, icon_place):
    bench.prepare(icon=(icon_place, tiny_png()) if icon_place else None)
    run = LauncherRun(bench, host)
    try:
        window = bench.find_window()
        check_window(bench, window, icon_expected=icon_place is not None)
        shot = os.environ.get("CURTAIN_E2E_SCREENSHOT")
        if shot:
            # For the documentation's picture: taken once the page has been asked for and drawn (the screen
            # holds more than the window's plain background).
            check_page_requested(bench)
            deadline = time.monotonic() + 10
            while True:
                bench.x_tool("import", "-window", "root", shot)
                _, colours, _ = bench.x_tool("convert", shot, "-format", "%k", "info:")
                if int(colours.strip() or 0) > 50 or time.monotonic() > deadline:
                    break
                time.sleep(0.2)
    finally:
        code = run.finish()
    check(code == 0, "launcher exit code %d:\n%s" % (code, run.stderr))
    check(not run.own_lines, "launcher complained: %s" % run.own_lines)
    after = check_game_started(bench, run, *TIMER_WINDOW_S)
    return "Game started %.1f s after launch" % after


def case_page_requested_without_scheme(bench):
    detail = case_timer(bench, "127.0.0.1:%d" % bench.server.port, "above")
    check_page_requested(bench)
    return detail


def case_unreachable_page(bench):
    return case_timer(bench, "http://127.0.0.1:%d" % closed_port(), None)


def case_close_early(bench, how, icon):
    bench.prepare(icon=icon)
    run = LauncherRun(bench, "http://127.0.0.1:%d" % bench.server.port)
    try:
        window = bench.find_window()
        check_window(bench, window, icon_expected=icon is not None and icon[1] == tiny_png())
        close_early(bench, window, how)
    finally:
        code = run.finish()
    check(code == 0, "launcher exit code %d:\n%s" % (code, run.stderr))
    after = check_game_started(bench, run, 0.0, EARLY_LIMIT_S)
    return run, "Game started %.1f s after launch" % after


def case_escape(bench):
    run, detail = case_close_early(bench, "Escape", ("beside", tiny_png()))
    check(not run.own_lines, "launcher complained: %s" % run.own_lines)
    return detail


def case_enter(bench):
    run, detail = case_close_early(bench, "Return", None)
    check(not run.own_lines, "launcher complained: %s" % run.own_lines)
    return detail


def case_close_box_with_broken_icon(bench):
    run, detail = case_close_early(bench, "close box", ("beside", b"not a picture"))
    check(len(run.own_lines) == 1 and "icon" in run.own_lines[0],
          "expected one line about the icon, got %s" % run.own_lines)
    return detail


def find_failure_dialog(bench):
    """The dialog that says why the game could not start; it stays until it is closed."""
    deadline = time.time() + WINDOW_WAIT_S
    out = ""
    while time.time() < deadline:
        code, out, _ = bench.x_tool("xdotool", "search", "--onlyvisible", "--name", "^%s could not start$" % TITLE)
        if code == 0 and out.split():
            return out.split()[0]
        time.sleep(0.2)
    raise CaseFailure("no dialog said why the game could not start")


def case_bad_game(bench, game, reason):
    bench.prepare(game=game)
    run = LauncherRun(bench, "http://127.0.0.1:%d" % bench.server.port)
    try:
        close_early(bench, bench.find_window(), "Escape")
        dialog = find_failure_dialog(bench)
        time.sleep(1)
        check(run.proc.poll() is None, "the launcher ended with its dialog still up")
        code, _, err = bench.x_tool(bench.close_request, dialog)
        check(code == 0, "close request failed: %s" % err.strip())
    finally:
        code = run.finish()
    check(code == 1, "launcher exit code %d, expected 1:\n%s" % (code, run.stderr))
    check(len(run.own_lines) == 1, "expected one line, got:\n%s" % run.stderr)
    check(bench.game in run.own_lines[0] and reason in run.own_lines[0], "unexpected line: %s" % run.own_lines[0])
    if game != "fails":
        check(bench.read_record() is None, "something ran as Game")
    return run.own_lines[0]


def case_missing_game(bench):
    return case_bad_game(bench, "missing", "No such file")


def case_game_not_executable(bench):
    return case_bad_game(bench, "not executable", "Permission denied")


def case_game_that_fails_at_once(bench):
    return case_bad_game(bench, "fails", "stopped at once with exit status 3")


def case_no_display(bench):
    bench.prepare()
    run = LauncherRun(bench, None, display=False)
    code = run.finish()
    check(code == 0, "launcher exit code %d:\n%s" % (code, run.stderr))
    check(len(run.own_lines) == 1 and "display" in run.own_lines[0], "expected one line, got:\n%s" % run.stderr)
    check_game_started(bench, run, 0.0, EARLY_LIMIT_S)
    return run.own_lines[0]


def case_keeps_no_files(bench):
    leftovers = []
    for folder, _, files in os.walk(bench.xdg):
        for name in files + [os.path.basename(folder)]:
            if any(word in name.lower() for word in ("curtain", "sunnyharbortales", "webkit", "cookies")):
                leftovers.append(os.path.join(folder, name))
    check(not leftovers, "the launcher left files: %s" % leftovers)
    return "nothing of the launcher under the user folders"


CASES = [
    ("timer ends the curtain; address without scheme is http", case_page_requested_without_scheme),
    ("escape closes early", case_escape),
    ("enter closes early", case_enter),
    ("close box closes early; a broken icon is one line", case_close_box_with_broken_icon),
    ("unreachable page changes nothing", case_unreachable_page),
    ("missing Game", case_missing_game),
    ("Game not executable", case_game_not_executable),
    ("Game that fails at once", case_game_that_fails_at_once),
    ("no display still starts Game", case_no_display),
    ("no files kept", case_keeps_no_files),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--close-request", required=True)
    args = parser.parse_args()

    root = tempfile.mkdtemp(prefix="curtain e2e ")
    xvfb_log = open(os.path.join(root, "xvfb.log"), "w")
    xvfb = None
    server = None
    bench = None
    passed = failed = 0
    try:
        xvfb, display = start_xvfb(xvfb_log)
        server = PreloaderServer()
        server.start()
        bench = Bench(root, os.path.abspath(args.launcher), os.path.abspath(args.close_request), display, server)
        for name, case in CASES:
            try:
                detail = case(bench)
                passed += 1
                print("PASS %s: %s" % (name, detail), flush=True)
            except (CaseFailure, subprocess.TimeoutExpired, OSError, KeyError, ValueError) as error:
                failed += 1
                print("FAIL %s: %s" % (name, error), flush=True)
    finally:
        if bench is not None:
            bench.cleanup()
        if server is not None:
            server.stop()
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                xvfb.kill()
                xvfb.wait()
        xvfb_log.close()
        shutil.rmtree(root, ignore_errors=True)
    print("curtain e2e: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed == len(CASES) else 1


if __name__ == "__main__":
    sys.exit(main())
