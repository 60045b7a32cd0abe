#!/usr/bin/env bash
# Renders the gallery of docs/gallery/ from the bundled examples: each example
# that docs/gallery/pages.txt names runs through scripts/run.sh in a fresh
# folder /tmp/kalvor_NNNNNN/<name>/ (six digits: a path of the same length
# and the same drawn width on every machine, since every digit is as wide as
# another in the plot lettering), the page named there is kept as docs/gallery/<name>.eps and drawn
# by Ghostscript into docs/gallery/<name>.png (cropped to its bounding box,
# under 100 KB). The test of the README checks that each kept page is the one
# its example draws now; run this script again whenever a drawing changes.
# KV_SKIP_BUILD=1 uses the build made already.
set -euo pipefail
# The pages of the default settings (the warm step on).
unset KALVOR_WARM_STEP
root="$(cd "$(dirname "$0")/.." && pwd)"
gallery="$root/docs/gallery"
if [ "${KV_SKIP_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/build.sh"
fi
runs=""
while [ -z "$runs" ]; do
  candidate="/tmp/kalvor_$(printf '%06d' $(( (RANDOM * 32768 + RANDOM) % 1000000 )))"
  mkdir -m 700 "$candidate" 2>/dev/null && runs="$candidate"
done
trap 'rm -rf "$runs"' EXIT
max_bytes=100000

# The plot files of FOLDER that hold a page, in the order they were made
# (plot<date><time>.out, a later one of the same second "_2", "_3", ...).
pages_of() {
  for f in "$1"/plot*.out; do
    [ -f "$f" ] && head -c 4 "$f" | grep -q '%!PS' && echo "$f"
  done | sed -e 's/^\(.*plot\([0-9]*\)\.out\)$/\2 1 \1/' -e 's/^\(.*plot\([0-9]*\)_\([0-9]*\)\.out\)$/\2 \3 \1/' |
    sort -k1,1 -k2,2n | cut -d' ' -f3-
}

while read -r name page; do
  case "$name" in ''|'#'*) continue ;; esac
  if ! KALVOR_RUNS="$runs" KV_SKIP_BUILD=1 bash "$root/scripts/run.sh" "$root/data/examples/$name.mac" \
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
    gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r"$r" \
      -sOutputFile="$gallery/$name.png" "$gallery/$name.eps"
    [ "$(stat -c %s "$gallery/$name.png")" -lt "$max_bytes" ] && break
  done
  if [ "$(stat -c %s "$gallery/$name.png")" -ge "$max_bytes" ]; then
    echo "gallery.sh: $name.png is $max_bytes bytes or more even at 40 dpi" >&2
    exit 1
  fi
  echo "gallery.sh: docs/gallery/$name.png (page $page of $name.mac, ${r} dpi)"
done < "$gallery/pages.txt"
