#!/usr/bin/env bash
# End-to-end: the main window reopens where it was left, or pulled back onto
# the screen, and writes its placement at the end; the about box and the help
# viewer; all in the real program under Wine.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
e2e_init

TITLE_INI='Title=" - メモ帳"'
ABOUT='Yomix のバージョン情報'
HELP='Yomix ヘルプ'

ini_key() {  # ini_key DIR KEY: the key's value in DIR/Yomix.ini
    iconv -f CP932 -t UTF-8 <"$1/Yomix.ini" | tr -d '\r' | sed -n "s/^$2=//p" | head -n 1
}

# Starts the program on an INI file with the given placement and shows the
# main window (its first show); CENTRE is then the window's centre.
first_show() {  # first_show NAME LEFT TOP WIDTH HEIGHT MAXIMIZED
    e2e_run_dir "$1"
    [ -f "$E2E_BIN/Yomix.chm" ] && cp "$E2E_BIN/Yomix.chm" "$E2E_DIR/"
    e2e_write_ini "$E2E_DIR" "$TITLE_INI" "Left=$2" "Top=$3" "Width=$4" "Height=$5" "Maximized=$6"
    CENTRE=
    e2e_start_yomix "$E2E_DIR" || return 1
    probe send-command YOMIXMAIN 40018 >/dev/null
    probe wait-window YOMIXMAIN 20 >/dev/null || return 1
    # The window opens minimised and is then restored to its place.
    local last='' now=''
    for _ in $(seq 25); do
        now=$(probe centre YOMIXMAIN)
        [ -n "$now" ] && [ "$now" = "$last" ] && break
        last=$now
        sleep 0.2
    done
    CENTRE=$now
}

saved_placement() {  # the five keys as the program left them
    local dir=$1 key out=
    for key in Left Top Width Height Maximized; do out+="$key=$(ini_key "$dir" "$key") "; done
    echo "${out% }"
}

# A normal window: 150,120 and 520 x 330 has its centre at 410,285.
first_show window-normal 150 120 520 330 0
e2e_expect "the first show opens the saved rectangle" "410 285" "$CENTRE"
NORMAL=$E2E_DIR

probe send-command YOMIXMAIN 40011 >/dev/null
e2e_check "command 40011 shows the about box" probe wait-window "$ABOUT" 20
probe dialog-click "$ABOUT" 1 >/dev/null
e2e_check "OK closes the about box" probe wait-gone "$ABOUT" 10

if [ -f "$NORMAL/Yomix.chm" ]; then
    probe send-command YOMIXMAIN 40012 >/dev/null
    e2e_check "command 40012 opens the help file in the viewer" probe wait-window "$HELP" 30
    probe terminate "$HELP" >/dev/null
else
    echo "skip the help viewer: no Yomix.chm was built"
fi

e2e_check "the program ends" e2e_stop_yomix
e2e_expect "the placement is written back at the end" \
    "Left=150 Top=120 Width=520 Height=330 Maximized=0" "$(saved_placement "$NORMAL")"

# A maximised window is left to the window tests: without a window manager,
# Wine gives any maximised window its restored size back as soon as it
# handles the X server's answer to the maximising.

# Off the screen to the lower right: pulled in, its size kept (760,694).
first_show window-off 3000 2000 520 330 0
e2e_expect "a window off the screen is moved onto it" "1020 859" "$CENTRE"
e2e_check "the program ends" e2e_stop_yomix
e2e_expect "and is saved where it was shown" \
    "Left=760 Top=694 Width=520 Height=330 Maximized=0" "$(saved_placement "$E2E_DIR")"

# A run that never shows the window leaves the placement of the last run
# that did.
e2e_run_dir window-unseen
e2e_write_ini "$E2E_DIR" "$TITLE_INI" "Left=150" "Top=120" "Width=520" "Height=330" "Maximized=0"
e2e_start_yomix "$E2E_DIR"
e2e_check "the program ends" e2e_stop_yomix
e2e_expect "a run that never showed the window keeps the saved placement" \
    "Left=150 Top=120 Width=520 Height=330 Maximized=0" "$(saved_placement "$E2E_DIR")"

# A data file that cannot be loaded: its message, then the program ends on
# its own, cleanly, and writes nothing to the INI file.
e2e_run_dir window-unloadable
e2e_write_ini "$E2E_DIR" "$TITLE_INI" "Left=150" "Top=120" "Width=520" "Height=330" "Maximized=0"
printf '0\tno\theader\r\n' >"$E2E_DIR/YomixData.tsv"
cp "$E2E_DIR/Yomix.ini" "$E2E_DIR/Yomix.ini.before"
yx_wine_bg "$E2E_LANG" "$E2E_DIR/yomix.log" "$E2E_DIR/Yomix.exe"
UNLOADABLE_PID=$YX_BG_PID
e2e_check "the data file's message is shown" probe wait-exists '#32770' 30
probe dialog-click '#32770' 1 >/dev/null
STATUS=124
for _ in $(seq 100); do
    kill -0 "$UNLOADABLE_PID" 2>/dev/null || { wait "$UNLOADABLE_PID"; STATUS=$?; break; }
    sleep 0.2
done
e2e_expect "after the message the program ends with status 0" 0 "$STATUS"
e2e_check "the INI file is left as it was" cmp "$E2E_DIR/Yomix.ini.before" "$E2E_DIR/Yomix.ini"
e2e_expect "nothing went wrong on the way out" "" "$(grep -i -e exception -e 'page fault' "$E2E_DIR/yomix.log")"

e2e_finish
