# shellcheck shell=bash
# Helpers for running the Windows build under Wine. Source this file from a
# bash script; it defines functions and variables and runs nothing by itself.
#
#   yx_wine_init
#       Exports WINEPREFIX (default build/wineprefix, or $YOMIX_WINEPREFIX),
#       WINEDEBUG=-all and WINEDLLOVERRIDES="mscoree,mshtml=" (no runtime or
#       browser installer dialogs) and creates the prefix on first use.
#       Returns nonzero when the prefix could not be made.
#   yx_xvfb_start
#       Starts a virtual X display on a free display number, exports DISPLAY
#       and installs yx_cleanup as the EXIT/INT/TERM trap. Returns nonzero when
#       no display came up. A script that needs an EXIT trap of its own should
#       call yx_cleanup from it.
#   yx_wine_run LANG SECONDS PROGRAM [ARGS...]   (calls yx_wine_init when not yet done)
#       Runs a Windows program in the foreground with that locale (for example
#       ja_JP.UTF-8 or en_US.UTF-8, which sets Wine's ANSI code page), stdin
#       from /dev/null, output to this script's stdout/stderr. Returns the
#       program's exit status, or 124 when it was stopped after SECONDS.
#   yx_wine_bg LANG LOGFILE PROGRAM [ARGS...]    (calls yx_wine_init when not yet done)
#       Starts a Windows program in the background in a session of its own,
#       stdin from /dev/null and all output to LOGFILE. Its pid is left in
#       YX_BG_PID and added to YX_BG_PIDS (yx_cleanup ends them all).
#   yx_wine_stop PID
#       Ends one background program started by yx_wine_bg (its whole session).
#   yx_wait_window NAME SECONDS
#       Waits until a visible window whose title contains NAME exists on
#       DISPLAY; prints its X window id. Returns nonzero after SECONDS.
#   yx_wine_set_dpi DPI                          (calls yx_wine_init when not yet done)
#       Sets the display scale of the prefix (the LogPixels value of
#       HKCU\Control Panel\Desktop: 96 is 100 %, 144 is 150 %). Wine programs
#       started afterwards take it at once; wineserver need not be restarted.
#       Returns nonzero when the value could not be written.
#   yx_winpath PATH
#       Prints the Windows form (Z:\...) of a host path.
#   yx_cleanup
#       Ends the background programs, runs wineserver -k on this prefix and
#       stops the virtual display (DISPLAY gets its earlier value back). Safe
#       to call more than once.
#   yx_detached COMMAND [ARGS...]
#       Starts any command in the background in a session of its own; its pid
#       goes to YX_DETACHED_PID (yx_wine_stop ends it). Redirect its input and
#       output on the call.
#
# Variables: YOMIX_ROOT (the repository; found from this file when unset),
# YX_XVFB_PID, YX_BG_PID, YX_BG_PIDS.

: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
export YOMIX_ROOT
YX_BG_PIDS=()
YX_XVFB_PID=
YX_BG_PID=
YX_WINE_READY=

# Starts a command in the background in a session of its own; its pid (also
# its session and process group id) goes to YX_DETACHED_PID. With job control
# on, a background job leads its own group and setsid would fork, leaving $!
# pointing at a process that is already gone; so job control is off meanwhile.
yx_detached() {
    local monitor=0
    case $- in *m*) monitor=1; set +m ;; esac
    setsid "$@" &
    YX_DETACHED_PID=$!
    [ $monitor = 1 ] && set -m
    return 0
}

