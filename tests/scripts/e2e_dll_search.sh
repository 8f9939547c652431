#!/usr/bin/env bash
# End-to-end: safe to run from a download folder. Yomix is started from a
# folder that also holds a library named comctl32.dll, the system library that
# the program itself loads by name (its list sorter checks the common
# controls' version while static objects are made, before the entry point).
# A program without a restricted search in the same folder loads the planted
# file; Yomix does not, and its search for comctl32.dll covers the system
# folder only, so the restriction is in place before its first line runs.
# The same holds for version.dll, which the about box loads by name to read
# the version (it is not one of Windows' known DLLs, so were it imported it
# would be looked for beside the program first); the about box still shows
# the version. Not planted: Wine's own user32 imports version.dll, so a plant
# that Wine were told to prefer would be loaded through it, whatever Yomix
# does.
# Then the header checks of every shipped image (and of the clang tree's when
# it is built): address randomisation, high-entropy addresses, no execution of
# data, no link time, and imports only of libraries that cannot be planted.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
# shellcheck source=tests/scripts/lib/pe.sh
source "$YOMIX_ROOT/tests/scripts/lib/pe.sh"
e2e_init

PLANT=$E2E_BIN/yomix_planted.dll
[ -f "$PLANT" ] || { echo "e2e: $PLANT is not built" >&2; exit 1; }
# Wine puts its own library in place of a file with a system library's name
# unless told to prefer the file; so told, it searches as Windows does.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;comctl32=n,b"
version=$(sed -n 's/^project(Yomix VERSION \([0-9.]*\).*/\1/p' "$YOMIX_ROOT/CMakeLists.txt")

echo "== a planted comctl32.dll beside the program"
e2e_run_dir dll-search
DIR=$E2E_DIR
TRACE=$DIR/planted-dll-loaded.txt
cp "$PLANT" "$DIR/comctl32.dll"
cp "$E2E_PROBE" "$DIR/"
e2e_write_ini "$DIR" 'Title=" - メモ帳"'
e2e_write_data "$DIR" $'0\t漢字\tかんじ'

timeout 30 wine "$DIR/yomix_probe.exe" load-library comctl32.dll </dev/null >/dev/null 2>&1
e2e_expect "the plant is loaded by a program in its folder that keeps the default search" \
    "$(yx_winpath "$DIR/yomix_probe.exe")" "$(tr -d '\r' <"$TRACE" 2>/dev/null | head -n 1)"
rm -f "$TRACE"

# Wine's loader names, in the program's log, every library it looks for by
# name and the folders it searches.
saved_debug=$WINEDEBUG
export WINEDEBUG=+module
e2e_start_yomix "$DIR"
started=$?
export WINEDEBUG=$saved_debug
[ $started = 0 ] || { e2e_check "the program starts" false; e2e_finish; exit 1; }
# The main window and the about box: more windows, more controls.
probe send-command YOMIXMAIN 40018 >/dev/null
probe wait-window YOMIXMAIN 15 >/dev/null
probe send-command YOMIXMAIN 40011 >/dev/null
about=$(probe wait-window "Yomix のバージョン情報" 15)
about_text=""
if [ -n "$about" ]; then
    about_text=$(probe dialog-text "$about" 1001 | tr -d '\r')
    probe dialog-click "$about" 1 >/dev/null
fi
sleep 1
e2e_check "the program runs" e2e_yomix_alive
e2e_check "the program did not load the planted library" test ! -e "$TRACE"
e2e_check "the about box shows the version from the resource (${about_text%%$'\n'*})" \
    grep -q "^Yomix .*  Version $version\$" <<<"$about_text"
windir=$(yx_winpath "$DIR")
for dll in comctl32.dll version.dll; do
    search=$(tr -d '\r' <"$DIR/yomix.log" | grep -i "looking for L\"${dll//./\\.}\" in L\"" | head -n 1)
    e2e_check "the program looked for $dll by name" test -n "$search"
    e2e_check "its search for $dll left out the program's own folder (${search##* in })" \
        test -n "${search##*"${windir//\\/\\\\}"*}"
    e2e_check "its search for $dll covered the system folder" \
        test -n "$(printf '%s\n' "$search" | grep -iF 'C:\\windows\\system32')"
done
e2e_check "command 40003 ends the program" e2e_stop_yomix

echo "== image headers"
for tree in win64 win64-clang; do
    for f in Yomix.exe Yomix.dll yomix-tool.exe; do
        image=$YOMIX_ROOT/build/$tree/bin/$f
        if [ -f "$image" ]; then
            pe_check_hardening "$image"
            pe_check_imports "$image"
        elif [ "$tree" = win64 ]; then
            e2e_check "$tree/$f is built" false
        fi
    done
done

e2e_finish
