#!/usr/bin/env python3
"""Every picture of the built data tree has its 2x twin: the same data name under 2x/, with exactly twice the
pixels each way, and no twin without a picture. The engine draws a twin at its picture's layout size, so a
twin of another shape would be squeezed; a missing one would be drawn enlarged and soft.
Usage: check_picture_sets.py --data BUILT_DATA
"""

import argparse
import os
import struct
import sys

TWIN_FOLDER = "2x"


def picture_size(path):
    """Width and height from a PNG's IHDR or a JPEG's first start-of-frame marker; None when neither."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        pos = 2
        while pos + 9 < len(data):
            if data[pos] != 0xFF:
                pos += 1
                continue
            marker = data[pos + 1]
            if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
                pos += 2
                continue
            length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
                return width, height
            pos += 2 + length
    return None


def pictures(root, skip=None):
    for folder, dirs, files in os.walk(root):
        if skip is not None and os.path.abspath(folder) == os.path.abspath(root):
            dirs[:] = [d for d in dirs if d != skip]
        for name in files:
            if name.endswith((".png", ".jpg")):
                yield os.path.relpath(os.path.join(folder, name), root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    faults = []
    ones = sorted(pictures(args.data, skip=TWIN_FOLDER))
    twins_root = os.path.join(args.data, TWIN_FOLDER)
    twins = set(pictures(twins_root)) if os.path.isdir(twins_root) else set()
    for name in ones:
        size = picture_size(os.path.join(args.data, name))
        if size is None:
            faults.append(f"{name}: not a PNG or JPEG picture")
            continue
        if name not in twins:
            faults.append(f"{name}: no 2x twin {TWIN_FOLDER}/{name}")
            continue
        twin = picture_size(os.path.join(twins_root, name))
        if twin != (2 * size[0], 2 * size[1]):
            faults.append(f"{TWIN_FOLDER}/{name}: {twin} where {size} twice over is {(2 * size[0], 2 * size[1])}")
    for name in sorted(twins - set(ones)):
        faults.append(f"{TWIN_FOLDER}/{name}: a twin of no picture")
    for fault in faults:
        print("FAIL", fault)
    print(f"{len(ones)} pictures checked against their 2x twins")
    print(f"{max(0, len(ones) - len(faults))} passed, {len(faults)} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
