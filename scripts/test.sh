#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests (in the one
# configuration of scripts/run.sh, so that neither rebuilds what the other
# built), and runs every test. KV_JOBS sets the build and test jobs (default:
# all processors); KV_CONFIGURE_ONLY=1 only configures (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh all kv_tests
if [ "${KV_CONFIGURE_ONLY:-0}" = 1 ]; then
  exit 0
fi
ctest --test-dir "${KV_BUILD_DIR:-build}" --output-on-failure -j "${KV_JOBS:-$(nproc)}"
