#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/bin/kalvor_cmd ]; then
  cd build/bin && exec ./kalvor_cmd "$@"
else
  echo "Built the libraries in build/; the console program is not available yet."
fi
