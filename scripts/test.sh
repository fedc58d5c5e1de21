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
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: without it the server resets whenever its last client leaves, and a test
  # that connects in that moment fails at once without a word.
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "${run[@]}"
else
  "${run[@]}"
fi
