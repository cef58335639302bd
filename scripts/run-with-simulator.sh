#!/usr/bin/env bash
# Starts a simulated GPS receiver on a pseudo-terminal and Kurslyn on it; stops the
# receiver when Kurslyn ends.
#   run-with-simulator.sh [BUILD_DIR [KURSLYN_OPTIONS...]]
# SIMULATOR_ARGS passes options to the receiver, e.g. SIMULATOR_ARGS="--speed 4" or
# SIMULATOR_ARGS="/path/to/recorded.log --loop".
set -euo pipefail
dir=${1:-build}; shift || true
cd "$dir"

for program in ./gps_simulator ./kurslyn; do
  if [ ! -x "$program" ]; then
    echo "run-with-simulator.sh: $dir/${program#./} is missing; build first (./setup.sh build)" >&2
    exit 1
  fi
done

# The receiver prints the path of its pseudo-terminal as its first line.
fifo=$(mktemp -u "${TMPDIR:-/tmp}/kurslyn-sim.XXXXXX")
mkfifo "$fifo"
# shellcheck disable=SC2086
./gps_simulator ${SIMULATOR_ARGS:-} >"$fifo" &
simulator=$!
# shellcheck disable=SC2317 # called from the trap
stop_simulator() {
  kill "$simulator" 2>/dev/null || true
  wait "$simulator" 2>/dev/null || true
  rm -f "$fifo"
}
trap stop_simulator EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

port=
if ! read -r -t 10 port <"$fifo" || [ -z "$port" ]; then
  echo "run-with-simulator.sh: the simulated receiver did not start" >&2
  exit 1
fi
rm -f "$fifo"
echo "Simulated GPS receiver on $port"

# Kurslyn runs until its window is closed; a signal to this script ends it too.
./kurslyn --port "$port" "$@" &
app=$!
trap 'kill -TERM "$app" 2>/dev/null || true' INT TERM HUP
status=0
while kill -0 "$app" 2>/dev/null; do
  if wait "$app"; then status=0; else status=$?; fi
done
exit "$status"
