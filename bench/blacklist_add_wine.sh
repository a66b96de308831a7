#!/usr/bin/env bash
# Many `brisora-cli blacklist add` runs under Wine against one black list, in STREAMS parallel
# streams (1: all in a row), each add's exit code and stderr kept. At the end: adds that failed
# (with what they said), adds that reported success but are missing from `list`, and the time.
# Every add must land or say why; none may report success and be missing. Wine's own errors are
# kept: its loader now and then fails to start a process at all ("failed to map the shared user
# data", exit code 1, about one start in 4,000 here), and with WINEDEBUG=-all that failure says
# nothing. Such starts are counted apart: brisora-cli never ran in them. Not part of CI.
#   bench/blacklist_add_wine.sh [ADDS] [STREAMS]   (default 20000 adds, 1 stream: ~45 min)
# BRISORA_BENCH_BUILD=build/windows takes brisora-cli from a tree already built.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$BRISORA_ROOT"

adds=${1:-20000}
streams=${2:-1}
build=${BRISORA_BENCH_BUILD:-build/windows-bench}
work=$PWD/build/bench-blacklist-add
brisora_ensure_packages
if [ -z "${BRISORA_BENCH_BUILD:-}" ]; then
  cmake --preset windows-bench >/dev/null
  cmake --build "$build" -j2 --target brisora-cli >/dev/null
fi

brisora_wine_env
export WINEDEBUG=err+all
prefix=$work/prefix
[ -f "$prefix/system.reg" ] || brisora_make_prefix "$prefix"
export WINEPREFIX=$prefix
# Its own folder, so the black list beside it is the bench's alone; a fresh list every run.
mkdir -p "$prefix/drive_c/bench-cli"
cp "$build/bin/brisora-cli.exe" "$prefix/drive_c/bench-cli/"
rm -f "$prefix/drive_c/bench-cli/blist.dat"
cli='C:\bench-cli\brisora-cli.exe'
logs=$work/logs
rm -rf "$logs"
mkdir -p "$logs"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

# stream S: adds S, S+STREAMS, ...; one line per add: SITE EXIT-CODE, and the stderr of each failure.
stream() {
  local s=$1 i site rc
  for ((i = s; i <= adds; i += streams)); do
    site="site$i.test"
    rc=0
    wine "$cli" blacklist add "$site" >/dev/null 2>"$logs/err-$s.txt" </dev/null || rc=$?
    printf '%s %s\n' "$site" "$rc" >>"$logs/adds-$s.txt"
    [ "$rc" -eq 0 ] || printf '%s: %s\n' "$site" "$(tr '\r\n' '  ' <"$logs/err-$s.txt")" >>"$logs/failures.txt"
  done
}

start=$(date +%s)
for ((s = 1; s <= streams; s++)); do stream "$s" & done
wait
seconds=$(($(date +%s) - start))

wine "$cli" blacklist list >"$logs/list.txt" 2>"$logs/list.err" </dev/null
tr -d '\r' <"$logs/list.txt" | cut -f1 | sort >"$logs/listed.txt"
cat "$logs"/adds-*.txt | awk '$2 == 0 { print $1 }' | sort >"$logs/succeeded.txt"
failed=$(cat "$logs"/adds-*.txt | awk '$2 != 0' | wc -l)
missing=$(comm -23 "$logs/succeeded.txt" "$logs/listed.txt" | wc -l)
unstarted=$(grep -c 'failed to map\|virtual_alloc_first_teb' "$logs/failures.txt" 2>/dev/null || true)
silent=$(grep -v 'brisora-cli: \|err:' "$logs/failures.txt" 2>/dev/null | wc -l || true)

echo "adds:                          $adds in $streams stream(s), $seconds s ($((seconds * 1000 / adds)) ms an add)"
echo "failed (exit code not 0):      $failed: not started by Wine ${unstarted:-0}, without a message ${silent:-0}"
echo "reported added but missing:    $missing"
echo "entries listed:                $(wc -l <"$logs/listed.txt")"
[ "$failed" -eq 0 ] || grep -o 'brisora-cli: .*\|err:.*' "$logs/failures.txt" | sort | uniq -c | head -5
[ "$missing" -eq 0 ] && [ "${silent:-0}" -eq 0 ]
