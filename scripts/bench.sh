#!/usr/bin/env bash
# Builds the benchmark programs (-DZK_BENCH=ON, in build-bench/) and runs them; each
# prints its figures as ratios to floors measured in the same run.
#   scripts/bench.sh                  every program
#   scripts/bench.sh appointment_file_bench      only the named ones; arguments after "--" go to each
#                                     program (e.g. -- --benchmark_min_time=0.5)
set -euo pipefail
cd "$(dirname "$0")/.."
names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do names+=("$1"); shift; done
if [ "${1:-}" = "--" ]; then shift; fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_BENCH=ON -DZK_TESTS=OFF >/dev/null
cmake --build build-bench -j2
# The figures hold for an otherwise idle machine: the load average goes beside them.
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
wanted() { [ ${#names[@]} -eq 0 ] || [[ " ${names[*]} " == *" $1 "* ]]; }
for src in bench/data/*.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  wanted "$name" || continue
  echo "== $name (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  "build-bench/bench/$name" "$@"
done
# Programs from bench/ui build windows: under Xvfb when there is no display.
for src in bench/ui/*.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  wanted "$name" || continue
  echo "== $name (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" "build-bench/bench/$name" "$@"
  else
    "build-bench/bench/$name" "$@"
  fi
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
