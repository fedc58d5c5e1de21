#!/usr/bin/env bash
# Renders the program's icon (resources/zeitkontor.svg) into the PNG sizes that the
# desktop's hicolor icon theme looks for: packaging/icons/<size>x<size>/zeitkontor.png.
# Run it after changing the drawing and commit the PNGs; needs rsvg-convert (librsvg2-bin).
#   packaging/render-icons.sh           write the PNGs
#   packaging/render-icons.sh --check   render into a scratch folder and fail when a
#                                       committed PNG no longer matches the drawing
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=(16 22 24 32 48 64 128 256)
svg=resources/zeitkontor.svg
out=packaging/icons
check=false
if [ "${1:-}" = "--check" ]; then check=true; out=$(mktemp -d); trap 'rm -rf "$out"' EXIT; fi
for n in "${sizes[@]}"; do
  mkdir -p "$out/${n}x${n}"
  rsvg-convert -w "$n" -h "$n" "$svg" -o "$out/${n}x${n}/zeitkontor.png"
done
$check || exit 0
# Another librsvg may smooth the edges a little differently: compare the pixels, allowing
# a small difference in colour, and fail only when more than a few of them differ.
status=0
for n in "${sizes[@]}"; do
  committed=packaging/icons/${n}x${n}/zeitkontor.png
  if [ ! -f "$committed" ]; then echo "missing: $committed"; status=1; continue; fi
  differing=$(compare -metric AE -fuzz 10% "$committed" "$out/${n}x${n}/zeitkontor.png" null: 2>&1 || true)
  if ! [[ "$differing" =~ ^[0-9]+$ ]] || [ "$differing" -gt $((n * n / 100)) ]; then
    echo "$committed does not match $svg (differing pixels: $differing); run packaging/render-icons.sh"
    status=1
  fi
done
exit $status
