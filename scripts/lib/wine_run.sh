#!/bin/bash
# CTest's emulator for the windows build: runs a Windows program under Wine in the prefix that
# the end-to-end tests use (build/wineprefix), preparing the prefix first when needed.
#   wine_run.sh PROGRAM [ARGUMENT...]
#   wine_run.sh --server-up     start one Wine server that every test program then shares
#   wine_run.sh --server-down   stop it, if --server-up started it
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=wine_env.sh
. "$here/wine_env.sh"
wine_env_use "$(cd "$here/../.." && pwd)/build"

case "${1:-}" in
  --server-up)
    wine_prefix_prepare
    # Refused when a server of this prefix runs already (the end-to-end fixture's): then that one
    # is shared, and left to its owner to stop.
    rm -f "$WINEPREFIX.server-ours"
    if wineserver -p </dev/null >/dev/null 2>&1; then touch "$WINEPREFIX.server-ours"; fi
    # Wine's own services start with the first program and live as long as the server. Started
    # here, they hold no test's output open (CTest would wait for that test until its time-out).
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
  --server-down)
    if [ -e "$WINEPREFIX.server-ours" ]; then
      rm -f "$WINEPREFIX.server-ours"
      wineserver -k 2>/dev/null || true
    fi
    ;;
  "")
    echo "usage: wine_run.sh PROGRAM [ARGUMENT...] | --server-up | --server-down" >&2
    exit 2
    ;;
  *)
    wine_prefix_prepare
    exec wine "$@"
    ;;
esac
