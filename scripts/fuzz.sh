#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given time, one after the
# other, starting from the committed seed corpus (copied: the repository is not
# written). Prints each target's executions; fails when a target reports a finding.
#   scripts/fuzz.sh [seconds per target, default 600] [build folder, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-600}
dir=${2:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(sentence intake settings ini frame)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKURSLYN_BUILD_TESTS=OFF -DKURSLYN_BUILD_BENCHMARKS=OFF -DKURSLYN_BUILD_FUZZERS=ON >/dev/null
cmake --build "$dir" --target fuzzers -j "$jobs"

# In memory where the system offers it: the targets write files on every input.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/kurslyn-fuzz.XXXXXX")
final_stat() { # log, name
  sed -n "s/^stat::$2: *//p" "$1" | tail -n 1
}
found=()
report=()
for t in "${targets[@]}"; do
  cp -r "fuzz/corpus/$t" "$work/$t"
  log="$work/$t.log"
  echo "== fuzzing $t for $seconds s"
  status=0
  (cd "$work" && TMPDIR="$work" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=64:malloc_context_size=2 UBSAN_OPTIONS=print_stacktrace=1 \
     "$root/$dir/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$work/$t-" "$t" >"$log" 2>&1) || status=$?
  result="no findings"
  if [ "$status" -ne 0 ]; then
    result="FINDING (exit $status)"
    found+=("$t")
    tail -n 60 "$log"
  fi
  report+=("$(printf '%-9s %12s executions %8s per second   %s' "$t" \
    "$(final_stat "$log" number_of_executed_units)" "$(final_stat "$log" average_exec_per_sec)" "$result")")
done

echo "== fuzzing, $seconds s per target"
printf '%s\n' "${report[@]}"
if [ ${#found[@]} -gt 0 ]; then
  echo "Findings in: ${found[*]}; inputs and logs are in $work" >&2
  exit 1
fi
rm -rf "$work"
