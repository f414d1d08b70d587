#!/usr/bin/env bash
# Pins the runner's output: every script in scripts/ and one fixed-seed monkey run must print
# exactly what is stored under expected/. With --update it stores the current output instead.
#   check.sh MAKEOVER_BINARY [--update]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
update=0
[ "${2:-}" = --update ] && update=1
expected="$here/expected"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A photo, should any be taken, goes here and never to the user's pictures.
export XDG_PICTURES_DIR="$work/pictures"
mkdir -p "$expected"

failed=0
compare() {  # NAME FILE
  local want="$expected/$1"
  if [ "$update" = 1 ]; then
    cp "$2" "$want"
  elif ! cmp -s "$want" "$2"; then
    echo "FAIL $1: output differs from $want"
    diff "$want" "$2" | head -n 20 || true
    failed=1
  else
    echo "ok   $1"
  fi
}

# Scripts write their screenshots relative to the folder they run in: the temporary one.
for script in "$root"/scripts/*.script; do
  name="$(basename "$script" .script)"
  status=0
  (cd "$work" && "$bin" --headless --script "$script" >"$work/$name.jsonl") || status=$?
  echo "exit $status" >>"$work/$name.jsonl"
  compare "$name.jsonl" "$work/$name.jsonl"
done

# The monkey's summary carries timings and memory figures; its event stream and the replay of
# that stream are what must not move.
(cd "$work" && "$bin" --headless --monkey 100000 --seed 20261223 --record "$work/monkey.script" \
  >/dev/null 2>&1)
tail -n +3 "$work/monkey.script" | sha256sum | cut -d' ' -f1 >"$work/monkey.events.sha256"
compare monkey.events.sha256 "$work/monkey.events.sha256"
# The monkey takes photos in an album of its own; its replay keeps them in an empty folder too,
# so that its gallery holds what the monkey's held, and says where: that folder is named apart.
(cd "$work" && XDG_PICTURES_DIR="$work/replay-pictures" "$bin" --headless \
  --script "$work/monkey.script" | sed "s|$work/replay-pictures|PICTURES|g" | sha256sum |
  cut -d' ' -f1) \
  >"$work/monkey.replay.sha256"
compare monkey.replay.sha256 "$work/monkey.replay.sha256"

[ "$failed" = 0 ] && echo "regression outputs unchanged"
exit "$failed"
