#!/usr/bin/env bash
# The browser tests: builds the browser version (scripts/web --no-serve), installs playwright-core
# from npm into the build tree (no browser download: Debian's Chromium drives the tests), and runs
# every tests/web/*.test.mjs with node's test runner (--bench: the page's benchmark,
# bench/browser/page_bench.mjs, instead).
set -euo pipefail
cd "$(dirname "$0")/../.."
web="${MAKEOVER_WEB_BUILD:-build-web}"
scripts/web --no-serve >/dev/null
# The native runner, whose output the browser's must equal.
cmake --build "${MAKEOVER_BUILD:-build}" -j"${MAKEOVER_JOBS:-$(nproc)}" --target makeover >/dev/null
mkdir -p "$web/tests"
if ! cmp -s tests/web/package.json "$web/tests/package.json" || [ ! -d "$web/tests/node_modules/playwright-core" ]; then
  cp tests/web/package.json "$web/tests/package.json"
  (cd "$web/tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm_config_cache="$PWD/../npm-cache" \
    npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
export MAKEOVER_NODE_MODULES="$(cd "$web/tests/node_modules" && pwd)"
export MAKEOVER_WEB_SITE="$(cd "$web/site" && pwd)"
export MAKEOVER_WEB_SCENARIO="$(cd "$web/scenario" && pwd)"
export MAKEOVER_BINARY="$(cd "${MAKEOVER_BUILD:-build}" && pwd)/makeover"
# --bench: the figures of docs/performance.md instead of the tests.
[ "${1:-}" = --bench ] && exec node bench/browser/page_bench.mjs
# One file at a time, each in node's test runner (Node 18 has no --test-concurrency).
status=0
for file in tests/web/*.test.mjs; do
  node --test "$file" || status=1
done
exit "$status"
