#!/usr/bin/env bash
# Installs what is missing, builds, loads the bundled example databases and
# starts the console program.
#   run.sh              the main menu, in the folder the script is called from
#                       (the run log and its counter file are written there)
#   run.sh MACRO        the macro, in build/runs/<macro name>/: a fresh copy of
#                       the files of the macro's folder, made for each run, so
#                       the macro finds its data files beside it and the files
#                       it writes are its own; the exit status is the program's
# It builds every program, library and tool, not the tests (scripts/test.sh
# builds those). KALVOR_RUNS names another folder for the run folders
# (scripts/gallery.sh); KV_SKIP_BUILD=1 uses the build made already (the
# README's test does); KV_JOBS and KV_CONFIGURE_ONLY=1 are scripts/build.sh's;
# KALVOR_RUN_PROGRAM=kalvor_cmd_plot_record runs the macro in the test build
# that keeps a record of its drawing and can be given a fixed clock (the
# gallery's).
set -euo pipefail
caller_folder="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${KV_SKIP_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/build.sh"
  if [ "${KV_CONFIGURE_ONLY:-0}" = 1 ]; then
    exit 0
  fi
fi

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
# examples), so the folder of the programs keeps no
# database list that other runs of the programs, the tests among them, would
# read.
prefix="$root/build/example/"
mkdir -p "$prefix"
cp -f "$root"/build/bin/kvbanner.txt "$root"/build/bin/kvsignon.txt "$root"/build/bin/menu[0-9]* "$root"/build/bin/*.hlp "$prefix"
printf '%s\n' "KV-../pbsn" "KV-../pbsnbi" > "$prefix/kvconfig.txt"
rm -f "$root/build/bin/kvconfig.txt"

cd "$caller_folder"
if [ $# -eq 0 ]; then
  KALVOR_PREFIX="$prefix" exec "$root/build/bin/kalvor_cmd"
fi

macro="$1"
program="${KALVOR_RUN_PROGRAM:-kalvor_cmd}"
case "$program" in
  kalvor_cmd|kalvor_cmd_plot_record) ;;
  *) echo "run.sh: KALVOR_RUN_PROGRAM names no console program: $program" >&2; exit 1 ;;
esac
if [ ! -f "$macro" ]; then
  echo "run.sh: no macro file $macro" >&2
  exit 1
fi
macro_folder="$(cd "$(dirname "$macro")" && pwd)"
name="$(basename "$macro")"
runs="${KALVOR_RUNS:-$root/build/runs}"
folder="$runs/${name%.*}"
# The copy is made beside the old run's folder and then takes its place, so
# a macro that lies in that folder itself is copied before the folder goes.
mkdir -p "$runs"
fresh="$(mktemp -d "$runs/.fresh.XXXXXX")"
find "$macro_folder" -maxdepth 1 -type f -exec cp -p {} "$fresh/" \;
rm -rf "$folder"
mv "$fresh" "$folder"
chmod 755 "$folder"
echo "run.sh: $name runs in ${folder#"$caller_folder"/}/"
cd "$folder"
status=0
KALVOR_PREFIX="$prefix" "$root/build/bin/$program" "$name" || status=$?
echo "run.sh: $name ended with status $status; its files are in ${folder#"$caller_folder"/}/"
exit "$status"
