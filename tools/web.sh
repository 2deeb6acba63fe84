#!/usr/bin/env bash
# The browser build of Veltrana: the same game compiled to WebAssembly with Debian's emscripten.
#   tools/web.sh build          makes build-web/site/ (page, program, preloaded data)
#   tools/web.sh serve [PORT]   serves build-web/site/ on 127.0.0.1 (default port 8035)
#   tools/web.sh test           builds, then plays the site in headless Chromium (tests/web/)
#   tools/web.sh bench          the site's size, first picture and frame times (bench/web/measure.mjs)
# The libraries the game links (SDL2 and its image, font and mixer parts, FreeType, Lua 5.1, SQLite) are
# built with emcc from Debian's source packages into build-web/deps, once; later builds reuse them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
deps=$out/deps
site=$out/site
jobs=${WEB_JOBS:-$(nproc)}

# Debian's emscripten runs its tools with the system node; node 20 needs both settings.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

say() { echo "web: $*"; }
fail() {
  echo "web: FAILED: $*" >&2
  exit 1
}

# Runs a step with its output in a log file, so a failure names the step and shows the log's end.
step() {
  local name=$1 log=$deps/logs/$1.log
  shift
  mkdir -p "$deps/logs"
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "$name (whole log: $log)"
  fi
}

need_tools() {
  "$root/tools/setup-deps.sh"
  command -v emcc >/dev/null || fail "emcc is missing (Debian package emscripten, tools/packages/web.txt)"
  command -v dpkg-source >/dev/null || fail "dpkg-source is missing (Debian package dpkg-dev)"
}

# ---- sources ----

# Debian's own package sources, as deb-src entries: the same places and suites apt already uses for
# packages, so no address is written down here.
write_src_entries() {   # OUT_DIR: writes veltrana-web-src.sources or veltrana-web-src.list there
  local dir=$1 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    [ "$(basename "$f")" = debian.sources ] || grep -q 'debian-archive-keyring' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/I' "$f" >>"$dir/veltrana-web-src.sources"
    echo >>"$dir/veltrana-web-src.sources"
  done
  [ -s "$dir/veltrana-web-src.sources" ] && return 0
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] && sed -nE '/debian/s/^deb[[:space:]]+/deb-src /p' "$f" >>"$dir/veltrana-web-src.list"
  done
  [ -s "$dir/veltrana-web-src.list" ] || fail "no Debian package source found in /etc/apt to add a deb-src entry for"
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
remove_src_entries() {
  $sudo rm -f /etc/apt/sources.list.d/veltrana-web-src.list /etc/apt/sources.list.d/veltrana-web-src.sources
}

