#!/usr/bin/env bash
# The browser watcher's cost per tick under Wine: one process listing by each method and one
# whole tick, in a fresh prefix and with 100 extra idle processes, with a warm wineserver (-p)
# so that process start-up is not measured.
#   bench/process_list_wine.sh [BUILD_DIR] [ROUNDS]   (default build/windows-bench, 200)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

build=${1:-build/windows-bench}
rounds=${2:-200}
brisora_ensure_packages
cmake --preset windows-bench -B "$build" >/dev/null
cmake --build "$build" --target process_list_wine_driver
bin=$(cd "$build/bin" && pwd)

brisora_wine_env
prefix=$(cd "$build" && pwd)/wine/process-list-bench
[ -f "$prefix/system.reg" ] || brisora_make_prefix "$prefix"
export WINEPREFIX=$prefix
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

out=$prefix/bench.txt
for extra in 0 100; do
  wine "$bin/process_list_wine_driver.exe" "$rounds" "$extra" >"$out" 2>&1 </dev/null
  tr -d '\r' <"$out"
done
