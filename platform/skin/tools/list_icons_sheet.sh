#!/usr/bin/env bash
# The contact sheet of the lists' pictures, docs/list-icons.png: each number
# at 48, 32, 24 and 16 pixels as built into BUILD_DIR/bin/Icons, on a light
# grey that lets their white signs show.
#   platform/skin/tools/list_icons_sheet.sh [BUILD_DIR] [OUT]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs/list-icons.png}"
IM=/usr/bin  # ImageMagick itself
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
n=1
while [ -f "$BUILD_DIR/bin/Icons/$n.ico" ]; do
  ico="$BUILD_DIR/bin/Icons/$n.ico"
  # The entries are stored 16, 24, 32, 48: shown largest first.
  "$IM/convert" -background '#E9ECF0' "$ico[3]" \( "$ico[2]" -gravity west -splice 8x0 \) \
    \( "$ico[1]" -gravity west -splice 8x0 \) \( "$ico[0]" -gravity west -splice 8x0 \) \
    -gravity south +append -alpha remove "$TMP/$(printf %02d "$n").png"
  n=$((n + 1))
done
"$IM/montage" -font DejaVu-Sans -pointsize 13 -label '%t' "$TMP"/*.png -tile 5x -geometry +10+8 \
  -background '#E9ECF0' "$OUT"
echo "[sheet] $OUT ($((n - 1)) icons)"
