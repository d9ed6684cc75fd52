#!/usr/bin/env bash
# Two game windows and one room server on one virtual display, played by scripts as two new
# players would: each clicks Онлайн on the menu, types a name, opens the room screen and clicks
# room 1. Boris walks up to Anna on the walk while she turns round to watch him come; he punches
# her down, she sees the death panel and respawns; then Anna walks to her car, gets in with E and drives up the lot past
# Boris's view. Screenshots of both windows at every step land in the folder printed at the end.
#   scripts/two_windows.sh [OUT_DIR]
# Needs a release build (scripts/build.sh release) and xvfb-run. Runs a few minutes on the
# software renderer. HEADLESS=1 plays the same without windows (screenshots from the CPU
# renderer), for trying the steps quickly.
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
# Steps whose length matters run in game time (a number of frames), not wall time: the
# software renderer draws a window's frames slowly, the more so on a busy machine.
walk=${WALK:-2.8}  # seconds Boris walks up to Anna
if [[ ${HEADLESS:-0} == 1 ]]; then mode="--headless --size 1280x720"; else mode="--size 1280x720"; fi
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
input mouse move 640 360
frames 1
until Plx_EnterExitManager.activePlayer OnlinePlayer 60
realtime 1
SCRIPT
}
{
  enter Boris
  cat <<SCRIPT
screenshot $out/Boris-1-city.png
until CPlayer.health@2 100 120
realtime 3
screenshot $out/Boris-2-anna-arrives.png
get Plx_EnterExitPlayer.position@1
get Plx_EnterExitPlayer.position@2
key down W
wait $walk
key up W
wait 0.5
get Plx_EnterExitPlayer.position@1
get Plx_EnterExitPlayer.position@2
screenshot $out/Boris-3-face-to-face.png
SCRIPT
  # Each press throws a combination of two or three punches, ten each: four presses fell her.
  for k in $(seq 1 4); do
    echo "key press LeftControl"
    echo "wait 1.2"
    echo "get CPlayer.health@2"
    [[ $k == 2 ]] && echo "screenshot $out/Boris-4-punching.png"
  done
  cat <<SCRIPT
get CPlayer.health@2
until CPlayer.down@2 true 120
realtime 1
screenshot $out/Boris-5-anna-down.png
until CPlayer.down@2 false 240
realtime 1.5
screenshot $out/Boris-6-anna-respawned.png
get Plx_EnterExitPlayer.position@2
until Plx_EnterExitVehicle.seated@2 2 300
screenshot $out/Boris-7-anna-in-her-car.png
SCRIPT
  for k in 1 2 3 4 5 6 7 8; do
    echo "realtime 3"
    echo "screenshot $out/Boris-8-watching-$k.png"
    echo "get Plx_EnterExitVehicle.position@2"
  done
} >"$out/boris.txt"
{
  enter Anna
  cat <<SCRIPT
until Plx_TarnVehicle.owner@1 1 120
until CPlayer.health@1 100 120
screenshot $out/Anna-1-city.png
realtime 1
SCRIPT
  # Turn round to watch Boris come: about 0.83 degrees of camera a pixel of mouse at the fixed frame.
  for k in $(seq 1 12); do
    echo "input mouse move $((640 + 18 * k)) 360"
    echo "frames 1"
  done
  cat <<SCRIPT
realtime 3
screenshot $out/Anna-2-boris-comes.png
realtime 1.5
screenshot $out/Anna-3-face-to-face.png
realtime 1.5
screenshot $out/Anna-4-punched.png
until CPlayer.down@2 true 300
realtime 1.5
screenshot $out/Anna-5-death-panel.png
realtime 60
active DeathPanel
click RespawnButton
realtime 1.5
get CPlayer.health@2
screenshot $out/Anna-6-respawned.png
key down D
until Plx_EnterExitPlayer.targetVehicle@2 CityCar0 200
key up D
realtime 0.5
screenshot $out/Anna-7-prompt.png
key press E
until Plx_EnterExitVehicle.driver@2 OnlinePlayer 5
realtime 2
screenshot $out/Anna-8-in-the-car.png
key down W
realtime 24
key up W
screenshot $out/Anna-9-driving.png
realtime 4
SCRIPT
} >"$out/anna.txt"

cat >"$out/run.sh" <<RUN
"$bin/carcity-server" --port $port --io-threads 0 >"$out/server.log" 2>&1 &
server=\$!
sleep 0.5
"$bin/carcity" $mode --server 127.0.0.1:$port --data-dir "$out/data-boris" --script "$out/boris.txt" >"$out/boris.out" 2>&1 &
boris=\$!
sleep 12
"$bin/carcity" $mode --server 127.0.0.1:$port --data-dir "$out/data-anna" --script "$out/anna.txt" >"$out/anna.out" 2>&1
anna=\$?
wait \$boris
boris=\$?
kill \$server
wait \$server
echo "Anna: exit \$anna, Boris: exit \$boris"
[ \$anna = 0 ] && [ \$boris = 0 ]
RUN
if [[ ${HEADLESS:-0} == 1 ]]; then
  sh "$out/run.sh"
else
  xvfb-run -a -s "-screen 0 1280x720x24" sh "$out/run.sh"
fi
rc=$?
grep -h "position@\|health@\|down@" "$out/boris.out" "$out/anna.out"
echo "screenshots and logs in $out"
exit $rc
