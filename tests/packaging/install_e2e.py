#!/usr/bin/env python3
"""The game as an install leaves it: `cmake --install` into a staging folder (DESTDIR) under a prefix with a
blank puts every file where players and packagers expect it; the staged `veltrana` command starts the game,
which finds its data from its own place and shows its first picture; with the data folder gone it says so
once and shows the start-up error screen instead of crashing. `cpack -G DEB` makes a package that holds the
same files and depends on the libraries the programs link.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from gamerun import Display, check, run_main, wait_until  # noqa: E402

SKIP = 77
APP_ID = "com.kestrova.veltrana"
PREFIX = "/opt/Veltrana Games"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
FIRST_PICTURE = "SDL: first picture presented"
NO_DATA = "the game's data folder was not found"


def need(*tools):
    for tool in tools:
        if not shutil.which(tool):
            print(f"{tool} is missing: skipped")
            sys.exit(SKIP)


def install(build, stage):
    env = dict(os.environ, DESTDIR=stage)
    out = subprocess.run(["cmake", "--install", build, "--prefix", PREFIX], env=env, capture_output=True,
                         text=True)
    check(out.returncode == 0, f"cmake --install into DESTDIR works ({out.stderr.strip()[-300:]})")
    return stage + PREFIX


def check_layout(root):
    program = os.path.join(root, "libexec", "veltrana")
    for name in ("Game", "Curtain"):
        check(os.access(os.path.join(program, name), os.X_OK), f"{name} is in the program folder")
    command = os.path.join(root, "bin", "veltrana")
    check(os.path.islink(command) and os.path.realpath(command) == os.path.realpath(os.path.join(program, "Game")),
          "bin/veltrana leads to the Game beside the launcher, by a relative link")
    check(not os.path.isabs(os.readlink(command)), "the link is relative, so the prefix can move")
    data = os.path.join(root, "share", "veltrana")
    for name in ("scripts/mainloop.lua", "strings/en.txt", "fonts/DejaVuSans.ttf", "icons/veltrana.png"):
        check(os.path.isfile(os.path.join(data, name)), f"the data tree holds {name}")
    for size in ICON_SIZES:
        icon = os.path.join(root, "share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
        out = subprocess.run(["identify", "-format", "%w %h", icon], capture_output=True, text=True)
        check(out.stdout.strip() == f"{size} {size}", f"the {size} x {size} icon is {size} pixels square")
    check(os.path.isfile(os.path.join(root, "share", "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")),
          "the scalable icon is there")
    desktop = os.path.join(root, "share", "applications", APP_ID + ".desktop")
    out = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
    check(out.returncode == 0 and not out.stdout.strip(), f"desktop-file-validate accepts the entry {out.stdout}")
    with open(desktop, encoding="utf-8") as f:
        entry = f.read()
    for line in ("Exec=veltrana", "Icon=" + APP_ID, "Categories=Game;"):
        check(line in entry, f"the desktop entry has {line}")
    metainfo = os.path.join(root, "share", "metainfo", APP_ID + ".metainfo.xml")
    out = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo], capture_output=True,
                         text=True)
    check(out.returncode == 0, f"appstreamcli validate accepts the metadata ({out.stdout.strip()[-400:]})")
    with open(metainfo, encoding="utf-8") as f:
        meta = f.read()
    for tag in ("<screenshot", "<content_rating", "<project_license>", "<description>", "<summary>"):
        check(tag in meta, f"the metadata has {tag}")
    # The languages the game speaks, in what a software centre shows of it.
    for lang in ("de", "fr", "es"):
        for key in ("Name", "GenericName", "Comment"):
            check(f"\n{key}[{lang}]=" in entry, f"the desktop entry has {key}[{lang}]")
        for tag in ("name", "summary", "p", "li", "caption"):
            check(f'<{tag} xml:lang="{lang}">' in meta, f"the metadata has <{tag}> in {lang}")
        check(f">{lang}</lang>" in meta, f"the metadata lists {lang} among the languages")
    check(os.path.isfile(os.path.join(root, "share", "doc", "veltrana", "copyright")), "the copyright file ships")


def start(command, user_dir, extra_env=None):
    env = {k: v for k, v in os.environ.items() if k != "VELTRANA_DATA"}   # the install must find its own
    env.update({"VELTRANA_USER_DIR": user_dir, "SDL_AUDIODRIVER": "dummy"})
    env.setdefault("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] += ":detect_leaks=0"   # display drivers keep allocations until exit
    env.update(extra_env or {})
    log = open(os.path.join(user_dir, "stderr.txt"), "w+")
    proc = subprocess.Popen([command], env=env, stdout=log, stderr=subprocess.STDOUT, cwd="/")
    return proc, log


def text_of(log):
    log.flush()
    log.seek(0)
    return log.read()


def run_until_first_picture(command, user_dir, what, extra_env=None):
    proc, log = start(command, user_dir, extra_env)
    try:
        shown = wait_until(lambda: FIRST_PICTURE in text_of(log) or proc.poll() is not None, timeout=90)
        text = text_of(log)
        check(shown and proc.poll() is None, f"{what}: the game shows its first picture and keeps running\n{text[-1500:]}")
        # A moment longer: a crash right after the first picture would show here.
        time.sleep(1.5)
        check(proc.poll() is None, f"{what}: still running after its first picture")
        return text_of(log)
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(20)
            except subprocess.TimeoutExpired:
                proc.kill()
        log.close()


def part_install(args):
    need("cmake", "Xvfb", "matchbox-window-manager", "desktop-file-validate", "appstreamcli", "identify")
    stage = tempfile.mkdtemp(prefix="veltrana-stage-")
    user = tempfile.mkdtemp(prefix="veltrana-user-")
    display = Display()
    try:
        root = install(args.build, stage)
        check_layout(root)
        command = os.path.join(root, "bin", "veltrana")
        text = run_until_first_picture(command, user, "installed")
        check(NO_DATA not in text and "!E!" not in text, f"the installed game finds its data\n{text[-1500:]}")

        # The data folder gone from its installed place: one clear line, the start-up error screen, no crash.
        shutil.move(os.path.join(root, "share", "veltrana"), os.path.join(stage, "moved-away"))
        text = run_until_first_picture(command, user, "without data")
        check(text.count(NO_DATA) == 1, f"one clear line names the missing data folder\n{text[-1500:]}")
        check(os.path.join(root, "share", "veltrana") in text, "the line names where the data was looked for")

        # VELTRANA_DATA still points the installed game at a data tree of its choice.
        moved = os.path.join(stage, "moved-away")
        text = run_until_first_picture(command, user, "with VELTRANA_DATA", {"VELTRANA_DATA": moved})
        check(NO_DATA not in text and "!E!" not in text, f"VELTRANA_DATA overrides the installed place\n{text[-1500:]}")
    finally:
        display.close()
        shutil.rmtree(stage, ignore_errors=True)
        shutil.rmtree(user, ignore_errors=True)
    return 0


def part_deb(args):
    need("cpack", "dpkg-deb", "dpkg-shlibdeps")
    out_dir = tempfile.mkdtemp(prefix="veltrana-deb-")
    try:
        out = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                              "-B", out_dir], capture_output=True, text=True)
        check(out.returncode == 0, f"cpack -G DEB builds the package ({(out.stdout + out.stderr).strip()[-800:]})")
        debs = [name for name in os.listdir(out_dir) if name.endswith(".deb")]
        check(len(debs) == 1, f"one package is made ({debs})")
        deb = os.path.join(out_dir, debs[0])
        fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Depends", "Section"], capture_output=True,
                                text=True, check=True).stdout
        print(fields)
        check("Package: veltrana" in fields, "the package is called veltrana")
        check("Section: games" in fields, "it is filed under games")
        # The libraries the programs link, found by dpkg-shlibdeps, not a hand-written list.
        for library in ("libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0",
                        "liblua5.1-0", "libsqlite3-0", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libc6"):
            check(library in fields, f"it depends on {library}")
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
        for path in ("./usr/libexec/veltrana/Game", "./usr/libexec/veltrana/Curtain", "./usr/bin/veltrana -> ",
                     "./usr/share/veltrana/scripts/mainloop.lua", "./usr/share/doc/veltrana/copyright",
                     f"./usr/share/applications/{APP_ID}.desktop", f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
                     f"./usr/share/icons/hicolor/48x48/apps/{APP_ID}.png"):
            check(path in listing, f"the package holds {path.rstrip(' ->')}")
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--part", choices=("install", "deb"), required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    return part_install(args) if args.part == "install" else part_deb(args)


if __name__ == "__main__":
    run_main(main)
