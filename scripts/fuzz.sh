#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer) in build-fuzz and runs each for a while on its
# seed corpus: scripts/fuzz.sh [seconds per target, default 5] [target ...]
# New inputs collect in build-fuzz/corpus/<target> and count in the next run; a crash or a
# broken check stops that target and leaves the input in build-fuzz/findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(text_decoder address_file address_import appointment_queries settings_file date_text
           backup_reader vcard_import dav_multistatus)
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

failed=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  echo "== $t: ${seconds} s"
  # Leaks are reported as findings too; -timeout catches a reader that hangs.
  if ! "build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="build-fuzz/findings/$t/" -print_final_stats=1 \
       "build-fuzz/corpus/$t" "fuzz/corpus/$t" > "build-fuzz/findings/$t.log" 2>&1; then
    failed+=("$t")
    tail -40 "build-fuzz/findings/$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "build-fuzz/findings/$t.log" | tail -2 || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
