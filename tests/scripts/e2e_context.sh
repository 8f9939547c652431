#!/usr/bin/env bash
# End-to-end: the text around the selection decides the notation, in Wine's
# notepad (an edit control) and Wordpad (a rich edit control), with real key
# presses. A word selected after a kanji gets ｜, one after kana, at the start
# of the text or of a line does not; a key mixing digits and kanji keeps its
# whole base; a selection already followed by its ruby is left alone (a
# caret there still opens the note dialog); the
# ruby dialog opens with the ｜ the text asks for and pastes it.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

RUBY_DIALOG=ルビ入力

# Selects START..END in the editor's text and presses the keys.
convert() {
    local editor=$1 text=$2 start=$3 end=$4
    shift 4
    probe settext "$text" "$editor"
    e2e_focus "$editor"
    probe select "$start" "$end" "$editor"
    e2e_key "$@"
}

# Nothing may arrive for a while after a request that must paste nothing.
text_stays() {
    sleep 1
    [ "$(probe text "$1")" = "$2" ]
}

dialog_field() {  # dialog_field INFO NAME: the rest of the line "NAME ..."
    printf '%s\n' "$1" | sed -n "s/^$2 //p" | head -n 1
}

# The cases both editors must pass. Offsets count UTF-16 units; a rich edit
# control counts a line break as one.
context_cases() {  # context_cases EDITOR LABEL LINE-BREAK-UNITS
    local ed=$1 label=$2 nl=$3 dlg
    convert "$ed" 福沢諭吉記 4 5 F12
    probe wait-text "《しるす》" 10 "$ed" >/dev/null
    e2e_expect "$label: a word after a kanji gets ｜" 福沢諭吉｜記《しるす》 "$(probe text "$ed")"

    # A long line: all of it reaches the program, not only its start.
    local long
    long=$(printf '吾輩は猫である。名前はまだ無い。%.0s' 1 2 3)福沢諭吉
    convert "$ed" "${long}記" 52 53 F12
    probe wait-text "《しるす》" 10 "$ed" >/dev/null
    e2e_expect "$label: a word after a kanji at the end of a long line gets ｜" "${long}｜記《しるす》" "$(probe text "$ed")"

    convert "$ed" 今日は漢字 3 5 F12
    probe wait-text "《かんじ》" 10 "$ed" >/dev/null
    e2e_expect "$label: a word after kana gets none" 今日は漢字《かんじ》 "$(probe text "$ed")"

    convert "$ed" 漢字の話 0 2 F12
    probe wait-text "《かんじ》" 10 "$ed" >/dev/null
    e2e_expect "$label: a word at the start of the text gets none" 漢字《かんじ》の話 "$(probe text "$ed")"

    convert "$ed" $'前の記\r\n漢字' $((3 + nl)) $((5 + nl)) F12
    probe wait-text "《かんじ》" 10 "$ed" >/dev/null
    e2e_expect "$label: a word at the start of a line gets none" $'前の記\r\n漢字《かんじ》' "$(probe text "$ed")"

    convert "$ed" 全部で３人 3 5 F12
    probe wait-text "《さんにん》" 10 "$ed" >/dev/null
    e2e_expect "$label: a key mixing digits and kanji keeps its whole base" 全部で｜３人《さんにん》 "$(probe text "$ed")"

    convert "$ed" 書斎《しょさい》 0 2 F12
    e2e_check "$label: a selection already followed by its ruby is left alone" text_stays "$ed" 書斎《しょさい》
    e2e_check "$label: and opens no dialog" test -z "$(probe windows "$RUBY_DIALOG")"
    convert "$ed" 書斎《しょさい》 2 2 F12
    dlg=$(probe wait-window 注記入力 15)
    e2e_check "$label: a caret right before a ruby still opens the note dialog" test -n "$dlg"
    if [ -n "$dlg" ]; then
        probe dialog-click "$dlg" 2 >/dev/null
        probe wait-gone "$dlg" 15 >/dev/null
    fi

    convert "$ed" 東京駅 2 3 F12
    dlg=$(probe wait-window "$RUBY_DIALOG" 15)
    probe dialog-settext "$dlg" 1007 えき >/dev/null
    e2e_expect "$label: the dialog previews the ｜ the text before asks for" "｜駅《えき》" \
        "$(dialog_field "$(probe dialog-info "$dlg")" preview)"
    probe dialog-click "$dlg" 1 >/dev/null
    probe wait-gone "$dlg" 15 >/dev/null
    probe wait-text "《えき》" 10 "$ed" >/dev/null
    e2e_expect "$label: and OK pastes it" 東京｜駅《えき》 "$(probe text "$ed")"
}

# One editor: the program set up for its title, the editor started, the cases.
in_editor() {  # in_editor LABEL TITLE START-FUNCTION LINE-BREAK-UNITS
    local label=$1 title=$2 start=$3 nl=$4
    echo "== $label"
    e2e_run_dir "context-$label"
    e2e_write_ini "$E2E_DIR" "Title=\"$title\"" MatchType=2 KeyDownWait=100
    e2e_write_data "$E2E_DIR" $'0\t記\tしるす' $'0\t漢字\tかんじ' $'0\t３人\tさんにん' $'0\t書斎\tしょさい'
    e2e_start_yomix "$E2E_DIR" || exit 1
    if "$start"; then
        context_cases "$E2E_NOTEPAD" "$label" "$nl"
    else
        e2e_check "$label starts" false
    fi
    e2e_check "$label: command 40003 ends the program" e2e_stop_yomix
    e2e_stop_notepads
}

in_editor notepad " - メモ帳" e2e_start_notepad 2
in_editor Wordpad " - Wine Wordpad" e2e_start_wordpad 1

e2e_finish
