# Shared by scripts/run and the end-to-end tests (source it): a private Wine prefix inside the
# build folder and a private X server, each started and stopped by its own process id.

# wine_env_use BUILD_DIR: points Wine at BUILD_DIR/wineprefix, quietly, without Mono or Gecko.
wine_env_use() {
  export WINEPREFIX="$1/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_prefix_prepare: boots the prefix once (wineboot -i), links the CJK font; later calls
# return at once. Needs wine_env_use first. Programs started together (parallel tests) take
# turns: the first prepares, the others wait for it.
wine_prefix_prepare() {
  local stamp="$WINEPREFIX/.population-prefix-v2"
  [ -e "$stamp" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -e "$stamp" ] && exit 0
    _wine_prefix_build "$stamp"
  ) 9>"$WINEPREFIX.lock"
}

_wine_prefix_build() {
  local stamp="$1"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/"
  # The caption buttons' symbols come from Marlett, which this Wine build does not find alone.
  [ -e /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  # The UI fonts fall back to WenQuanYi Micro Hei for the characters they lack (Chinese texts).
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' font
  for font in "Tahoma" "MS Sans Serif" "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add "$key" /v "$font" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
  wineserver -w
  grep -q 'wqy-microhei' "$WINEPREFIX/system.reg" || { echo "wine_env: font link not written" >&2; return 1; }
  touch "$stamp"
}

# xvfb_start STATE_FILE: starts Xvfb on a free display (the server picks it: -displayfd) and
# writes XVFB_PID and DISPLAY into STATE_FILE, which it also sources.
xvfb_start() {
  local state="$1" fdfile
  fdfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" </dev/null >/dev/null 2>&1 &
  local pid=$!
  local tries=0
  while [ ! -s "$fdfile" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "wine_env: Xvfb did not start" >&2
      kill "$pid" 2>/dev/null
      rm -f "$fdfile"
      return 1
    fi
    sleep 0.1
  done
  printf 'XVFB_PID=%s\nexport DISPLAY=:%s\n' "$pid" "$(head -n1 "$fdfile" | tr -d '[:space:]')" >"$state"
  rm -f "$fdfile"
  # shellcheck disable=SC1090
  . "$state"
}

# xvfb_stop STATE_FILE: stops the Wine server of the prefix and the X server named in STATE_FILE.
xvfb_stop() {
  local state="$1"
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  [ -e "$state" ] || return 0
  local XVFB_PID=""
  # shellcheck disable=SC1090
  . "$state"
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID"
    local tries=0
    while kill -0 "$XVFB_PID" 2>/dev/null && [ "$tries" -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  fi
  rm -f "$state"
}
