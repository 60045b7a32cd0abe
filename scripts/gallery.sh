#!/usr/bin/env bash
# Renders the gallery of docs/gallery/ from the bundled examples: each example
# that docs/gallery/pages.txt names runs through scripts/run.sh in a fresh
# folder /tmp/kalvor_gallery/<name>/, in the test build that keeps a record of
# its drawing (kalvor_cmd_plot_record) with its clock fixed, so that a page
# names the same folder and carries the same date and time on every run and a
# picture changes only when its drawing does. The page named there is kept as
# docs/gallery/<name>.eps and drawn by Ghostscript into docs/gallery/<name>.png
# (cropped to its bounding box, under 100 KB); a PostScript page, an A4 sheet
# in landscape, is turned upright. The test of the README checks that each
# kept page is the one its example draws now; run this script again whenever
# a drawing changes. KV_SKIP_BUILD=1 uses the build made already.
set -euo pipefail
# The pages of the default settings (the warm step on).
unset KALVOR_WARM_STEP
root="$(cd "$(dirname "$0")/.." && pwd)"
gallery="$root/docs/gallery"
if [ "${KV_SKIP_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/build.sh" all kalvor_cmd_plot_record
fi
# The run folder: one name for every run; a second gallery run waits for the
# first. A path that is no folder of this user's is never used.
runs=/tmp/kalvor_gallery
while :; do
  if ! mkdir -m 700 "$runs" 2>/dev/null && { [ -L "$runs" ] || [ ! -d "$runs" ] || [ ! -O "$runs" ]; }; then
    echo "gallery.sh: $runs is in the way (not a folder of this user's)" >&2
    exit 1
  fi
  exec 9<"$runs"
  flock 9
  # The folder that the lock holds is still the one of that name.
  [ "$runs" -ef /dev/fd/9 ] && [ ! -L "$runs" ] && break
  exec 9<&-
done
chmod 700 "$runs"
find "$runs" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
trap 'rm -rf "$runs"' EXIT
# The date and time every page of the gallery carries.
export KALVOR_PLOT_RECORD_CLOCK=20270101120000
max_bytes=100000

# The plot files of FOLDER that hold a page, in the order they were made
# (plot<date><time>.out, a later one of the same second "_2", "_3", ...).
pages_of() {
  for f in "$1"/plot*.out; do
    [ -f "$f" ] && head -c 4 "$f" | grep -q '%!PS' && echo "$f"
  done | sed -e 's/^\(.*plot\([0-9]*\)\.out\)$/\2 1 \1/' -e 's/^\(.*plot\([0-9]*\)_\([0-9]*\)\.out\)$/\2 \3 \1/' |
    sort -k1,1 -k2,2n | cut -d' ' -f3-
}

# Draws the page FILE into the picture PNG at R dpi, cropped to its bounding
# box. An EPS page stands upright in its box; a PostScript page is an A4
# sheet in landscape, its drawing turned a quarter turn on the sheet: it is
# turned back onto a page the size of its box (%%BoundingBox, in the
# sheet's upright coordinates).
render() {
  local file="$1" png="$2" r="$3"
  if head -n 1 "$file" | grep -q 'EPSF'; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r"$r" -sOutputFile="$png" "$file"
    return
  fi
  local box llx lly urx ury
  box="$(sed -n 's/^%%BoundingBox: *\([0-9]* [0-9]* [0-9]* [0-9]*\) *$/\1/p' "$file" | head -n 1)"
  read -r llx lly urx ury <<< "$box"
  if [ -z "$ury" ] || ! grep -q '^%%Orientation: Landscape' "$file"; then
    echo "gallery.sh: $file is no landscape PostScript page with a bounding box" >&2
    exit 1
  fi
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r"$r" -sOutputFile="$png" \
    -dDEVICEWIDTHPOINTS=$((ury - lly)) -dDEVICEHEIGHTPOINTS=$((urx - llx)) -dFIXEDMEDIA \
    -c "<</Install {$((-lly)) $urx translate -90 rotate}>> setpagedevice" -f "$file"
}

while read -r name page; do
  case "$name" in ''|'#'*) continue ;; esac
  if ! KALVOR_RUNS="$runs" KALVOR_RUN_PROGRAM=kalvor_cmd_plot_record KV_SKIP_BUILD=1 bash "$root/scripts/run.sh" "$root/data/examples/$name.mac" \
      > "$runs/$name.txt" 2>&1 < /dev/null; then
    cat "$runs/$name.txt"
    echo "gallery.sh: $name.mac failed" >&2
    exit 1
  fi
  file="$(pages_of "$runs/$name" | sed -n "${page}p")"
  if [ -z "$file" ]; then
    echo "gallery.sh: $name.mac drew no page $page" >&2
    exit 1
  fi
  cp "$file" "$gallery/$name.eps"
  # The largest resolution, from 72 dpi down, whose picture stays small.
  for r in 72 64 56 48 40; do
    render "$gallery/$name.eps" "$gallery/$name.png" "$r"
    [ "$(stat -c %s "$gallery/$name.png")" -lt "$max_bytes" ] && break
  done
  if [ "$(stat -c %s "$gallery/$name.png")" -ge "$max_bytes" ]; then
    echo "gallery.sh: $name.png is $max_bytes bytes or more even at 40 dpi" >&2
    exit 1
  fi
  echo "gallery.sh: docs/gallery/$name.png (page $page of $name.mac, ${r} dpi)"
done < "$gallery/pages.txt"
