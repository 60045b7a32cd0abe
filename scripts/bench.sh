#!/usr/bin/env bash
# Builds an optimised tree in build-bench/, loads the bundled Pb-Sn and
# Pb-Sn-Bi examples into databases of a scratch folder and runs the
# benchmarks of the main jobs there: the Pb-Sn temperature step and a fresh
# start-up through the shared library, the console program on the step
# macro, the binary map, the Pb-Sn-Bi section, a macro that defines nothing
# and the steps of Cr-Fe-Nb, the B2 binary and a four- and a five-component
# system; then the in-process Cr-Fe-Nb points (a warm and a cold one). The
# times are shown, not judged. The targets are judged on counts a loaded
# machine does not move: the console program runs each target's macro once
# under callgrind (its whole process), and the page faults of the step
# macro and the peak memory are read from the benchmark; the exit status
# is 1 when one is missed. Extra arguments go to both benchmark programs,
# for example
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
"$root/build-bench/bin/pbsn_step_bench" --database="$work/pbsn" --section-database="$work/pbsnbi" \
  --valgrind="$(command -v valgrind)" "$@" || status=1
"$root/build-bench/bin/crfenb_step_bench" "$@" || status=1
exit $status
