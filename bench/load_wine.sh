#!/usr/bin/env bash
# Load under Wine: 30,000 cached files over 1,000 hosts (34,000 entries with cookies and history)
# and a 1,000-site black list. Seeds the cache once into build/bench-load (about 16 minutes; kept
# between runs), then times `brisora-cli sites`, `preview` and `clean` with their peak memory, and
# the analysis beside the platform's floor (one walk plus one look-up per entry). Not part of CI.
#   bench/load_wine.sh seed      only seed the cache (start it early, in the background)
#   bench/load_wine.sh [run]     seed if needed, then measure (the clean runs on a copy)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

step=${1:-run}
build=build/windows-bench
work=$PWD/build/bench-load
brisora_ensure_packages
cmake --preset windows-bench >/dev/null
cmake --build "$build" -j2 --target cacheseed
bin=$(cd "$build/bin" && pwd)

brisora_wine_env
seeded=$work/seeded
mkdir -p "$work"
if [ ! -f "$seeded/seeded-34000" ]; then
  rm -rf "$seeded"
  brisora_make_prefix "$seeded"
  awk -f bench/load_fixture.awk >"$seeded/drive_c/load-fixture.txt"
  brisora_log "seeding 34,000 entries into $seeded (once; about 16 minutes)"
  start=$(date +%s)
  WINEPREFIX=$seeded wine "$bin/cacheseed.exe" 'C:\load-fixture.txt' >"$work/seed.log" 2>"$work/seed.err" </dev/null
  WINEPREFIX=$seeded wineserver -w
  brisora_log "seeded in $(($(date +%s) - start)) s"
  touch "$seeded/seeded-34000"
fi
[ "$step" = seed ] && exit 0
