#!/usr/bin/env bash
# One command: install what is missing, configure, build and run every test.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   address + undefined-behaviour build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=build
EXTRA=()
if [ "${1:-}" = "--sanitize" ]; then
    BUILD_DIR=build-asan
    EXTRA+=(-DNORVO_SANITIZE=ON -DNORVO_BUILD_BENCH=OFF)
fi
if [ "${CI:-}" = "true" ]; then
    EXTRA+=(-DNORVO_WERROR=ON)
fi

scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${EXTRA[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
trap 'rm -rf "$RUNTIME_DIR"' EXIT
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
