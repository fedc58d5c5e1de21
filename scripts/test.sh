#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests; the window tests run
# under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Every include points down the layers (README, "Layout").
python3 scripts/check-layers.py
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
run=(ctest --test-dir build-test --output-on-failure -j"$(nproc)" --timeout 300)
# The dialog sizes once more with a window manager, whose frames take room from the windows.
framed=(sh -c 'openbox >/dev/null 2>&1 & sleep 1; build-test/tests/zk_ui_tests --gtest_filter="DialogSizes*"; rc=$?; kill $! 2>/dev/null; exit $rc')
# The whole suite once more with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; the settings are built into the test programs.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_TESTS=ON -DZK_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
asan=(ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: without it the server resets whenever its last client leaves, and a test
  # that connects in that moment fails at once without a word.
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "${run[@]}"
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "${framed[@]}"
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "${asan[@]}"
else
  "${run[@]}"
  "${asan[@]}"
fi
# What `cmake --install` and the .deb give a user's machine.
scripts/check-package.sh build-test
# Each fuzz target a few seconds, so that they keep building and the seeds keep passing
# (README, "Fuzzing", says how to run them longer).
scripts/fuzz.sh 3
