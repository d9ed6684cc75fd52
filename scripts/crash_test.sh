#!/usr/bin/env bash
# Kills scripted garage sessions at random moments and checks the stored state after each kill:
# the balance must equal the start money minus the prices of exactly what is owned, and each car's
# paint and suspension must hold the values of one single confirm.
#   scripts/crash_test.sh [RUNS] [BUILD_DIR]     (defaults: 300 build/release)
set -euo pipefail
runs=${1:-300}
build=${2:-build/release}
game="$build/src/app/carcity"
ledger="$build/tests/carcity-garage-ledger"
for exe in "$game" "$ledger"; do
  [[ -x $exe ]] || { echo "crash test: $exe is not built" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/carcity-crash-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The session: buy the first car, then rounds of paint confirms, suspension Backs, body parts and
# performance stages. Every value of one confirm (and of one Back) is the same number, the round's.
session="$work/session.txt"
{
  echo "click BuyButton"
  for round in $(seq 1 14); do
    v=$(printf '0.%02d' "$round")
    for m in SetR SetG SetB SetGloss SetMetal SetGlassR SetGlassG SetGlassB SetGlassA \
             SetWheelR SetWheelG SetWheelB SetNeonR SetNeonG SetNeonB; do
      echo "call ChangeColor.$m $v"
    done
    echo "call ChangeColor.ConfirmColor"
    for m in SetFrontCamber SetBackCamber SetFrontOffSet SetBackOffSet SetFrontHeight SetBackHeight; do
      echo "call DetailsTuning1.$m $v"
    done
    echo "call DetailsTuning1.Back"
    # Each body category once per pass, each stage once per pass: never one already owned.
    echo "call TuningController.NextTuningPart"
    echo "call TuningController.BuyPart"
    echo "call TuningController.NextTuningCategory"
    echo "call PerformanceTuning.NextLevel"
    echo "call PerformanceTuning.BuyPerformance"
    echo "call PerformanceTuning.NextCategory"
    echo "frames 1"
  done
} >"$session"

# How long a whole session takes here (the quickest of three), so that kills land all over it.
full_ns=0
for try in 1 2 3; do
  rm -rf "$work/full"
  start=$(date +%s%N)
  "$game" --headless --data-dir "$work/full" --script "$session" >/dev/null 2>&1
  took=$(($(date +%s%N) - start))
  if [[ $full_ns -eq 0 || $took -lt $full_ns ]]; then full_ns=$took; fi
done
if ! out=$("$ledger" "$work/full"); then
  echo "crash test: a session that was not killed fails the check:"; echo "$out"; exit 1
fi

faults=0 killed=0
for run in $(seq 1 "$runs"); do
  dir="$work/run$run"
  "$game" --headless --data-dir "$dir" --script "$session" >/dev/null 2>&1 &
  pid=$!
  delay_ns=$(( (RANDOM * 32768 + RANDOM) % (full_ns + 1) ))
  sleep "$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))"
  if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); fi
  wait "$pid" 2>/dev/null || true
  if ! out=$("$ledger" "$dir"); then
    faults=$((faults + 1))
    echo "run $run: $out"
  fi
  rm -rf "$dir"
done
echo "crash test: $runs runs, $killed killed before the session ended, $faults with torn state" \
     "(a whole session takes $((full_ns / 1000000)) ms)"
[[ $faults -eq 0 ]]
