#!/usr/bin/env bash
# The layers as the build must keep them: engine/core builds alone with no Java header on its
# include path and includes no host; the host core includes no platform and no adapter; nothing
# in engine/ includes or names the game.
#   check.sh SOURCE_DIR
set -euo pipefail
root="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# Anything of the game seen from the engine: its headers, its hook, its classes, its Java calls.
game_words='#include "src/|app_init|GameApp|PhotoOverlay|savePhoto|HelloWorld|Level_Screen|SpaScene|MakeUpScene|DressUpScene|BackButtonClicked|showInterstitial|AdCall_Jni|BRIDGE_|MUSIC'
if hits=$(grep -rnE "$game_words" "$root/engine" --include='*.cpp' --include='*.h'); then
  echo "FAIL engine/ names the game:"
  echo "$hits"
  failed=1
else
  echo "ok   engine/ names nothing of the game"
fi
if hits=$(grep -rn '#include <jni.h>' "$root/engine/core"); then
  echo "FAIL engine/core includes JNI:"
  echo "$hits"
  failed=1
else
  echo "ok   engine/core includes no JNI header"
fi

if hits=$(grep -rnE '#include "engine/(host|java|render_gles2)/' "$root/engine/core"); then
  echo "FAIL engine/core includes a host:"
  echo "$hits"
  failed=1
else
  echo "ok   engine/core includes no host"
fi
# What every host does may use the engine and nothing a platform brings.
platform_headers='#include [<"](SDL|emscripten|EGL/|GLES2/|GL/|jni\.h|android/)|#include "engine/(host/(sdl|web|headless)|java|render_gles2)/'
if hits=$(grep -rnE "$platform_headers" "$root/engine/host/common"); then
  echo "FAIL engine/host/common includes a platform or an adapter:"
  echo "$hits"
  failed=1
else
  echo "ok   engine/host/common includes no platform and no adapter"
fi

if cmake -S "$root/engine/core" -B "$work/core" -DCMAKE_BUILD_TYPE=Release >"$work/log" 2>&1 &&
  cmake --build "$work/core" -j"${MAKEOVER_JOBS:-2}" >>"$work/log" 2>&1; then
  echo "ok   engine/core configures and builds on its own"
else
  echo "FAIL engine/core does not build on its own:"
  tail -n 30 "$work/log"
  failed=1
fi
exit "$failed"
