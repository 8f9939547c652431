#!/usr/bin/env bash
# End-to-end under Wine, whose replace of a file is not one step: several
# yomix-tool.exe processes writing one data file at once keep every add and
# remove that exited 0 and every row they did not touch; saves killed at
# random moments leave, for the next program that opens the file, the old
# file or the new one and nothing between, also while another program holds
# the file open without delete sharing; a path written with slashes keeps
# its temporary file beside the data file; a folder in the data file's place
# is named as one. A few rounds each, so the suite stays fast; the scripts
# of tests/measure/ run the same at length.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${YOMIX_WIN_BIN:=$YOMIX_ROOT/build/win64/bin}"
export YOMIX_WIN_BIN
# shellcheck source=scripts/lib/wine.sh
source "$YOMIX_ROOT/scripts/lib/wine.sh"
yx_wine_init || { echo "no Wine prefix" >&2; exit 1; }
exe=$YOMIX_WIN_BIN/yomix-tool.exe
[ -f "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
passed=0 failed=0
check() {  # check NAME COMMAND...: the command's output is shown when it fails
    local name=$1 out
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "ok   $name"
        printf '%s\n' "$out" | tail -n 1 | sed 's/^/     /'
    else
        failed=$((failed + 1))
        echo "FAIL $name"
        printf '%s\n' "$out" | tail -n 12 | sed 's/^/     /'
    fi
}

measure=$YOMIX_ROOT/tests/measure
check "6 writers x 12 commands on 3000 rows, 2 rounds: nothing lost" bash "$measure/wine_writers.sh" 2 6 12 3000
check "6 kills during saves of a 30000-row file" bash "$measure/kill_save.sh" --wine 6
check "4 kills while another program holds the file without delete sharing" bash "$measure/kill_save.sh" --wine --held 4

work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_writers_e2e.XXXXXX") || exit 1
trap 'yx_cleanup; rm -rf "$work"' EXIT
mkdir -p "$work/data/sub" "$work/elsewhere"
header=$'\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n'
printf '%s0\tkey\truby\r\n' "$header" >"$work/data/sub/data.tsv"

# Slashes in the path, run from another folder: the temporary file is made
# in the data file's folder (watched while the save runs), never here.
slash_path=$(yx_winpath "$work/data/sub/data.tsv" | tr '\\' /)
slashes() {
    local seen=0 pid
    (cd "$work/elsewhere" && LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$exe" add "$slash_path" new r \
        </dev/null >/dev/null 2>"$work/slash.err") &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        ls "$work/elsewhere" | grep -q '^Yomix_' && seen=1
        sleep 0.01
    done
    wait "$pid" || { cat "$work/slash.err"; return 1; }
    [ "$seen" = 0 ] || { echo "a temporary file appeared in the current folder"; return 1; }
    [ -z "$(ls "$work/elsewhere")" ] || { ls "$work/elsewhere"; return 1; }
    [ "$(ls "$work/data/sub" | sort | tr '\n' ' ')" = "data.tsv data.tsv.lock " ] || { ls "$work/data/sub"; return 1; }
    tr -d '\r' <"$work/data/sub/data.tsv" | tail -n +2 | tr '\n' ' ' | grep -qx $'0\tnew\tr 0\tkey\truby ' ||
        { cat "$work/data/sub/data.tsv"; return 1; }
    echo "the file has the new row; its folder holds it and its lock only"
}
check "a path with slashes keeps its temporary file beside the data file" slashes

folder_message() {
    mkdir -p "$work/folder.tsv"
    local err
    err=$(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$exe" add "$(yx_winpath "$work/folder.tsv")" new r </dev/null 2>&1 >/dev/null)
    [[ "$err" == *ファイルではなくフォルダーです。* ]] || { echo "$err"; return 1; }
    echo "$err" | tr -d '\r' | head -n 1
}
check "a folder in the data file's place is named as a folder" folder_message

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
