#!/usr/bin/env python3
"""Every data name the game can ask for exists in the built data tree, and every level loads cleanly.

Names are collected from the game's sources, its Lua scripts, and the data files that name other files
(level and style files, the stations file, font descriptors, particle scripts). A name built with a number
("pics/matchimages/num_%c") is expanded over the numbers the game uses; a pattern this script does not
know fails the check, so a new one gets its range written down here.
Usage: check_data_names.py --source REPO --data BUILT_DATA [--sim veltrana-sim]
"""

import argparse
import os
import re
import subprocess
import sys

PREFIXES = ("pics", "backgrounds", "audio", "anim", "buildings", "cursor", "particlesystems", "fonts",
            "quicktask", "ui", "scripts", "levels", "icons", "strings")
NAME = re.compile(r'"((?:%s)/[^"\s]*)"' % "|".join(PREFIXES))

# The numbers each numbered name runs over in the game.
RANGES = {
    "audio/sfx/sfx_typing_%02d.ogg": range(1, 5),
    "buildings/icons/building_icon_%.2d": range(0, 20),
    "buildings/menu_backgrounds/menu_bcg_%.2d": range(0, 20),
    "pics/matchimages/num_%c": [str(d) for d in range(10)],
    "pics/matchimages/num_%d": range(10),
    "pics/weapons/weapon_icons/w%d_icon": range(1, 9),
    "backgrounds/bg_%d": range(1, 22),
    "audio/music/gamemusic_0%d.ogg": range(1, 6),
    "levels/%d-new": range(1, 121),
    "pics/earthtimer/%d": range(0, 13),
    "pics/earthtimer/%02d": range(0, 13),
}


# Screens the flow opens only when they exist, falling back to another screen otherwise (the level chooser
# is not part of the game yet).
OPTIONAL = {"scripts/level_chooser.lua"}


def code_files(source):
    for folder in ("game", os.path.join("data", "scripts")):
        for root, _, files in os.walk(os.path.join(source, folder)):
            for name in files:
                if name.endswith((".cpp", ".h", ".lua")):
                    yield os.path.join(root, name)


def names_in(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in NAME.finditer(text):
        name = m.group(1).rstrip("\\")
        if not name.endswith((".h", ".cpp")):   # include lines name engine headers, not data
            yield name


def data_file_names(data):
    """Names that data files give: key="value" lines of level, style and stations files; font files; textures."""
    levels = os.path.join(data, "levels")
    for name in sorted(os.listdir(levels)):
        with open(os.path.join(levels, name), encoding="utf-8", errors="replace", newline="") as f:
            for line in f:
                line = line.split("-", 1)[0]   # the files' own comment rule
                m = re.match(r'^(\w+)="([^"]*)"', line)
                if m and "/" in m.group(2):
                    yield f"levels/{name}", m.group(2)
    fonts = os.path.join(data, "fonts")
    for name in sorted(os.listdir(fonts)):
        if name.endswith(".mvec"):
            with open(os.path.join(fonts, name), encoding="utf-8") as f:
                for line in f:
                    m = re.match(r"\s*file\s*=\s*(\S+)", line)
                    if m:
                        yield f"fonts/{name}", m.group(1)
    particles = os.path.join(data, "particlesystems")
    for name in sorted(os.listdir(particles)):
        if name.endswith(".lua"):
            for found in names_in(os.path.join(particles, name)):
                yield f"particlesystems/{name}", found


def expand(name):
    if "%" not in name:
        return [name]
    base, _, query = name.partition("?")
    if base not in RANGES:
        return None
    return [(base % n if not isinstance(n, str) else base.replace("%c", n)) for n in RANGES[base]]


def exists(data, name):
    name = name.split("?", 1)[0]
    path = os.path.join(data, name)
    if name.endswith("/"):
        return os.path.isdir(path)
    if os.path.isfile(path):
        return True
    if os.path.isdir(path) and os.path.isfile(os.path.join(path, "anim.txt")):
        return True   # an animated texture
    return any(os.path.isfile(path + ext) for ext in (".png", ".jpg", ".ogg", ".wav"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--sim")
    args = parser.parse_args()

    wanted = {}
    for path in code_files(args.source):
        for name in names_in(path):
            wanted.setdefault(name, os.path.relpath(path, args.source))
    for where, name in data_file_names(args.data):
        wanted.setdefault(name, where)

    failures = []
    checked = 0
    for name, where in sorted(wanted.items()):
        if name in OPTIONAL:
            continue
        expanded = expand(name)
        if expanded is None:
            failures.append(f"{where}: {name}: a numbered name this check has no range for")
            continue
        for one in expanded:
            checked += 1
            if not exists(args.data, one):
                failures.append(f"{where}: {one} is not in the data tree")

    levels_ok = 0
    if args.sim:
        for number in range(1, 121):
            out = subprocess.run([args.sim, "level", f"levels/{number}-new", "--data", args.data, "--seed", "1"],
                                 capture_output=True, text=True, timeout=120)
            if out.returncode != 0:
                failures.append(f"levels/{number}-new: veltrana-sim failed: {out.stderr[-300:]}")
                continue
            import json
            log = json.loads(out.stdout).get("log", [])
            errors = [line for line in log if line.startswith("!E!")]
            if errors:
                failures.append(f"levels/{number}-new: {errors[0]}")
            else:
                levels_ok += 1

    for failure in failures:
        print("FAIL", failure)
    print(f"{checked} data names checked, {levels_ok} levels loaded cleanly, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
