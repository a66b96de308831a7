#!/usr/bin/env bash
# brisora.exe under Wine beside a minimal tray program (one window, one tray icon), measured from
# outside by bench/program_start_driver.cpp, in its own prefix with a warm wineserver (-p) and
# Wine's desktop already up:
#   start  paired rounds (alternating which goes first): until the main window exists (driver),
#          and until Shell_NotifyIcon(NIM_ADD) is called (Wine's +systray trace); medians, ratio;
#   profile where a start's time goes (a few more rounds traced with +loaddll);
#   idle   CPU over an idle span with detection off, then with a 5 s period (cost per tick).
#          GetProcessTimes is asked, but Wine 8 answers it with the caller's own times, so the
#          figures are the Linux run time of every thread of the program and of the wineserver
#          (/proc/PID/task/*/schedstat, nanoseconds);
#   memory the working set (GetProcessMemoryInfo) of both programs after the start and after the
#          idle span, with Linux's resident set beside it.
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
wineserver -k 2>/dev/null || true
wineserver -w
# Every process of the session (explorer.exe too, started by the first window) inherits this:
# only the tray's trace, stamped with the tick count and the process id.
export WINEDEBUG=-all,+timestamp,+pid,+systray
wineserver -p
trap 'wineserver -k 2>/dev/null || true; brisora_stop_display' EXIT

# run NAME ARGS...: the driver with its output (and every trace line) in $prefix/NAME.txt;
# through a file, as Wine's helper processes keep pipes open.
run() {
  local name=$1
  shift
  wine "$driver" "$@" >"$prefix/$name.txt" 2>&1 </dev/null
}

