#!/usr/bin/env bash
# Figures, not a test: `yomix-tool add` on data files that cannot be written
# the usual way (a full disk and no free inodes on a small tmpfs, a read-only
# file system, a read-only or immutable file, a missing folder, a folder that
# became a file, a file another writer holds) and on ones whose nature a save
# must keep (a symbolic link, a 0600 file). Prints per case whether the file
# is intact or correctly updated and the message that names the cause.
# Needs root for the tmpfs mounts; cases it cannot set up say so. --wine runs
# the same with yomix-tool.exe under Wine (the link and mode cases, which are
# the host's, left out), and adds a path with slashes whose current folder
# is a full disk while the data file's folder has room.
#
#   tests/measure/save_failures.sh [--wine]
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tool=$root/build/host/bin/yomix-tool
[ -x "$tool" ] || { echo "not built: $tool" >&2; exit 1; }
wine=0
if [ "${1:-}" = --wine ]; then
    wine=1
    exe=${YOMIX_WIN_BIN:-$root/build/win64/bin}/yomix-tool.exe
    [ -f "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
    # shellcheck source=../../scripts/lib/wine.sh
    source "$root/scripts/lib/wine.sh"
    yx_wine_init || exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_failures.XXXXXX") || exit 1
mounts=()
cleanup() {
    local m
    [ $wine = 1 ] && yx_cleanup
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
    chattr -i "$work"/*.tsv 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

header=$'\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n'
# make FILE ROWS: a data file of ROWS rows.
make() {
    { printf '%s' "$header"; for i in $(seq "$2"); do printf '0\trow%05d\treading-of-row-%05d\r\n' "$i" "$i"; done; } >"$1"
}
bad=0
# report CASE FILE BEFORE: the last add's outcome.
report() {
    local name=$1 file=$2 before=$3 state
    if [ -e "$before" ] && cmp -s "$file" "$before"; then
        state="file intact"
    elif [ ! -e "$before" ] && [ ! -e "$file" ] && [ "$rc" != 0 ]; then
        state="no file, none made"
    elif [ "$rc" = 0 ] && "$tool" list "$file" 2>/dev/null | head -n 1 | grep -q $'^0\tnew\tnew$'; then
        state="file updated"
    else
        state="FILE CHANGED WRONGLY"
        bad=1
    fi
    printf '%-34s exit %s, %s; %s\n' "$name:" "$rc" "$state" "$(tr '\n' ' ' <"$work/err" | iconv -f UTF-8 -t UTF-8 -c)"
}
add() {
    if [ $wine = 1 ]; then
        LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 timeout 120 wine "$exe" add "${2:-$(yx_winpath "$1")}" new new \
            </dev/null >/dev/null 2>"$work/err.raw"
        rc=$?
        tr -d '\r' <"$work/err.raw" >"$work/err"
    else
        "$tool" add "$1" new new >/dev/null 2>"$work/err"
        rc=$?
    fi
}
# small FOLDER OPTIONS: a tmpfs there.
small() {
    mkdir -p "$1" && mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null && mounts+=("$1")
}

if small "$work/full" size=64k; then
    make "$work/full/data.tsv" 900
    head -c $((64 * 1024 - $(stat -c %s "$work/full/data.tsv") - 4096)) /dev/zero >"$work/full/filler" 2>/dev/null
    cp "$work/full/data.tsv" "$work/full.before"
    add "$work/full/data.tsv"
    report "disk full (64 kB tmpfs)" "$work/full/data.tsv" "$work/full.before"
    [ -z "$(find "$work/full" -name 'Yomix_*.tmp')" ] || { echo "  a temporary file was left on the full disk"; bad=1; }
else
    echo "disk full: skipped (no tmpfs mount)"
fi

if small "$work/inodes" nr_inodes=3,size=1m; then
    make "$work/inodes/data.tsv" 100
    touch "$work/inodes/a" 2>/dev/null
    cp "$work/inodes/data.tsv" "$work/inodes.before"
    add "$work/inodes/data.tsv"
    report "no free inodes (tmpfs)" "$work/inodes/data.tsv" "$work/inodes.before"
else
    echo "no free inodes: skipped (no tmpfs mount)"
fi

if small "$work/ro" size=1m; then
    make "$work/ro/data.tsv" 100
    cp "$work/ro/data.tsv" "$work/ro.before"
    mount -o remount,ro "$work/ro"
    add "$work/ro/data.tsv"
    report "read-only file system" "$work/ro/data.tsv" "$work/ro.before"
else
    echo "read-only file system: skipped (no tmpfs mount)"
fi

make "$work/readonly.tsv" 100
chmod 444 "$work/readonly.tsv"
cp "$work/readonly.tsv" "$work/readonly.before"
add "$work/readonly.tsv"
report "read-only file (0444)" "$work/readonly.tsv" "$work/readonly.before"

make "$work/immutable.tsv" 100
cp "$work/immutable.tsv" "$work/immutable.before"
if chattr +i "$work/immutable.tsv" 2>/dev/null; then
    add "$work/immutable.tsv"
    report "immutable file (chattr +i)" "$work/immutable.tsv" "$work/immutable.before"
    chattr -i "$work/immutable.tsv"
else
    echo "immutable file: skipped (this file system has no immutable flag)"
fi

add "$work/gone/data.tsv"
report "missing folder" "$work/gone/data.tsv" "$work/gone.before"

printf 'x' >"$work/afile"
add "$work/afile/data.tsv"
report "a folder that became a file" "$work/afile/data.tsv" "$work/afile.before"

if [ $wine = 0 ]; then
    # Every writer takes the lock of the side file beside the data file (Wine's
    # locks are its own; wine_writers.sh has writers under Wine at once).
    make "$work/held.tsv" 100
    cp "$work/held.tsv" "$work/held.before"
    flock -x "$work/held.tsv.lock" sleep 8 &
    holder=$!
    sleep 0.3
    start=$(date +%s)
    add "$work/held.tsv"
    report "held by another writer ($(($(date +%s) - start)) s)" "$work/held.tsv" "$work/held.before"
    wait $holder
fi

if [ $wine = 1 ]; then
    # The current folder is a full disk; the data file's folder has room and
    # its path is written with slashes: the temporary file goes beside it.
    if small "$work/fullcwd" size=64k; then
        head -c $((64 * 1024)) /dev/zero >"$work/fullcwd/filler" 2>/dev/null
        mkdir -p "$work/roomy"
        make "$work/roomy/data.tsv" 100
        cp "$work/roomy/data.tsv" "$work/roomy.before"
        (cd "$work/fullcwd" && add "$work/roomy/data.tsv" "$(yx_winpath "$work/roomy/data.tsv" | tr '\\' /)"; echo "$rc" >"$work/rc")
        rc=$(cat "$work/rc")
        report "slashes, current folder full" "$work/roomy/data.tsv" "/nonexistent"
    else
        echo "slashes, current folder full: skipped (no tmpfs mount)"
    fi
    exit $bad
fi

mkdir -p "$work/real"
make "$work/real/target.tsv" 100
ln -s real/target.tsv "$work/link.tsv"
add "$work/link.tsv"
report "symbolic link" "$work/real/target.tsv" "/nonexistent"
[ -L "$work/link.tsv" ] && echo "  the link is still a link to $(readlink "$work/link.tsv")" || { echo "  THE LINK WAS REPLACED"; bad=1; }

make "$work/private.tsv" 100
chmod 600 "$work/private.tsv"
add "$work/private.tsv"
report "private file (0600)" "$work/private.tsv" "/nonexistent"
echo "  mode after the save: $(stat -c %a "$work/private.tsv")"
[ "$(stat -c %a "$work/private.tsv")" = 600 ] || bad=1
exit $bad
