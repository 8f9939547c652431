#!/usr/bin/env bash
# End-to-end: nothing another program does to the data file while Yomix runs
# is lost. yomix-tool.exe adds an entry to the file of a running Yomix, a
# conversion in Wine's notepad uses another one, and after Yomix closed both
# are in the file. A data file with LF line ends loads whole and is saved
# with CR LF.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init
TOOL=$E2E_BIN/yomix-tool.exe
[ -f "$TOOL" ] || { echo "e2e: $TOOL is not built" >&2; exit 1; }

rows() {
    probe list-rows YOMIXMAIN | cut -f 1-3
}

echo "== an entry added by yomix-tool while Yomix runs survives its save"
e2e_run_dir merge-tool
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
e2e_write_data "$DIR" $'0\t漢字\tかんじ' $'0\t東京\tとうきょう' $'0\t日本\tにほん'
e2e_start_yomix "$DIR" || exit 1

yx_wine_run "$E2E_LANG" 60 "$TOOL" add "$(yx_winpath "$DIR/YomixData.tsv")" 新規 しんき >/dev/null 2>&1
e2e_expect "yomix-tool.exe adds to the file of the running program" 0 "$?"
e2e_check "a conversion in notepad uses 日本" e2e_convert_in_notepad 今日の日本 3 5 今日の日本《にほん》
e2e_check "the program ends on command 40003" e2e_stop_yomix
e2e_expect "the used entry first, the tool's entry taken over where the tool put it" \
    "$(printf '0\t日本\tにほん\n0\t新規\tしんき\n0\t漢字\tかんじ\n0\t東京\tとうきょう')" "$(e2e_data_rows "$DIR")"
e2e_check "no temporary file is left" test -z "$(find "$DIR" -maxdepth 1 -name 'Yomix_*.tmp')"

echo "== a data file with LF line ends loads whole and is saved with CR LF"
e2e_run_dir merge-lf
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"' MatchType=2 KeyDownWait=100
{
    printf '%s\n' "$E2E_HEADER"
    printf '0\t漢字\tかんじ\n0\t東京\tとうきょう\n2\t日本\tにほん\n0\t最後\tさいご\n'
} | iconv -f UTF-8 -t CP932 >"$DIR/YomixData.tsv"
e2e_start_yomix "$DIR" || exit 1
probe send-command YOMIXMAIN 40018 >/dev/null
e2e_check "the main window opens" probe wait-window YOMIXMAIN 15
e2e_expect "every row of the LF file is in the list" \
    "$(printf '1\t漢字\tかんじ\n2\t東京\tとうきょう\n3\t日本\tにほん\n4\t最後\tさいご')" "$(rows)"
e2e_check "a conversion uses 東京" e2e_convert_in_notepad 東京へ 0 2 東京《とうきょう》へ
e2e_check "the program ends on command 40003" e2e_stop_yomix
e2e_expect "the saved file holds every row" \
    "$(printf '0\t東京\tとうきょう\n0\t漢字\tかんじ\n2\t日本\tにほん\n0\t最後\tさいご')" "$(e2e_data_rows "$DIR")"
e2e_expect "every line of it ends in CR LF" "5 5" "$(grep -c $'\r$' "$DIR/YomixData.tsv") $(wc -l <"$DIR/YomixData.tsv")"
e2e_finish
