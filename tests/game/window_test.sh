#!/usr/bin/env bash
# The desktop player in a virtual X server: the title shows, and debug lines reach the terminal
# only with --log debug; a drag cut short by hiding the window (as minimising does) ends its touch
# where the mouse had moved, the game goes to the background and comes back when the window shows
# again; a press held while the window is resized, and presses in windows of other shapes, land on
# the same point of the game, and a press on the black bars beside it is no touch; a click on the
# play button opens the activity select, and the spa's camera button keeps a photo in the
# pictures folder; Escape goes back to the title, and closing the window ends the player. At the
# default level the terminal shows only warnings, errors and, with the first photo, where photos
# are kept. Then Back on the title has the game ask whether to leave, in its own window, while it
# goes on moving behind the question: Escape and Return both stay, a click on "leave" does
# nothing, and only a hold of two seconds on it ends the player. Without --surface the window
# fits the display. Last, a signal that asks it to end (SIGTERM, SIGINT, SIGHUP) ends it at once
# through its own shutdown, while it plays and while the question is open.
# Usage: window_test.sh MAKEOVER WINDOW_CLOSE. Exits 77 (skipped) only where Xvfb is missing.
set -u

makeover=$1
close_window=$2
surface_w=600
surface_h=800

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install brings it)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/install brings it)"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (scripts/install brings it)"

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -f "$work/player.log" ]; then
    echo "--- the player's log:"
    grep -v '==>' "$work/player.log" | tail -30
  fi
  exit 1
}

# Polls for up to 10 s until `grep -c PATTERN` on the player's log reaches COUNT.
wait_for_log() {
  local pattern=$1 count=$2
  for _ in $(seq 100); do
    [ "$(grep -c -- "$pattern" "$work/player.log" 2>/dev/null)" -ge "$count" ] && return 0
    sleep 0.1
  done
  fail "waited 10 s for '$pattern' (#$count)"
}

# A free display number, chosen by the server itself. The server is not reset when its last
# client goes: a player started while it resets could not reach it.
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

# Where the play button stands, from the game itself, in window pixels (y down).
dump=$(printf 'frames 60\ndump playButton\n' |
  "$makeover" --headless --surface "${surface_w}x${surface_h}" | grep '"node":"playButton"')
[ -n "$dump" ] || fail "the runner does not know the play button"
bx=$(sed -E 's/.*"x":([-0-9.e]+).*/\1/' <<<"$dump")
by=$(sed -E 's/.*"y":([-0-9.e]+).*/\1/' <<<"$dump")
read -r px py < <(awk -v x="$bx" -v y="$by" -v h="$surface_h" \
  'BEGIN { s = h / 1024; printf "%d %d\n", x * s, (1024 - y) * s }')

# Starts the player (at the test's surface size, or fitted to the display with "fit"; further
# arguments go to it), waits for the title and sets $game and $wid. No sound card is needed: the
# dummy driver opens and plays into nothing. A shell starts background jobs with SIGINT ignored,
# which the player keeps; here it gets the signal as a terminal's foreground job would. Photos,
# should any be taken, go to the test's own folder.
start_player() {
  local options=(--surface "${surface_w}x${surface_h}")
  if [ "${1:-}" = fit ]; then
    options=()
    shift
  fi
  SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR="$work/pictures" env --default-signal=INT \
    "$makeover" "${options[@]}" "$@" 2>"$work/player.log" &
  game=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "the player opened no window"
  # Only debug lines say which screen shows; without them the title is given a moment.
  case " $* " in
    *" --log debug "*) wait_for_log 'screen HelloWorld$' 1 ;;
    *) sleep 1.5 ;;
  esac
}

# Waits for the player to end by itself, at most SECONDS (default 10), and checks that it ended
# with STATUS (default 0).
wait_for_exit() {
  local want=${2:-0} seconds=${3:-10}
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game" 2>/dev/null && fail "the player is still running $seconds s after $1"
  local status=0
  wait "$game" || status=$?
  game=""
  [ "$status" -eq "$want" ] || fail "the player exited with status $status after $1, not $want"
}

press_in() {
  xdotool windowfocus --sync "$1"
  xdotool key "$2"
}

# Resizes the window and waits until it has the size asked for.
resize_to() {
  xdotool windowsize "$wid" "$1" "$2"
  for _ in $(seq 50); do
    xdotool getwindowgeometry "$wid" | grep -q "Geometry: $1x$2" && return 0
    sleep 0.1
  done
  fail "the window did not become $1x$2"
}

# Two pictures of the window half a second apart differ: the game is moving.
window_moves() {
  command -v import >/dev/null && command -v compare >/dev/null || return 0
  import -window "$wid" "$work/a.png" 2>/dev/null
  sleep 0.5
  import -window "$wid" "$work/b.png" 2>/dev/null
  local changed
  changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)
  awk -v c="${changed:-0}" 'BEGIN { exit !(c > 0) }'
}

