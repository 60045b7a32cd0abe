#!/usr/bin/env bash
# Builds the programs with the undefined-behaviour sanitizer into
# build-ubsan/ (every finding stops the program with "runtime error") and
# runs the inputs that once overflowed before their range checks: numbers
# typed to the calculation, tables and assessment modules, system data files
# whose counts overflow, and damaged stored files (a metafile line HRDLIN
# 3e9, a contour file whose start temperature is 1e300, a set-up macro line
# MODIFY INDEX 3.4E39 TYPE OPT). Each must be refused with its message; the
# program must end normally, or with exit status 1 where a refused file (or
# the macro's failed line) says so. A sanitized build takes long, so this is
# no part of scripts/test.sh; run it by hand:
#   bash scripts/ubsan_check.sh            the inputs
#   bash scripts/ubsan_check.sh REGEX      the inputs, then the tests REGEX
#                                          of the sanitized build (ctest -R)
# KV_JOBS sets the number of parallel jobs (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-ubsan"
flags="-fsanitize=undefined,float-cast-overflow -fno-sanitize-recover=all"
jobs="${KV_JOBS:-$(nproc)}"
bash "$root/scripts/install_deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target all kv_tests >/dev/null
else
  cmake --build "$build" -j "$jobs" --target kalvor_cmd kv_prefix_files >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fixture="$root/tests/minimiser/data/pbsnbi.mpi"
cp "$fixture" pbsnbi.mpi
# A header whose component and extra-equality counts overflow their sum.
sed -e 's/^   3 COMPONENTS$/2147483647 COMPONENTS/' -e 's/^   0 EXTRA CONSTRAINTS$/   5 EXTRA CONSTRAINTS/' \
  "$fixture" > counts.mpi
# A Redlich-Kister unary range of 1371385101 coefficients (2 n - 6 overflows).
awk 'done == 0 && previous == "   298.150" { print " 1371385101"; done = 1; previous = ""; next }
     { print; previous = $0 }' "$fixture" > terms.mpi

# A metafile whose line sets a line style of 3e9, and the bundled contour
# file with its start temperature 1e300.
printf ' PSPACE 0.1 1.2 0.1 0.9\n MAP 0 1 0 1\n HRDLIN 3e9\n POSITN 0 0\n JOIN 1 1\n' > damaged.kvm
cp "$root/tests/minimiser/data/pbsn.mpi" pbsn.mpi
sed '9s/.*/ 1e300 580.0 20.0/' "$root/tests/mapping/data/pbsn_contours.con" > pbsn.con

failures=0
# run NAME EXPECTED LINES...: the macro of LINES, its output must hold
# EXPECTED and the program end with exit status $want (0 unless set).
want=0
run() {
  local name="$1" expected="$2"
  shift 2
  printf '%s\n' "$@" Exit > "$name.mac"
  local status=0
  KALVOR_PREFIX="$build/bin/" "$build/bin/kalvor_cmd" "$name.mac" > "$name.out" 2>&1 || status=$?
  if grep -q "runtime error" "$name.out" || [ "$status" -ne "$want" ] || ! grep -qF "$expected" "$name.out"; then
    echo "FAILED: $name (exit status $status)"
    grep -E "runtime error|$expected" "$name.out" || tail -5 "$name.out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
vuvuzodedi() {
  local name="$1" expected="$2" command="$3"
  run "$name" "$expected" Vuvuzodedi "Define Data 'pbsnbi.mpi' !" \
    "Set Temperature 400 Pressure 1e5 N(1) 0.6 N(2) 0.3 N(3) 0.1 !" "$command" \
    "Compute Stages_Required Stage_1_And_2 Print_Level Quiet !" Return
}
vuvuzodedi marked "SUBSTANCE NUMBER NOT VALID" "Classify Marked -2147483649 !"
vuvuzodedi miscibility "THE MISCIBILITY COUNT MUST BE 1, 2, 3, 11 OR 12" "Classify Miscibility(2) 3e9 !"
vuvuzodedi message_level "NOT A VALID ANSWER HERE" "Compute Message_Level 1e300 !"
vuvuzodedi reference_high "THIS REFERENCE STATE IS NOT ALLOWED" "Classify Reference(1) 1e10 !"
vuvuzodedi reference_low "THIS REFERENCE STATE IS NOT ALLOWED" "Classify Reference(1) -2147483648 !"
run balance_species "THE NUMBER IS NOT THAT OF A SUBSTANCE OF THE EQUATION" Tables "balance species 1e10 !" return
run header_counts "THE SYSTEM DATA FILE IS REFUSED" Vuvuzodedi "Define Data 'counts.mpi' !" Return
run unary_terms "THE SYSTEM DATA FILE IS REFUSED" Vuvuzodedi "Define Data 'terms.mpi' !" Return
run modify_index "THE INDEX IS NOT VALID" Assessment "Define Data 'pbsn.mpi' !" "Modify Index 3e9 !" Return
# A refused file ends the run with exit status 1; so does the end of input
# after the set-up macro's refused line (its further keywords fail in turn).
want=1
run metafile_style "damaged.kvm is refused at record 3" Utilities "Plot_Files Input_File 'damaged.kvm' !" Return
run contour_start "pbsn.con is refused at record 9" "[MODE=B" Applications "Define Data 'pbsn.mpi' !" \
  "Set User_Var(APPLICATION_CODE) 19 !" "Compute Print_Level Quiet !" Return
run setup_macro "THE INDEX IS NOT VALID" Assessment "DEFINE DATA 'pbsn.mpi' !" "MODIFY INDEX 3.4E39 TYPE OPT !" Return
want=0

if [ $# -gt 0 ]; then
  ctest --test-dir "$build" -j "$jobs" -R "$1" --output-on-failure || failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "ubsan_check: $failures failed"
  exit 1
fi
echo "ubsan_check: every input refused, no finding"
