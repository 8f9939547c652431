#!/usr/bin/env bash
# Figures, not a test: kills `yomix-tool add` with SIGKILL at random moments
# while it saves a large data file, and checks after every kill what the next
# program to open the file finds (yomix-tool check, which puts right a save
# that was cut short): the old file or the new one, byte for byte, never
# anything between; then that the next whole save leaves no temporary file.
# It also counts the kills after which the data file itself was missing or
# part-written until that next open put it right.
#
#   tests/measure/kill_save.sh [--wine] [--held] [--big] [KILLS]
#     --wine   yomix-tool.exe under Wine (default 20 kills; else the host tool, 200)
#     --held   another program holds the data file open without delete sharing
#              the whole time (an editor), so each save rewrites it in place
#              (Wine only: the host has no such sharing)
#     --big    a 40 MB file (29999 rows of about 400 bytes and 20000 lines of
#              1400 bytes the loader cannot read, which a save keeps) instead
#              of 29999 short rows
#
# Prints one line of figures; exit 1 when the next open found a torn file or
# a temporary file outlived the next save.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=0 held=0 big=0
while [ $# -gt 0 ]; do
    case $1 in
    --wine) wine=1 ;;
    --held) held=1 ;;
    --big) big=1 ;;
    *) break ;;
    esac
    shift
done
[ $held = 0 ] || [ $wine = 1 ] || { echo "--held needs --wine" >&2; exit 2; }
kills=${1:-$([ $wine = 1 ] && echo 20 || echo 200)}
work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_kill.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

