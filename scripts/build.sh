#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/:
#   build.sh            every program, library and tool (scripts/run.sh)
#   build.sh TARGET...  those targets; scripts/test.sh adds kv_tests, the
#                       test programs, the benchmarks and the crash tests' loader
# Every caller configures alike, so that one build serves them all.
# KV_JOBS sets the build jobs (default: all processors); KV_BUILD_DIR the
# build folder (default build/, where scripts/run.sh finds the programs);
# KV_CONFIGURE_ONLY=1 configures, prints "targets:" and the targets it would
# build, and builds nothing (the test of the configuration does so).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KV_BUILD_DIR:-build}"
targets=("${@:-all}")
bash scripts/install_deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DKV_CRASH_TESTS=ON >/dev/null
if [ "${KV_CONFIGURE_ONLY:-0}" = 1 ]; then
  echo "targets: ${targets[*]}"
  exit 0
fi
cmake --build "$build" -j "${KV_JOBS:-$(nproc)}" --target "${targets[@]}"
