#!/usr/bin/env bash
# One command: install what is missing, build, and start Norvo on its default program directory
# ($NORVO_HOME, else ~/.local/share/norvo). Arguments are passed on to norvo.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target norvo nrvbackup nrvrestore
exec build/bin/norvo "$@"
