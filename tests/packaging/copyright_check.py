#!/usr/bin/env python3
"""The copyright file (Debian's machine-readable format) covers what the game ships: every font of the data
tree, every picture source and sound recipe, the rendered sounds with the soundfont they are played from, and
the map data the pictures are drawn from, each with its own origin and a licence whose text is in the file."""

import argparse
import fnmatch
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from gamerun import check, run_main  # noqa: E402


def paragraphs(text):
    """The file's paragraphs as lists of (field, value) pairs; continuation lines join their field's value."""
    result, current = [], []
    for line in text.split("\n"):
        if not line.strip():
            if current:
                result.append(current)
            current = []
        elif line[0] in " \t":
            check(current, f"a continuation line follows a field: {line!r}")
            field, value = current[-1]
            current[-1] = (field, value + "\n" + line.strip())
        else:
            check(":" in line, f"every field line has a name and a colon: {line!r}")
            field, value = line.split(":", 1)
            current.append((field.strip(), value.strip()))
    if current:
        result.append(current)
    return [dict(p) for p in result]


def licence_names(expression):
    return [name.strip() for part in expression.split(" and ") for name in part.split(" or ")]


def owner(files_paragraphs, path):
    """The last Files paragraph whose pattern matches the path, as the format says."""
    found = None
    for p in files_paragraphs:
        if any(fnmatch.fnmatchcase(path, pattern) for pattern in p["Files"].split()):
            found = p
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    with open(os.path.join(args.source, "packaging", "copyright"), encoding="utf-8") as f:
        paras = paragraphs(f.read())

    check(paras[0].get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"),
          "the header names the machine-readable format")
    files = [p for p in paras[1:] if "Files" in p]
    licences = {p["License"].split("\n")[0].strip(): p["License"] for p in paras[1:] if "Files" not in p}
    for p in files:
        check(p.get("Copyright") and p.get("License"), f"Files: {p['Files']} names a copyright and a licence")
        for name in licence_names(p["License"].split("\n")[0]):
            text = licences.get(name, "")
            check("\n" in text or "\n" in p["License"], f"the licence {name} of {p['Files']} is written out")

    def specific(path, what):
        p = owner(files, path)
        check(p is not None and p["Files"].strip() != "*", f"{what} {path} has its own paragraph")
        return p

    # Fonts: each one the data tree ships, with the licence of the package it was copied from.
    fonts = sorted(os.path.join("data", "fonts", n) for n in os.listdir(os.path.join(args.data, "fonts"))
                   if n.lower().endswith((".ttf", ".otf")))
    check(fonts, "the data tree has fonts to cover")
    with open(os.path.join(args.source, "assets", "sounds", "fonts.list"), encoding="utf-8") as f:
        packages = {line.split()[0]: line.split()[2] for line in f if line.strip() and not line.startswith("#")}
    for font in fonts:
        p = specific(font, "the font")
        package = packages.get(font[len("data/"):])
        check(package and package in p.get("Comment", ""), f"{font} names the package it comes from ({package})")

    # Picture sources and sound recipes, every one of them.
    sources = []
    for folder in (("assets", "pictures", "svg"), ("assets", "pictures", "gen"), ("assets", "sounds", "music"),
                   ("assets", "sounds", "sfx")):
        top = os.path.join(args.source, *folder)
        for base, folders, names in os.walk(top):
            folders[:] = [d for d in folders if d != "__pycache__"]   # left by running the generator
            for name in names:
                sources.append(os.path.relpath(os.path.join(base, name), args.source))
    check(len(sources) > 300, f"the pictures and sounds are found ({len(sources)} files)")
    uncovered = [s for s in sources if owner(files, s) is None or owner(files, s)["Files"].strip() == "*"]
    check(not uncovered, f"every picture source and sound recipe has its own paragraph ({uncovered[:5]})")
    # The rendered sounds carry the soundfont's samples: they name it, its package and its licence.
    audio = sorted(os.path.join("data", "audio", sub, n) for sub in ("music", "sfx")
                   for n in os.listdir(os.path.join(args.data, "audio", sub)) if n.endswith(".ogg"))
    check(audio, "the data tree has sounds to cover")
    for sound in audio:
        p = specific(sound, "the sound")
        check("fluid-soundfont-gm" in p.get("Comment", "") and "Expat" in licence_names(p["License"].split("\n")[0]),
              f"{sound} names the soundfont's package and its MIT (Expat) licence")
    land = specific("assets/pictures/gen/data/land_110m.json", "the map data")
    check("Natural Earth" in land["Copyright"], "the map data names Natural Earth")
    return 0


if __name__ == "__main__":
    run_main(main)
