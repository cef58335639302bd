#!/usr/bin/env bash
# Starts the program from its build folder. (The simulated receiver joins it once it exists.)
set -euo pipefail
dir=${1:-build}; shift || true
cd "$dir"
exec ./kurslyn "$@"
