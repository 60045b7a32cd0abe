#!/usr/bin/env bash
# Runs a Pb-Sn example of the shared library in a fresh folder: run without
# its two arguments it must print its usage line and exit with status 2; then
# the Pb-Sn example is loaded into a database "pbsn" there, the example runs
# on it into out.txt, and the test passes when CHECK (a command run in that
# folder) accepts out.txt.
# usage: run_example.sh BIN_FOLDER LIBRARY LOAD_FILE SCRIPT CHECK...
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1  # the examples import their helper from the source folder
bin="$1"; lib="$2"; example="$3"; script="$4"; shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
python3 "$script" > usage.txt 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "no arguments: exit status $status"; cat usage.txt; exit 1; }
grep -q "^usage: python3 $(basename "$script") LIBRARY DATABASE_BASE_PATH\$" usage.txt || { cat usage.txt; exit 1; }
! grep -q Traceback usage.txt || { cat usage.txt; exit 1; }
"$bin/kv_load_database" "$example" pbsn "Pb-Sn example" >/dev/null
python3 "$script" "$lib" "$work/pbsn" > out.txt
cat out.txt
"$@"
