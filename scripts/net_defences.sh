#!/usr/bin/env bash
# The room server under attack and on bad networks, longer than the unit tests can afford. Each
# case starts its own carcity-server on a free loopback port (log in a temporary folder, every
# line stamped with the time it was written), drives it with carcity-loadgen and
# carcity-netprobe, prints its figures and stops what it started.
#   scripts/net_defences.sh [flood|loss|vanish|load]...   (default: all four)
# Needs a release build (scripts/build.sh release). Sends only to 127.0.0.0/8.
set -uo pipefail
cd "$(dirname "$0")/.."
bin=build/release/src/app
for b in carcity-server carcity-loadgen carcity-netprobe; do
  [[ -x $bin/$b ]] || { echo "missing $bin/$b: build the release preset first" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
stamp() {
  # No process per line: a slow reader would hold up the server's writes to standard error.
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}
start_server() {  # sets port, server_pid, server_log
  port=$(free_port)
  server_log=$work/server-$port.log
  $bin/carcity-server --bind 127.0.0.1 --port "$port" 2> >(stamp >"$server_log") &
  server_pid=$!
  pids+=("$server_pid")
  sleep 0.3
}
stop_server() {
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}
cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$1/stat"; }
rss_mb() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
result() { grep -E 'deliveries_per_s|setup' "$1" | tr '\n' ' '; echo; }

case_flood() {
  echo "== flood: 1000 connection requests a second from 200 addresses for 15 s, 200 players"
  start_server
  local cpu_before
  cpu_before=$(cpu_s "$server_pid")
  $bin/carcity-netprobe flood --server-port "$port" --addresses 200 --rate 1000 --seconds 15 \
    >"$work/flood.out" &
  local flood_pid=$!
  pids+=("$flood_pid")
  sleep 3
  $bin/carcity-loadgen --server "127.0.0.1:$port" --rooms 20 --clients 10 --rate 10 --seconds 5 \
    2>&1 | tail -3 >"$work/during.out"
  echo "players during the flood: $(result "$work/during.out")"
  wait "$flood_pid"
  echo "server CPU during the flood (200 players for 5 s of it): $(awk -v a="$(cpu_s "$server_pid")" \
    -v b="$cpu_before" 'BEGIN {printf "%.2f", a - b}') s"
  $bin/carcity-loadgen --server "127.0.0.1:$port" --rooms 1 --clients 2 --rate 10 --seconds 1 \
    --room-prefix after 2>&1 | tail -3 >"$work/after.out"
  echo "a newcomer right after: $(result "$work/after.out")"
  sleep 2.5
  echo "server log lines about the flood:"
  grep 'connection flood' "$server_log" | cut -d' ' -f2-
  echo "server log lines in all: $(wc -l <"$server_log")"
  stop_server
}

case_loss() {
  echo "== loss: 10 rooms x 10 clients for 20 s through 20% loss each way, 50 +- 10 ms"
  start_server
  $bin/carcity-netprobe proxy --server-port "$port" --loss 0.2 --delay-ms 50 --jitter-ms 10 \
    --seconds 150 >"$work/proxy.out" &
  local proxy_pid=$!
  pids+=("$proxy_pid")
  sleep 0.3
  local proxy_port
  proxy_port=$(grep -o 'port=[0-9]*' "$work/proxy.out" | cut -d= -f2)
  $bin/carcity-loadgen --server "127.0.0.1:$proxy_port" --rooms 10 --clients 10 --rate 10 \
    --seconds 20 --drain-ms 15000 2>&1 | tail -3 >"$work/loss.out"
  kill -INT "$proxy_pid"
  wait "$proxy_pid"
  cat "$work/loss.out"
  tail -1 "$work/proxy.out"
  echo "peers dropped by the server: $(grep -c 'dropped' "$server_log")"
  stop_server
}

case_vanish() {
  echo "== vanish: 1000 players in rooms full of buffered calls disappear without a goodbye"
  start_server
  $bin/carcity-loadgen --server "127.0.0.1:$port" --rooms 20 --clients 10 --rate 10 --seconds 15 \
    --room-prefix base 2>&1 | tail -3 >"$work/base.out"
  echo "others alone:          $(result "$work/base.out")"
  echo "server RSS before: $(rss_mb "$server_pid") MB"
  # 1000 players fill their rooms' buffers (100 calls a second per room, 2048 kept) for 22 s, then
  # sit idle, from addresses of their own.
  $bin/carcity-loadgen --server "127.0.0.1:$port" --rooms 100 --clients 10 --rate 10 \
    --seconds 22 --drain-ms 120000 --buffered --room-prefix doomed --address-offset 200 >"$work/doomed.out" 2>&1 &
  local doomed_pid=$!
  pids+=("$doomed_pid")
  until grep -qs '^setup:' "$work/doomed.out"; do
    sleep 0.5
    kill -0 "$doomed_pid" 2>/dev/null || { echo "doomed load failed:"; cat "$work/doomed.out"; return; }
  done
  sleep 24
  $bin/carcity-loadgen --server "127.0.0.1:$port" --rooms 20 --clients 10 --rate 10 --seconds 30 \
    --room-prefix others 2>&1 | tail -3 >"$work/others.out" &
  local others_pid=$!
  pids+=("$others_pid")
  sleep 8
  echo "server RSS at the peak: $(rss_mb "$server_pid") MB"
  local killed_at
  killed_at=$EPOCHREALTIME
  kill -KILL "$doomed_pid"
  wait "$others_pid"
  echo "others while they go: $(result "$work/others.out")"
  grep -q deliveries "$work/others.out" || cat "$work/others.out"
  sleep 3
  local last_at
  last_at=$(grep 'room "doomed[0-9]*": u[0-9]* left' "$server_log" | tail -1 | cut -d' ' -f1)
  echo "buffered calls still kept: $(grep -c 'buffered calls full' "$server_log") rooms had full buffers"
  echo "players gone: $(grep -c 'room "doomed[0-9]*": u[0-9]* left' "$server_log"); the last" \
    "$(awk -v a="$last_at" -v k="$killed_at" 'BEGIN {printf "%.1f", a - k}') s after the kill"
  echo "server RSS after: $(rss_mb "$server_pid") MB"
  stop_server
}

case_load() {
  echo "== load: 100 rooms x 10 clients x 10 Hz"
  start_server
  $bin/carcity-loadgen --server "127.0.0.1:$port" --rooms 100 --clients 10 --rate 10 \
    --seconds 10 2>&1 | tail -1
  stop_server
}

cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(flood loss vanish load)
for c in "${cases[@]}"; do
  echo "load average: $(load)"
  "case_$c"
done
echo "load average: $(load)"
