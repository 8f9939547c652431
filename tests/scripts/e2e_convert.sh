#!/usr/bin/env bash
# End-to-end: conversions in Wine's notepad with real key presses. Immediate
# output, the ruby dialog (OK, Cancel, key 2, every-time entries, an empty
# selection), selections over a line end and outside Shift-JIS, cut capture
# with undo, garbage on the clipboard, the fixed waits of WaitForEditor 0,
# conversions beside a clipboard history tool, two dialogs at once and the
# program's end, a second start, and the time an immediate conversion takes.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

TITLE_INI='Title=" - メモ帳"'
RUBY_DIALOG=ルビ入力

# Polls until the clipboard lists the same formats and data as the dump in $1.
clipboard_back() {
    for _ in $(seq 50); do
        [ "$(probe clip-dump)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

dialog_field() {  # dialog_field INFO NAME: the rest of the line "NAME ..."
    printf '%s\n' "$1" | sed -n "s/^$2 //p" | head -n 1
}

dialog_kinds() {  # the four kind buttons' states on one line
    printf '%s\n' "$1" | sed -n 's/^kind //p' | paste -sd '|'
}

# Selects START..END in notepad's text and presses the keys.
convert() {
    local np=$1 text=$2 start=$3 end=$4
    shift 4
    probe settext "$text" "$np"
    e2e_focus "$np"
    probe select "$start" "$end" "$np"
    e2e_key "$@"
}

open_dialog() {  # open_dialog TITLE: waits for the dialog and prints its handle
    probe wait-window "$1" 15
}

close_dialog() {  # close_dialog HANDLE BUTTON
    probe dialog-click "$1" "$2" >/dev/null
    probe wait-gone "$1" 15
}

# Times five conversions from the key press to the pasted text and prints
# the median; checks that every one pasted.
timed_conversions() {  # timed_conversions NOTEPAD LABEL
    local np=$1 label=$2 latencies=() out waiter t0 t1 median
    for _ in 1 2 3 4 5; do
        probe settext 漢字 "$np"
        e2e_focus "$np"
        probe select 0 2 "$np"
        out=$(mktemp)
        probe wait-text 《かんじ》 10 "$np" >"$out" &
        waiter=$!
        e2e_until 100 0.02 grep -q waiting "$out"
        t0=$(date +%s%3N)
        e2e_key F12
        wait "$waiter"
        t1=$(tail -n 1 "$out")
        rm -f "$out"
        [[ $t1 =~ ^[0-9]+$ ]] && latencies+=($((t1 - t0)))
    done
    if [ ${#latencies[@]} -gt 0 ]; then
        median=$(printf '%s\n' "${latencies[@]}" | sort -n | sed -n "$(((${#latencies[@]} + 1) / 2))p")
        echo "figure: key press to pasted text, $label, ${#latencies[@]} runs:" \
            "$(printf '%s\n' "${latencies[@]}" | sort -n | tr '\n' ' ')ms; median ${median} ms" \
            "(tests/measure/exchange.sh measures both modes at length)"
    fi
    e2e_check "every timed conversion pasted ($label)" test ${#latencies[@]} -eq 5
}

# Key 2 on a stored word selected with the next line: the dialog shows the
# word only, and OK pastes its notation with the line end and the line after.
dialog_over_line_end() {  # dialog_over_line_end NOTEPAD WORD NEXT-LINE READING LABEL-PREFIX
    local np=$1 word=$2 next=$3 reading=$4 label=$5 dlg
    probe settext "$word"$'\r\n'"$next" "$np"
    e2e_focus "$np"
    probe select 0 $((${#word} + 2 + ${#next})) "$np"
    e2e_key shift+F12
    dlg=$(open_dialog "$RUBY_DIALOG")
    e2e_expect "${label}a selection over a line end shows its first line in the dialog" "$word" \
        "$(dialog_field "$(probe dialog-info "$dlg")" key)"
    close_dialog "$dlg" 1 >/dev/null
    probe wait-text "《$reading》" 10 "$np" >/dev/null
    e2e_expect "${label}OK pastes the notation and keeps the second line" "$word《$reading》"$'\r\n'"$next" \
        "$(probe text "$np")"
}

# Key 1 on the stored 漢字 over a clipboard of several formats: the ruby is
# pasted, the clipboard comes back whole, and letters typed at once after it
# arrive as letters.
stored_word_round_trip() {  # stored_word_round_trip NOTEPAD LABEL-PREFIX
    local np=$1 label=$2 before
    probe clip-set-multi
    before=$(probe clip-dump)
    convert "$np" 今日は漢字の日 3 5 F12
    probe wait-text 今日は漢字《かんじ》の日 10 "$np" >/dev/null
    e2e_expect "${label}registered word is pasted as ruby" 今日は漢字《かんじ》の日 "$(probe text "$np")"
    e2e_check "${label}clipboard holds all its formats as before" clipboard_back "$before"
    e2e_check "${label}clipboard had several formats" test "$(printf '%s\n' "$before" | wc -l)" -ge 5
    xdotool type --delay 50 abc
    probe wait-text "》abc" 10 "$np" >/dev/null
    e2e_expect "${label}letters typed right after a conversion arrive as letters" 今日は漢字《かんじ》abcの日 \
        "$(probe text "$np")"
}

# Nothing may arrive for a while after a request that must paste nothing.
text_stays() {
    local np=$1 expected=$2
    sleep 1
    [ "$(probe text "$np")" = "$expected" ]
}

echo "== immediate output, dialog, garbage, second start"
e2e_run_dir convert-main
MAIN=$E2E_DIR
e2e_write_ini "$MAIN" "$TITLE_INI" MatchType=2 KeyDownWait=100 UseHotKey2=1 MaxStringLen=20
e2e_write_data "$MAIN" $'0\t漢字\tかんじ' $'1\t毎回\tまいかい'
e2e_start_yomix "$MAIN" || exit 1
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD

stored_word_round_trip "$NP" ""


timed_conversions "$NP" "WaitForEditor 1"

# The key is the selection's first line; the rest goes back after the notation.
probe settext $'漢字\r\n次の行' "$NP"
e2e_focus "$NP"
probe select 0 7 "$NP"
e2e_key F12
probe wait-text 《かんじ》 10 "$NP" >/dev/null
e2e_expect "a selection over a line end keeps its second line" $'漢字《かんじ》\r\n次の行' "$(probe text "$NP")"

# A character without a Shift-JIS form: nothing is replaced, no dialog opens.
probe clip-set-multi
before=$(probe clip-dump)
convert "$NP" 漢字é 0 3 F12
e2e_check "a selection outside Shift-JIS is left alone" text_stays "$NP" 漢字é
e2e_check "and opens no dialog" test -z "$(probe windows ルビ入力)"
e2e_check "and the clipboard comes back" clipboard_back "$before"

probe clip-set-multi
before=$(probe clip-dump)
convert "$NP" 今日は漢字の日 0 2 F12
DLG=$(open_dialog "$RUBY_DIALOG")
info=$(probe dialog-info "$DLG")
e2e_expect "unregistered word opens the dialog on it" 今日 "$(dialog_field "$info" key)"
e2e_expect "dialog is owned by the editor" "$NP" "$(dialog_field "$info" owner)"
e2e_expect "key is fixed in conversion mode" "visible=1 enabled=0" "$(dialog_field "$info" key-control)"
e2e_expect "every kind can be chosen" \
    "40014 enabled=1 checked=1|40015 enabled=1 checked=0|40016 enabled=1 checked=0|40017 enabled=1 checked=0" \
    "$(dialog_kinds "$info")"
probe dialog-settext "$DLG" 1007 きょう
e2e_expect "preview shows the notation" 今日《きょう》 "$(dialog_field "$(probe dialog-info "$DLG")" preview)"
close_dialog "$DLG" 1
probe wait-text 今日《きょう》は漢字の日 10 "$NP" >/dev/null
e2e_expect "OK pastes the notation" 今日《きょう》は漢字の日 "$(probe text "$NP")"
e2e_check "clipboard comes back after the dialog's paste" clipboard_back "$before"

dialog_over_line_end "$NP" 今日 は きょう ""

convert "$NP" 今日は漢字の日 6 7 F12
DLG=$(open_dialog "$RUBY_DIALOG")
probe dialog-settext "$DLG" 1007 ひ
e2e_check "Cancel closes the dialog" close_dialog "$DLG" 2
e2e_check "Cancel pastes nothing" text_stays "$NP" 今日は漢字の日

convert "$NP" 漢字 0 2 shift+F12
DLG=$(open_dialog "$RUBY_DIALOG")
info=$(probe dialog-info "$DLG")
e2e_expect "key 2 opens the dialog on a registered word" 漢字 "$(dialog_field "$info" key)"
e2e_expect "the dialog starts with the stored reading" かんじ "$(dialog_field "$info" annotation)"
close_dialog "$DLG" 2 >/dev/null

convert "$NP" 毎回 0 2 F12
DLG=$(open_dialog "$RUBY_DIALOG")
e2e_expect "an entry that asks every time opens the dialog" 毎回 "$(dialog_field "$(probe dialog-info "$DLG")" key)"
e2e_expect "its every-time box is checked" "visible=1 enabled=1 checked=1" \
    "$(dialog_field "$(probe dialog-info "$DLG")" every-time)"
close_dialog "$DLG" 2 >/dev/null

probe clip-set-multi
before=$(probe clip-dump)
convert "$NP" 今日 1 1 F12
DLG=$(open_dialog 注記入力)
info=$(probe dialog-info "$DLG")
e2e_expect "an empty selection gives an empty key" "" "$(dialog_field "$info" key)"
e2e_expect "an empty selection offers the note kind only" \
    "40014 enabled=0 checked=0|40015 enabled=0 checked=0|40016 enabled=0 checked=0|40017 enabled=1 checked=1" \
    "$(dialog_kinds "$info")"
close_dialog "$DLG" 2 >/dev/null
e2e_check "clipboard comes back after an empty selection" clipboard_back "$before"

probe clip-garbage binary
before=$(probe clip-dump)
convert "$NP" 漢字 0 2 F12
probe wait-text 《かんじ》 10 "$NP" >/dev/null
e2e_expect "a megabyte of binary on the clipboard does not disturb a conversion" 漢字《かんじ》 "$(probe text "$NP")"
e2e_check "the binary megabyte comes back unchanged" clipboard_back "$before"

# An editor whose copy key puts a megabyte of garbage on the clipboard: the
# key is its first line, cut at MaxStringLen (20) bytes without splitting a
# character. In the first kind byte 19 is the second byte of 字, which only
# looks like a lead byte.
garbage_key() {  # garbage_key KIND: the key the dialog shows, then its byte count
    local log
    log=$(mktemp)
    probe fake-editor "ごみ - メモ帳" "$1" 60 >"$log" &
    local editor=$!
    e2e_until 100 0.1 grep -q '^ready' "$log"
    e2e_pointer_to "ごみ - メモ帳"
    e2e_key F12
    local dlg info
    dlg=$(open_dialog "$RUBY_DIALOG")
    [ -n "$dlg" ] || dlg=$(open_dialog 注記入力)
    info=$(probe dialog-info "$dlg")
    dialog_field "$info" key
    dialog_field "$info" key-sjis-bytes
    close_dialog "$dlg" 2 >/dev/null
    probe terminate "ごみ - メモ帳" >/dev/null
    wait "$editor" 2>/dev/null
    rm -f "$log"
}
e2e_expect "garbage copy yields its first line cut at a character boundary" \
    "$(printf 'aaaaaaaaaaaaaaaaaa字\n20')" "$(garbage_key key)"
for kind in binary lead; do
    bytes=$(garbage_key "$kind" | tail -n 1)
    e2e_check "$kind garbage yields a key of 1 to 20 bytes (got ${bytes:-none})" \
        test "${bytes:-0}" -ge 1 -a "${bytes:-99}" -le 20
    e2e_check "the program survives $kind garbage" e2e_yomix_alive
done

e2e_check "the main window starts hidden" test "$(probe window-visible YOMIXMAIN >/dev/null; echo $?)" = 1
e2e_check "a second start ends by itself" timeout 60 wine "$MAIN/Yomix.exe" </dev/null >/dev/null 2>&1
e2e_check "a second start shows the first instance's window" probe window-visible YOMIXMAIN
e2e_check "the first instance runs on" e2e_yomix_alive

e2e_check "command 40003 ends the program" e2e_stop_yomix
# 今日 was stored by OK; 漢字 and 毎回 were looked up after it, 漢字 last.
e2e_expect "the entry made by OK is in the data file in usage order, cancelled ones are not" \
    "$(printf '0\t漢字\tかんじ\n1\t毎回\tまいかい\n0\t今日\tきょう')" "$(e2e_data_rows "$MAIN")"
e2e_stop_notepads

echo "== cut capture, every request asks"
e2e_run_dir convert-cut
CUT=$E2E_DIR
e2e_write_ini "$CUT" "$TITLE_INI" MatchType=2 KeyDownWait=100 GetKeyString=1 UnuseEveryTime=1
e2e_write_data "$CUT" $'0\t漢字\tかんじ'
e2e_start_yomix "$CUT" || exit 1
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD
convert "$NP" 今日は漢字の日 3 5 F12
DLG=$(open_dialog "$RUBY_DIALOG")
e2e_expect "UnuseEveryTime opens the dialog for a registered word" かんじ \
    "$(dialog_field "$(probe dialog-info "$DLG")" annotation)"
e2e_expect "the selection was cut" 今日はの日 "$(probe text "$NP")"
close_dialog "$DLG" 2 >/dev/null
probe wait-text 今日は漢字の日 10 "$NP" >/dev/null
e2e_expect "Cancel after a cut brings the text back through the undo key" 今日は漢字の日 "$(probe text "$NP")"
convert "$NP" 今日は漢字の日 3 5 F12
DLG=$(open_dialog "$RUBY_DIALOG")
close_dialog "$DLG" 1 >/dev/null
probe wait-text 《かんじ》 10 "$NP" >/dev/null
e2e_expect "OK after a cut puts the notation in place of the selection" 今日は漢字《かんじ》の日 "$(probe text "$NP")"
# Add runs its dialog in a loop nested in the main window's; the end of the
# program must still reach the outer loop.
probe send-command YOMIXMAIN 40004 >/dev/null
DLG=$(open_dialog "$RUBY_DIALOG")
e2e_expect "Add opens the dialog over the main window" "$(probe window-exists YOMIXMAIN)" \
    "$(dialog_field "$(probe dialog-info "$DLG")" owner)"
e2e_check "command 40003 while Add's dialog is open ends the program" e2e_stop_yomix
e2e_stop_notepads

echo "== fixed waits (WaitForEditor 0)"
e2e_run_dir convert-fixed
FIXED=$E2E_DIR
e2e_write_ini "$FIXED" "$TITLE_INI" MatchType=2 KeyDownWait=100 WaitForEditor=0 UseHotKey2=1
e2e_write_data "$FIXED" $'0\t漢字\tかんじ'
e2e_start_yomix "$FIXED" || exit 1
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD
stored_word_round_trip "$NP" "fixed waits: "
timed_conversions "$NP" "WaitForEditor 0, KeyDownWait 100"
dialog_over_line_end "$NP" 漢字 次の行 かんじ "fixed waits: "
e2e_check "fixed waits: command 40003 ends the program" e2e_stop_yomix
e2e_stop_notepads

echo "== beside a clipboard history tool"
# A tool of its own process that reads every clipboard update and keeps the
# clipboard open 50 ms each time, whatever the marks say; then one that
# honours them, whose history must hold the editor's copies only.
history_round() {  # history_round NOTEPAD LABEL: three conversions, each checked
    local np=$1 label=$2 before right=0
    for _ in 1 2 3; do
        probe clip-set-multi
        before=$(probe clip-dump)
        convert "$np" 今日は漢字の日 3 5 F12
        probe wait-text 今日は漢字《かんじ》の日 10 "$np" >/dev/null
        if [ "$(probe text "$np")" = 今日は漢字《かんじ》の日 ] && clipboard_back "$before" &&
            [ -z "$(probe windows "$RUBY_DIALOG")" ] && [ "$(probe keystate "$np")" = none ]; then
            right=$((right + 1))
        fi
    done
    e2e_expect "$label: converted, the clipboard back, no dialog, nothing pressed" 3/3 "$right/3"
}
e2e_run_dir convert-history
HISTORY=$E2E_DIR
e2e_write_ini "$HISTORY" "$TITLE_INI" MatchType=2 KeyDownWait=100
e2e_write_data "$HISTORY" $'0\t漢字\tかんじ'
e2e_start_yomix "$HISTORY" || exit 1
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD
for mode in ignore-marks honour-marks; do
    yx_wine_bg "$E2E_LANG" "$HISTORY/history-$mode.log" "$E2E_PROBE" clip-history 50 120 "$mode"
    tool=$YX_BG_PID
    e2e_until 150 0.2 grep -q '^ready' "$HISTORY/history-$mode.log"
    history_round "$NP" "history tool that reads every update ($mode)"
    yx_wine_stop "$tool"
done
e2e_expect "the tool that honours the marks recorded the editor's copies and the user's content only" \
    "3 3 0" "$(tr -d '\r' <"$HISTORY/history-honour-marks.log" | awk '
        /^entry 漢字$/ { copies++ } /^entry 元のクリップボード/ { users++ } /^entry / && !/^entry (漢字$|元のクリップボード|二行目)/ { others++ }
        END { print copies + 0, users + 0, others + 0 }')"
e2e_check "the user's clipboard carries the marks once it is back" test "$(probe clip-marks)" = 3
e2e_check "command 40003 ends the program beside the tool" e2e_stop_yomix
e2e_stop_notepads

echo "== two dialogs at once, then the program ends"
e2e_run_dir convert-two
TWO=$E2E_DIR
e2e_write_ini "$TWO" "$TITLE_INI" MatchType=2 KeyDownWait=100
e2e_write_data "$TWO" $'0\t漢字\tかんじ' $'0\t今日\tきょう'
: >"$TWO/a.txt"
: >"$TWO/b.txt"
e2e_start_yomix "$TWO" || exit 1
e2e_start_notepad "$TWO/a.txt" || exit 1
NP1=$E2E_NOTEPAD
e2e_start_notepad "$TWO/b.txt" || exit 1
NP2=$E2E_NOTEPAD
convert "$NP1" 今日 0 2 F12
probe wait-text 今日《きょう》 10 "$NP1" >/dev/null
e2e_expect "conversion in the first notepad" 今日《きょう》 "$(probe text "$NP1")"
convert "$NP1" 単語 0 2 F12
open_dialog "$RUBY_DIALOG" >/dev/null
convert "$NP2" 別語 0 2 F12
for _ in $(seq 75); do
    [ "$(probe windows "$RUBY_DIALOG" | wc -l)" -ge 2 ] && break
    sleep 0.2
done
owners=$(probe windows "$RUBY_DIALOG" | awk '{print $2}' | sort | paste -sd ' ')
e2e_expect "two dialogs are open, one per notepad" "$(printf '%s\n' "$NP1" "$NP2" | sort | paste -sd ' ')" "$owners"
e2e_check "command 40003 closes both dialogs and ends the program" e2e_stop_yomix
e2e_check "no dialog is left" test -z "$(probe windows "$RUBY_DIALOG")"
e2e_expect "the data file is saved (今日 used last), without the cancelled words" \
    "$(printf '0\t今日\tきょう\n0\t漢字\tかんじ')" "$(e2e_data_rows "$TWO")"
convert "$NP1" 漢字 0 2 F12
e2e_check "F12 does nothing once the program has ended" text_stays "$NP1" 漢字

e2e_finish
