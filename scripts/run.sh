#!/usr/bin/env bash
# Installs what is missing, builds, loads the bundled example database and
# starts the console program in the folder the script was called from (the
# run log and its counter file are written there; a macro named as the
# first argument is found there).
set -euo pipefail
caller_folder="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"

# The example databases: the Pb-Sn load file loaded into build/pbsn and the
# Pb-Sn-Bi test system into build/pbsnbi (again whenever the load file is
# newer), listed in the database list of the prefix folder below so that the
# program starts with them available (as PBSN and PBSNBI).
load_example() {
  local name="$1" title="$2" example="$root/data/examples/$1.loa"
  if [ ! -f "$root/build/$name.inxx" ] || [ ! -f "$root/build/$name.dbsx" ] || [ "$example" -nt "$root/build/$name.inxx" ]; then
    rm -f "$root/build/$name.inxx" "$root/build/$name.dbsx" "$root/build/$name.alsx"
    if ! (cd "$root/build" && "$root/build/bin/kv_load_database" "$example" "$name" "$title" >/dev/null); then
      rm -f "$root/build/$name.inxx" "$root/build/$name.dbsx" "$root/build/$name.alsx"
      echo "run.sh: the example database $name could not be loaded (see build/kvload.err)" >&2
      exit 1
    fi
  fi
}
load_example pbsn "Pb-Sn example"
load_example pbsnbi "Pb-Sn-Bi test system"
# The program runs on a prefix folder of its own (the menu, message, help
# and sign-on files beside the programs, and a database list naming the
# example), so the folder of the programs keeps no database list that other
# runs of the programs, the tests among them, would read.
prefix="$root/build/example/"
mkdir -p "$prefix"
cp -f "$root"/build/bin/kvbanner.txt "$root"/build/bin/kvsignon.txt "$root"/build/bin/menu[0-9]* "$root"/build/bin/*.hlp "$prefix"
printf '%s\n' "KV-../pbsn" "KV-../pbsnbi" > "$prefix/kvconfig.txt"
rm -f "$root/build/bin/kvconfig.txt"

cd "$caller_folder"
KALVOR_PREFIX="$prefix" exec "$root/build/bin/kalvor_cmd" "$@"
