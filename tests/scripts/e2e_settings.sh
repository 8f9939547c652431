#!/usr/bin/env bash
# End-to-end: the settings sheet. Conversion key 1 set to another key by
# pressing it into the sheet's key field converts in Wine's notepad at once,
# F12 no longer does, and the new key holds after a restart. A first start
# without an editor title opens the sheet: OK goes on with " - メモ帳",
# Cancel ends the program with its message.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

SHEET=設定

ini_value() {  # ini_value DIR KEY: the key's value as the file has it, in UTF-8
    iconv -f CP932 -t UTF-8 <"$1/Yomix.ini" | tr -d '\r' | sed -n "s/^$2=//p" | head -n 1
}

# Selects START..END in notepad's text and presses the key.
convert() {
    local np=$1 text=$2 start=$3 end=$4 key=$5
    probe settext "$text" "$np"
    e2e_focus "$np"
    probe select "$start" "$end" "$np"
    e2e_key "$key"
}

# Nothing may arrive for a while after a key that must convert nothing.
text_stays() {
    local np=$1 expected=$2
    sleep 1.5
    [ "$(probe text "$np")" = "$expected" ]
}

# The first message box captioned "Yomix", as "HWND OWNER"; fails when none.
yomix_box() {
    local box
    box=$(probe windows Yomix 2>/dev/null | head -n 1)
    [ -n "$box" ] && echo "$box"
}

# Starts the program where it opens the sheet before its main loop; prints
# the sheet's handle.
start_to_sheet() {
    yx_wine_bg "$E2E_LANG" "$1/yomix.log" "$1/Yomix.exe"
    probe wait-window "$SHEET" 30
}

# A program that does not end would answer the next checks in place of the
# one started after it: the run stops there as failed.
stop_yomix_or_fail() {
    e2e_check "the program ends on command 40003" e2e_stop_yomix && return
    e2e_finish
    exit 1
}

echo "== conversion key 1 set through the sheet"
e2e_run_dir settings-keys
KEYS=$E2E_DIR
e2e_write_ini "$KEYS" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
e2e_write_data "$KEYS" $'0\t漢字\tかんじ'
e2e_start_yomix "$KEYS" || exit 1
# shellcheck disable=SC2119 # a notepad without a file
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD

convert "$NP" 今日は漢字 3 5 F12
probe wait-text 漢字《かんじ》 10 "$NP" >/dev/null
e2e_expect "F12 converts before the change" 今日は漢字《かんじ》 "$(probe text "$NP")"

probe send-command YOMIXMAIN 40010 >/dev/null
sheet=$(probe wait-window "$SHEET" 15)
e2e_check "command 40010 opens the sheet" test -n "$sheet"
# The sheet opens on the conversion keys page with key 1's field focused;
# a key pressed there becomes the field's value.
e2e_pointer_to "$sheet"
sleep 0.5
e2e_key F11
sleep 0.5
probe dialog-command "$sheet" 1 >/dev/null
e2e_check "OK closes the sheet" probe wait-gone "$SHEET" 15
# The sheet's window is gone a moment before the program writes the file.
ini_holds() { [ "$(ini_value "$1" "$2")" = "$3" ]; }
e2e_until 50 0.1 ini_holds "$KEYS" HotKey 122
e2e_expect "the new key is saved" 122 "$(ini_value "$KEYS" HotKey)"
e2e_expect "its modifiers are saved" 0 "$(ini_value "$KEYS" HotKeyModifier)"
e2e_expect "the title is saved between quotes" '" - メモ帳"' "$(ini_value "$KEYS" Title)"

convert "$NP" 今日は漢字 3 5 F11
probe wait-text 漢字《かんじ》 10 "$NP" >/dev/null
e2e_expect "F11 converts at once" 今日は漢字《かんじ》 "$(probe text "$NP")"
convert "$NP" 明日も漢字 3 5 F12
e2e_check "F12 converts no more" text_stays "$NP" 明日も漢字

