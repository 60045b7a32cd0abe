#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console program in the
# folder the script was called from (the run log and its counter file are
# written there; a macro named as the first argument is found there).
set -euo pipefail
caller_folder="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$caller_folder"
exec "$root/build/bin/kalvor_cmd" "$@"
