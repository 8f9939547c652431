#!/usr/bin/env bash
# Figures, not a test: kills `yomix-tool add` with SIGKILL at random moments
# while it saves a 30000-row data file, and checks after every kill that the
# file is the old one or the new one, byte for byte, never anything between;
# then that the next save leaves no temporary file behind.
#
#   tests/measure/kill_save.sh [KILLS]            host tool (default 200 kills)
#   tests/measure/kill_save.sh --wine [KILLS]     yomix-tool.exe under Wine (default 20)
#
# Prints one line of figures; exit 1 when any file was torn or a temporary
# file outlived the next save.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=0
if [ "${1:-}" = --wine ]; then wine=1; shift; fi
kills=${1:-$([ $wine = 1 ] && echo 20 || echo 200)}
work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_kill.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

if [ $wine = 1 ]; then
    exe=$root/build/win64/bin/yomix-tool.exe
    [ -f "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
    # shellcheck source=../../scripts/lib/wine.sh
    source "$root/scripts/lib/wine.sh"
    yx_wine_init || exit 1
    trap 'yx_cleanup; rm -rf "$work"' EXIT
    data=$(yx_winpath "$work/data.tsv")
    start() { yx_wine_bg ja_JP.UTF-8 "$work/log" "$exe" --max-entries 30000 add "$data" "$1" "$2"; pid=$YX_BG_PID; }
    stop() { kill -KILL -- "-$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    finish() { wait "$pid" 2>/dev/null; }
else
    tool=$root/build/host/bin/yomix-tool
    [ -x "$tool" ] || { echo "not built: $tool" >&2; exit 1; }
    data=$work/data.tsv
    start() { "$tool" --max-entries 30000 add "$data" "$1" "$2" >/dev/null 2>&1 & pid=$!; }
    stop() { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    finish() { wait "$pid" 2>/dev/null; }
fi

{
    printf '\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n'
    for i in $(seq 29999); do printf '0\trow%05d\treading-of-row-%05d\r\n' "$i" "$i"; done
} >"$work/data.tsv"
temps() { find "$work" -maxdepth 1 -name 'Yomix_*.tmp' | wc -l; }

# How long one add takes once everything is warm (the first run under Wine
# also starts its server); the kills fall at random within twice that.
start warm up
finish
t0=$(date +%s%N)
start warm up2
finish
t1=$(date +%s%N)
span_ms=$(((t1 - t0) / 1000000 + 1))
cp "$work/data.tsv" "$work/old"

old=0 new=0 torn=0 tempsAfterKill=0 tempsAfterSave=0
for i in $(seq "$kills"); do
    key=k$i
    # The file the add would write: its row first, the oldest row dropped
    # at the limit of 30000.
    { head -c 30 "$work/old"; printf '0\t%s\tr\r\n' "$key"; tail -c +31 "$work/old" | head -n 29999; } >"$work/new"
    start "$key" r
    sleep "$(awk -v r=$RANDOM -v s=$span_ms 'BEGIN { printf "%.3f", r / 32768 * 2 * s / 1000 }')"
    stop
    if cmp -s "$work/data.tsv" "$work/old"; then
        old=$((old + 1))
    elif cmp -s "$work/data.tsv" "$work/new"; then
        new=$((new + 1))
        cp "$work/new" "$work/old"
    else
        torn=$((torn + 1))
        cp "$work/data.tsv" "$work/torn.$i"
        cp "$work/data.tsv" "$work/old"
    fi
    [ "$(temps)" -gt 0 ] && tempsAfterKill=$((tempsAfterKill + 1))
    # Every tenth round (and the last) a save runs to its end: it must
    # remove what the killed ones left.
    if [ $((i % 10)) = 0 ] || [ "$i" = "$kills" ]; then
        start "done$i" r
        finish
        tempsAfterSave=$((tempsAfterSave + $(temps)))
        cp "$work/data.tsv" "$work/old"
    fi
done
echo "kills: $kills ($([ $wine = 1 ] && echo 'yomix-tool.exe under Wine' || echo 'host yomix-tool'), one save takes about $span_ms ms)" \
    "old file: $old, new file: $new, torn: $torn;" \
    "kills that left a temporary file: $tempsAfterKill; temporary files left after the next save: $tempsAfterSave"
[ "$torn" = 0 ] && [ "$tempsAfterSave" = 0 ]
