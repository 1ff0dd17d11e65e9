#!/usr/bin/env bash
# Installs the dependencies, builds the game and starts it. Extra arguments go to the game,
# e.g. `tools/run.sh --level 1` or `tools/run.sh --headless --seconds 10`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh release >/dev/null
exec build/app/baypark "$@"