window_size() {
  xdotool getwindowgeometry "$wid" | awk '/Geometry/ { split($2, a, "x"); print a[1], a[2] }'
}

start_player --log debug
grep -q '^D/main: app_init$' "$work/player.log" || fail "--log debug shows no debug line"
read -r ww wh < <(window_size)
if [ "$ww" != "$surface_w" ] || [ "$wh" != "$surface_h" ]; then
  fail "window is ${ww}x${wh}, not ${surface_w}x${surface_h}"
fi

# A drag on the title, away from the play button, cut short by hiding the window: the touch ends
# at the last point the mouse moved to (the title logs where a touch ends, in design units).
xdotool mousemove --window "$wid" 60 700 mousedown 1
xdotool mousemove --window "$wid" 90 650
sleep 0.3
xdotool mousemove --window "$wid" 120 600
sleep 0.3
xdotool windowunmap --sync "$wid"
wait_for_log 'desktop: background$' 1
ended=$(grep -o 'x==>[-0-9.]*,y==>[-0-9.]*' "$work/player.log" | tail -1)
[ -n "$ended" ] || fail "the drag's touch did not end when the window was hidden"
awk -v line="$ended" -v h="$surface_h" 'BEGIN {
  split(line, v, /[=>,y]+/); s = 1024 / h
  exit !(v[2] > 120 * s - 2 && v[2] < 120 * s + 2 && v[3] > (h - 600) * s - 2 && v[3] < (h - 600) * s + 2)
}' || fail "the drag's touch ended at $ended, not where the mouse had moved"
xdotool windowmap --sync "$wid"
wait_for_log 'desktop: foreground$' 1
# The button goes up over the window again, so that SDL does not take the next press for a
# button already down.
xdotool mousemove --window "$wid" 120 600 mouseup 1
[ "$(grep -c 'desktop: background$' "$work/player.log")" -eq 1 ] ||
  fail "the game went to the background other than once: $(grep -c 'desktop: background$' "$work/player.log")"

# Window (300, 200) of 600 x 800 is the design point (384, 768), clear of every button. Held
# down while the window grows wider and let go at the same point of the game, now 150 pixels
# further right, the touch ends there.
xdotool mousemove --window "$wid" 300 200 mousedown 1
resize_to 900 800
xdotool mousemove --window "$wid" 450 200 mouseup 1
wait_for_log 'x==>384.000000,y==>768.000000' 1
# The bar left of the game takes no touch.
touches=$(grep -c -- 'x==>' "$work/player.log")
xdotool mousemove --window "$wid" 50 400 click 1
sleep 0.3
[ "$(grep -c -- 'x==>' "$work/player.log")" -eq "$touches" ] || fail "a press on the bar reached the game"
# Half as tall: the game at half size, 150 pixels in from either side.
resize_to 600 400
xdotool mousemove --window "$wid" 300 100 click 1
wait_for_log 'x==>384.000000,y==>768.000000' 2
[ "$(grep -c -- 'x==>' "$work/player.log")" -eq $((touches + 1)) ] ||
  fail "a touch after a resize landed elsewhere"
press_in "$wid" F11
wait_for_log 'full screen on$' 1
press_in "$wid" F11
wait_for_log 'full screen off$' 1
resize_to "$surface_w" "$surface_h"

xdotool mousemove --window "$wid" "$px" "$py" click 1
wait_for_log 'screen Level_Screen$' 1

# The window shows a picture, not a black or empty surface.
if command -v import >/dev/null; then
  mean=$(import -window "$wid" -format '%[fx:mean]' info: 2>/dev/null)
  awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.01) }' || fail "the window looks black (mean $mean)"
fi

# The spa, and a photo of it with its camera button: a PNG in the pictures folder.
xdotool mousemove --window "$wid" 300 318 click 1
wait_for_log 'screen SpaScene$' 1
sleep 0.3
xdotool mousemove --window "$wid" 556 45 click 1
for _ in $(seq 50); do
  compgen -G "$work/pictures/makeover/photo-*.png" >/dev/null && break
  sleep 0.1
