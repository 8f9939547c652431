#!/usr/bin/env bash
# End-to-end: the main window's list keeps in step with a conversion. With
# the window open, an immediate conversion in Wine's notepad moves the used
# entry's row to the top and counts the usage numbers again; the search box
# above the list leaves the rows whose key or reading holds its text.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

# The list's rows as "usage<TAB>key<TAB>ruby", the check columns left out.
rows() {
    probe list-rows YOMIXMAIN | cut -f 1-3
}

# Polls until the list's first row is $1.
first_row_is() {
    for _ in $(seq 50); do
        [ "$(rows | head -n 1)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

echo "== an immediate conversion moves its row to the top"
e2e_run_dir list-main
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
e2e_write_data "$DIR" $'0\t漢字\tかんじ' $'0\t東京\tとうきょう' $'2\t日本\tにほん'
e2e_start_yomix "$DIR" || exit 1

probe send-command YOMIXMAIN 40018 >/dev/null
e2e_check "the main window opens" probe wait-window YOMIXMAIN 15
e2e_expect "the list shows the data file in usage order" \
    "$(printf '1\t漢字\tかんじ\n2\t東京\tとうきょう\n3\t日本\tにほん')" "$(rows)"

# notepad starts after the main window, so it lies on top of it.
# shellcheck disable=SC2119 # a notepad without a file
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD
probe settext 今日の日本 "$NP"
e2e_focus "$NP"
probe select 3 5 "$NP"
e2e_key F12
probe wait-text 今日の日本《にほん》 10 "$NP" >/dev/null
e2e_expect "the registered word is pasted as ruby" 今日の日本《にほん》 "$(probe text "$NP")"
e2e_check "its row moves to the top with usage number 1" first_row_is $'1\t日本\tにほん'
e2e_expect "the other rows follow, counted again" \
    "$(printf '1\t日本\tにほん\n2\t漢字\tかんじ\n3\t東京\tとうきょう')" "$(rows)"
e2e_expect "the check columns still show the flags" $'○\t ' "$(probe list-rows YOMIXMAIN | head -n 1 | cut -f 4-5)"

echo "== the search box"
probe dialog-settext YOMIXMAIN 1001 京 >/dev/null
e2e_expect "a key's character leaves its row" "$(printf '3\t東京\tとうきょう')" "$(rows)"
probe dialog-settext YOMIXMAIN 1001 に >/dev/null
e2e_expect "a reading's character leaves its row" "$(printf '1\t日本\tにほん')" "$(rows)"
probe dialog-settext YOMIXMAIN 1001 "" >/dev/null
e2e_expect "an empty box shows every row again" 3 "$(rows | wc -l)"

e2e_stop_notepads
e2e_check "the program ends on command 40003" e2e_stop_yomix
e2e_expect "the saved file holds the new usage order" \
    "$(printf '2\t日本\tにほん\n0\t漢字\tかんじ\n0\t東京\tとうきょう')" "$(e2e_data_rows "$DIR")"
e2e_finish
