#!/usr/bin/env bash
# Starts a simulated GPS receiver and Kurslyn reading it; stops the receiver when
# Kurslyn ends.
#   run-with-simulator.sh [BUILD_DIR [KURSLYN_OPTIONS...]]
# SIMULATOR_ARGS passes options to the receiver, e.g. SIMULATOR_ARGS="--speed 4",
# SIMULATOR_ARGS="--talker GN --nmea-version 4.1" or
# SIMULATOR_ARGS="/path/to/recorded.log --loop".
# SOURCE chooses how Kurslyn reads it: pty (the default: the pseudo-terminal as a
# serial port), udp (datagrams to port UDP_PORT, default 10110) or tcp (a TCP
# connection to the receiver's server on a free port).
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
source=${SOURCE:-pty}
network=()
case "$source" in
  pty) ;;
  udp) network=(--udp "127.0.0.1:${UDP_PORT:-10110}") ;;
  tcp) network=(--tcp 0) ;;
  *) echo "run-with-simulator.sh: SOURCE is pty, udp or tcp, not '$source'" >&2; exit 2 ;;
esac
# shellcheck disable=SC2086
./gps_simulator ${SIMULATOR_ARGS:-} "${network[@]}" >"$fifo" &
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

# The receiver prints its terminal's path, then the address of its network output.
port=
address=
exec 3<"$fifo"
if ! read -r -t 10 port <&3 || [ -z "$port" ] \
   || { [ "$source" != pty ] && ! read -r -t 10 address <&3; }; then
  echo "run-with-simulator.sh: the simulated receiver did not start" >&2
  exit 1
fi
exec 3<&-
rm -f "$fifo"
if [ "$source" != pty ]; then port=$address; fi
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
