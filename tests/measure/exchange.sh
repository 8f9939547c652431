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
waited_ms() {  # waited_ms T0: the waiter's moment minus T0, or nothing
    wait "$WAITER"
    local t1
    t1=$(tail -n 1 "$WAITER_OUT")
    rm -f "$WAITER_OUT"
    [[ $t1 =~ ^[0-9]+$ ]] && echo $((t1 - $1))
}

declare -A IMMEDIATE DIALOG
for mode in 1 0; do
    e2e_run_dir "measure-$mode"
    e2e_write_ini "$E2E_DIR" "$TITLE_INI" MatchType=2 KeyDownWait=100 WaitForEditor=$mode UseHotKey2=1
    e2e_write_data "$E2E_DIR" $'0\t漢字\tかんじ'
    e2e_start_yomix "$E2E_DIR" || exit 1
    e2e_start_notepad || exit 1
    NP=$E2E_NOTEPAD

    times=()
    for _ in $(seq "$RUNS"); do
        probe settext 漢字 "$NP"
        e2e_focus "$NP"
        probe select 0 2 "$NP"
        start_waiter 《かんじ》 "$NP"
        t0=$(date +%s%3N)
        e2e_key F12
        ms=$(waited_ms "$t0") && times+=("$ms")
    done
    IMMEDIATE[$mode]="${times[*]}"
    echo "figure: WaitForEditor $mode, key press to converted text: $(stats "${times[@]}")"

    times=()
    for _ in $(seq "$RUNS"); do
        probe settext 漢字 "$NP"
        e2e_focus "$NP"
        probe select 0 2 "$NP"
        e2e_key shift+F12
        dlg=$(probe wait-window ルビ入力 15) || continue
        start_waiter 《かんじ》 "$NP"
        t0=$(date +%s%3N)
        probe dialog-click "$dlg" 1 >/dev/null
        ms=$(waited_ms "$t0") && times+=("$ms")
        probe wait-gone "$dlg" 15 >/dev/null
    done
    DIALOG[$mode]="${times[*]}"
    echo "figure: WaitForEditor $mode, dialog OK to pasted text (the click itself included): $(stats "${times[@]}")"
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
echo "figure: event / fixed median, immediate output: $(ratio "${IMMEDIATE[1]}" "${IMMEDIATE[0]}") (goal: at most 0.35, event median at most 100 ms)"
echo "figure: event / fixed median, dialog paste: $(ratio "${DIALOG[1]}" "${DIALOG[0]}")"

# One busy editor per delay and mode. A conversion is right when the text
# reads 漢字《かんじ》, the clipboard lists what it did before, and a letter
# typed afterwards arrives as a letter (no modifier left pressed).
busy_round() {  # busy_round MODE DELAY: prints "RIGHT/RUNS"
    local mode=$1 delay=$2 log editor ed right=0 before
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
        probe wait-text 《かんじ》 $((5 + delay * 4 / 1000)) "$ed" >/dev/null
        sleep 0.2
        xdotool type a
        probe wait-text 》a $((3 + delay / 1000)) "$ed" >/dev/null
        if [ "$(probe text "$ed")" = 漢字《かんじ》a ] && [ "$(probe clip-dump)" = "$before" ]; then
            right=$((right + 1))
        else
            echo "    WaitForEditor $mode, delay $delay: text '$(probe text "$ed")'" >&2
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
yx_cleanup