fetch_sources() {
  local src=$deps/src
  [ -e "$src/.complete" ] && return 0
  say "fetching Debian source packages"
  rm -rf "$src"
  mkdir -p "$src"
  # The entry is there only while the sources download; it goes again whatever happens.
  trap remove_src_entries EXIT
  local tmp
  tmp=$(mktemp -d)
  write_src_entries "$tmp"
  local entry
  entry=$(basename "$tmp"/veltrana-web-src.*)
  $sudo cp "$tmp/$entry" /etc/apt/sources.list.d/
  rm -rf "$tmp"
  # Only the new entry is read again: the other sources are not this build's business, and one that does
  # not answer would stop it.
  local only=(-o "Dir::Etc::sourcelist=/etc/apt/sources.list.d/$entry" -o "Dir::Etc::sourceparts=-"
    -o "APT::Get::List-Cleanup=0")
  step apt-update $sudo apt-get "${only[@]}" update
  (cd "$src" && step apt-source apt-get "${only[@]}" source --download-only \
    libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype lua5.1 sqlite3)
  remove_src_entries
  trap - EXIT
  local dsc
  for dsc in "$src"/*.dsc; do
    (cd "$src" && step "unpack-$(basename "$dsc" .dsc)" dpkg-source --no-check -x "$dsc")
  done
  touch "$src/.complete"
}

srcdir() {   # the unpacked folder of a source package by its name
  local d
  d=$(find "$deps/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [ -n "$d" ] || fail "source package $1 was not unpacked in $deps/src"
  echo "$d"
}

# ---- libraries ----

prefix=$deps/prefix
cflags="-O2"

cmake_lib() {   # NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2
  shift 2
  step "$name-configure" cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/bin/true -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  step "$name-build" cmake --build "$deps/build/$name" -j "$jobs"
  step "$name-install" cmake --install "$deps/build/$name"
}

build_sdl2() {
  cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_freetype() {
  cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFreetype_DIR="$prefix/lib/cmake/freetype" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
}

build_sdl2_image() {
  cmake_lib sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

build_sdl2_mixer() {
  cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

# Debian's makefile for Lua goes through libtool, which emcc does not pass; the library is its .c files
# less the two programs.
build_lua() {
  local src b
  src=$(srcdir lua5.1)
  b=$deps/build/lua
  rm -rf "$b" && mkdir -p "$b" "$prefix/include/lua5.1" "$prefix/lib"
  # Debian's luaconf.h names the library folder of the build's architecture through a header of its own.
  echo '#define DEB_HOST_MULTIARCH "wasm32-emscripten"' >"$prefix/include/lua5.1/lua5.1-deb-multiarch.h"
  local c objs=()
  for c in "$src"/src/*.c; do
    case $(basename "$c") in lua.c | luac.c | print.c) continue ;; esac
    objs+=("$b/$(basename "$c" .c).o")
    step "lua-$(basename "$c" .c)" emcc $cflags -DLUA_USE_POSIX -I"$prefix/include/lua5.1" -c "$c" -o "$b/$(basename "$c" .c).o"
  done
  step lua-archive emar rcs "$prefix/lib/liblua5.1.a" "${objs[@]}"
  cp "$src"/src/{lua.h,luaconf.h,lualib.h,lauxlib.h} "$src"/etc/lua.hpp "$prefix/include/lua5.1/"
}

# The amalgamation is made by the source's own configure and makefile; one thread, as the game uses it.
build_sqlite() {
  local src b
  src=$(srcdir sqlite3)
  b=$deps/build/sqlite
  rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include"
  (cd "$b" && step sqlite-configure "$src/configure" --disable-tcl --disable-readline)
  (cd "$b" && step sqlite-amalgamation make sqlite3.c)
  step sqlite-compile emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  step sqlite-archive emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}

# pkg-config files that name each archive by its path: emcc reads -lSDL2 and -lfreetype as a request for
# its own downloadable ports, which cannot be had here.
write_pc() {   # NAME LIBS CFLAGS
  mkdir -p "$prefix/pc"
  cat >"$prefix/pc/$1.pc" <<EOF
Name: $1
Description: $1 built with emcc
Version: 0
Libs: $2
Cflags: $3
EOF
}

# Each library is built once; a build stopped half way starts again at the library it stopped in.
once() {   # NAME: runs build_NAME unless its stamp is there
  [ -e "$deps/stamps/$1" ] && return 0
  "build_$1"
  mkdir -p "$deps/stamps"
  touch "$deps/stamps/$1"
}

build_libs() {
  [ -e "$deps/stamps/all" ] && return 0
  fetch_sources
  say "building the libraries with emcc (once; kept in $deps)"
  local lib
  for lib in sdl2 freetype sdl2_ttf sdl2_image sdl2_mixer lua sqlite; do once "$lib"; done
  local l=$prefix/lib i="-I$prefix/include"
  write_pc sdl2 "$l/libSDL2.a" "$i -I$prefix/include/SDL2"
  write_pc SDL2_image "$l/libSDL2_image.a" "$i -I$prefix/include/SDL2"
  write_pc SDL2_ttf "$l/libSDL2_ttf.a $l/libfreetype.a" "$i -I$prefix/include/SDL2"
  write_pc SDL2_mixer "$l/libSDL2_mixer.a" "$i -I$prefix/include/SDL2"
  write_pc lua5.1 "$l/liblua5.1.a" "-I$prefix/include/lua5.1"
  write_pc sqlite3 "$l/libsqlite3.a" "$i"
  touch "$deps/stamps/all"
}

# ---- the game ----

game=$out/game
build_game() {
  say "building the game with emcc"
  # The browser gives the page a growing heap, a file system with IndexedDB behind the player's folder,
  # and the data preloaded by the page's own loader (web/). SDL's audio resumes on the first gesture.
  local link=(
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['\$autoResumeAudioContext','\$dynCall']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','IDBFS','addRunDependency','removeRunDependency']"
  )
  PKG_CONFIG_LIBDIR=$prefix/pc step game-configure cmake -S "$root" -B "$game" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR=/bin/true -DCMAKE_BUILD_TYPE=Release \
    -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF -DVELTRANA_LAUNCHER=OFF -DCMAKE_EXE_LINKER_FLAGS="${link[*]}"
  step game-build cmake --build "$game" -j "$jobs" --target Game data
}

# The data the page downloads: the desktop's tree without the pictures for dense screens (a page that asks for
# them draws the 1x set, told once in the log), and the music encoded for the web at Vorbis quality 1, so
# the whole site stays a download of a few seconds. Made again only where the desktop tree changed.
web_data() {
  local from=$game/data to=$out/web-data music=$out/web-music f
  rm -rf "$to"
  mkdir -p "$to" "$music"
  (cd "$from" && tar --exclude=./2x --exclude=./audio/music -cf - .) | (cd "$to" && tar -xf -) ||
    fail "copying the data tree into $to"
  for f in "$from"/audio/music/*.ogg; do
    [ -e "$f" ] || continue
    [ "$music/${f##*/}" -nt "$f" ] || echo "$f"
  done | xargs -r -P "$jobs" -I{} sh -c 'sox "$1" -C 1 "$2/$(basename "$1")"' _ {} "$music" ||
    fail "encoding the music for the web"
  mkdir -p "$to/audio/music"
  for f in "$from"/audio/music/*; do
    case $f in
      *.ogg) cp -p "$music/${f##*/}" "$to/audio/music/" ;;
      *) cp -p "$f" "$to/audio/music/" ;;
    esac
  done
}

