#!/usr/bin/env bash
# Builds the shared library and its tests with the address and
# undefined-behaviour sanitizers into build-asan/ (every finding stops the
# program) and runs the library's tests there, each in a process of its own
# as ctest runs them: among them the test that calls every export of the
# header with bad arguments. A sanitized build takes long, so this is no
# part of scripts/test.sh; run it by hand:
#   bash scripts/sanitize_exports.sh          the library's tests
#   bash scripts/sanitize_exports.sh REGEX    the sanitized library tests REGEX (ctest -R)
# KV_JOBS sets the number of parallel jobs (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
jobs="${KV_JOBS:-$(nproc)}"
bash "$root/scripts/install_deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$jobs" --target kalvor_vireon library_tests kv_prefix_files kv_load_database >/dev/null
# The process-wide tables of the library outlive a test: no leak report.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
regex="${1:-^Library}"
log="$build/sanitize_exports.log"
status=0
# The callers in Python and C load the library into a program without the
# sanitizers' runtime: they run in the plain build only.
ctest --test-dir "$build" -R "$regex" -E "LibraryCaller" -j "$jobs" --output-on-failure > "$log" 2>&1 || status=$?
if grep -q "runtime error\|ERROR: AddressSanitizer" "$log"; then
  grep -m5 "runtime error\|ERROR: AddressSanitizer" "$log"
  echo "sanitize_exports: findings (see $log)"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  tail -20 "$log"
  echo "sanitize_exports: a test failed (see $log)"
  exit 1
fi
tail -3 "$log"
echo "sanitize_exports: no finding"
