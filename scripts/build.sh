#!/usr/bin/env bash
# Configures and builds one preset (default: "release"). Usage: scripts/build.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
extra=()
if [ "${CI:-}" = true ]; then
  # CI runs no debugger: no debug info in the optimised build and line tables only in the
  # sanitizer builds (their reports keep file and line). A third less compile time on two cores.
  if [ "$preset" = release ]; then level=-g0; else level=-g1; fi
  extra=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $level -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1")
fi
cmake --preset "$preset" "${extra[@]}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
