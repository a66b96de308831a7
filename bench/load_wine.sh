#!/usr/bin/env bash
# Load under Wine: 30,000 cached files over 1,000 hosts (34,000 entries with cookies and history)
# and a 1,000-site black list. Seeds the cache once into build/bench-load (about 16 minutes; kept
# between runs), then times `brisora-cli sites`, `preview` and `clean` with their peak memory, and
# the analysis beside the platform's floor (one walk plus one look-up per entry). Not part of CI.
#   bench/load_wine.sh seed      only seed the cache (start it early, in the background)
#   bench/load_wine.sh [run]     seed if needed, then measure sites, preview and the analysis
#   bench/load_wine.sh keep      a remove-all analysis with a 100-site keep list beside one without
#   bench/load_wine.sh clean     the same, then a clean on a copy of the seeded prefix (long: the
#                                clean pauses 50 ms before each of its ~22,000 files)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

step=${1:-run}
build=build/windows-bench
work=$PWD/build/bench-load
brisora_ensure_packages
cmake --preset windows-bench >/dev/null
cmake --build "$build" -j2 --target cacheseed brisora-cli load_driver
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

# The programs beside their black list (blist.dat lives in the executable's folder).
mkdir -p "$work/bin"
cp "$bin/brisora-cli.exe" "$bin/load_driver.exe" "$work/bin/"
export WINEPREFIX=$seeded
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine "$work/bin/load_driver.exe" blacklist >"$work/blacklist.log" 2>&1 </dev/null

# measure NAME PREFIX ARGS...: wall time and the Wine process's peak resident set, output kept.
measure() {
  local name=$1 prefix=$2
  shift 2
  WINEPREFIX=$prefix /usr/bin/time -f '%e %M' -o "$work/$name.time" wine "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  read -r seconds kilobytes <"$work/$name.time"
  printf '%-22s %8.1f s  %6d MB peak  %7d lines\n' "$name" "$seconds" $((kilobytes / 1024)) "$(wc -l <"$work/$name.out")"
}

if [ "$step" = keep ]; then
  measure keep "$seeded" "$work/bin/load_driver.exe" keep "${ROUNDS:-3}"
  tr -d '\r' <"$work/keep.out"
  exit 0
fi

echo "== load: 34,000 entries (30,000 files over 1,000 hosts), 1,000-site black list"
measure sites "$seeded" "$work/bin/brisora-cli.exe" sites
measure preview "$seeded" "$work/bin/brisora-cli.exe" preview
measure compare "$seeded" "$work/bin/load_driver.exe" compare "${ROUNDS:-3}"
tr -d '\r' <"$work/compare.out"

if [ "$step" = clean ]; then
  copy=$work/clean-copy
  wineserver -k 2>/dev/null || true
  wineserver -w
  rm -rf "$copy"
  cp -a "$seeded" "$copy"
  WINEPREFIX=$copy wineserver -p
  measure clean "$copy" "$work/bin/brisora-cli.exe" clean
  measure preview-after "$copy" "$work/bin/brisora-cli.exe" preview
  tr -d '\r' <"$work/clean.out"
  WINEPREFIX=$copy wineserver -k 2>/dev/null || true
fi
