# shellcheck shell=bash
# Shared helpers of the end-to-end scripts: the program and Wine's notepad
# under Wine on a virtual display, driven by real key presses (xdotool) and
# inspected with yomix_probe. Source it from a bash script; it runs nothing by
# itself.
#
#   e2e_init
#       Wine prefix, virtual display and cleanup trap (scripts/lib/wine.sh);
#       finds the Windows binaries in YOMIX_WIN_BIN (default build/win64/bin).
#       Exits the script with status 1 when something is missing.
#   e2e_run_dir NAME
#       A fresh run folder build/e2e/NAME holding copies of Yomix.exe and
#       Yomix.dll; sets E2E_DIR.
#   e2e_write_ini DIR LINE...
#       DIR/Yomix.ini in Shift-JIS: section "Application", one KEY=VALUE line
#       per argument (given in UTF-8).
#   e2e_write_data DIR ROW...
#       DIR/YomixData.tsv in Shift-JIS: the header, then one row per argument
#       ("flags<TAB>key<TAB>ruby" in UTF-8), CR LF line ends.
#   e2e_data_rows DIR
#       The data file's rows after the header, in UTF-8, tabs kept.
#   e2e_start_yomix DIR
#       Starts DIR/Yomix.exe and waits for its main window; E2E_YOMIX_PID is
#       its Windows process id.
#   e2e_yomix_alive
#       Succeeds while that process runs.
#   e2e_title_names_data_file
#       Succeeds once the main window's title names the loaded data file.
#   e2e_pid_gone PID
#       Succeeds when no Windows process PID runs (or PID is empty).
#   e2e_until TRIES SECONDS COMMAND...
#       Runs COMMAND until it succeeds, at most TRIES times, SECONDS apart;
#       fails when it never did.
#   e2e_stop_yomix
#       Command 40003 ("終了"); waits until the process has ended.
#   e2e_start_notepad [FILE]
#       Starts Wine's notepad (on FILE, whose name then shows in its title);
#       E2E_NOTEPAD is the handle of its window once it can take text.
#   e2e_start_wordpad [FILE]
#       The same with Wine's Wordpad, whose text is a rich edit control;
#       E2E_NOTEPAD is its window, which the probe's notepad commands take.
#   e2e_stop_notepads
#       Ends every notepad and Wordpad started so far.
#   probe ARGS...
#       Runs yomix_probe (see its usage); prints UTF-8.
#   e2e_focus HWND
#       Makes the notepad window the foreground window with the caret in its
#       text and moves the pointer over it: without a window manager the X
#       server hands key presses to the window under the pointer.
#   e2e_pointer_to WINDOW
#       Moves the pointer over a window (class, title or handle).
#   e2e_key KEY...
#       Real key presses on the virtual display (xdotool key).
#   e2e_convert_in_notepad TEXT START END EXPECTED [KEY]
#       In a new notepad holding TEXT, selects characters START..END, presses
#       KEY (default F12, conversion key 1) and waits for the text EXPECTED;
#       succeeds when notepad holds it. Set E2E_ON_DIALOG to a command to run
#       with the ruby dialog's handle when one opens (it must close it).
#   e2e_expect NAME EXPECTED ACTUAL / e2e_check NAME COMMAND...
#       Record one assertion: equal strings / a command that succeeds.
#   e2e_finish
#       Prints the count of passed and failed assertions; exits 0 only when
#       none failed.
#
# Variables: E2E_BIN, E2E_PROBE, E2E_DIR, E2E_YOMIX_PID, E2E_NOTEPAD, E2E_PASSED,
# E2E_FAILED.

: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}"
# shellcheck source=scripts/lib/wine.sh
source "$YOMIX_ROOT/scripts/lib/wine.sh"

E2E_PASSED=0
E2E_FAILED=0
E2E_LANG=ja_JP.UTF-8
E2E_HEADER=$'フラグ\tキー文字列\tルビ文字列'

