#!/usr/bin/env bash
# Throughput of one room server against three servers sharing one Redis directory, measured with
# several carcity-loadgen processes at once. Starts redis-server in a temporary folder and every
# server on free loopback ports, runs the load generators side by side (each its own rooms and
# loopback addresses), prints each one's line, their sum and the CPU each process used, then
# stops what it started.
#   scripts/cluster_bench.sh one|cluster|target [more cases...]
# `target` finds the load where one server's p99 passes 5 ms and runs three servers at 2.5 times
# it (see target() below); it exits 1 when three servers did not meet that.
# Settings (environment): ROOMS (in all), CLIENTS (per room), RATE (calls a second per player),
# RUN_SECONDS, LOADGENS (processes), THREADS (per load generator), CPA (players per address),
# IO_THREADS (per server), SPREAD=own|all (cluster: each load generator sends to one server, or
# to all three in turn), REPEAT (runs of each case), NICE (run everything at this priority, e.g.
# -10 as root on a machine busy with other work; the figures then show the servers, not the
# scheduler's share for them), BIN (the folder of the programs, default build/release/src/app).
# Cores (PIN=yes, the default on a machine of 12 cores or more; PIN=no leaves it to the
# scheduler): server i runs on its own SERVER_CPUS cores (default 2: server 1 on 0-1, server 2 on
# 2-3, server 3 on 4-5), and Redis and every load generator on the cores after the three
# servers' (6 and up), in both cases alike. So one server and each of three get the same cores
# and settings, and the generators, which use more CPU per delivery than the servers, never take
# a server's core. (Other programs on the machine still may: give the load average with a figure.)
# Needs a release build (scripts/build.sh release). Sends only to 127.0.0.0/8.
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/release/src/app}
for b in carcity-server carcity-loadgen; do
  [[ -x $bin/$b ]] || { echo "missing $bin/$b: build the release preset first" >&2; exit 1; }
done
command -v redis-server >/dev/null || { echo "redis-server is not installed" >&2; exit 1; }

ROOMS=${ROOMS:-100}
CLIENTS=${CLIENTS:-10}
RATE=${RATE:-20}
SECONDS_RUN=${RUN_SECONDS:-5}
LOADGENS=${LOADGENS:-2}
THREADS=${THREADS:-2}
CPA=${CPA:-8}
IO_THREADS=${IO_THREADS:-2}
SPREAD=${SPREAD:-all}
REPEAT=${REPEAT:-1}
NICE=${NICE:-0}
SERVER_CPUS=${SERVER_CPUS:-2}
cores=$(nproc)
PIN=${PIN:-auto}
if [[ $PIN == auto ]]; then
  PIN=no
  ((cores >= 12)) && command -v taskset >/dev/null && PIN=yes
fi
if [[ $PIN == yes ]] && ((cores <= 3 * SERVER_CPUS)); then
  echo "PIN=yes needs more than $((3 * SERVER_CPUS)) cores (this machine has $cores)" >&2
  exit 2
fi
# nice and taskset exec the program, so $! is the program itself.
run=(nice -n "$NICE")
pinned() {  # $1: server number (1-3), or 0 for Redis and the load generators
  [[ $PIN == yes ]] || return 0
  if (($1 > 0)); then
    echo taskset -c "$((($1 - 1) * SERVER_CPUS))-$(($1 * SERVER_CPUS - 1))"
  else
    echo taskset -c "$((3 * SERVER_CPUS))-$((cores - 1))"
  fi
}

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
free_tcp_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$1/stat" 2>/dev/null || echo 0; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

redis_pid=""
start_redis() {  # sets redis_port
  redis_port=$(free_tcp_port)
  $(pinned 0) "${run[@]}" redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work" --save '' --appendonly no \
    >"$work/redis.log" 2>&1 &
  redis_pid=$!
  pids+=("$redis_pid")
  for _ in $(seq 50); do
    redis-cli -p "$redis_port" ping >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "redis-server did not start" >&2
  return 1
}

server_ports=()
server_pids=()
start_servers() {  # $1: how many; $2: "cluster" to join the directory
  server_ports=()
  server_pids=()
  for i in $(seq "$1"); do
    local port
    port=$(free_port)
    local extra=()
    [[ $2 == cluster ]] && extra=(--directory "redis://127.0.0.1:$redis_port"
      --public-address "127.0.0.1:$port")
    $(pinned "$i") "${run[@]}" $bin/carcity-server --bind 127.0.0.1 --port "$port" --io-threads "$IO_THREADS" "${extra[@]}" \
      2>"$work/server-$i.log" &
    server_pids+=($!)
    pids+=($!)
    server_ports+=("$port")
  done
  sleep 0.5
  [[ $2 == cluster ]] && sleep 1  # every server registered before rooms are placed
}
stop_servers() {
  for p in "${server_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${server_pids[@]}"; do wait "$p" 2>/dev/null; done
}

