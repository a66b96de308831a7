#!/usr/bin/env bash
# brisora.exe under Wine beside a minimal tray program (one window, one tray icon): start time
# in paired rounds, CPU time over an idle span with detection off and with a 5 s period, and the
# working set of both, all from outside through bench/program_start_driver.cpp. In its own
# prefix, with a warm wineserver (-p) and Wine's desktop already up, as on a session's log-on.
#   bench/program_wine.sh [ROUNDS] [IDLE_SECONDS]   (default 20 rounds, 60 s)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

rounds=${1:-20}
idle=${2:-60}
build=build/windows-bench
brisora_ensure_packages
cmake --preset windows-bench >/dev/null
cmake --build "$build" -j2 --target brisora minimal_window program_start_driver >/dev/null
bin=$(cd "$build/bin" && pwd)

brisora_wine_env
prefix=$(cd "$build" && pwd)/wine/program-bench
[ -f "$prefix/system.reg" ] || brisora_make_prefix "$prefix"
export WINEPREFIX=$prefix
# Each program from its own folder, as installed (brisora.exe keeps its black list beside it).
mkdir -p "$prefix/drive_c/bench-program" "$prefix/drive_c/bench-minimal"
cp "$bin/brisora.exe" "$prefix/drive_c/bench-program/"
cp "$bin/minimal_window.exe" "$prefix/drive_c/bench-minimal/"
program='C:\bench-program\brisora.exe'
minimal='C:\bench-minimal\minimal_window.exe'
driver=$bin/program_start_driver.exe

brisora_start_display
wineserver -p
trap 'wineserver -k 2>/dev/null || true; brisora_stop_display' EXIT

# run NAME ARGS...: the driver's output through a file (Wine's helpers keep pipes open).
run() {
  local name=$1
  shift
  wine "$driver" "$@" >"$prefix/$name.txt" 2>&1 </dev/null
  tr -d '\r' <"$prefix/$name.txt"
}

echo "== start ($rounds paired rounds)"
run start start "$rounds" "$program" "$minimal"
echo "== idle ($idle s)"
run idle-off idle "$idle" 0 5 "$program" "$minimal"
run idle-on idle "$idle" 1 5 "$program"
