#!/usr/bin/env bash
# Measures the start of the program with an empty dictionary and with 30000
# entries, and prints figures; run by hand, not a test. Each round starts
# Yomix.exe under Wine (the probe starts it and times it until the main
# window's title names the data file, its list shows every row and its thread
# answers), reads the process's memory once loaded and again once the main
# window has been shown and painted, and ends it with command 40003. The two
# dictionaries alternate within one run, so the ratios compare like with
# like on a busy machine. Then the entry list's benchmark (yomix_winbench.exe)
# times refilling, sorting and deleting against the list that holds a copy of
# every row, in the same run.
#
#   tests/measure/list_start.sh [ROUNDS]          (default 7)
#   MEASURE_BASELINE_BIN=DIR                      a folder with another build's Yomix.exe
#                                                 and Yomix.dll, measured the same way
#
# Needs the Windows tree built (scripts/build win64).
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

ROUNDS=${1:-7}
ENTRIES=30000
WORK=$YOMIX_ROOT/build/measure/list-start

median_of() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# 30000 distinct keys of two to four kanji (the entry's number in a base of
# 49 kanji, a single one followed by 一, which is none of them) and readings
# of three to eleven hiragana, flags of every kind.
write_rows() {
    LC_ALL=C awk -v n="$ENTRIES" 'BEGIN {
        kanji = "漢字読書音訓語文章言葉日本東京大阪名前時間花鳥風月山川海空雪雨春夏秋冬朝昼夜星光影色形心手足目耳口";
        hira = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわん";
        nk = length(kanji) / 3; nh = length(hira) / 3;
        for (i = 0; i < n; i++) {
            k = i; key = "";
            do { key = key substr(kanji, (k % nk) * 3 + 1, 3); k = int(k / nk) } while (k > 0);
            if (length(key) < 6) key = key "一";
            ruby = "";
            for (c = 0; c < 3 + i % 9; c++) ruby = ruby substr(hira, ((i * 7 + c * 13) % nh) * 3 + 1, 3);
            printf "%d\t%s\t%s\r\n", i % 4, key, ruby;
        }
    }'
}

# prepare NAME BINDIR ROWS: a run folder with that build's program and a
# dictionary of ROWS rows (0 or all of them).
prepare() {
    local dir=$WORK/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$2/Yomix.exe" "$2/Yomix.dll" "$dir/"
    e2e_write_ini "$dir" 'Title=" - メモ帳"' "MaxDataSave=$ENTRIES"
    {
        printf '%s\r\n' "$E2E_HEADER" | iconv -f UTF-8 -t CP932
        [ "$3" -gt 0 ] && write_rows | iconv -f UTF-8 -t CP932
    } >"$dir/YomixData.tsv"
}

figure() { sed -n "s/^$1 //p" <<<"$2"; }

# measure NAME ROWS: one start; appends to the NAME_ms, NAME_loaded and
# NAME_shown lists (milliseconds, private KB loaded, private KB shown).
declare -A MS LOADED SHOWN WSLOADED WSSHOWN
measure() {
    local name=$1 rows=$2 dir=$WORK/$1 out mem pid
    out=$(E2E_PROBE_SECONDS=200 probe start-timed "$(yx_winpath "$dir/Yomix.exe")" "$rows" 180) ||
        { echo "list_start: $name did not load" >&2; return 1; }
    pid=$(figure pid "$out")
    MS[$name]+=" $(figure ms "$out")"
    mem=$(probe memory YOMIXMAIN)
    LOADED[$name]+=" $(figure private-kb "$mem")"
    WSLOADED[$name]+=" $(figure workingset-kb "$mem")"
    probe send-command YOMIXMAIN 40018 >/dev/null
    probe wait-window YOMIXMAIN 20 >/dev/null
    sleep 2
    mem=$(probe memory YOMIXMAIN)
    SHOWN[$name]+=" $(figure private-kb "$mem")"
    WSSHOWN[$name]+=" $(figure workingset-kb "$mem")"
    E2E_YOMIX_PID=$pid
    e2e_stop_yomix || { echo "list_start: $name did not end" >&2; return 1; }
}

# report NAME: medians of one kind of start.
med() { # med ARRAY-VALUE
    # shellcheck disable=SC2086 # the list's words
    median_of $1
}

builds=("current:$E2E_BIN")
[ -n "${MEASURE_BASELINE_BIN:-}" ] && builds+=("baseline:$MEASURE_BASELINE_BIN")
for b in "${builds[@]}"; do
    prepare "${b%%:*}-empty" "${b#*:}" 0
    prepare "${b%%:*}-full" "${b#*:}" "$ENTRIES"
done

echo "== $ROUNDS rounds, an empty dictionary and $ENTRIES entries in turn"
for ((r = 1; r <= ROUNDS; r++)); do
    for b in "${builds[@]}"; do
        measure "${b%%:*}-empty" 0 || exit 1
        measure "${b%%:*}-full" "$ENTRIES" || exit 1
    done
    echo "round $r done"
done

for b in "${builds[@]}"; do
    name=${b%%:*}
    e=$name-empty f=$name-full
    se=$(med "${MS[$e]}") sf=$(med "${MS[$f]}")
    le=$(med "${LOADED[$e]}") lf=$(med "${LOADED[$f]}")
    he=$(med "${SHOWN[$e]}") hf=$(med "${SHOWN[$f]}")
    we=$(med "${WSSHOWN[$e]}") wf=$(med "${WSSHOWN[$f]}")
    echo "== $name build (${b#*:})"
    echo "start to a loaded dictionary: empty $se ms, $ENTRIES entries $sf ms, ratio $(awk -v a="$sf" -v b="$se" 'BEGIN { printf "%.2f", a / b }') (goal 1.5)"
    echo "private bytes once loaded:   empty $((le / 1024)) MB, $ENTRIES entries $((lf / 1024)) MB, $(awk -v a="$lf" -v b="$le" 'BEGIN { printf "%+.1f", (a - b) / 1024 }') MB"
    echo "private bytes once shown:    empty $((he / 1024)) MB, $ENTRIES entries $((hf / 1024)) MB, $(awk -v a="$hf" -v b="$he" 'BEGIN { printf "%+.1f", (a - b) / 1024 }') MB (goal +20 MB)"
    echo "working set once shown:      empty $((we / 1024)) MB, $ENTRIES entries $((wf / 1024)) MB, $(awk -v a="$wf" -v b="$we" 'BEGIN { printf "%+.1f", (a - b) / 1024 }') MB"
    echo "  (medians of $ROUNDS; all starts in ms: empty${MS[$e]}; full${MS[$f]})"
done

echo "== the entry list's benchmark"
yx_wine_run ja_JP.UTF-8 900 "$E2E_BIN/yomix_winbench.exe" | tr -d '\r'
e2e_finish >/dev/null
