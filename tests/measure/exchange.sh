#!/usr/bin/env bash
# Measures the exchange with the editor and prints figures; run by hand, not a
# test (it asserts nothing and takes a few minutes). Both WaitForEditor modes
# in one run, so the figures compare within one state of the machine:
#   1. key press to converted text in Wine's notepad (immediate output),
#   2. the dialog's paste: OK pressed to text in notepad,
#   3. a busy editor (its loop sleeps D ms before each key message) for
#      D = 0, 100, 400, 1000: how many conversions came out right, with the
#      clipboard back and the next typed letter arriving as a letter.
# MEASURE_RUNS (default 20) and MEASURE_BUSY_RUNS (default 10) set the counts.
# Needs the Windows tree built (scripts/build win64).
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

RUNS=${MEASURE_RUNS:-20}
BUSY_RUNS=${MEASURE_BUSY_RUNS:-10}
TITLE_INI='Title=" - メモ帳"'

# stats MS...: "median M ms, 90th percentile P ms (N runs)"
stats() {
    local n=$# sorted
    [ "$n" -gt 0 ] || { echo "no runs"; return; }
    sorted=$(printf '%s\n' "$@" | sort -n)
    local median p90
    median=$(printf '%s\n' "$sorted" | sed -n "$(((n + 1) / 2))p")
    p90=$(printf '%s\n' "$sorted" | sed -n "$(((n * 9 + 9) / 10))p")
    echo "median $median ms, 90th percentile $p90 ms ($n runs)"
}
median_of() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# waits for TEXT in window HWND in the background; prints the waiter's output file
start_waiter() {
    local out
    out=$(mktemp)
    probe wait-text "$1" 15 "$2" >"$out" &
    WAITER=$!
    e2e_until 100 0.02 grep -q waiting "$out"
    WAITER_OUT=$out
}
# record_wait T0: appends the waiter's moment minus T0 to TIMES when it saw the text
record_wait() {
    wait "$WAITER"
    local t1
    t1=$(tail -n 1 "$WAITER_OUT")
    rm -f "$WAITER_OUT"
    if [[ $t1 =~ ^[0-9]+$ ]]; then TIMES+=($((t1 - $1))); else echo "    missed: ${t1:-nothing}" >&2; fi
}

declare -A IMMEDIATE DIALOG
for mode in 1 0; do
    e2e_run_dir "measure-$mode"
    e2e_write_ini "$E2E_DIR" "$TITLE_INI" MatchType=2 KeyDownWait=100 WaitForEditor=$mode UseHotKey2=1
    e2e_write_data "$E2E_DIR" $'0\t漢字\tかんじ'
    e2e_start_yomix "$E2E_DIR" || exit 1
    e2e_start_notepad || exit 1
    NP=$E2E_NOTEPAD

    TIMES=()
    for _ in $(seq "$RUNS"); do
        probe settext 漢字 "$NP"
        e2e_focus "$NP"
        probe select 0 2 "$NP"
        start_waiter 《かんじ》 "$NP"
        t0=$(date +%s%3N)
        e2e_key F12
        record_wait "$t0"
    done
    IMMEDIATE[$mode]="${TIMES[*]}"
    echo "figure: WaitForEditor $mode, key press to converted text: $(stats "${TIMES[@]}")"

    TIMES=()
    for _ in $(seq "$RUNS"); do
        probe settext 漢字 "$NP"
        e2e_focus "$NP"
        probe select 0 2 "$NP"
        e2e_key shift+F12
        dlg=$(probe wait-window ルビ入力 15) || continue
        # Timed from the moment the closing dialog is hidden.
        gone=$(mktemp)
        probe hidden-at "$dlg" 15 >"$gone" &
        hider=$!
        e2e_until 100 0.02 grep -q waiting "$gone"
        start_waiter 《かんじ》 "$NP"
        probe dialog-click "$dlg" 1 >/dev/null
        wait "$hider"
        t0=$(tail -n 1 "$gone")
        rm -f "$gone"
        [[ $t0 =~ ^[0-9]+$ ]] && record_wait "$t0"
        probe wait-gone "$dlg" 15 >/dev/null
    done
    DIALOG[$mode]="${TIMES[*]}"
    echo "figure: WaitForEditor $mode, dialog hidden after OK to pasted text: $(stats "${TIMES[@]}")"
    e2e_stop_yomix
    e2e_stop_notepads
done

# shellcheck disable=SC2086 # word lists
ratio() {  # ratio "A..." "B...": median(A) / median(B) as 0.xx
    local a b
    a=$(median_of $1)
    b=$(median_of $2)
    [ -n "$a" ] && [ -n "$b" ] && [ "$b" -gt 0 ] && awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }'
}
echo "figure: event / fixed median, immediate output: $(ratio "${IMMEDIATE[1]}" "${IMMEDIATE[0]}") (goal: at most 0.2, event median at most 30 ms)"
echo "figure: event / fixed median, dialog paste: $(ratio "${DIALOG[1]}" "${DIALOG[0]}")"

# One busy editor per delay and mode. A conversion is right when the text
# reads 漢字《かんじ》, the clipboard lists what it did before, and the
# editor's thread reads no modifier as pressed afterwards.
busy_round() {  # busy_round MODE DELAY: prints "RIGHT/RUNS"
    local mode=$1 delay=$2 log editor ed right=0 before text keys
    log=$(mktemp)
    probe busy-editor "忙しい - メモ帳" "$delay" 600 >"$log" &
    editor=$!
    e2e_until 100 0.1 grep -q '^ready' "$log"
    ed=$(sed -n 's/^ready //p' "$log")
    for _ in $(seq "$BUSY_RUNS"); do
        probe clip-set-multi
        before=$(probe clip-dump)
        probe settext 漢字 "$ed"
        e2e_focus "$ed"
        probe select 0 2 "$ed"
        e2e_key F12
        probe wait-text 《かんじ》 $((3 + delay * 3 / 1000)) "$ed" >/dev/null
        text=$(probe text "$ed")
        keys=$(probe keystate "$ed")
        if [ "$text" = 漢字《かんじ》 ] && [ "$keys" = none ] && [ "$(probe clip-dump)" = "$before" ]; then
            right=$((right + 1))
        else
            echo "    WaitForEditor $mode, delay $delay: text '$text', pressed: $keys" >&2
        fi
    done
    probe terminate "$ed" >/dev/null
    wait "$editor" 2>/dev/null
    rm -f "$log"
    echo "$right/$BUSY_RUNS"
}

for mode in 1 0; do
    e2e_run_dir "measure-busy-$mode"
    e2e_write_ini "$E2E_DIR" "$TITLE_INI" MatchType=2 KeyDownWait=100 WaitForEditor=$mode
    e2e_write_data "$E2E_DIR" $'0\t漢字\tかんじ'
    e2e_start_yomix "$E2E_DIR" || exit 1
    line="figure: busy editor, WaitForEditor $mode (EditorTimeout 2000), right conversions:"
    for delay in 0 100 400 1000; do
        line="$line D=$delay $(busy_round "$mode" "$delay")"
    done
    echo "$line"
    e2e_stop_yomix
done