e2e_init() {
    E2E_BIN=${YOMIX_WIN_BIN:-$YOMIX_ROOT/build/win64/bin}
    case $E2E_BIN in /*) ;; *) E2E_BIN=$YOMIX_ROOT/$E2E_BIN ;; esac
    E2E_PROBE=$E2E_BIN/yomix_probe.exe
    local f
    for f in Yomix.exe Yomix.dll yomix_probe.exe; do
        [ -f "$E2E_BIN/$f" ] || { echo "e2e: $E2E_BIN/$f is not built" >&2; exit 1; }
    done
    for f in xdotool iconv; do
        command -v "$f" >/dev/null || { echo "e2e: $f is missing" >&2; exit 1; }
    done
    yx_wine_init || { echo "e2e: no Wine prefix" >&2; exit 1; }
    yx_xvfb_start || { echo "e2e: no virtual display" >&2; exit 1; }
    export LANG=$E2E_LANG LC_ALL=$E2E_LANG
}

e2e_run_dir() {
    E2E_DIR=$YOMIX_ROOT/build/e2e/$1
    rm -rf "$E2E_DIR"
    mkdir -p "$E2E_DIR"
    cp "$E2E_BIN/Yomix.exe" "$E2E_BIN/Yomix.dll" "$E2E_DIR/"
}

e2e_write_ini() {
    local dir=$1 line
    shift
    {
        printf '[Application]\r\n'
        for line in "$@"; do printf '%s\r\n' "$line"; done
    } | iconv -f UTF-8 -t CP932 >"$dir/Yomix.ini"
}

e2e_write_data() {
    local dir=$1 row
    shift
    {
        printf '%s\r\n' "$E2E_HEADER"
        for row in "$@"; do printf '%s\r\n' "$row"; done
    } | iconv -f UTF-8 -t CP932 >"$dir/YomixData.tsv"
}

e2e_data_rows() {
    iconv -f CP932 -t UTF-8 <"$1/YomixData.tsv" | tr -d '\r' | tail -n +2
}

probe() {
    timeout "${E2E_PROBE_SECONDS:-30}" wine "$E2E_PROBE" "$@" </dev/null 2>/dev/null
}

e2e_start_yomix() {
    local dir=$1
    yx_wine_bg "$E2E_LANG" "$dir/yomix.log" "$dir/Yomix.exe"
    E2E_YOMIX_PID=
    # The first program of a script starts a new Wine server, which can take
    # long on a busy machine.
    E2E_PROBE_SECONDS=100 probe wait-exists YOMIXMAIN 90 >/dev/null ||
        { echo "e2e: the program did not start" >&2; return 1; }
    E2E_YOMIX_PID=$(probe window-pid YOMIXMAIN)
    # The tray icon and the hook follow the data file just before the main
    # loop starts.
    e2e_until 150 0.2 e2e_title_names_data_file
    sleep 1
}

e2e_title_names_data_file() {
    case $(probe window-title YOMIXMAIN) in *" - Yomix") return 0 ;; esac
    return 1
}

e2e_pid_gone() {
    [ -z "$1" ] || ! probe pid-alive "$1"
}

e2e_yomix_alive() {
    ! e2e_pid_gone "$E2E_YOMIX_PID"
}

e2e_stop_yomix() {
    probe send-command YOMIXMAIN 40003 >/dev/null
    probe wait-gone YOMIXMAIN 20 || return 1
    e2e_until 60 0.5 e2e_pid_gone "$E2E_YOMIX_PID"
}

e2e_until() {
    local tries=$1 delay=$2 i
    shift 2
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep "$delay"
    done
    return 1
}

E2E_NOTEPADS=()
# e2e_start_editor notepads|wordpads PROGRAM [FILE]
e2e_start_editor() {
    local list=$1 program=$2 before after hwnd log
    shift 2
    before=$(probe "$list" | sort)
    log=$YOMIX_ROOT/build/e2e/editor-${#E2E_NOTEPADS[@]}.log
    if [ -n "${1:-}" ]; then
        yx_wine_bg "$E2E_LANG" "$log" "$program" "$(yx_winpath "$1")"
    else
        yx_wine_bg "$E2E_LANG" "$log" "$program"
    fi
    for _ in $(seq 150); do
        after=$(probe "$list" | sort)
        hwnd=$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | head -n 1)
        if [ -n "$hwnd" ] && probe text "$hwnd" >/dev/null; then
            # shellcheck disable=SC2034 # read by the scripts that source this file
            E2E_NOTEPAD=$hwnd
            E2E_NOTEPADS+=("$hwnd")
            return 0
        fi
        sleep 0.2
    done
    echo "e2e: $program did not start" >&2
    return 1
}

e2e_start_notepad() { e2e_start_editor notepads notepad "$@"; }
e2e_start_wordpad() { e2e_start_editor wordpads 'C:\Program Files\Windows NT\Accessories\wordpad.exe' "$@"; }

e2e_stop_notepads() {
    local hwnd
    for hwnd in "${E2E_NOTEPADS[@]}"; do probe terminate "$hwnd" >/dev/null; done
    E2E_NOTEPADS=()
}

e2e_focus() {
    local centre
    centre=$(probe focus "$1")
    # shellcheck disable=SC2086 # "X Y"
    [ -n "$centre" ] && xdotool mousemove $centre
}

e2e_pointer_to() {
    local centre
    centre=$(probe centre "$1")
    # shellcheck disable=SC2086 # "X Y"
    [ -n "$centre" ] && xdotool mousemove $centre
}

e2e_key() {
    xdotool key "$@"
}

e2e_convert_in_notepad() {
    local text=$1 start=$2 end=$3 expected=$4 key=${5:-F12}
    # shellcheck disable=SC2119 # a notepad without a file
    e2e_start_notepad || return 1
    local np=$E2E_NOTEPAD dlg
    probe settext "$text" "$np"
    e2e_focus "$np"
    probe select "$start" "$end" "$np"
    e2e_key "$key"
    if [ -n "${E2E_ON_DIALOG:-}" ]; then
        dlg=$(probe wait-window ルビ入力 15) && $E2E_ON_DIALOG "$dlg"
    fi
    probe wait-text "$expected" 10 "$np" >/dev/null
    local now
    now=$(probe text "$np")
    e2e_stop_notepads
    [ "$now" = "$expected" ]
}

e2e_expect() {
    local name=$1 expected=$2 actual=$3
    if [ "$expected" = "$actual" ]; then
        E2E_PASSED=$((E2E_PASSED + 1))
        echo "ok   $name"
    else
        E2E_FAILED=$((E2E_FAILED + 1))
        echo "FAIL $name"
        echo "     expected: $expected"
        echo "     actual:   $actual"
    fi
}

e2e_check() {
    local name=$1
    shift
    if "$@" >/dev/null; then
        E2E_PASSED=$((E2E_PASSED + 1))
        echo "ok   $name"
    else
        E2E_FAILED=$((E2E_FAILED + 1))
        echo "FAIL $name ($*)"
    fi
}

e2e_finish() {
    echo "e2e: $E2E_PASSED passed, $E2E_FAILED failed"
    [ "$E2E_FAILED" -eq 0 ] && [ "$E2E_PASSED" -gt 0 ]
}
