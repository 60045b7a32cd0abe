#!/usr/bin/env bash
# Loads the Pb-Sn example into a database of a fresh folder and runs the
# Python example on it; the test passes when it prints two phases, their
# amounts adding up to one mole, and nothing else, and when the example run
# without its two arguments prints its usage line and exits with status 2.
set -euo pipefail
bin="$1"; lib="$2"; example="$3"; script="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
python3 "$script" > usage.txt 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "no arguments: exit status $status"; cat usage.txt; exit 1; }
grep -q '^usage: python3 pbsn_equilibrium.py LIBRARY DATABASE_BASE_PATH$' usage.txt || { cat usage.txt; exit 1; }
! grep -q Traceback usage.txt || { cat usage.txt; exit 1; }
"$bin/kv_load_database" "$example" pbsn "Pb-Sn example" >/dev/null
python3 "$script" "$lib" "$work/pbsn" > out.txt
cat out.txt
python3 - out.txt <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")[:-1]
amounts = {l.split()[0]: float(l.split()[1]) for l in lines}
assert set(amounts) == {"LIQUID", "FCC_A1"}, lines
assert abs(sum(amounts.values()) - 1.0) < 1e-6, amounts
PY
