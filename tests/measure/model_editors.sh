#!/usr/bin/env bash
# Measures conversions against editors that behave as real ones do, each a
# program of its own driven by real key presses, and prints one figure a
# case and mode: the conversions that came out right, of the runs. Run by
# hand, not a test (it asserts nothing and takes several minutes); needs the
# Windows tree built (scripts/build win64).
# A run is right when, once even a late key has come, the editor's text is
# the converted one (or as it was, where the conversion is given up), the
# clipboard lists what it did before, no ruby dialog is open, and the
# editor's thread reads no modifier as pressed; a stray letter would show in
# the text. The cases:
#   paste-late   an editor that pastes 5, 15 or 30 ms after taking Ctrl+V
#   history      notepad and Wine's Wordpad beside a history tool that reads
#                every update and keeps the clipboard open 50 ms (by copy and
#                by cut)
#   updates      an editor that spends 10 ms on each clipboard update
#   copy-late    an editor that copies 30 ms after taking Ctrl+C
#   late-copy    an editor that copies 2.5 s late, after the time-out (2 s)
#   late-paste   an editor that pastes 2.5 s late, after the time-out
#   cut-sjis     notepad, cut capture of a key with a character outside Shift-JIS
#   image        notepad, a 70 MB picture on the clipboard
#   typing       "abc" typed during a conversion in an editor busy 150 ms a key
# MEASURE_RUNS (default 6) sets the runs of each case and mode.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

RUNS=${MEASURE_RUNS:-6}
TITLE_INI='Title=" - メモ帳"'
MODEL_TITLE="模型 - メモ帳"