# The site: the page (web/), the program, the data as one preloaded package, the icon.
make_site() {
  rm -rf "$site"
  mkdir -p "$site"
  cp "$root/web/index.html" "$root/web/page.js" "$root/web/page.css" "$site/"
  cp "$game/bin/Game.js" "$game/bin/Game.wasm" "$site/"
  step icon rsvg-convert --width=192 --height=192 --keep-aspect-ratio --format=png \
    --output="$site/icon.png" "$root/assets/pictures/svg/icons/veltrana.png.svg"
  web_data
  step data-package python3 /usr/share/emscripten/tools/file_packager.py "$site/game.data" \
    --preload "$out/web-data@/data" --js-output="$site/game-data.js" --no-node
  local total=0 f
  for f in "$site"/*; do total=$((total + $(gzip -9 -c "$f" | wc -c))); done
  say "site ready in $site ($(du -sh "$site" | cut -f1), $((total / 1024)) KiB gzipped)"
}

serve() {
  command -v node >/dev/null || fail "node is missing (Debian package nodejs)"
  [ -e "$site/index.html" ] || fail "no site yet: run tools/web.sh build"
  exec node "$root/web/serve.mjs" "$site" "${1:-8035}"
}

# The browser driver: playwright-core from npm, in build-web/node, driving Debian's chromium (it never
# downloads a browser of its own).
playwright_version=1.66.1
need_driver() {
  command -v chromium >/dev/null || fail "chromium is missing (Debian package chromium, tools/packages/web.txt)"
  if ! command -v npm >/dev/null; then
    # Debian's nodejs comes without npm; a node from elsewhere brings its own.
    say "installing npm"
    $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null || fail "npm could not be installed"
  fi
  local have
  have=$(node -p "require('$out/node/node_modules/playwright-core/package.json').version" 2>/dev/null || true)
  [ "$have" = "$playwright_version" ] && return 0
  say "installing playwright-core $playwright_version into $out/node"
  mkdir -p "$out/node"
  step npm-install npm install --prefix "$out/node" --no-audit --no-fund --no-save "playwright-core@$playwright_version"
}

run_tests() {
  need_driver
  say "playing the site in headless Chromium (tests/web)"
  # node's own test runner; the file starts its own server and browser.
  (cd "$root" && NODE_OPTIONS= node --test tests/web/play.test.mjs) || fail "the browser tests failed (above)"
}

case "${1:-}" in
  build)
    need_tools
    build_libs
    build_game
    make_site
    ;;
  serve)
    serve "${2:-}"
    ;;
  bench)
    [ -e "$site/index.html" ] || fail "no site yet: run tools/web.sh build"
    need_driver
    (cd "$root" && NODE_OPTIONS= node bench/web/measure.mjs) || fail "the browser figures could not be measured"
    ;;
  test)
    need_tools
    build_libs
    build_game
    make_site
    run_tests
    ;;
  *)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
