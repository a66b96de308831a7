#!/usr/bin/env bash
# Secure wiping beside shred and dd, and the Windows build under Wine beside the native one.
# Paired and alternating rounds on files in the build tree (same disk); prints medians.
#   bench/wipe_bench.sh NATIVE_DRIVER WINDOWS_DRIVER_EXE [ROUNDS] [SIZES_MIB...]
# Every side deletes its file; each round starts from a fresh copy of one random template,
# written to the disk (sync) before the clock starts.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

native=$(realpath "$1")
windows=$(realpath "$2")
rounds=${3:-7}
sizes=("${@:4}")
[ ${#sizes[@]} -gt 0 ] || sizes=(64 512)

work=$BRISORA_ROOT/build/wipe-bench
mkdir -p "$work"
target=$work/victim.bin
wintarget="Z:${target//\//\\}"

brisora_wine_env
WINEPREFIX=$(brisora_group_prefix "$BRISORA_ROOT/build/wipe-bench" bench)
export WINEPREFIX
wineserver -p  # a warm server: Wine's start-up stays small and is reported on its own
trap 'wineserver -k || true' EXIT

now() { date +%s%N; }
fresh() { cp "$work/template.bin" "$target"; sync; }

# run SIDE: times one side on a fresh file; prints "wall_seconds own_seconds".
run() {
  local side=$1 t0 t1 own=0
  fresh
  t0=$(now)
  case $side in
    l1|l2|l4) own=$("$native" "${side#l}" "$target" | sed -n 's/^seconds=//p') ;;
    w1|w2) wine "$windows" "${side#w}" "$wintarget" >"$work/wine.out" 2>&1 </dev/null
           own=$(sed -n 's/^seconds=//p' "$work/wine.out" | tr -d '\r') ;;
    shred1) shred -n 1 -x --remove=unlink "$target" ;;
    shred7) shred -n 7 --remove=unlink "$target" ;;
    dd) dd if=/dev/zero of="$target" bs=4096 count="$blocks" conv=notrunc,fsync status=none; rm -f "$target" ;;
    # The same writes of random bytes made beforehand (read from the page cache): what a
    # random pass costs when the generator costs nothing.
    ddrandom) dd if="$work/template.bin" of="$target" bs=4096 count="$blocks" conv=notrunc,fsync status=none
              rm -f "$target" ;;
  esac
  t1=$(now)
  [ ! -e "$target" ] || { echo "side $side left the file behind" >&2; exit 1; }
  echo "$(( t1 - t0 ))e-9 $own" | awk '{printf "%.6f %s\n", $1, $2}'
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; files in $work"
"$native" fill 256 | sed 's/^/native fill /'
wine "$windows" fill 256 >"$work/wine.out" 2>&1 </dev/null; tr -d '\r' <"$work/wine.out" | sed 's/^/wine fill /'

# Pairs: name, our side, their side, which clock (wall or own).
pairs=("random-vs-shred1 l2 shred1 wall"
       "dod-vs-shred7 l4 shred7 wall"
       "zero-vs-dd l1 dd wall"
       "random-vs-own-zero l2 l1 own"
       "random-vs-dd-random l2 ddrandom wall"
       "wine-vs-native-random w2 l2 own"
       "wine-vs-native-zero w1 l1 own")

for mib in "${sizes[@]}"; do
  bytes=$(( mib * 1024 * 1024 ))
  blocks=$(( bytes / 4096 ))
  head -c "$bytes" /dev/urandom >"$work/template.bin"
  rm -f "$work"/*.times
  for (( r = 1; r <= rounds; r++ )); do
    for pair in "${pairs[@]}"; do
      read -r name ours theirs clock <<<"$pair"
      order=("$ours" "$theirs")
      (( r % 2 )) || order=("$theirs" "$ours")  # alternate who goes first
      for side in "${order[@]}"; do
        read -r wall own <<<"$(run "$side")"
        echo "$wall $own" >>"$work/$name.$side.times"
      done
    done
  done
  echo "== ${mib} MiB, $rounds rounds, medians (MB/s = 10^6 bytes per second)"
  for pair in "${pairs[@]}"; do
    read -r name ours theirs clock <<<"$pair"
    col=1; [ "$clock" = own ] && col=2
    mo=$(awk -v c=$col '{print $c}' "$work/$name.$ours.times" | median)
    mt=$(awk -v c=$col '{print $c}' "$work/$name.$theirs.times" | median)
    # Per-round ratios of throughput (their time / our time), then their median.
    mr=$(paste "$work/$name.$ours.times" "$work/$name.$theirs.times" |
         awk -v c=$col '{o=$c; t=$(c+2); print t/o}' | median)
    awk -v n="$name" -v b="$bytes" -v o="$mo" -v t="$mt" -v r="$mr" -v c="$clock" 'BEGIN {
      printf "%-24s ours %7.1f MB/s  theirs %7.1f MB/s  ratio of medians %.2f  median ratio %.2f (%s clock)\n",
             n, b/o/1e6, b/t/1e6, t/o, r, c }'
  done
  # Wine's start-up: wall minus own clock of the Wine runs.
  su=$(awk '{print $1-$2}' "$work/wine-vs-native-random.w2.times" | median)
  printf '%-24s %.3f s per process (median, warm wineserver)\n' "wine-start-up" "$su"
  echo "note: MB/s counts the file once however many passes; level 4 writes six 0x00/0xFF passes and one random pass, shred -n 7 its own mix of random and pattern passes"
done
rm -f "$target" "$work/template.bin"
