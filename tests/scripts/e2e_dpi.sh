#!/usr/bin/env bash
# End-to-end: the real program at 150 % (the prefix's LogPixels set to 144).
# A fresh start opens a 900 x 600 main window with columns 120, 192, 192, 96
# and 96 pixels wide; at the end it saves the size at 100 % (600 x 400), and
# started again at 100 % it opens 600 x 400. The prefix goes back to 96 DPI
# however the script ends.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init
trap 'yx_wine_set_dpi 96; yx_cleanup' EXIT

ini_key() {  # ini_key DIR KEY: the key's value in DIR/Yomix.ini
    iconv -f CP932 -t UTF-8 <"$1/Yomix.ini" | tr -d '\r' | sed -n "s/^$2=//p" | head -n 1
}

# Shows the main window and prints its size once it has stopped changing.
shown_size() {
    probe send-command YOMIXMAIN 40018 >/dev/null
    probe wait-window YOMIXMAIN 20 >/dev/null || return 1
    local last='' now=''
    for _ in $(seq 25); do
        now=$(probe window-geometry YOMIXMAIN | sed 's/+.*//')
        [ -n "$now" ] && [ "$now" = "$last" ] && break
        last=$now
        sleep 0.2
    done
    echo "$now"
}

e2e_run_dir dpi
DIR=$E2E_DIR
e2e_write_ini "$DIR" 'Title=" - メモ帳"'

echo "== a fresh start at 144 DPI"
yx_wine_set_dpi 144 || { echo "e2e: the display scale could not be set" >&2; exit 1; }
e2e_start_yomix "$DIR" || exit 1
e2e_expect "the main window is 900 x 600" 900x600 "$(shown_size)"
e2e_expect "the columns are 120, 192, 192, 96 and 96 wide" $'120\t192\t192\t96\t96' "$(probe list-columns YOMIXMAIN)"
e2e_check "the program ends" e2e_stop_yomix
e2e_expect "the size is saved at 100 %" "600 400" "$(ini_key "$DIR" Width) $(ini_key "$DIR" Height)"

echo "== started again at 96 DPI"
yx_wine_set_dpi 96 || { echo "e2e: the display scale could not be set back" >&2; exit 1; }
e2e_start_yomix "$DIR" || exit 1
e2e_expect "the saved size opens as 600 x 400" 600x400 "$(shown_size)"
e2e_expect "the columns are 80, 128, 128, 64 and 64 wide" $'80\t128\t128\t64\t64' "$(probe list-columns YOMIXMAIN)"
e2e_check "the program ends" e2e_stop_yomix

e2e_finish