done
photo=$(compgen -G "$work/pictures/makeover/photo-*.png" | head -1)
[ -n "$photo" ] || fail "the camera button kept no photo in the pictures folder"
[ "$(head -c 4 "$photo" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "the photo is no PNG"
press_in "$wid" Escape
wait_for_log 'screen Level_Screen$' 2

press_in "$wid" Escape
wait_for_log 'screen HelloWorld$' 2

"$close_window" "$wid" || fail "could not ask the window to close"
wait_for_exit "its window closed"

# The default level: a photo of the spa, and nothing but warnings, errors and where photos are
# kept reaches the terminal.
start_player
photos=$(compgen -G "$work/pictures/makeover/photo-*.png" | wc -l)
kept() { [ "$(compgen -G "$work/pictures/makeover/photo-*.png" | wc -l)" -ge "$1" ]; }
# No line says which screen shows, so a busy machine gets the way to the spa again if a click
# came before its screen took touches.
for _ in 1 2 3; do
  xdotool mousemove --window "$wid" "$px" "$py" click 1
  sleep 2
  xdotool mousemove --window "$wid" 300 318 click 1
  sleep 2
  xdotool mousemove --window "$wid" 556 45 click 1
  for _ in $(seq 30); do
    kept $((photos + 1)) && break
    sleep 0.1
  done
  kept $((photos + 1)) && break
done
xdotool mousemove --window "$wid" 556 45 click 1
for _ in $(seq 50); do
  kept $((photos + 2)) && break
  sleep 0.1
done
kept $((photos + 2)) || fail "the camera button kept no two photos at the default level"
press_in "$wid" Escape
sleep 1.5
"$close_window" "$wid" || fail "could not ask the window to close"
wait_for_exit "its window closed"
said=$(grep -v '^[WE]/' "$work/player.log")
[ "$said" = "I/makeover: photos are kept in $work/pictures/makeover" ] ||
  fail "the terminal said more than where photos are kept: $said"

# The question whether to leave is the game's: the title goes on moving behind it; Escape,
# Backspace and Return stay; "leave" (design point (384, 270)) leaves only when held.
read -r lx ly < <(awk -v h="$surface_h" -v w="$surface_w" \
  'BEGIN { s = h / 1024; printf "%d %d\n", w / 2, (1024 - 270) * s }')
start_player --log debug
press_in "$wid" Escape
wait_for_log 'leave the game?$' 1
window_moves || fail "the game stood still behind the question"
press_in "$wid" Escape
wait_for_log 'leave the game? no$' 1
kill -0 "$game" 2>/dev/null || fail "the player ended although the player chose to stay"
press_in "$wid" BackSpace
wait_for_log 'leave the game?$' 2
press_in "$wid" Return
wait_for_log 'leave the game? no$' 2
kill -0 "$game" 2>/dev/null || fail "Return ended the player: staying must be the default"
press_in "$wid" Escape
wait_for_log 'leave the game?$' 3
xdotool mousemove --window "$wid" "$lx" "$ly" click 1
sleep 2.5
kill -0 "$game" 2>/dev/null || fail "a click on leave ended the player: it must be held"
grep -q 'leave the game? yes$' "$work/player.log" && fail "a click on leave answered yes"
xdotool mousemove --window "$wid" "$lx" "$ly" mousedown 1
wait_for_log 'leave the game? yes$' 1
xdotool mouseup 1
wait_for_exit "the player chose to leave"

# Without --surface the window is the largest 3:4 one that leaves a tenth of the display free,
# and no taller than the design's 1024.
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, a, "x"); print a[1], a[2] }')
read -r fw fh < <(awk -v w="$sw" -v h="$sh" 'BEGIN {
  fh = int(h * 9 / 10); if (fh > 1024) fh = 1024; fw = int(fh * 3 / 4)
  if (fw > int(w * 9 / 10)) { fw = int(w * 9 / 10); fh = int(fw * 4 / 3) }
  print fw, fh }')
start_player fit
read -r ww wh < <(window_size)
[ "$ww" = "$fw" ] && [ "$wh" = "$fh" ] ||
  fail "without --surface the window is ${ww}x${wh}, not ${fw}x${fh} on a ${sw}x${sh} display"
"$close_window" "$wid" || fail "could not ask the window to close"
wait_for_exit "its window closed"

start_player
kill -TERM "$game"
wait_for_exit "SIGTERM while playing" 143

# Full-screen presses queued while the player was stopped (60 of them, all reaching it at once
# when it goes on) make at most one toggle a frame, an even number in a frame none; a signal
# behind such a queue ends the player within a frame, whatever is still queued. The presses are
# 5 ms apart: closer, SDL takes them for the key's own repeat.
queue_presses() {
  kill -STOP "$game"
  xdotool key --delay 5 --repeat 60 F11
}
start_player --log debug
xdotool windowfocus --sync "$wid"
queue_presses
kill -CONT "$game"
sleep 1
toggles=$(grep -c 'full screen o[nf]f*$' "$work/player.log")
[ "$toggles" -le 2 ] || fail "60 queued full-screen presses made $toggles toggles"
queue_presses
kill -TERM "$game"
kill -CONT "$game"
wait_for_exit "SIGTERM behind 60 queued full-screen presses" 143 3

for signal in TERM INT HUP; do
  start_player --log debug
  press_in "$wid" Escape
  wait_for_log 'leave the game?$' 1
  kill "-$signal" "$game"
  wait_for_exit "SIG$signal while the question was open" "$((128 + $(kill -l "$signal")))"
done
echo "PASS: title, a drag cut short by hiding the window, background and foreground, touches" \
  "through resizes and bars, activity select, a photo of the spa, back to the title, window" \
  "closed; a quiet terminal; the game's own question, the game moving behind it, Escape and" \
  "Return stay, a click on leave does not, a hold leaves; fitted to the display;" \
  "SIGTERM, SIGINT and SIGHUP end it, behind queued full-screen presses too"
