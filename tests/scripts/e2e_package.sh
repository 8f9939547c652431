#!/usr/bin/env bash
# End-to-end: the release zip as a user gets it. Its name and read-me carry
# the CMake project's version; it holds one folder with the expected files in
# their order; the read-me opens right in Notepad (UTF-8 with a byte order
# mark, CR LF); the images in it keep their hardening. A second packaging
# after the programs are linked again gives the same bytes. Then the zip is
# unpacked into a fresh folder, Yomix is started from there in a fresh Wine
# prefix, the first start's settings sheet is confirmed, and one word is
# converted in notepad through the ruby dialog; the settings and the
# dictionary are then found beside the program.
# scripts/package makes the zip; the tree is built first when needed.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# A prefix of its own, made anew: nothing of earlier runs may help the program.
export YOMIX_WINEPREFIX=$YOMIX_ROOT/build/wineprefix-package
rm -rf "$YOMIX_WINEPREFIX" "$YOMIX_WINEPREFIX.lock"
# shellcheck source=tests/scripts/lib/e2e.sh
source "$YOMIX_ROOT/tests/scripts/lib/e2e.sh"
# shellcheck source=tests/scripts/lib/pe.sh
source "$YOMIX_ROOT/tests/scripts/lib/pe.sh"

version=$(sed -n 's/^project(Yomix VERSION \([0-9.]*\).*/\1/p' "$YOMIX_ROOT/CMakeLists.txt")
NAME=Yomix-$version
ZIP=$YOMIX_ROOT/build/dist/$NAME-win64.zip
# Packed anew from the tree (built when needed), so that a zip left from
# older sources is not what is tested.
bash "$YOMIX_ROOT/scripts/package" || { echo "e2e: scripts/package failed" >&2; exit 1; }
e2e_check "the zip is named after the project's version ($NAME-win64.zip)" test -f "$ZIP"
[ -f "$ZIP" ] || { e2e_finish; exit 1; }
echo "figure: $(basename "$ZIP") is $(stat -c %s "$ZIP") bytes"

echo "== contents"
expected="$NAME/ $NAME/Yomix.exe $NAME/Yomix.dll $NAME/Yomix.chm"
[ -f "$YOMIX_ROOT/build/win64/bin/YomixReadings.dic" ] && expected+=" $NAME/YomixReadings.dic"
expected+=" $NAME/yomix-tool.exe $NAME/README.txt $NAME/LICENSE.txt $NAME/THIRD-PARTY-NOTICES.txt"
e2e_expect "one folder with the files in their order" "$expected" \
    "$(zipinfo -1 "$ZIP" | paste -sd ' ')"
e2e_expect "every entry has one time stamp" 1 "$(zipinfo "$ZIP" | awk '/^[d-]r/ { print $7, $8 }' | sort -u | wc -l)"
e2e_expect "files are rw-r--r--, the folder rwxr-xr-x" "-rw-r--r-- drwxr-xr-x" \
    "$(zipinfo "$ZIP" | awk '/^[d-]r/ { print $1 }' | LC_ALL=C sort -u | paste -sd ' ')"

DIR=$YOMIX_ROOT/build/e2e/package
rm -rf "$DIR"
mkdir -p "$DIR"
unzip -q "$ZIP" -d "$DIR"
APP=$DIR/$NAME
readme=$APP/README.txt
e2e_expect "the read-me starts with the UTF-8 byte order mark" "efbbbf" "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')"
e2e_check "the read-me is valid UTF-8" iconv -f UTF-8 -t UTF-16 "$readme"
e2e_expect "every line of the text files ends in CR LF" 0 \
    "$(cat "$readme" "$APP/LICENSE.txt" "$APP/THIRD-PARTY-NOTICES.txt" | grep -c -v $'\r$')"
e2e_check "the read-me names the version" grep -q "Yomix $version" "$readme"
for topic in 使い始める 設定と辞書の保存場所 削除のしかた "Windows の起動時に開始"; do
    e2e_check "the read-me tells: $topic" grep -q "$topic" "$readme"
done
e2e_check "the licence is MIT with the authors' line" \
    grep -q "Copyright (c) 2026 The Yomix authors" "$APP/LICENSE.txt"
e2e_check "the notices carry the reading dictionary's licence" \
    grep -q "Nara Institute of Science and Technology" "$APP/THIRD-PARTY-NOTICES.txt"
e2e_check "the notices carry the kanji table's licence" \
    grep -q "UNICODE, INC. LICENSE AGREEMENT" "$APP/THIRD-PARTY-NOTICES.txt"
e2e_check "the help's front page shows the version" \
    grep -q "バージョン $version" "$YOMIX_ROOT/build/win64/help/index.html"
for f in Yomix.exe Yomix.dll yomix-tool.exe; do
    pe_check_hardening "$APP/$f"
    pe_check_imports "$APP/$f"
done

echo "== the same bytes again"
before=$(sha256sum <"$ZIP")
# The programs linked anew, then packed again.
rm -f "$YOMIX_ROOT/build/win64/bin/Yomix.exe" "$YOMIX_ROOT/build/win64/bin/yomix-tool.exe"
bash "$YOMIX_ROOT/scripts/package" >"$DIR/package-again.log" 2>&1
e2e_check "a second packaging after a new link works" test -f "$ZIP"
e2e_expect "a second packaging after a new link gives the same bytes" "$before" "$(sha256sum <"$ZIP")"

echo "== first start from the unpacked folder, in a fresh prefix"
started=$SECONDS
e2e_init
echo "figure: fresh Wine prefix and display in $((SECONDS - started)) s"
e2e_check "the prefix is new" test ! -e "$APP/Yomix.ini"
wtool() { timeout 60 wine "$APP/yomix-tool.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
e2e_expect "the zip's yomix-tool tells the version" "yomix-tool $version" "$(wtool --version)"

yx_wine_bg "$E2E_LANG" "$DIR/yomix.log" "$APP/Yomix.exe"
sheet=$(probe wait-window 設定 60)
e2e_check "the first start opens the settings sheet" test -n "$sheet"
[ -n "$sheet" ] && probe dialog-command "$sheet" 1 >/dev/null
e2e_check "OK on the sheet lets the program start" e2e_until 150 0.2 e2e_title_names_data_file
E2E_YOMIX_PID=$(probe window-pid YOMIXMAIN)
e2e_check "the settings are saved beside the program" test -f "$APP/Yomix.ini"
sleep 1

e2e_start_notepad || { e2e_finish; exit 1; }
NP=$E2E_NOTEPAD
probe settext 今日は漢字の日 "$NP"
e2e_focus "$NP"
probe select 3 5 "$NP"
e2e_key F12
dlg=$(probe wait-window ルビ入力 20)
e2e_check "F12 on a word opens the ruby dialog" test -n "$dlg"
if [ -n "$dlg" ]; then
    probe dialog-settext "$dlg" 1007 かんじ >/dev/null
    probe dialog-click "$dlg" 1 >/dev/null
fi
probe wait-text 今日は漢字《かんじ》の日 15 "$NP" >/dev/null
e2e_expect "the conversion is pasted into notepad" 今日は漢字《かんじ》の日 "$(probe text "$NP")"
e2e_check "command 40003 ends the program" e2e_stop_yomix
e2e_expect "the dictionary beside the program holds the new entry" "$(printf '0\t漢字\tかんじ')" \
    "$(e2e_data_rows "$APP")"
e2e_stop_notepads

yx_cleanup
rm -rf "$YOMIX_WINEPREFIX" "$YOMIX_WINEPREFIX.lock"
e2e_finish
