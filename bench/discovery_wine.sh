#!/usr/bin/env bash
# Discovery under Wine: seeds a real URL cache with 5,000 entries over 200 sites (once), then
# times Build for all 200 sites in one TMyIECacheList against 3 plain walks of the same cache,
# with a warm wineserver (-p) so that process start-up is not measured.
#   bench/discovery_wine.sh [BUILD_DIR]   (default build/windows-bench, preset windows-bench)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

build=${1:-build/windows-bench}
brisora_ensure_packages
cmake --preset windows-bench -B "$build" >/dev/null
cmake --build "$build" --target discovery_wine_driver cacheseed
bin=$(cd "$build/bin" && pwd)

brisora_wine_env
prefix=$(cd "$build" && pwd)/wine/discovery-bench
[ -f "$prefix/system.reg" ] || brisora_make_prefix "$prefix"
export WINEPREFIX=$prefix
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

if [ ! -f "$prefix/seeded-5000" ]; then
  # Per site: 20 content files of mixed kinds, 1 cookie, 4 history entries = 25 entries.
  fixture=$prefix/drive_c/bench-fixture.txt
  : >"$fixture"
  for s in $(seq -w 1 200); do
    host="www.site$s.test"
    for f in $(seq 1 20); do
      case $((f % 4)) in
        0) name="page$f.htm" ;; 1) name="img$f.gif" ;; 2) name="style$f.css" ;; 3) name="data$f" ;;
      esac
      echo "content http://$host/d$f/$name $name 64"
    done
    echo "cookie http://$host/ id=$s"
    for h in 1 2 3 4; do echo "history http://$host/visit$h"; done
  done >>"$fixture"
  brisora_log "seeding 5,000 entries (once per bench prefix)"
  wine "$bin/cacheseed.exe" 'C:\bench-fixture.txt' >"$prefix/seed.log" 2>&1 </dev/null
  touch "$prefix/seeded-5000"
fi

out=$prefix/bench.txt
wine "$bin/discovery_wine_driver.exe" 1 >"$out" 2>&1 </dev/null  # warm-up
wine "$bin/discovery_wine_driver.exe" 5 >"$out" 2>&1 </dev/null
tr -d '\r' <"$out"