clipboard_back() {  # clipboard_back DUMP: polls until the clipboard lists it again
    for _ in $(seq 50); do
        [ "$(probe clip-dump)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

no_dialog() { [ -z "$(probe windows ルビ入力)" ] && [ -z "$(probe windows 注記入力)" ]; }

# one_run HWND TEXT START END EXPECTED SETTLE-SECONDS [CLIP-COMMAND [TYPED]]: 0 when right
one_run() {
    local hwnd=$1 text=$2 start=$3 end=$4 expected=$5 settle=$6 clip=${7:-clip-set-multi} typed=${8:-} before
    # shellcheck disable=SC2086 # the command and its argument
    probe $clip
    before=$(probe clip-dump)
    probe settext "$text" "$hwnd"
    e2e_focus "$hwnd"
    probe select "$start" "$end" "$hwnd"
    e2e_key F12
    [ -n "$typed" ] && xdotool type --delay 20 "$typed"
    probe wait-text "$expected" 10 "$hwnd" >/dev/null
    sleep "$settle"
    local got
    got=$(probe text "$hwnd")
    if [ "$got" != "$expected" ]; then
        echo "    text: $got" >&2
        return 1
    fi
    clipboard_back "$before" || { echo "    the clipboard is not back" >&2; return 1; }
    no_dialog || { echo "    a dialog is open" >&2; probe windows ルビ入力 >&2; return 1; }
    [ "$(probe keystate "$hwnd")" = none ] || { echo "    pressed: $(probe keystate "$hwnd")" >&2; return 1; }
}

# rounds LABEL HWND EXPECTED SETTLE TEXT START END [CLIP [TYPED]]: prints the figure
rounds() {
    local label=$1 hwnd=$2 expected=$3 settle=$4 text=$5 start=$6 end=$7 clip=${8:-clip-set-multi} typed=${9:-}
    local right=0
    for _ in $(seq "$RUNS"); do
        one_run "$hwnd" "$text" "$start" "$end" "$expected" "$settle" "$clip" "$typed" && right=$((right + 1))
    done
    echo "figure: $label, WaitForEditor $MODE: $right/$RUNS right"
}

# model MODE MS: starts a model editor; its window handle goes to MODEL
model() {
    local log=$E2E_DIR/model-$1-$2.log
    yx_wine_bg "$E2E_LANG" "$log" "$E2E_PROBE" model-editor "$MODEL_TITLE" "$1" "$2" 1800
    MODEL_PID=$YX_BG_PID
    e2e_until 150 0.2 grep -q '^ready' "$log"
    MODEL=$(sed -n 's/^ready //p' "$log" | tr -d '\r')
}

start_yomix() {  # start_yomix NAME TITLE-LINE INI-LINES...: a fresh run folder and program
    local name=$1 title=$2
    shift 2
    e2e_run_dir "models-$name-$MODE"
    e2e_write_ini "$E2E_DIR" "$title" MatchType=2 KeyDownWait=100 WaitForEditor="$MODE" "$@"
    e2e_write_data "$E2E_DIR" $'0\t漢字\tかんじ'
    e2e_start_yomix "$E2E_DIR" || exit 1
}

CONVERTED=今日は漢字《かんじ》の日
UNTOUCHED=今日は漢字の日

for MODE in 1 0; do
    start_yomix copy "$TITLE_INI"
    # One model editor a line: its mode and milliseconds, the label, the text
    # expected, the seconds a late key may take, what is typed meanwhile.
    while IFS='|' read -r mode ms label expected settle typed; do
        model "$mode" "$ms"
        rounds "$label" "$MODEL" "$expected" "$settle" 今日は漢字の日 3 5 clip-set-multi "$typed"
        yx_wine_stop "$MODEL_PID"
    done <<CASES
paste-later|5|paste-late 5 ms|$CONVERTED|0.3|
paste-later|15|paste-late 15 ms|$CONVERTED|0.3|
paste-later|30|paste-late 30 ms|$CONVERTED|0.3|
read-updates|10|updates 10 ms|$CONVERTED|0.3|
copy-later|30|copy-late 30 ms|$CONVERTED|0.3|
busy|2500|late-copy 2.5 s|$UNTOUCHED|6|
late-paste|2500|late-paste 2.5 s|$UNTOUCHED|6|
busy|150|typing during a conversion|今日は漢字《かんじ》abcの日|1.5|abc
CASES
    e2e_start_notepad || exit 1
    rounds "image of 70 MB" "$E2E_NOTEPAD" "$CONVERTED" 0.3 今日は漢字の日 3 5 "clip-set-dib 70"
    yx_wine_bg "$E2E_LANG" "$E2E_DIR/history.log" "$E2E_PROBE" clip-history 50 1800 ignore-marks
    HISTORY_PID=$YX_BG_PID
    e2e_until 150 0.2 grep -q '^ready' "$E2E_DIR/history.log"
    rounds "history tool, copy" "$E2E_NOTEPAD" "$CONVERTED" 0.3 今日は漢字の日 3 5
    e2e_stop_yomix
    start_yomix cut "$TITLE_INI" GetKeyString=1
    rounds "history tool, cut" "$E2E_NOTEPAD" "$CONVERTED" 0.3 今日は漢字の日 3 5
    e2e_stop_yomix
    e2e_stop_notepads
    for cut in 0 1; do
        start_yomix "wordpad-$cut" 'Title=" - Wine Wordpad"' GetKeyString=$cut
        yx_wine_bg "$E2E_LANG" "$E2E_DIR/wordpad.log" "C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe"
        WORDPAD_PID=$YX_BG_PID
        e2e_until 100 0.3 probe window-exists "文書 - Wine Wordpad"
        WORDPAD=$(probe window-exists "文書 - Wine Wordpad")
        rounds "history tool, Wordpad, $([ $cut = 1 ] && echo cut || echo copy)" "$WORDPAD" "$CONVERTED" 0.3 今日は漢字の日 3 5
        yx_wine_stop "$WORDPAD_PID"
        e2e_stop_yomix
    done
    yx_wine_stop "$HISTORY_PID"
    start_yomix cut-sjis "$TITLE_INI" GetKeyString=1
    e2e_start_notepad || exit 1
    rounds "cut-sjis" "$E2E_NOTEPAD" 今日はé字の日 1 今日はé字の日 3 5
    e2e_stop_yomix
    e2e_stop_notepads
done
yx_cleanup
