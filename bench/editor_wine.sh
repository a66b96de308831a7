#!/usr/bin/env bash
# The editor under Wine with a 20,000-entry cache (one site with 2,000 cached files): the add-site
# dialog's opening read (three walks), the time from selecting that site to its lists filled,
# and one plain walk of the same cache beside them. Seeds the cache once into build/bench-editor
# (about 10 minutes; kept between runs). Not part of CI.
#   bench/editor_wine.sh seed      only seed the cache
#   bench/editor_wine.sh [run]     seed if needed, then measure (ROUNDS, default 5)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

step=${1:-run}
build=build/windows-bench
work=$PWD/build/bench-editor
brisora_ensure_packages
cmake --preset windows-bench >/dev/null
cmake --build "$build" -j2 --target cacheseed editor_wine_driver
bin=$(cd "$build/bin" && pwd)

brisora_wine_env
seeded=$work/seeded
mkdir -p "$work"
if [ ! -f "$seeded/seeded-20000" ]; then
  rm -rf "$seeded"
  brisora_make_prefix "$seeded"
  awk -f bench/editor_fixture.awk >"$seeded/drive_c/editor-fixture.txt"
  brisora_log "seeding 20,000 entries into $seeded (once)"
  start=$(date +%s)
  WINEPREFIX=$seeded wine "$bin/cacheseed.exe" 'C:\editor-fixture.txt' >"$work/seed.log" 2>"$work/seed.err" </dev/null
  WINEPREFIX=$seeded wineserver -w
  brisora_log "seeded in $(($(date +%s) - start)) s"
  touch "$seeded/seeded-20000"
fi
[ "$step" = seed ] && exit 0

export WINEPREFIX=$seeded
unset DISPLAY
brisora_start_display
wineserver -p
trap 'wineserver -k 2>/dev/null || true; brisora_stop_display' EXIT
echo "== editor: 20,000 entries, www.bigsite.test with 2,000 cached files"
wine "$bin/editor_wine_driver.exe" "${ROUNDS:-5}" >"$work/driver.out" 2>&1 </dev/null
tr -d '\r' <"$work/driver.out"
