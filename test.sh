#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite
# headless; the end-to-end runs get a virtual X server of their own.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANA_SANITIZE=ON >/dev/null
cmake --build build-test -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The game speaks the desktop's language: the suite runs in English wherever it runs (the language tests
# choose their own).
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

# One virtual display for every test that opens a window.
display=""
for n in $(seq 90 140); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=$n; break; fi
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

# The suite includes each fuzz target's reader run once over its seed corpus (label fuzz) under the same
# sanitizers; tools/fuzz.sh builds the libFuzzer programs with clang and fuzzes them for real.
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600
