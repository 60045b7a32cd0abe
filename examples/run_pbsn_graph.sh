#!/usr/bin/env bash
# Loads the Pb-Sn example into a database of a fresh folder and runs the
# graph-file example on it; the test passes when it prints exactly the
# expected lines (the one-phase liquid at 700 K holds the whole mole), and
# when the example run without its two arguments exits with status 2.
set -euo pipefail
bin="$1"; lib="$2"; example="$3"; script="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
python3 "$script" > usage.txt 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "no arguments: exit status $status"; cat usage.txt; exit 1; }
grep -q '^usage: python3 pbsn_graph.py LIBRARY DATABASE_BASE_PATH$' usage.txt || { cat usage.txt; exit 1; }
"$bin/kv_load_database" "$example" pbsn "Pb-Sn example" >/dev/null
python3 "$script" "$lib" "$work/pbsn" > out.txt
cat out.txt
printf '%s\n' "graph file pbsn_step1.gph" "load status 0" "points 11 curves 1" "LIQUID at 700 K: 1.000000 mol" > want.txt
diff want.txt out.txt
