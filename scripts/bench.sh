#!/usr/bin/env bash
# Builds an optimised tree in build-bench/, loads the bundled Pb-Sn example
# into a database of a scratch folder and runs the benchmark of the main job
# there (the Pb-Sn temperature step and a fresh start-up through the shared
# library, and the console program on the step macro), then the targets of
# the main job. Extra arguments go to the benchmark program, for example
#   bash scripts/bench.sh --benchmark_filter=WholeStep
# KV_JOBS sets the build jobs (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install_deps.sh"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j "${KV_JOBS:-$(nproc)}" --target pbsn_step_bench kv_load_database kalvor_cmd kv_prefix_files >/dev/null

work="$root/build-bench/pbsn-bench"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$root/build-bench/bin/kv_load_database" "$root/data/examples/pbsn.loa" pbsn "Pb-Sn example" >/dev/null
exec "$root/build-bench/bin/pbsn_step_bench" --database="$work/pbsn" "$@"
