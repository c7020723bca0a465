#!/bin/bash
# CTest fixture of the end-to-end cases:
#   wine_fixture.sh up|down BUILD_DIR STATE_DIR
# up: starts a private Xvfb and prepares the Wine prefix BUILD_DIR/wineprefix; down: stops both.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../scripts/lib/wine_env.sh
. "$here/../../scripts/lib/wine_env.sh"

action="$1" build="$2" state="$3"
wine_env_use "$build"
mkdir -p "$state"
case "$action" in
  up)
    xvfb_stop "$state/xvfb.env"  # a run that was cut short may have left one behind
    xvfb_start "$state/xvfb.env"
    wine_prefix_prepare
    # One Wine server for all cases, instead of one started and stopped for each program.
    wineserver -p </dev/null >/dev/null 2>&1
    echo "Xvfb on $DISPLAY (pid $XVFB_PID), Wine prefix $WINEPREFIX"
    ;;
  down)
    xvfb_stop "$state/xvfb.env"
    ;;
  *)
    echo "usage: wine_fixture.sh up|down BUILD_DIR STATE_DIR" >&2
    exit 2
    ;;
esac
