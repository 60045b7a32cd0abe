#!/usr/bin/env bash
# Loads the Pb-Sn example into a database of a fresh folder and runs the C
# caller of the shared library on it.
set -euo pipefail
bin="$1"; lib="$2"; example="$3"; caller="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/kv_load_database" "$example" pbsn "Pb-Sn example" >/dev/null
"$caller" "$lib" "$work/pbsn"
