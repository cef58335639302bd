#!/usr/bin/env bash
# Sets Kurslyn up on a Debian machine and runs it or its tests.
#   ./setup.sh run    install what is missing, build, start a simulated receiver and the program on it
#   ./setup.sh test   install what is missing, build, run every test (also under the sanitizers),
#                     then fuzz each fuzz target for FUZZ_SECONDS (default 30) seconds
#   ./setup.sh build  install what is missing and build only
set -euo pipefail
cd "$(dirname "$0")"
action=${1:-build}
shift || true

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev
          libasound2-dev libsndfile1-dev libgtest-dev libbenchmark-dev fonts-crosextra-carlito
          fonts-comfortaa fonts-dejavu-core xvfb openbox x11-utils clang libclang-rt-14-dev
          gpsd gpsd-clients desktop-file-utils appstream dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$action" in
  build)
    build build -DKURSLYN_BUILD_TESTS=ON -DKURSLYN_BUILD_BENCHMARKS=ON
    ;;
  run)
    build build -DKURSLYN_BUILD_TESTS=OFF -DKURSLYN_BUILD_BENCHMARKS=OFF
    exec ./scripts/run-with-simulator.sh build "$@"
    ;;
  test)
    build build -DKURSLYN_BUILD_TESTS=ON -DKURSLYN_BUILD_BENCHMARKS=ON
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
    echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
    build build-sanitize -DKURSLYN_SANITIZE=ON -DKURSLYN_BUILD_BENCHMARKS=OFF
    (cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
       UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
    echo "== each fuzz target for ${FUZZ_SECONDS:-30} s (clang, libFuzzer, the same sanitizers) =="
    ./scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
