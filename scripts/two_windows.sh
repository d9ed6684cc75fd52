#!/usr/bin/env bash
# Two game windows and one room server on one virtual display, played by scripts as two new
# players would: each clicks Онлайн on the menu, types a name, opens the room screen and clicks
# room 1. Boris stands on the walk; Anna walks to her car, gets in with E and drives up the lot
# past Boris's view. Screenshots of both windows land in the folder printed at the end.
#   scripts/two_windows.sh [OUT_DIR]
# Needs a release build (scripts/build.sh release) and xvfb-run. Runs a few minutes on the
# software renderer.
set -uo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/release/src/app
for b in carcity carcity-server; do
  [[ -x $bin/$b ]] || { echo "missing $bin/$b: build the release preset first" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
out=${1:-$(mktemp -d)}
mkdir -p "$out"
rm -rf "$out"/data-* "$out"/*.png
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Both players come in through the menu, the name screen and the room screen.
enter() {
  cat <<SCRIPT
scene Menu
frames 20
click OnlineButton
frames 5
type NameField $1
click NameConfirmButton
frames 5
click NameNextButton
realtime 2
screenshot $out/$1-rooms.png
click Room1
until Plx_EnterExitManager.activePlayer OnlinePlayer 60
realtime 1
SCRIPT
}
{
  enter Boris
  echo "screenshot $out/Boris-city.png"
  echo "until Plx_EnterExitVehicle.seated@2 2 300"
  for k in 1 2 3 4 5 6 7 8 9 10; do
    echo "realtime 4"
    echo "screenshot $out/Boris-watching-$k.png"
    echo "get Plx_EnterExitVehicle.position@2"
  done
} >"$out/boris.txt"
{
  enter Anna
  cat <<SCRIPT
until Plx_TarnVehicle.owner@1 1 120
screenshot $out/Anna-city.png
key down A
until Plx_EnterExitPlayer.targetVehicle@2 CityCar0 200
key up A
realtime 0.5
screenshot $out/Anna-prompt.png
key press E
until Plx_EnterExitVehicle.driver@2 OnlinePlayer 5
realtime 2
key down W
realtime 30
key up W
screenshot $out/Anna-driving.png
realtime 4
SCRIPT
} >"$out/anna.txt"

cat >"$out/run.sh" <<RUN
"$bin/carcity-server" --port $port --io-threads 0 >"$out/server.log" 2>&1 &
server=\$!
sleep 0.5
"$bin/carcity" --size 1280x720 --server 127.0.0.1:$port --data-dir "$out/data-boris" --script "$out/boris.txt" >"$out/boris.out" 2>&1 &
boris=\$!
sleep 12
"$bin/carcity" --size 1280x720 --server 127.0.0.1:$port --data-dir "$out/data-anna" --script "$out/anna.txt" >"$out/anna.out" 2>&1
anna=\$?
wait \$boris
boris=\$?
kill \$server
wait \$server
echo "Anna: exit \$anna, Boris: exit \$boris"
[ \$anna = 0 ] && [ \$boris = 0 ]
RUN
xvfb-run -a -s "-screen 0 1280x720x24" sh "$out/run.sh"
rc=$?
grep -h "position@2" "$out/boris.out"
echo "screenshots and logs in $out"
exit $rc