stop_yomix_or_fail
e2e_start_yomix "$KEYS" || exit 1
convert "$NP" また漢字 2 4 F11
probe wait-text 漢字《かんじ》 10 "$NP" >/dev/null
e2e_expect "F11 still converts after a restart" また漢字《かんじ》 "$(probe text "$NP")"
convert "$NP" 今も漢字 2 4 F12
e2e_check "F12 still converts nothing after a restart" text_stays "$NP" 今も漢字
stop_yomix_or_fail

echo "== first start without a title"
e2e_run_dir settings-first
FIRST=$E2E_DIR
e2e_write_data "$FIRST" $'0\t漢字\tかんじ'
sheet=$(start_to_sheet "$FIRST")
e2e_check "a first start opens the sheet" test -n "$sheet"
probe dialog-command "$sheet" 1 >/dev/null
e2e_check "OK closes the sheet" probe wait-gone "$SHEET" 15
e2e_until 150 0.2 e2e_title_names_data_file
e2e_expect "start-up goes on with the data file" "YomixData.tsv - Yomix" "$(probe window-title YOMIXMAIN)"
e2e_expect "the default title is saved" '" - メモ帳"' "$(ini_value "$FIRST" Title)"
sleep 1
convert "$NP" 今日は漢字 3 5 F12
probe wait-text 漢字《かんじ》 10 "$NP" >/dev/null
e2e_expect "F12 converts in notepad with the default title" 今日は漢字《かんじ》 "$(probe text "$NP")"
stop_yomix_or_fail

echo "== first start cancelled"
e2e_run_dir settings-cancel
CANCEL=$E2E_DIR
e2e_write_data "$CANCEL" $'0\t漢字\tかんじ'
sheet=$(start_to_sheet "$CANCEL")
e2e_check "a first start opens the sheet" test -n "$sheet"
pid=$(probe window-pid YOMIXMAIN)
probe dialog-command "$sheet" 2 >/dev/null
e2e_check "Cancel closes the sheet" probe wait-gone "$SHEET" 15
box=$(e2e_until 75 0.2 yomix_box)
e2e_check "a message box says the start was given up" test -n "$box"
e2e_expect "the box has no owner" 0x0 "${box#* }"
probe dialog-click "${box%% *}" 1 >/dev/null
gone=no
e2e_until 60 0.5 e2e_pid_gone "$pid" && gone=yes
e2e_expect "the program ends after the message" yes "$gone"
e2e_check "no title was written" test -z "$(ini_value "$CANCEL" Title 2>/dev/null)"

# An editor holds Yomix.ini open, sharing reading and writing but not
# deleting: the program still starts on the file's settings (no sheet). At
# the end it cannot replace the file, says so, and writes it once the editor
# has let go and the user retries.
e2e_run_dir settings-held
HELD=$E2E_DIR
e2e_write_ini "$HELD" 'Title=" - メモ帳"'
yx_wine_bg "$E2E_LANG" "$HELD/holder.log" "$E2E_PROBE" hold-file "$(yx_winpath "$HELD/Yomix.ini")" 120
HOLDER=$YX_BG_PID
e2e_until 50 0.2 grep -q held "$HELD/holder.log"
e2e_start_yomix "$HELD"
e2e_check "with the INI file held the program starts on its settings" e2e_title_names_data_file
e2e_expect "and opens no settings sheet" "" "$(probe windows "$SHEET" 2>/dev/null)"
probe send-command YOMIXMAIN 40003 >/dev/null
box=$(e2e_until 75 0.2 yomix_box)
e2e_check "a message says the settings could not be saved" test -n "$box"
e2e_expect "nothing was written while the file was held" "" "$(ini_value "$HELD" RubyDlgWidth)"
yx_wine_stop "$HOLDER"
probe dialog-click "${box%% *}" 4 >/dev/null  # 再試行
gone=no
e2e_until 60 0.5 e2e_pid_gone "$E2E_YOMIX_PID" && gone=yes
e2e_expect "after the retry the program ends" yes "$gone"
e2e_expect "and the settings are written" 0 "$(ini_value "$HELD" RubyDlgWidth)"
e2e_expect "the rest of the file stays" '" - メモ帳"' "$(ini_value "$HELD" Title)"

e2e_stop_notepads
e2e_finish
