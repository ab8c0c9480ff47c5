#!/usr/bin/env bash
# Fails when a source file is not formatted with the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format missing: skipping format check"; exit 0; }
git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror
