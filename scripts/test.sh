#!/usr/bin/env bash
# Installs what is missing, builds (with the crash tests' loader), and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
KV_CRASH_TESTS=ON bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