run_case() {  # $1: one|cluster
  local n=1
  [[ $1 == cluster ]] && n=3
  [[ $1 == cluster ]] && { start_redis || return 1; }
  start_servers "$n" "$1"
  local rooms_each=$((ROOMS / LOADGENS))
  local addresses_each=$(((rooms_each * CLIENTS + CPA - 1) / CPA + 10))
  echo "== $1: $n server(s), $LOADGENS load generators x $rooms_each rooms x $CLIENTS players" \
    "x $RATE Hz for $SECONDS_RUN s, $THREADS threads each, $CPA players per address," \
    "$IO_THREADS I/O threads per server, nice $NICE," \
    "cores: $([[ $PIN == yes ]] && echo "$SERVER_CPUS per server, generators on $((3 * SERVER_CPUS))-$((cores - 1))" || echo "not pinned");" \
    "load average before: $(load)"
  local cpu_before=()
  for p in "${server_pids[@]}"; do cpu_before+=("$(cpu_s "$p")"); done
  local lg_pids=()
  for g in $(seq 0 $((LOADGENS - 1))); do
    local targets=()
    if [[ $SPREAD == own ]]; then
      targets=(--server "127.0.0.1:${server_ports[$((g % n))]}")
    else
      for p in "${server_ports[@]}"; do targets+=(--server "127.0.0.1:$p"); done
    fi
    # `time` gives each load generator's own CPU.
    ( TIMEFORMAT="cpu_user_s=%U cpu_sys_s=%S wall_s=%R"
      time $(pinned 0) "${run[@]}" $bin/carcity-loadgen "${targets[@]}" --rooms "$rooms_each" --clients "$CLIENTS" \
        --rate "$RATE" --seconds "$SECONDS_RUN" --threads "$THREADS" \
        --clients-per-address "$CPA" --room-prefix "g$g-" \
        --address-offset $((g * addresses_each)) ) >"$work/lg-$g.out" 2>"$work/lg-$g.err" &
    lg_pids+=($!)
    pids+=($!)
  done
  for p in "${lg_pids[@]}"; do wait "$p"; done
  echo "load average after: $(load)"
  local i=0 server_cpu=0
  for p in "${server_pids[@]}"; do
    local used
    used=$(awk -v a="$(cpu_s "$p")" -v b="${cpu_before[$i]}" 'BEGIN {printf "%.2f", a - b}')
    server_cpu=$(awk -v a="$server_cpu" -v b="$used" 'BEGIN {print a + b}')
    echo "server $((i + 1)) CPU: $used s; gate: $(grep -c 'connection flood:' "$work/server-$((i + 1)).log")" \
      "floods; $(grep 'connection flood over' "$work/server-$((i + 1)).log" | cut -d: -f2- | tr '\n' ' ')"
    i=$((i + 1))
  done
  # CPU per delivery over the whole runs (set-up and drain included) of the servers together and
  # of the load generators together.
  cat "$work"/lg-*.out "$work"/lg-*.err | awk -v s="$server_cpu" -v t="$SECONDS_RUN" '
    { for (i = 1; i <= NF; i++) { split($i, kv, "=");
        if (kv[1] == "deliveries_per_s") d += kv[2];
        if (kv[1] == "cpu_user_s" || kv[1] == "cpu_sys_s") g += kv[2] } }
    END { if (d > 0) printf "CPU per delivery: servers %.2f us, load generators %.2f us\n", s * 1e6 / (d * t), g * 1e6 / (d * t) }'
  for g in $(seq 0 $((LOADGENS - 1))); do
    echo "loadgen $g: $(cat "$work/lg-$g.out") $(grep -E '^setup|failed|cpu_user' "$work/lg-$g.err" \
      | head -4 | tr '\n' ' ')"
  done
  cat "$work"/lg-*.out | awk '
    /deliveries_per_s/ {
      for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      d += v["deliveries_per_s"]; l += v["lost"]; o += v["out_of_order"]; runs++
      if (v["p99_ms"] > p99) p99 = v["p99_ms"]
      if (v["p50_ms"] > p50) p50 = v["p50_ms"]
    }
    END { printf "sum: deliveries_per_s=%d lost=%d out_of_order=%d worst p50_ms=%.3f worst p99_ms=%.3f (%d of '"$LOADGENS"' load generators reported)\n", d, l, o, p50, p99, runs }' | tee "$work/sum"
  stop_servers
  for i in $(seq "$n"); do
    echo "server $i: $(grep -o 'handshakes refused.*' "$work/server-$i.log" | tail -1);" \
      "$(grep -c ' sent to ' "$work/server-$i.log") players sent to another server;" \
      "$(grep -v 'room server stopping' "$work/server-$i.log" | grep -c 'dropped\|timed out') peers dropped"
  done
  if [[ -n $redis_pid ]]; then
    kill "$redis_pid" 2>/dev/null
    wait "$redis_pid" 2>/dev/null
    redis_pid=""
  fi
}

