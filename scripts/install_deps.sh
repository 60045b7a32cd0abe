#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are
# missing (Ghostscript renders the PostScript plot files in the tests and the
# gallery; Python runs the library's examples of the README; Google
# Benchmark builds the speed checks under bench/; FLTK is the window library
# of the windowed programs, whose smoke test runs on an X server of its own
# started by xvfb-run; xdotool sends the X test events of the test that
# drives pavon with the mouse and the keyboard; openbox is the window
# manager under which those tests run a second time, and xprop of x11-utils
# tells when it has started; libffi lets the library's export test call
# each export by the argument kinds it reads in the header; valgrind's
# callgrind counts the instructions scripts/bench.sh judges its targets on).
set -euo pipefail
need=(cmake ninja-build g++ libgtest-dev libeigen3-dev ghostscript python3 libbenchmark-dev libfltk1.3-dev libffi-dev pkg-config xvfb xauth xdotool openbox x11-utils valgrind)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
