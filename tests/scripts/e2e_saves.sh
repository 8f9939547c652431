#!/usr/bin/env bash
# End-to-end: the dictionary reaches the data file within seconds of a change,
# without the program ending, so that a kill afterwards loses nothing; a data
# file with more rows than MaxDataSave keeps every row through the background
# saves and the exit, also when a new word comes in at the limit. A read-only
# Yomix.ini is left as it is at the exit.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

first_row_is() {  # first_row_is DIR ROW
    [ "$(e2e_data_rows "$1" 2>/dev/null | head -n 1)" = "$2" ]
}

no_temporary_file() {
    test -z "$(find "$1" -maxdepth 1 -name 'Yomix_*.tmp')"
}

# The ruby dialog of a new word: its reading, then OK.
answer_kyou() {
    probe dialog-settext "$1" 1007 きょう >/dev/null
    probe dialog-click "$1" 1 >/dev/null
    probe wait-gone "$1" 15 >/dev/null
}

echo "== a used word is first in the file within 6 s of its conversion, and a kill loses nothing"
e2e_run_dir saves-soon
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
e2e_write_data "$DIR" $'0\t漢字\tかんじ' $'0\t東京\tとうきょう' $'0\t日本\tにほん'
e2e_start_yomix "$DIR" || exit 1
YOMIX_BG=$YX_BG_PID
e2e_check "a conversion in notepad uses 日本" e2e_convert_in_notepad 今日の日本 3 5 今日の日本《にほん》
converted=$(date +%s%N)
e2e_until 100 0.1 first_row_is "$DIR" $'0\t日本\tにほん'
saved=$(date +%s%N)
elapsed_ms=$(((saved - converted) / 1000000))
echo "figure: from the pasted text to 日本 first in the data file: $elapsed_ms ms (the saver waits 2 s after the last change)"
e2e_check "日本 is first in the file within 6 s, the program still running" test "$elapsed_ms" -le 6000
e2e_check "the program is still running" e2e_yomix_alive
# A hard end (a crash, a power cut): nothing of the session is lost.
kill -KILL -- "-$YOMIX_BG" 2>/dev/null
e2e_until 60 0.5 e2e_pid_gone "$E2E_YOMIX_PID"
e2e_expect "after a kill the file holds the session's use" \
    "$(printf '0\t日本\tにほん\n0\t漢字\tかんじ\n0\t東京\tとうきょう')" "$(e2e_data_rows "$DIR")"
e2e_check "and no temporary file" no_temporary_file "$DIR"

echo "== 12000 rows with the default MaxDataSave of 10000: every row stays"
e2e_run_dir saves-limit
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
{
    printf '%s\r\n' "$E2E_HEADER"
    printf '0\t東京\tとうきょう\r\n0\t日本\tにほん\r\n'
    for i in $(seq 3 12000); do printf '0\trow%05d\tr%05d\r\n' "$i" "$i"; done
} | iconv -f UTF-8 -t CP932 >"$DIR/YomixData.tsv"
original_keys=$(e2e_data_rows "$DIR" | cut -f 2 | sort)
e2e_start_yomix "$DIR" || exit 1
e2e_check "a conversion uses 日本" e2e_convert_in_notepad 今日の日本 3 5 今日の日本《にほん》
e2e_until 100 0.1 first_row_is "$DIR" $'0\t日本\tにほん'
e2e_expect "after the background save all 12000 rows are there" 12000 "$(e2e_data_rows "$DIR" | wc -l)"
# A new word at the limit: the entry that leaves the dictionary stays in the
# file, among the rows beyond the limit.
E2E_ON_DIALOG=answer_kyou e2e_check "a new word through the ruby dialog" \
    e2e_convert_in_notepad 今日の日本 0 2 今日《きょう》の日本
unset E2E_ON_DIALOG
e2e_until 100 0.1 first_row_is "$DIR" $'0\t今日\tきょう'
e2e_check "the program ends on command 40003" e2e_stop_yomix
e2e_expect "after the exit: the new word first, then 日本" \
    "$(printf '0\t今日\tきょう\n0\t日本\tにほん')" "$(e2e_data_rows "$DIR" | head -n 2)"
e2e_expect "12001 rows" 12001 "$(e2e_data_rows "$DIR" | wc -l)"
e2e_expect "every one of the 12000 rows is still there" "$original_keys" \
    "$(e2e_data_rows "$DIR" | cut -f 2 | grep -vx 今日 | sort)"
e2e_check "no temporary file is left" no_temporary_file "$DIR"

echo "== a read-only Yomix.ini is not written at the exit, and the box says why"
e2e_run_dir saves-readonly-ini
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
e2e_write_data "$DIR" $'0\t漢字\tかんじ'
chmod 444 "$DIR/Yomix.ini"
cp "$DIR/Yomix.ini" "$DIR/ini.before"
e2e_start_yomix "$DIR" || exit 1
probe send-command YOMIXMAIN 40003 >/dev/null
box=$(e2e_until 75 0.2 probe windows Yomix | head -n 1)
box=${box%% *}
e2e_check "a message box comes at the exit" test -n "$box"
# The box's text is its static control 0xFFFF.
e2e_check "it says the file is read-only" grep -q 読み取り専用 <<<"$(probe dialog-text "$box" 65535)"
probe dialog-click "$box" 2 >/dev/null  # キャンセル
e2e_check "the program ends" e2e_until 60 0.5 e2e_pid_gone "$E2E_YOMIX_PID"
e2e_check "Yomix.ini is as it was" cmp -s "$DIR/Yomix.ini" "$DIR/ini.before"
e2e_expect "and still read-only" 444 "$(stat -c %a "$DIR/Yomix.ini")"
e2e_finish