# A value of the last run's sum line; "none" if it did not report.
sum_value() { grep -o "$1=[0-9.]*" "$work/sum" 2>/dev/null | cut -d= -f2 || echo none; }
# The last run delivered everything in order with the worst p99 under LIMIT_MS.
run_passed() {
  local p99 lost ooo reported
  p99=$(sum_value p99_ms)
  lost=$(sum_value lost)
  ooo=$(sum_value out_of_order)
  reported=$(grep -c "($LOADGENS of $LOADGENS load generators reported)" "$work/sum" 2>/dev/null)
  [[ $reported == 1 && $lost == 0 && $ooo == 0 ]] &&
    awk -v p="$p99" -v l="$LIMIT_MS" 'BEGIN { exit !(p < l) }'
}

# The target: one server's load is raised by TARGET_STEP rooms from TARGET_FROM until its p99
# passes LIMIT_MS (or it loses a delivery); then three servers carry 2.5 times that many rooms,
# TARGET_REPEAT times, each run needing 2.5 times one server's delivered rate, nothing lost or
# out of order and its p99 under LIMIT_MS.
target() {
  local rooms=$TARGET_FROM at=""
  rm -f "$work/sum"
  while ((rooms <= TARGET_TO)); do
    ROOMS=$rooms
    run_case one
    if ! run_passed; then
      at=$rooms
      break
    fi
    rooms=$((rooms + TARGET_STEP))
  done
  if [[ -z $at ]]; then
    echo "target: one server kept its p99 under $LIMIT_MS ms up to $TARGET_TO rooms; raise TARGET_TO"
    return 1
  fi
  local one_rate one_p99
  one_rate=$(sum_value deliveries_per_s)
  one_p99=$(sum_value p99_ms)
  # 2.5 times the rooms, rounded up to a whole number of rooms for every load generator.
  ROOMS=$(((at * 5 + 2 * LOADGENS - 1) / (2 * LOADGENS) * LOADGENS))
  echo "target: one server passes $LIMIT_MS ms at $at rooms: $one_rate deliveries/s, p99 $one_p99 ms;" \
    "three servers get $ROOMS rooms"
  local ok=0 runs=0
  for _ in $(seq "$TARGET_REPEAT"); do
    rm -f "$work/sum"
    run_case cluster
    runs=$((runs + 1))
    local rate
    rate=$(sum_value deliveries_per_s)
    if run_passed && awk -v r="$rate" -v o="$one_rate" 'BEGIN { exit !(r >= 2.5 * o) }'; then
      ok=$((ok + 1))
      echo "target run $runs: met ($rate deliveries/s = $(awk -v r="$rate" -v o="$one_rate" \
        'BEGIN { printf "%.2f", r / o }') x one server, p99 $(sum_value p99_ms) ms)"
    else
      echo "target run $runs: NOT met ($rate deliveries/s, lost $(sum_value lost)," \
        "out of order $(sum_value out_of_order), p99 $(sum_value p99_ms) ms)"
    fi
  done
  echo "target: $ok of $runs runs of three servers met it; load average now $(load)"
  ((ok == runs))
}

LIMIT_MS=${LIMIT_MS:-5}
TARGET_FROM=${TARGET_FROM:-60}
TARGET_STEP=${TARGET_STEP:-10}
TARGET_TO=${TARGET_TO:-300}
TARGET_REPEAT=${TARGET_REPEAT:-3}
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(one cluster)
status=0
for c in "${cases[@]}"; do
  case $c in
    one | cluster) for _ in $(seq "$REPEAT"); do run_case "$c"; done ;;
    target) target || status=1 ;;
    *) echo "unknown case $c (one, cluster or target)" >&2; exit 2 ;;
  esac
done
exit $status