if [ $wine = 1 ]; then
    bin=${YOMIX_WIN_BIN:-$root/build/win64/bin}
    exe=$bin/yomix-tool.exe
    [ -f "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
    # shellcheck source=../../scripts/lib/wine.sh
    source "$root/scripts/lib/wine.sh"
    yx_wine_init || exit 1
    trap 'yx_cleanup; rm -rf "$work"' EXIT
    wineserver -p >/dev/null 2>&1
    data=$(yx_winpath "$work/data.tsv")
    start() { yx_wine_bg ja_JP.UTF-8 "$work/log" "$exe" $limits add "$data" "$1" "$2"; pid=$YX_BG_PID; }
    stop() { kill -KILL -- "-$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    finish() { wait "$pid" 2>/dev/null; }
    opener() { yx_wine_run ja_JP.UTF-8 120 "$exe" $limits check "$data" >/dev/null 2>&1; }
else
    tool=$root/build/host/bin/yomix-tool
    [ -x "$tool" ] || { echo "not built: $tool" >&2; exit 1; }
    data=$work/data.tsv
    start() { "$tool" $limits add "$data" "$1" "$2" >/dev/null 2>&1 & pid=$!; }
    stop() { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    finish() { wait "$pid" 2>/dev/null; }
    opener() { "$tool" $limits check "$data" >/dev/null 2>&1; }
fi

limit=30000
if [ $big = 1 ]; then
    limits="--max-entries 30000 --max-string-len 200"
    pad=$(printf 'x%.0s' $(seq 180))
    long=$(printf 'y%.0s' $(seq 1380))
    row() { printf '0\trow%06d-%s\treading-%06d-%s\r\n' "$1" "$pad" "$1" "$pad"; }
    unread() { for i in $(seq 20000); do printf '0\tlong%05d-%s\tr\r\n' "$i" "$long"; done; }
else
    limits="--max-entries 30000"
    row() { printf '0\trow%05d\treading-of-row-%05d\r\n' "$1" "$1"; }
    unread() { :; }
fi
{
    printf '\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n'
    for i in $(seq 29999); do row "$i"; done
    unread
} >"$work/data.tsv"
temps() { find "$work" -maxdepth 1 -name 'Yomix_*.tmp' | wc -l; }

holder=
if [ $held = 1 ]; then
    # The probe holds the file, sharing reading and writing but not deleting.
    yx_wine_bg ja_JP.UTF-8 "$work/holder.log" "$bin/yomix_probe.exe" hold-file "$data" 100000
    holder=$YX_BG_PID
    for _ in $(seq 100); do grep -q held "$work/holder.log" 2>/dev/null && break; sleep 0.1; done
    grep -q held "$work/holder.log" || { echo "the file could not be held" >&2; exit 1; }
fi

# The file an add of key writes: its row first, at the limit the least
# recently used row goes, and the lines the loader cannot read follow as
# they were.
expected() {
    local key=$1
    {
        head -c 30 "$work/old"
        printf '0\t%s\tr\r\n' "$key"
        tail -c +31 "$work/old" | grep -av $'^0\tlong' | head -n "$((limit - 1))"
        tail -c +31 "$work/old" | grep -a $'^0\tlong'
    } >"$work/new"
}

# How long one add takes once everything is warm (the first run under Wine
# also starts its server); the kills fall at random within twice that.
start warm1 up
finish
cp "$work/data.tsv" "$work/old"
t0=$(date +%s%N)
start warm2 up
finish
t1=$(date +%s%N)
span_ms=$(((t1 - t0) / 1000000 + 1))
[ -n "${KILL_DEBUG:-}" ] && { echo "warm-up: $span_ms ms"; tr -d "\r" <"$work/log" | cut -c1-150; }
cp "$work/data.tsv" "$work/old"

old=0 new=0 torn=0 gap=0 tempsAfterKill=0 tempsAfterSave=0
for i in $(seq "$kills"); do
    key=k$i
    expected "$key"
    start "$key" r
    sleep "$(awk -v r=$RANDOM -v s=$span_ms 'BEGIN { printf "%.3f", r / 32768 * 2 * s / 1000 }')"
    stop
    # The data file itself right after the kill: missing or neither old nor
    # new means the save was cut short while it put its file in place.
    if [ ! -e "$work/data.tsv" ] || { ! cmp -s "$work/data.tsv" "$work/old" && ! cmp -s "$work/data.tsv" "$work/new"; }; then
        gap=$((gap + 1))
    fi
    [ "$(temps)" -gt 0 ] && tempsAfterKill=$((tempsAfterKill + 1))
    [ -n "${KILL_DEBUG:-}" ] && { echo "kill $i:"; tr -d "\r" <"$work/log" | cut -c1-150; }
    opener
    if cmp -s "$work/data.tsv" "$work/old"; then
        old=$((old + 1))
    elif cmp -s "$work/data.tsv" "$work/new"; then
        new=$((new + 1))
        cp "$work/new" "$work/old"
    else
        torn=$((torn + 1))
        [ -e "$work/data.tsv" ] && cp "$work/data.tsv" "$work/torn.$i" && cp "$work/data.tsv" "$work/old"
    fi
    # Every tenth round (and the last) a save runs to its end: it must
    # remove what the killed ones left.
    if [ $((i % 10)) = 0 ] || [ "$i" = "$kills" ]; then
        expected "done$i"
        start "done$i" r
        finish
        tempsAfterSave=$((tempsAfterSave + $(temps)))
        cp "$work/data.tsv" "$work/old"
    fi
done
[ -n "$holder" ] && yx_wine_stop "$holder"
what=$([ $wine = 1 ] && echo 'yomix-tool.exe under Wine' || echo 'host yomix-tool')
[ $held = 1 ] && what="$what, the file held open without delete sharing"
[ $big = 1 ] && what="$what, a $(($(stat -c %s "$work/data.tsv") / 1000000)) MB file"
echo "kills: $kills ($what; one save takes about $span_ms ms):" \
    "the next open found the old file $old times, the new file $new times, a torn one $torn times;" \
    "kills that left the data file missing or part-written until then: $gap;" \
    "kills that left a temporary file: $tempsAfterKill; temporary files left after the next save: $tempsAfterSave"
[ "$torn" = 0 ] && [ "$tempsAfterSave" = 0 ]