# The median of list[1..n] (mawk has no sort).
median_awk='
  function median(list, n,    i, j, v, a) {
    for (i = 1; i <= n; i++) a[i] = list[i]
    for (i = 2; i <= n; i++) { v = a[i]; for (j = i - 1; j > 0 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }'

# tray_times FILE: each measured launch matched with its process's first NIM_ADD trace line,
# then per-round times, medians and the ratio.
tray_times() {
  tr -d '\r' <"$1" | awk '
    $1 == "launch" { print $5, "L", $2, $3, $4; next }
    /:trace:systray:Shell_NotifyIconW dwMessage = 0,/ { split($0, f, ":"); print f[1], "T", f[2] }' |
    sort -s -n -k1,1 | awk "$median_awk"'
    $2 == "L" { pending[$5] = $1; round[$5] = $3; label[$5] = $4; next }
    $2 == "T" && ($3 in pending) {
      ms = ($1 - pending[$3]) * 1000
      if (round[$3] > 0) { tray[label[$3], round[$3]] = ms; if (round[$3] > last) last = round[$3] }
      delete pending[$3]
    }
    END {
      for (r = 1; r <= last; r++) {
        p[r] = tray["brisora.exe", r]; m[r] = tray["minimal", r]; q[r] = p[r] / m[r]
        printf "round %2d: brisora.exe %6.0f ms, minimal %6.0f ms, ratio %.2f\n", r, p[r], m[r], q[r]
      }
      mp = median(p, last); mm = median(m, last)
      lp = p[1]; lm = m[1]
      for (r = 2; r <= last; r++) { if (p[r] < lp) lp = p[r]; if (m[r] < lm) lm = m[r] }
      printf "start until Shell_NotifyIcon(NIM_ADD) is called (+systray trace, 1 ms steps), %d rounds:\n", last
      printf "  median: brisora.exe %6.0f ms, minimal %6.0f ms, ratio %.2f (median of per-round ratios %.2f); goal under 2: %s\n",
             mp, mm, mp / mm, median(q, last), mp / mm < 2 ? "met" : "missed"
      # On a shared machine the fastest start is the one least disturbed by other work.
      printf "  fastest: brisora.exe %6.0f ms, minimal %6.0f ms, ratio %.2f\n", lp, lm, lp / lm
    }'
}

# unix_pid FIELD TEXT: the Linux process of this prefix whose command line (FIELD cmdline; Wine
# shows a Windows process's command line there) or name (FIELD comm) is TEXT; empty when none.
unix_pid() {
  local p field=$1 want=$2
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    if [ "$({ tr '\0' ' ' <"$p/$field"; } 2>/dev/null | sed 's/ *$//')" = "$want" ]; then
      echo "${p#/proc/}"
      return 0
    fi
  done
  return 0
}
# run_ns PID: the Linux run time (ns) of every thread of the process so far.
# rss_kb PID: the process's resident set now (VmRSS), to set beside the working set Wine reports.
rss_kb() { [ -n "$1" ] && awk '/^VmRSS:/ { print $2 }' /proc/"$1"/status 2>/dev/null || echo 0; }
run_ns() {
  [ -n "$1" ] || { echo 0; return 0; }
  { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{ s += $1 } END { printf "%.0f", s }'
}

# idle_span NAME ARGS...: the idle driver, with Linux samples between its span marks.
idle_span() {
  local name=$1 out=$prefix/$1.txt
  shift
  : >"$out"
  wine "$driver" idle "$@" >"$out" 2>&1 </dev/null &
  local driver_job=$!
  until grep -q '^span begins' "$out"; do sleep 0.05; done
  local server_pid program_pid minimal_pid s0 p0 m0 s1 p1 m1
  server_pid=$(unix_pid comm wineserver64)
  program_pid=$(unix_pid cmdline "$program")
  minimal_pid=$(unix_pid cmdline "$minimal")
  [ -n "$server_pid" ] && [ -n "$program_pid" ] ||
    brisora_log "Linux processes not found (wineserver '$server_pid', brisora.exe '$program_pid')"
  s0=$(run_ns "$server_pid"); p0=$(run_ns "$program_pid"); m0=$(run_ns "$minimal_pid")
  until grep -q '^span ends' "$out"; do sleep 0.05; done
  s1=$(run_ns "$server_pid"); p1=$(run_ns "$program_pid"); m1=$(run_ns "$minimal_pid")
  local program_rss minimal_rss
  program_rss=$(rss_kb "$program_pid"); minimal_rss=$(rss_kb "$minimal_pid")
  wait "$driver_job"
  grep -v '^span \|:trace:\|^it looks like\|^multiarch\|^execute\|^apt-get' "$out" | tr -d '\r'
  awk -v s="$((s1 - s0))" -v p="$((p1 - p0))" -v m="$((m1 - m0))" -v ticks="${TICKS:-0}" \
      -v idle_server="${idle_server_ns:-0}" -v minimal="$minimal_pid" \
      -v program_rss="$program_rss" -v minimal_rss="$minimal_rss" 'BEGIN {
    printf "  Linux run time over the span: brisora.exe %.3f ms", p / 1e6
    if (ticks > 0) printf " = %.3f ms per tick", p / 1e6 / ticks
    if (minimal != "") printf ", minimal %.3f ms", m / 1e6
    printf ", wineserver %.3f ms", s / 1e6
    # The prefix keeps the server a little busy on its own: the span without detection is that floor.
    if (ticks > 0) printf " = %.3f ms per tick above the span without detection", (s - idle_server) / 1e6 / ticks
    printf "\n  Linux resident set at the end: brisora.exe %d KB", program_rss
    if (minimal != "") printf ", minimal %d KB", minimal_rss
    printf "\n" }'
  last_server_ns=$((s1 - s0))
}

echo "== start ($rounds paired rounds; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
run start start "$rounds" "$program" "$minimal"
tr -d '\r' <"$prefix/start.txt" | grep -v '^launch \|:trace:\|:fixme:\|^it looks like\|^multiarch\|^execute\|^apt-get' || true
tray_times "$prefix/start.txt"

# profile FILE: where each start's time goes, from the +loaddll and +systray trace of a few
# rounds: milestones shared by both programs, medians in ms from CreateProcess.
profile() {
  tr -d '\r' <"$1" | awk '
    $1 == "launch" { print $5, "L", $2, $3, $4; next }
    /:trace:loaddll:/ { split($0, f, ":"); n = split($0, q, "\\"); sub(/".*/, "", q[n]); print f[1], "D", f[2], tolower(q[n]) }
    /:trace:systray:Shell_NotifyIconW dwMessage = 0,/ { split($0, f, ":"); print f[1], "D", f[2], "nim_add" }' |
    sort -s -n -k1,1 | awk "$median_awk"'
    BEGIN {
      split("brisora.exe minimal_window.exe shell32.dll winex11.drv uxtheme.dll nim_add", key, " ")
      split("executable mapped (Wine process start),static imports loaded (last: shell32),display driver loaded (first window of the process),theming loaded (its first window is being created),Shell_NotifyIcon(NIM_ADD) called", name, ",")
    }
    $2 == "L" { pending[$5] = $1; round[$5] = $3; label[$5] = $4; next }
    $2 == "D" && ($3 in pending) {
      for (k = 1; k <= 6; k++) if ($4 == key[k]) {
        m = k < 2 ? 1 : k - 1
        if (!(($3, m) in seen)) { seen[$3, m] = 1; if (round[$3] > 0) { c = ++count[label[$3], m]; t[label[$3], m, c] = ($1 - pending[$3]) * 1000 } }
      }
      if ($4 == "nim_add") { delete pending[$3]; for (m = 1; m <= 5; m++) delete seen[$3, m] }
    }
    END {
      printf "  %-58s %12s %9s\n", "milestone (median ms from CreateProcess)", "brisora.exe", "minimal"
      for (m = 1; m <= 5; m++) {
        for (side = 1; side <= 2; side++) {
          l = side == 1 ? "brisora.exe" : "minimal"; n = count[l, m]
          for (c = 1; c <= n; c++) v[c] = t[l, m, c]
          r[side] = n ? median(v, n) : -1
        }
        printf "  %-58s %12.0f %9.0f\n", name[m], r[1], r[2]
      }
    }'
}

echo "== where the start goes (a few rounds traced with +loaddll)"
WINEDEBUG=$WINEDEBUG,+loaddll run profile start "${PROFILE_ROUNDS:-5}" "$program" "$minimal"
profile "$prefix/profile.txt"

echo "== idle ($idle s) and memory"
TICKS=0 idle_span idle-off "$idle" 0 5 "$program" "$minimal"
idle_server_ns=$last_server_ns
TICKS=$((idle / 5)) idle_span idle-on "$idle" 1 5 "$program"
