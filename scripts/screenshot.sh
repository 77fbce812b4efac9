#!/usr/bin/env bash
# Saves the X screen named by $DISPLAY as a PNG:  scripts/screenshot.sh out.png
set -euo pipefail
: "${DISPLAY:?no DISPLAY}"
import -display "$DISPLAY" -window root "${1:-screenshot.png}"
