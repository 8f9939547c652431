#!/usr/bin/env bash
# The help's pictures (made by scripts/help-pictures): every picture a page
# shows is a PNG in docs/help/images, small, listed in the help project's
# [FILES] so that the compiler takes it in, and inside the built Yomix.chm;
# every picture in the folder is shown by some page. One line per check.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${YOMIX_WIN_BIN:=$YOMIX_ROOT/build/win64/bin}"
help=$YOMIX_ROOT/docs/help
chm=$YOMIX_WIN_BIN/Yomix.chm

passed=0
failed=0
check() {  # check NAME COMMAND...
    local name=$1
    shift
    if "$@" >/dev/null 2>&1; then
        passed=$((passed + 1))
        echo "ok   $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
    fi
}

# The project file is Shift-JIS with CR LF line ends; its file names are ASCII.
listed() { tr -d '\r' <"$help/Yomix.hhp" | tr '\134' / | grep -qxF "$1"; }  # \134: backslash
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }
small() { [ "$(stat -c %s "$1")" -le 20000 ]; }
in_chm() { chmls "$chm" | grep -q " /$1\$"; }
shown() { grep -qF "src=\"$1\"" "$help"/*.html; }

shown_pictures=$(grep -ohE '<img src="[^"]+"' "$help"/*.html | sed -E 's/<img src="([^"]+)"/\1/' | sort -u)
check "the pages show pictures" test -n "$shown_pictures"
for picture in $shown_pictures; do
    check "$picture is a PNG file" is_png "$help/$picture"
    check "$picture is small" small "$help/$picture"
    check "$picture is listed in Yomix.hhp" listed "$picture"
    if [ -f "$chm" ] && command -v chmls >/dev/null; then
        check "$picture is inside Yomix.chm" in_chm "$picture"
    fi
done
for file in "$help"/images/*.png; do
    [ -f "$file" ] || continue
    check "images/${file##*/} is shown by a page" shown "images/${file##*/}"
done

echo "help pictures: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
