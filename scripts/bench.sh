#!/usr/bin/env bash
# Builds an optimised tree in build-bench/, loads the bundled Pb-Sn and
# Pb-Sn-Bi examples into databases of a scratch folder and runs the
# benchmarks of the main jobs there: the Pb-Sn temperature step and a fresh
# start-up through the shared library, the console program on the step
# macro, the binary map, the Pb-Sn-Bi section and a macro that defines
# nothing; then the Cr-Fe-Nb step (a warm and a cold point). Each program
# prints its targets beside its figures; a missed target makes the exit
# status 1. Extra arguments go to both benchmark programs, for example
#   bash scripts/bench.sh --benchmark_filter=WholeStep --benchmark_repetitions=5
# KV_JOBS sets the build jobs (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install_deps.sh"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j "${KV_JOBS:-$(nproc)}" \
  --target pbsn_step_bench crfenb_step_bench kv_load_database kalvor_cmd kv_prefix_files >/dev/null

work="$root/build-bench/pbsn-bench"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$root/build-bench/bin/kv_load_database" "$root/data/examples/pbsn.loa" pbsn "Pb-Sn example" >/dev/null
"$root/build-bench/bin/kv_load_database" "$root/data/examples/pbsnbi.loa" pbsnbi "Pb-Sn-Bi example" >/dev/null
status=0
"$root/build-bench/bin/pbsn_step_bench" --database="$work/pbsn" --section-database="$work/pbsnbi" "$@" || status=1
"$root/build-bench/bin/crfenb_step_bench" "$@" || status=1
exit $status