yx_wine_init() {
    export WINEPREFIX="${YOMIX_WINEPREFIX:-$YOMIX_ROOT/build/wineprefix}"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win64
    mkdir -p "$(dirname "$WINEPREFIX")" || return 1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        (
            # Two scripts starting at once must not both build the prefix.
            flock 9
            [ -f "$WINEPREFIX/system.reg" ] && exit 0
            echo "wine: creating prefix $WINEPREFIX" >&2
            # wineboot sometimes never returns although the prefix is ready.
            timeout 180 wineboot -i </dev/null >/dev/null 2>&1
            timeout 60 wineserver -w >/dev/null 2>&1
            # Whatever the first boot left running (its desktop process among
            # them, bound to the display it found) must not serve later runs.
            wineserver -k >/dev/null 2>&1
            timeout 20 wineserver -w >/dev/null 2>&1
            [ -f "$WINEPREFIX/system.reg" ]
        ) 9>"$WINEPREFIX.lock" || return 1
    fi
    # The virtual display has no window manager, and a window Wine leaves to
    # one waits two seconds for it at every hide and destroy: Wine manages
    # the test prefixes' windows itself. The help's pictures show windows
    # without the frame Wine would then draw (YOMIX_WINE_MANAGED=1).
    local managed=N
    [ "${YOMIX_WINE_MANAGED:-0}" = 1 ] && managed=Y
    if ! grep -q "^\"Managed\"=\"$managed\"" "$WINEPREFIX/user.reg" 2>/dev/null; then
        (
            flock 9
            grep -q "^\"Managed\"=\"$managed\"" "$WINEPREFIX/user.reg" 2>/dev/null && exit 0
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d $managed /f </dev/null >/dev/null 2>&1
            timeout 20 wineserver -w >/dev/null 2>&1
            grep -q "^\"Managed\"=\"$managed\"" "$WINEPREFIX/user.reg"
        ) 9>"$WINEPREFIX.lock" || return 1
    fi
    YX_WINE_READY=1
}

yx_xvfb_start() {
    [ -n "$YX_XVFB_PID" ] && kill -0 "$YX_XVFB_PID" 2>/dev/null && return 0
    trap yx_cleanup EXIT
    trap 'yx_cleanup; exit 130' INT
    trap 'yx_cleanup; exit 143' TERM
    local numfile
    numfile=$(mktemp) || return 1
    YX_DISPLAY_BEFORE=${DISPLAY-unset}
    # Xvfb picks a free display itself and writes its number once it accepts clients.
    yx_detached Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" </dev/null >/dev/null 2>&1
    YX_XVFB_PID=$YX_DETACHED_PID
    local _
    for _ in $(seq 300); do
        if [ -s "$numfile" ]; then
            DISPLAY=":$(tr -dc 0-9 <"$numfile")"
            export DISPLAY
            rm -f "$numfile"
            return 0
        fi
        kill -0 "$YX_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$numfile"
    echo "xvfb: no display came up" >&2
    return 1
}

yx_wine_run() {
    local lang=$1 seconds=$2
    shift 2
    [ -n "${YX_WINE_READY:-}" ] || yx_wine_init || return 1
    LANG=$lang LC_ALL=$lang timeout --kill-after=10 "$seconds" wine "$@" </dev/null
}

yx_wine_bg() {
    local lang=$1 log=$2
    shift 2
    [ -n "${YX_WINE_READY:-}" ] || yx_wine_init || return 1
    LANG=$lang LC_ALL=$lang yx_detached wine "$@" </dev/null >"$log" 2>&1
    YX_BG_PID=$YX_DETACHED_PID
    YX_BG_PIDS+=("$YX_BG_PID")
}

yx_wine_stop() {
    local pid=$1
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null
    local _
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null
    return 0
}

yx_wait_window() {
    local name=$1 seconds=$2 id
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -le "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

yx_wine_set_dpi() {
    [ -n "${YX_WINE_READY:-}" ] || yx_wine_init || return 1
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1
}

yx_winpath() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s\n' "${path//\//\\}"
}

yx_cleanup() {
    local pid
    for pid in "${YX_BG_PIDS[@]}"; do
        yx_wine_stop "$pid"
    done
    YX_BG_PIDS=()
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1
        timeout 20 wineserver -w >/dev/null 2>&1
    fi
    if [ -n "$YX_XVFB_PID" ]; then
        kill "$YX_XVFB_PID" 2>/dev/null
        wait "$YX_XVFB_PID" 2>/dev/null
        YX_XVFB_PID=
        # DISPLAY goes back to what it was, not left naming a display that is gone.
        if [ "$YX_DISPLAY_BEFORE" = unset ]; then unset DISPLAY; else export DISPLAY=$YX_DISPLAY_BEFORE; fi
    fi
    return 0
}
