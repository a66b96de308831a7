#!/usr/bin/env bash
# A remove-all clean under Wine beside a plain program doing the same I/O with no checks
# (bench/plain_clean.cpp): `brisora-cli clean` and plain_clean at levels 0, 1 and 4, each on its
# own fresh copy of one seeded cache, in paired rounds whose order alternates; prints the median
# of each side and their ratio. Not part of CI.
#   bench/clean_wine.sh [SIZE] [ROUNDS]    SIZE 4000 (default) or 31000 files and cookies
# The 31,000 cache is bench/load_fixture.awk's (seeded once, about 16 minutes; kept between runs).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

size=${1:-4000}
rounds=${2:-3}
case $size in
  4000) hosts=129 ;;
  31000) hosts=1000 ;;
  *) brisora_log "SIZE is 4000 or 31000"; exit 2 ;;
esac
build=build/windows-bench
work=$PWD/build/bench-clean
brisora_ensure_packages
cmake --preset windows-bench >/dev/null
cmake --build "$build" -j2 --target cacheseed brisora-cli plain_clean
bin=$(cd "$build/bin" && pwd)

brisora_wine_env
seeded=$work/seeded-$size
mkdir -p "$work"
if [ ! -f "$seeded/seeded" ]; then
  rm -rf "$seeded"
  brisora_make_prefix "$seeded"
  # Files and cookies only: history is not part of a remove-all clean.
  awk -v hosts="$hosts" -f bench/load_fixture.awk | grep -v '^history' >"$seeded/drive_c/clean-fixture.txt"
  brisora_log "seeding $size files and cookies into $seeded (once)"
  WINEPREFIX=$seeded wine "$bin/cacheseed.exe" 'C:\clean-fixture.txt' >"$work/seed.log" 2>&1 </dev/null
  WINEPREFIX=$seeded wineserver -w
  touch "$seeded/seeded"
fi

# run SIDE LEVEL: one clean on a fresh copy of the seeded cache; prints its wall time in seconds.
run() {
  local side=$1 level=$2 prefix=$work/run
  rm -rf "$prefix"
  cp -a "$seeded" "$prefix"
  export WINEPREFIX=$prefix
  wineserver -p  # kept running: both sides start their process in a warm server
  wine reg add 'HKCU\Software\Halvorn\Brisora' /v RemoveAll /t REG_DWORD /d 1 /f >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Halvorn\Brisora' /v SecLevel /t REG_DWORD /d "$level" /f >/dev/null 2>&1 </dev/null
  local start end
  start=$(date +%s.%N)
  if [ "$side" = brisora ]; then
    wine "$bin/brisora-cli.exe" clean >"$work/$side-$level.out" 2>&1 </dev/null || true
  else
    wine "$bin/plain_clean.exe" "$level" >"$work/$side-$level.out" 2>&1 </dev/null
  fi
  end=$(date +%s.%N)
  wineserver -k
  wineserver -w 2>/dev/null || true
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", b - a}' 
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "== remove-all clean of $size files and cookies, $rounds paired rounds (order alternating)"
printf '%-6s %12s %12s %7s\n' level brisora plain ratio
for level in 0 1 4; do
  : >"$work/brisora.times"
  : >"$work/plain.times"
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="brisora plain"; else order="plain brisora"; fi
    for side in $order; do run "$side" "$level" >>"$work/$side.times"; done
  done
  b=$(median <"$work/brisora.times")
  p=$(median <"$work/plain.times")
  printf '%-6s %10.2f s %10.2f s %7.2f\n' "$level" "$b" "$p" "$(awk -v b="$b" -v p="$p" 'BEGIN {print b / p}')"
done
rm -rf "$work/run"
