#!/usr/bin/env bash
# Throughput of one room server against three servers sharing one Redis directory, measured with
# several carcity-loadgen processes at once. Starts redis-server in a temporary folder and every
# server on free loopback ports, runs the load generators side by side (each its own rooms and
# loopback addresses), prints each one's line, their sum and the CPU each process used, then
# stops what it started.
#   scripts/cluster_bench.sh one|cluster [more cases...]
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
  local i=0
  for p in "${server_pids[@]}"; do
    echo "server $((i + 1)) CPU: $(awk -v a="$(cpu_s "$p")" -v b="${cpu_before[$i]}" \
      'BEGIN {printf "%.2f", a - b}') s; gate: $(grep -c 'connection flood:' "$work/server-$((i + 1)).log")" \
      "floods; $(grep 'connection flood over' "$work/server-$((i + 1)).log" | cut -d: -f2- | tr '\n' ' ')"
    i=$((i + 1))
  done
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
    END { printf "sum: deliveries_per_s=%d lost=%d out_of_order=%d worst p50_ms=%.3f worst p99_ms=%.3f (%d of '"$LOADGENS"' load generators reported)\n", d, l, o, p50, p99, runs }'
  stop_servers
  for i in $(seq "$n"); do
    echo "server $i: $(grep -o 'handshakes refused.*' "$work/server-$i.log" | tail -1);" \
      "$(grep -v 'room server stopping' "$work/server-$i.log" | grep -c 'dropped\|timed out') peers dropped"
  done
  if [[ -n $redis_pid ]]; then
    kill "$redis_pid" 2>/dev/null
    wait "$redis_pid" 2>/dev/null
    redis_pid=""
  fi
}

cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(one cluster)
for c in "${cases[@]}"; do
  case $c in
    one | cluster) ;;
    *) echo "unknown case $c (one or cluster)" >&2; exit 2 ;;
  esac
  for _ in $(seq "$REPEAT"); do run_case "$c"; done
done
