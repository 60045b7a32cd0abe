#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/.
# KV_CRASH_TESTS=ON also builds the crash tests' loader (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DKV_CRASH_TESTS="${KV_CRASH_TESTS:-OFF}" >/dev/null
cmake --build build -j "$(nproc)"
