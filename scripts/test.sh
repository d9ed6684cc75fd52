#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "== format"
bash scripts/check_format.sh
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
# Let ccache reuse objects between clones in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
for preset in release asan; do
  echo "== $preset build"
  bash scripts/build.sh "$preset"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
# Garage sessions killed at random moments leave whole player actions or none of them.
echo "== crash test"
bash scripts/crash_test.sh 60 build/release
# The room server's threads under ThreadSanitizer: only the network library and its tests.
echo "== tsan build"
bash scripts/build.sh tsan
echo "== tsan tests"
ctest --preset tsan -j "$jobs"
