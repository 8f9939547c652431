#!/usr/bin/env bash
# End-to-end: the ruby dialog proposes readings from the built-in reading
# dictionary under Wine, where no Japanese input method offers any. The
# dictionary beside the program is the small hand-written test word list,
# compiled by the host tree's generator: a word found whole offers all its
# readings best first, an unknown compound its cheapest split, and a damaged
# dictionary leaves the dialog without proposals but working.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

GENERATOR=$YOMIX_ROOT/build/host/bin/make_readings_dic
FIXTURE=$YOMIX_ROOT/tests/data/readings
[ -x "$GENERATOR" ] || { echo "e2e: $GENERATOR is not built (host tree)" >&2; exit 1; }
RUBY_DIALOG=ルビ入力

dialog_field() {  # dialog_field INFO NAME: the rest of the line "NAME ..."
    printf '%s\n' "$1" | sed -n "s/^$2 //p" | head -n 1
}

# Selects the whole text of notepad, converts it with F12 and prints the
# dialog's handle.
dialog_for() {
    probe settext "$1" "$NP"
    e2e_focus "$NP"
    probe select 0 "${#1}" "$NP"
    e2e_key F12
    probe wait-window "$RUBY_DIALOG" 15
}

close_dialog() {  # close_dialog HANDLE BUTTON
    probe dialog-click "$1" "$2" >/dev/null
    probe wait-gone "$1" 15
}

echo "== proposals from the reading dictionary"
e2e_run_dir readings
DIR=$E2E_DIR
"$GENERATOR" "$FIXTURE/words.csv" "$FIXTURE/matrix.def" "$DIR/YomixReadings.dic" >/dev/null ||
    { echo "e2e: the test dictionary did not compile" >&2; exit 1; }
e2e_write_ini "$DIR" 'Title=" - メモ帳"' KeyDownWait=100
e2e_write_data "$DIR"
e2e_start_yomix "$DIR" || exit 1
e2e_start_notepad || exit 1
NP=$E2E_NOTEPAD

DLG=$(dialog_for 東京都庁舎)
info=$(probe dialog-info "$DLG")
e2e_expect "an unknown compound is offered its cheapest splits, best first" "とうきょうとちょうしゃ|とうきょうみやこちょうしゃ" \
    "$(dialog_field "$info" annotation-items)"
e2e_expect "the first proposal is chosen" 東京都庁舎《とうきょうとちょうしゃ》 "$(dialog_field "$info" preview)"
close_dialog "$DLG" 1
probe wait-text 東京都庁舎《とうきょうとちょうしゃ》 10 "$NP" >/dev/null
e2e_expect "OK pastes the proposed reading" 東京都庁舎《とうきょうとちょうしゃ》 "$(probe text "$NP")"

DLG=$(dialog_for 日本)
e2e_expect "a word found whole offers every reading, best first" "にほん|にっぽん" \
    "$(dialog_field "$(probe dialog-info "$DLG")" annotation-items)"
close_dialog "$DLG" 2

DLG=$(dialog_for 髙橋)
e2e_expect "a variant kanji is looked up as its standard form" たかはし \
    "$(dialog_field "$(probe dialog-info "$DLG")" annotation-items)"
close_dialog "$DLG" 2
e2e_check "the program ends normally" e2e_stop_yomix

echo "== a damaged dictionary"
head -c 100 "$DIR/YomixReadings.dic" >"$DIR/cut.dic" && mv "$DIR/cut.dic" "$DIR/YomixReadings.dic"
e2e_start_yomix "$DIR" || exit 1
DLG=$(dialog_for 日本)
e2e_expect "the dialog opens without proposals" "" "$(dialog_field "$(probe dialog-info "$DLG")" annotation-items)"
close_dialog "$DLG" 2
e2e_check "the program runs on" e2e_yomix_alive
e2e_check "and ends normally" e2e_stop_yomix

e2e_finish
