#!/usr/bin/env bash
# Rebuilds the seed corpora in fuzz/corpus from the shipped data (data/), the built data tree (pictures and
# sounds) and the records a real run writes (fuzz-seeds). Usage: fuzz/make_corpus.sh BUILD_DIR
# (a build folder configured with -DVELTRANA_FUZZ=ON whose fuzz-seeds and data tree are built).
# Inputs named found-* are the ones that showed a fault; they are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/make_corpus.sh BUILD_DIR}
out=fuzz/corpus
[ -d "$out" ] && find "$out" -type f ! -name 'found-*' -delete
mkdir -p "$out"/{level,item_style,border_style,stations,string_table,credits,markup,font,picture,sound}

for f in data/levels/*-new; do cp "$f" "$out/level/$(basename "$f")"; done
for f in data/levels/itemstyle_*; do cp "$f" "$out/item_style/"; done
for f in data/levels/borderstyle_*; do cp "$f" "$out/border_style/"; done
cp data/levels/stations "$out/stations/stations"
for f in data/strings/*.txt; do cp "$f" "$out/string_table/"; done
cp data/credits.txt "$out/credits/credits.txt"
for f in data/fonts/*.mvec; do cp "$f" "$out/font/"; done

# Markup: every shipped text that holds a tag or an entity, behind a layout byte (flags and box width).
python3 - "$out/markup" <<'PY'
import pathlib, sys
out = pathlib.Path(sys.argv[1])
texts = []
for line in pathlib.Path("data/strings/en.txt").read_text(encoding="utf-8").splitlines():
    if "=" in line and not line.lstrip().startswith("#"):
        value = line.split("=", 1)[1].strip()
        if "<" in value or "&" in value:
            texts.append(value.replace("\\n", "\n"))
texts.append("<font color='ff0000ff'>Red <b>bold</b></font> &lt;tag&gt; <u>under</u><br>next line")
for i, text in enumerate(texts):
    layout = [0x00, 0x21, 0x46, 0x8a, 0xe3][i % 5]
    (out / f"text{i:03d}").write_bytes(bytes([layout]) + text.encode("utf-8"))
PY

# Pictures and sounds of the built data tree: the smallest few of each kind.
for ext in png jpg; do
  find "$build/data" -name "*.$ext" -printf '%s %p\n' | sort -n | head -6 | while read -r _ f; do
    cp "$f" "$out/picture/$(basename "$f")"
  done
done
find "$build/data" -name '*.ogg' -printf '%s %p\n' | sort -n | head -6 | while read -r _ f; do
  cp "$f" "$out/sound/$(basename "$f")"
done

"$build/bin/fuzz-seeds" "$out"
echo "corpora written to $out:"
for d in "$out"/*; do echo "  $(basename "$d"): $(find "$d" -type f | wc -l) files"; done
