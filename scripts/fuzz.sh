#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given time, one after the
# other, starting from the committed seed corpus (copied: the repository is not
# written).
# Prints each target's executions, its rate in wall-clock time and per second of
# processor time (the rate per core, whatever else the machine runs); fails when a
# target reports a finding.
#   scripts/fuzz.sh [seconds per target, default 600] [build folder, default build-fuzz]
#   scripts/fuzz.sh --long [build folder]
# --long runs the core targets (sentence, intake, tag_block, ini) for an hour each,
# to reach millions of executions, and the window's targets for 10 minutes each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
long=0
if [ "${1:-}" = "--long" ]; then long=1; shift; set -- 3600 "$@"; fi
seconds=${1:-600}
dir=${2:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(sentence intake tag_block ini settings frame)
window_targets=" settings frame "
# Longer inputs only repeat what shorter ones reach: a line is at most a few hundred
# characters, and 512 line breaks reach the logs' line bound.
declare -A max_len=([sentence]=-max_len=1024)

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
per_cpu_second() { # executions, file of user and system seconds
  awk -v n="${1:-0}" '{ t = $1 + $2; printf "%d", (t > 0 ? n / t : 0) }' "$2" 2>/dev/null || echo "?"
}
found=()
report=()
for t in "${targets[@]}"; do
  cp -r "fuzz/corpus/$t" "$work/$t"
  log="$work/$t.log"
  time=$seconds
  if [ "$long" = 1 ] && [[ "$window_targets" == *" $t "* ]]; then time=600; fi
  echo "== fuzzing $t for $time s"
  timer=() # GNU time, where installed, gives the processor time behind the rate per core
  if [ -x /usr/bin/time ]; then timer=(/usr/bin/time -o "$work/$t.time" -f "%U %S"); fi
  status=0
  (cd "$work" && TMPDIR="$work" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16:malloc_context_size=0:max_malloc_fill_size=0 UBSAN_OPTIONS=print_stacktrace=1 \
     "${timer[@]}" "$root/$dir/fuzz/${t}_fuzz" -max_total_time="$time" -timeout=60 -rss_limit_mb=2048 ${max_len[$t]:-} \
     -print_final_stats=1 -artifact_prefix="$work/$t-" "$t" >"$log" 2>&1) || status=$?
  result="no findings"
  if [ "$status" -ne 0 ]; then
    result="FINDING (exit $status)"
    found+=("$t")
    tail -n 60 "$log"
  fi
  runs=$(final_stat "$log" number_of_executed_units)
  report+=("$(printf '%-9s %5s s %12s executions %8s per second %8s per processor second   %s' "$t" "$time" \
    "$runs" "$(final_stat "$log" average_exec_per_sec)" "$(per_cpu_second "$runs" "$work/$t.time")" "$result")")
done

echo "== fuzzing"
printf '%s\n' "${report[@]}"
if [ ${#found[@]} -gt 0 ]; then
  echo "Findings in: ${found[*]}; inputs and logs are in $work" >&2
  exit 1
fi
rm -rf "$work"
