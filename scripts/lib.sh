# Shared by scripts/run, scripts/test and scripts/wine-exec: packages, Wine prefixes, display.
# shellcheck shell=bash

BRISORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build and the tests need, each with a file that proves it is installed.
BRISORA_PACKAGES=(
  "cmake:/usr/bin/cmake"
  "ninja-build:/usr/bin/ninja"
  "g++:/usr/bin/g++"
  "googletest:/usr/src/googletest/CMakeLists.txt"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "libgmock-dev:/usr/include/gmock/gmock.h"
  "libbenchmark-dev:/usr/include/benchmark/benchmark.h"
  "g++-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-g++-posix"
  "binutils-mingw-w64-x86-64:/usr/bin/x86_64-w64-mingw32-windres"
  "wine64:/usr/lib/wine/wine64"
  "wine:/usr/bin/wine"
  "xvfb:/usr/bin/Xvfb"
  "xauth:/usr/bin/xauth"
  "fonts-wine:/usr/share/wine/fonts/wingding.ttf"
  "wixl:/usr/bin/wixl"
)

brisora_log() { printf '[brisora] %s\n' "$*" >&2; }

brisora_ensure_packages() {
  local missing=() entry
  for entry in "${BRISORA_PACKAGES[@]}"; do
    [ -e "${entry#*:}" ] || missing+=("${entry%%:*}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  brisora_log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  # With recommends: Wine's fonts and X extensions shape how the dialogs measure and draw.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Quiet Wine, no Mono/Gecko install prompts, 64-bit prefixes.
brisora_wine_env() {
  export WINEDEBUG=-all
  export WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# brisora_make_prefix DIR: a fresh prefix with the crash dialog off (else a crash hangs the test).
brisora_make_prefix() {
  local dir=$1 log
  brisora_wine_env
  mkdir -p "$(dirname "$dir")"
  log="$(dirname "$dir")/$(basename "$dir").log"
  WINEPREFIX=$dir wine wineboot -i >"$log" 2>&1 </dev/null
  WINEPREFIX=$dir wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$log" 2>&1 </dev/null
  WINEPREFIX=$dir wineserver -w
  [ -f "$dir/system.reg" ] || { brisora_log "could not create Wine prefix $dir (see $log)"; return 1; }
  # Debian's Wine does not look in its own font folder: without Marlett the title bars' buttons
  # show letters instead of their symbols.
  [ -f /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$dir/drive_c/windows/Fonts/"
  return 0
}

# brisora_ensure_template BUILD: the build tree's template prefix, created once.
brisora_ensure_template() {
  local wine_dir=$1/wine
  mkdir -p "$wine_dir/prefixes"
  (
    flock 9
    if [ ! -f "$wine_dir/template/system.reg" ]; then
      rm -rf "$wine_dir/template"
      brisora_make_prefix "$wine_dir/template" >&2 || exit 1
    fi
  ) 9>"$wine_dir/.lock"
}

# brisora_group_prefix BUILD GROUP: prints the prefix of a test group, copying it from the
# template when missing. Copies are taken while no wineserver runs on the template.
brisora_group_prefix() {
  local build=$1 group=$2
  local prefix=$build/wine/prefixes/$group
  brisora_ensure_template "$build" || return 1
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      rm -rf "$prefix"
      cp -a "$build/wine/template" "$prefix"
    fi
  ) 9>"$build/wine/.lock" || return 1
  printf '%s\n' "$prefix"
}

# brisora_start_display: a private Xvfb for this script's lifetime (kept if DISPLAY is set).
brisora_start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  BRISORA_XVFB_PID=$!
  local display
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
  brisora_log "Xvfb on $DISPLAY"
}

brisora_stop_display() {
  [ -n "${BRISORA_XVFB_PID:-}" ] && kill "$BRISORA_XVFB_PID" 2>/dev/null
  return 0
}
