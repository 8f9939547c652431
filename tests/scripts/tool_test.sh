#!/usr/bin/env bash
# End-to-end checks of yomix-tool: every command of the host binary against
# small Shift-JIS data files written here, outputs and exit statuses, files
# left byte-identical by every failure; then a few of the same checks with the
# Windows binary under Wine. One line per check; exit 0 when all passed.
set -u
: "${YOMIX_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${YOMIX_HOST_BIN:=$YOMIX_ROOT/build/host/bin}"
: "${YOMIX_WIN_BIN:=$YOMIX_ROOT/build/win64/bin}"

tool=$YOMIX_HOST_BIN/yomix-tool
if [ ! -x "$tool" ]; then
    echo "FAIL yomix-tool not built at $tool"
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_tool_test.XXXXXX") || exit 1
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() {
    failed=$((failed + 1))
    echo "FAIL $1"
    shift
    local line
    for line in "$@"; do printf '       %s\n' "$line"; done
}

# run ARGS...: the tool with stdout in $out, stderr in $err, status in $rc
# (the raw bytes stay in $work/out and $work/err). Stdin is /dev/null unless
# $stdin names a file.
stdin=/dev/null
run() {
    "$tool" "$@" <"$stdin" >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# expect NAME STATUS STDOUT [STDERR-PART]: checks the last run.
expect() {
    local name=$1 status=$2 want=$3 errpart=${4:-}
    if [ "$rc" != "$status" ]; then
        fail "$name" "exit $rc, expected $status" "stdout: $out" "stderr: $err"
    elif [ "$out" != "$want" ]; then
        fail "$name" "stdout: $out" "expected: $want" "stderr: $err"
    elif [ -n "$errpart" ] && [[ "$err" != *"$errpart"* ]]; then
        fail "$name" "stderr: $err" "expected to contain: $errpart"
    else
        pass "$name"
    fi
}

# same NAME FILE1 FILE2: byte-identical files.
same() {
    if cmp -s "$2" "$3"; then pass "$1"; else fail "$1" "$(cmp "$2" "$3" 2>&1)"; fi
}

# refused NAME FILE ORIGINAL STDERR-PART: the last run failed (exit 1) with
# that message and left FILE byte-identical to ORIGINAL.
refused() {
    local name=$1 file=$2 original=$3 part=$4
    if [ "$rc" = 1 ] && [[ "$err" == *"$part"* ]] && cmp -s "$file" "$original"; then
        pass "$name"
    else
        fail "$name" "exit $rc" "stderr: $err" "$(cmp "$file" "$original" 2>&1)"
    fi
}

sjis() { iconv -f UTF-8 -t CP932; }
utf8() { iconv -f CP932 -t UTF-8; }

# data FILE ROW...: a data file with the header and one CR LF row per
# argument (UTF-8 text, tabs as \t).
data() {
    local file=$1 row
    shift
    {
        printf 'フラグ\tキー文字列\tルビ文字列\r\n'
        for row in "$@"; do printf '%s\r\n' "$row"; done
    } | sjis >"$file"
}

# numbered FILE N: a data file with the rows 0 keyI rubyI for I = 1..N.
numbered() {
    local file=$1 i rows=()
    for i in $(seq "$2"); do rows+=("0	key$i	ruby$i"); done
    data "$file" "${rows[@]}"
}

no_key='キー文字列が未入力です。'
no_ruby='ルビ文字列が未入力です。'
key_exists='指定されたキー文字列は既に存在します。'
not_data='はYomixのデータファイルではありません。'
cannot_open='を開けません。'
write_failed='へのデータ書き込みに失敗しました。'

echo "== format"
while IFS='|' read -r name args want; do
    eval "set -- $args"
    run format "$@"
    expect "format $name" 0 "$want"
done <<'EOF'
ruby splits at okurigana|読む よむ|読《よ》む
ruby without kana|東京 とうきょう|東京《とうきょう》
leading kana written as it is|お茶 おちゃ|お茶《ちゃ》
kana missing from the reading forces the bar|読む よみ|｜読む《よみ》
fewer unmatched before smaller error|漢か字 かんじか|漢《》か字《んじか》
empty key and reading|'' ''|《》
side dots|--kind sidedots 東京 丸傍点|東京［＃「東京」に丸傍点］
side lines|--kind sidelines 東京 傍線|東京［＃「東京」に傍線］
note with the key placeholder|--kind note 東京 「%K」に「ママ」の注記|東京［＃「東京」に「ママ」の注記］
note with a doubled percent|--kind=note 東京 100%%|東京［＃100%］
note ending in a percent|--kind note 東京 50%|東京［＃50%］
HTML ruby|--html 読む よむ|<ruby><rb>読</rb><rp>（</rp><rt>よ</rt><rp>）</rp></ruby>む
HTML side dots ignore the annotation|--html --kind sidedots 東京 丸傍点|<b>東京</b>
HTML side lines|--kind sidelines --html 東京 傍線|<u>東京</u>
HTML note|--html --kind note 東京 改ページ|東京<!-- 改ページ -->
options after the operands|読む よむ --html|<ruby><rb>読</rb><rp>（</rp><rt>よ</rt><rp>）</rp></ruby>む
a key that starts with a dash after --|-- -x えっくす|｜-x《えっくす》
after a kanji the base gets its bar|--before 福沢諭吉 記 しるす|｜記《しるす》
after kana it needs none|--before 今日は 漢字 かんじ|漢字《かんじ》
at the start of the line a katakana key needs none|--before '' カタカナ かたかな|カタカナ《かたかな》
text before unknown: the key decides|カタカナ かたかな|｜カタカナ《かたかな》
text before unknown, --bar always|--bar always 記 しるす|｜記《しるす》
text before unknown, --bar needed|--bar=needed 記 しるす|記《しるす》
--before wins over --bar|--bar always --before は 記 しるす|記《しるす》
a key mixing digits and kanji keeps its whole base|--before は ３人 さんにん|｜３人《さんにん》
side dots quote the key as read|--kind sidedots 来《き》た 白丸傍点|来《き》た［＃「来た」に白丸傍点］
a side style on the left|--kind sidelines 東京 左に傍線|東京［＃「東京」の左に傍線］
地付き stands before its text|--kind note （この日記終り） 地付き|［＃地付き］（この日記終り）
HTML escapes the key|--html 'A&B<C' えー|<ruby><rb>A&amp;B&lt;C</rb><rp>（</rp><rt>えー</rt><rp>）</rp></ruby>
EOF

run format --kind note 了 改ページ
printf '了\r\n［＃改ページ］\n' >"$work/want"
same "format: 改ページ on a line of its own (CR LF, as pasted)" "$work/out" "$work/want"
run format --before 'café' 記 しるす
expect "format: a --before text without a cp932 form is an error" 2 "" "--before TEXT holds U+00E9"

run format 読む よむ
printf '読《よ》む\n' >"$work/want"
same "format prints the result and one LF" "$work/out" "$work/want"

printf '読む\tよむ\r\n日の出\tひので\n東京\n\tかな\n\n振仮名\tふり\tがな\n一つ一つ\tひとつひとつ' >"$work/batch"
printf '%s\n' '読《よ》む' '日《ひ》の出《で》' '東京《》' '《かな》' '《》' '振仮名《ふり》' \
    '一《ひと》つ一《ひと》つ' >"$work/batch.want"
stdin=$work/batch run format --batch
same "format --batch: CR LF and LF lines, no tab, empty fields, a third field, a last line without LF" "$work/out" "$work/batch.want"

# A third field is the text before the key; empty, the key starts the line.
printf '記\tしるす\t福沢諭吉\n記\tしるす\t\n記\tしるす\nカナ\tかな\t\n' >"$work/batch3"
stdin=$work/batch3 run format --batch
expect "format --batch: the third field is the text before" 0 "$(printf '%s\n' '｜記《しるす》' '記《しるす》' '記《しるす》' 'カナ《かな》')"
stdin=$work/batch3 run format --batch --bar always
expect "format --batch --bar always: lines of two fields" 0 "$(printf '%s\n' '｜記《しるす》' '記《しるす》' '｜記《しるす》' 'カナ《かな》')"

stdin=$work/batch run format --batch --html --kind note
expect "format --batch --html --kind note: one result per line" 0 "$(printf '%s\n' '読む<!-- よむ -->' \
    '日の出<!-- ひので -->' '東京<!--  -->' '<!-- かな -->' '<!--  -->' '振仮名<!-- ふり -->' \
    '一つ一つ<!-- ひとつひとつ -->')"

: >"$work/empty"
stdin=$work/empty run format --batch
expect "format --batch on empty stdin prints nothing" 0 ""

"$tool" --sjis format "$(printf '申し込み書' | sjis)" "$(printf 'もうしこみしょ' | sjis)" >"$work/out" 2>"$work/err"
printf '申《もう》し込《こ》み書《しょ》\n' | sjis >"$work/want"
same "format --sjis: cp932 arguments, cp932 output" "$work/out" "$work/want"

printf '野の花\tののはな\r\n' | sjis >"$work/batch-sjis"
"$tool" format --sjis --batch <"$work/batch-sjis" >"$work/out" 2>"$work/err"
printf '野《の》の花《はな》\n' | sjis >"$work/want"
same "format --sjis --batch: cp932 stdin" "$work/out" "$work/want"

run format 'café' カフェ
expect "format: a key without a cp932 form is an error" 2 "" "KEY holds U+00E9"
run format 漢字 $'\xff\xfe'
expect "format: an annotation that is not UTF-8 is an error" 2 "" "ANNOTATION is not valid UTF-8"
printf '読む\tよむ\n😀\tえもじ\n' >"$work/batch-bad"
stdin=$work/batch-bad run format --batch
expect "format --batch: a line without a cp932 form stops before any output" 2 "" "stdin line 2 holds U+1F600"

echo "== usage"
while IFS='|' read -r name args; do
    eval "set -- $args"
    run "$@"
    if [ "$rc" = 2 ] && [ -z "$out" ] && [[ "$err" == *"usage: yomix-tool"* ]]; then
        pass "usage error: $name"
    else
        fail "usage error: $name" "exit $rc" "stdout: $out" "stderr: $err"
    fi
done <<'EOF'
no command|
unknown command|frobnicate x
unknown option|format --bold a b
missing operand|format 読む
extra operand|list a b
batch with operands|format --batch a b
unknown kind|format --kind circle a b
kind needs a value|format a b --kind
option of another command|list --html x.tsv
add option on lookup|lookup --replace x.tsv a
number that is not one|--max-string-len 5x list x.tsv
flag with a value|format --html=1 a b
unknown bar rule|format --bar sometimes a b
before with batch|format --batch --before x
before on another command|list --before x x.tsv
EOF
run --help
if [ "$rc" = 0 ] && [[ "$out" == *"usage: yomix-tool"* ]]; then pass "--help prints the usage on stdout"; else fail "--help" "exit $rc"; fi
# The version is the CMake project's.
project_version=$(sed -n 's/^project(Yomix VERSION \([0-9.]*\).*/\1/p' "$YOMIX_ROOT/CMakeLists.txt")
run --version
expect "--version prints the project's version" 0 "yomix-tool $project_version"

echo "== list and check"
long51=$(printf 'k%.0s' $(seq 51))
ruby52=$(printf 'r%.0s' $(seq 52))
{
    {
        printf 'フラグ\tキー文字列\tルビ文字列\r\n'
        printf '0\t漢字\tかんじ\r\n1\t読む\tよむ\r\n2\t東京\tとうきょう\r\n'
        printf 'no tabs here\r\n0\tone tab\r\n\r\n'
        printf '0\t%s\tlong key\r\n0\tlong ruby\t%s\r\n' "$long51" "$ruby52"
    } | sjis
    printf '0\tnul\0byte\tr\r\n'
    printf 'x%.0s' $(seq 500)
    printf '\r\n'
    printf '0\t振仮名\tふり\tがな\r\n-1\t全部\tぜんぶ\r\n65537\t一\tいち\r\n0\t最後\tさいご' | sjis
} >"$work/rows.tsv"
cp "$work/rows.tsv" "$work/rows.orig"
rows_list=$(printf '%s\n' $'0\t漢字\tかんじ' $'1\t読む\tよむ' $'2\t東京\tとうきょう' $'0\t振仮名\tふり\tがな' \
    $'65535\t全部\tぜんぶ' $'1\t一\tいち' $'0\t最後\tさいご')
# check's report with the --max-string-len limit $1.
# Every skipped line but the empty one is kept: a save writes it back.
kept='; kept unread: a save writes it back as it is'
check_report() {
    printf '%s\n' 'entries: 7' 'skipped: 7' \
        "line 5: fewer than two tabs$kept" "line 6: fewer than two tabs$kept" 'line 7: empty line' \
        "line 8: key too long (51 bytes; at most $1)$kept" "line 9: ruby too long (52 bytes; at most $1)$kept" \
        "line 10: holds a NUL byte$kept" "line 11: line too long (500 bytes; at most 408 before its line end)$kept"
}
rows_check=$(check_report 50)

run list "$work/rows.tsv"
expect "list: the rows the program keeps, in file order, flags as stored" 0 "$rows_list"

run check "$work/rows.tsv"
expect "check: entry count and each skipped line with its reason" 0 "$rows_check"
same "list and check leave the file as it was" "$work/rows.tsv" "$work/rows.orig"

run --max-string-len 5 check "$work/rows.tsv"
expect "check --max-string-len 5 counts as 20" 0 "$(check_report 20)"

run check --max-string-len=-1 "$work/rows.tsv"
if [ "$rc" = 0 ] && [ "$(head -n 2 <<<"$out")" = $'entries: 9\nskipped: 5' ]; then
    pass "check --max-string-len -1 counts as 200 (unsigned clamp)"
else
    fail "check --max-string-len -1" "exit $rc" "$out"
fi

numbered "$work/many.tsv" 15
run check --max-entries 4 "$work/many.tsv"
expect "check --max-entries 4 counts as 10; the rest is not read but kept" 0 "$(printf '%s\n' \
    'entries: 10' 'skipped: 5' \
    "lines 12-16: not read: the dictionary is full at 10 entries (--max-entries)$kept")"
run list --max-entries 10 "$work/many.tsv"
if [ "$rc" = 0 ] && [ "$(wc -l <<<"$out")" = 10 ] && [ "$(tail -n 1 <<<"$out")" = $'0\tkey10\truby10' ]; then
    pass "list --max-entries 10 shows the first ten rows"
else
    fail "list --max-entries 10" "exit $rc" "$out"
fi

printf 'not a data file\r\n' >"$work/text.tsv"
run check "$work/text.tsv"
expect "check: a file without the header is not a data file" 1 "" "\"$work/text.tsv\"$not_data"
{ printf '\xef\xbb\xbf'; printf 'フラグ\tキー文字列\tルビ文字列\r\n' | sjis; } >"$work/bom.tsv"
run list "$work/bom.tsv"
expect "list: a byte-order mark makes no data file" 1 "" "$not_data"
: >"$work/zero.tsv"
run check "$work/zero.tsv"
expect "check: an empty file is no data file" 1 "" "$not_data"
mkdir -p "$work/folder.tsv"
run check "$work/folder.tsv"
expect "check: a file that cannot be opened" 1 "" "\"$work/folder.tsv\"$cannot_open"
run list "$work/no/such/folder/x.tsv"
expect "list: a missing folder cannot be opened" 1 "" "$cannot_open"
run check "$work/missing.tsv"
expect "check: a missing file is an empty dictionary" 0 "$(printf '%s\n' 'entries: 0' 'skipped: 0' \
    'note: the file does not exist; the program starts an empty dictionary under this name')"
run list "$work/missing.tsv"
expect "list: a missing file fails with check's note" 1 "" "note: the file does not exist"
if [ -e "$work/missing.tsv" ]; then fail "list and check created a file"; else pass "list and check create no file"; fi

mkdir -p "$work/データ"
data "$work/データ/表.tsv" $'0\t表\tひょう'
run list "$work/データ/表.tsv"
expect "list: a file in a folder with a Japanese name" 0 $'0\t表\tひょう'
printf 'x\r\n' >"$work/データ/壊れた.tsv"
run list "$work/データ/壊れた.tsv"
expect "list: the message names a Japanese path as it is" 1 "" "\"$work/データ/壊れた.tsv\"$not_data"

echo "== lookup"
one_to_ten=一二三四五六七八九十
data "$work/dict.tsv" $'0\t漢字\tかんじ' $'1\t毎回\tまいかい' $'2\t直接\tちょくせつ' $'3\t両方\tりょうほう' \
    $'0\t読む\tよむ' "0	$one_to_ten	いちからじゅう" "0	a一二三四五六七八九	えーいちからく"
cp "$work/dict.tsv" "$work/dict.orig"
run lookup "$work/dict.tsv" 漢字
expect "lookup: a stored key is pasted as ruby" 0 "漢字《かんじ》"
run lookup "$work/dict.tsv" 読む --html
expect "lookup --html: the HTML set" 0 "<ruby><rb>読</rb><rp>（</rp><rt>よ</rt><rp>）</rp></ruby>む"
run lookup "$work/dict.tsv" 直接
expect "lookup: the direct-output flag alone still pastes at once" 0 "直接《ちょくせつ》"
run lookup --before 東京 "$work/dict.tsv" 漢字
expect "lookup --before: after a kanji the base gets its bar" 0 "｜漢字《かんじ》"
run lookup --before 今日は --bar always "$work/dict.tsv" 漢字
expect "lookup --before: after kana none, whatever --bar" 0 "漢字《かんじ》"
run lookup --bar always "$work/dict.tsv" 漢字
expect "lookup --bar always: the text before unknown" 0 "｜漢字《かんじ》"
run lookup "$work/dict.tsv" 毎回
expect "lookup: the every-time flag opens the dialog (exit 3)" 3 "" "asks every time"
run lookup "$work/dict.tsv" 両方
expect "lookup: both flags open the dialog" 3 ""
run lookup "$work/dict.tsv" 漢
expect "lookup: no prefix match; not found opens the dialog" 3 "" "is not in the dictionary"
run lookup "$work/dict.tsv" $'漢字\tかんじ'
expect "lookup: the key ends at the first tab" 0 "漢字《かんじ》"
run lookup "$work/dict.tsv" $'漢字\r\n二行目'
expect "lookup: the key ends at the first line break" 0 "漢字《かんじ》"
run lookup "$work/dict.tsv" $'\n漢字'
expect "lookup: a selection that starts with a line break is an empty key" 3 ""
run --max-string-len 20 lookup "$work/dict.tsv" "${one_to_ten}百"
expect "lookup: the key is cut to --max-string-len bytes" 0 "$one_to_ten《いちからじゅう》"
run --max-string-len 20 lookup "$work/dict.tsv" "a${one_to_ten}"
expect "lookup: the cut never splits a double-byte character (19 bytes)" 0 "｜a一二三四五六七八九《えーいちからく》"
run lookup "$work/dict.tsv" "a${one_to_ten}"
expect "lookup: with the default 50 bytes the same key is not cut" 3 ""
run lookup "$work/text.tsv" 漢字
expect "lookup: a file that does not load is exit 1" 1 "" "$not_data"
same "lookup leaves the file as it was" "$work/dict.tsv" "$work/dict.orig"

echo "== add and remove"
f=$work/new.tsv
run add "$f" 漢字 かんじ
{ printf 'フラグ\tキー文字列\tルビ文字列\r\n0\t漢字\tかんじ\r\n' | sjis; } >"$work/want"
if [ "$rc" = 0 ]; then same "add to a missing file creates it with the header and the row" "$f" "$work/want"; else
    fail "add to a missing file" "exit $rc" "$err"; fi
cp "$f" "$work/one.tsv"
run add "$f" 東京 とうきょう --every-time
run add --direct "$f" 読む よむ
run list "$f"
expect "add: new entries go first, with their flags" 0 "$(printf '%s\n' $'2\t読む\tよむ' $'1\t東京\tとうきょう' $'0\t漢字\tかんじ')"
cp "$f" "$work/three.tsv"

while IFS='|' read -r name args message; do
    eval "set -- $args"
    run add "$f" "$@"
    refused "add refused, file unchanged: $name" "$f" "$work/three.tsv" "$message"
done <<EOF
existing key|東京 とうけい|$key_exists
empty key|'' から|$no_key
empty ruby|空 ''|$no_ruby
both empty: the key is named first|'' ''|$no_key
key over 50 bytes|$(printf 'あ%.0s' $(seq 26)) ながい|KEY is 52 bytes in cp932, longer than 50
ruby over 50 bytes|長い $(printf 'あ%.0s' $(seq 26))|RUBY is 52 bytes in cp932
key over --max-string-len 20|--max-string-len 20 一二三四五六七八九十百 ながい|longer than 20
key with a tab|\$'漢\\t字' かんじ|KEY holds a tab or a line break
ruby with a line break|漢字 \$'かん\\r\\nじ'|RUBY holds a line break
EOF
run add "$f" café かふぇ
expect "add: text without a cp932 form is exit 2" 2 "" "U+00E9"

run add "$f" 東京 とうけい --replace --direct
run list "$f"
expect "add --replace: new ruby and flags, the entry keeps its place" 0 "$(printf '%s\n' $'2\t読む\tよむ' $'2\t東京\tとうけい' $'0\t漢字\tかんじ')"
run add "$f" 東京 とうきょう --replace --every-time
run list "$f"
same "add --replace back gives the earlier file again" "$f" "$work/three.tsv"

data "$work/bits.tsv" $'-1\t全部\tぜんぶ' $'0\t他\tほか'
run add "$work/bits.tsv" 全部 ぜんぶ --replace --direct
run list "$work/bits.tsv"
expect "add --replace sets the two option bits and keeps the others" 0 "$(printf '%s\n' $'65534\t全部\tぜんぶ' $'0\t他\tほか')"

run remove "$f" 東京
run list "$f"
expect "remove: the entry is gone, the others keep their order" 0 "$(printf '%s\n' $'2\t読む\tよむ' $'0\t漢字\tかんじ')"
run remove "$f" 読む
same "add then remove gives back the file as it was" "$f" "$work/one.tsv"
cp "$f" "$work/before.tsv"
run remove "$f" 東京
refused "remove of an absent key is exit 1 and leaves the file" "$f" "$work/before.tsv" "no entry has the key"
run remove "$work/missing.tsv" 漢字
expect "remove on a missing file is exit 1" 1 "" "no entry has the key"
if [ -e "$work/missing.tsv" ]; then fail "remove created a file"; else pass "remove creates no file"; fi

data "$work/twice.tsv" $'0\t同じ\tいち' $'0\t別\tべつ' $'0\t同じ\tに'
run remove "$work/twice.tsv" 同じ
run list "$work/twice.tsv"
expect "remove takes the first of two entries with the same key" 0 "$(printf '%s\n' $'0\t別\tべつ' $'0\t同じ\tに')"

cp "$work/text.tsv" "$work/text.orig"
run add "$work/text.tsv" 漢字 かんじ
refused "add to a file that is no data file is refused and leaves it" "$work/text.tsv" "$work/text.orig" "$not_data"
run remove "$work/text.tsv" 漢字
expect "remove from a file that is no data file" 1 "" "$not_data"

# A save whose writes fail: the store's own failure path, answered Cancel.
cp "$work/three.tsv" "$work/full-disk.tsv"
err=$( (trap '' XFSZ; ulimit -f 0; "$tool" add "$work/full-disk.tsv" 新 しん </dev/null >/dev/null) 2>&1 )
rc=$?
leftovers=$(find "$work" -maxdepth 1 -name 'Yomix_*.tmp' | wc -l)
if [ "$rc" = 1 ] && [[ "$err" == *"\"$work/full-disk.tsv\"$write_failed"* ]] && [[ "$err" == *unchanged* ]] &&
    cmp -s "$work/full-disk.tsv" "$work/three.tsv" && [ "$leftovers" = 0 ]; then
    pass "add whose save fails: exit 1, the program's message, file byte-identical, no temporary file left"
else
    fail "add whose save fails" "exit $rc" "stderr: $err" "temporary files: $leftovers"
fi
err=$( (trap '' XFSZ; ulimit -f 0; "$tool" remove "$work/full-disk.tsv" 東京 </dev/null >/dev/null) 2>&1 )
rc=$?
if [ "$rc" = 1 ] && [[ "$err" == *"$write_failed"* ]] && cmp -s "$work/full-disk.tsv" "$work/three.tsv"; then
    pass "remove whose save fails leaves the file byte-identical"
else
    fail "remove whose save fails" "exit $rc" "stderr: $err"
fi

numbered "$work/ten.tsv" 10
run --max-entries 10 add "$work/ten.tsv" 新 しん
run --max-entries 10 list "$work/ten.tsv"
if [ "$(wc -l <<<"$out")" = 10 ] && [ "$(head -n 1 <<<"$out")" = $'0\t新\tしん' ] &&
    [ "$(tail -n 1 <<<"$out")" = $'0\tkey9\truby9' ]; then
    pass "add to a full dictionary: the least recently used entry goes"
else
    fail "add to a full dictionary" "$out"
fi
cp "$work/many.tsv" "$work/many.orig"
run add --max-entries 10 "$work/many.tsv" 新 しん
add_err=$err
run list "$work/many.tsv"
if [ "$rc" = 0 ] && [ "$(wc -l <<<"$out")" = 16 ] && [ "$(head -n 1 <<<"$out")" = $'0\t新\tしん' ] &&
    [[ "$add_err" == *"holds 5 more entries than --max-entries 10; they are kept in the file as they are"* ]] &&
    [[ "$add_err" == *'"key10" joins those kept beyond the limit'* ]]; then
    pass "add to a file with more entries than --max-entries keeps every row and says so"
else
    fail "add beyond --max-entries" "$add_err" "$out"
fi
cp "$work/many.orig" "$work/many.tsv"
run add "$work/many.tsv" 新 しん
run list "$work/many.tsv"
if [ "$rc" = 0 ] && [ "$(wc -l <<<"$out")" = 16 ]; then pass "add with the default limit keeps all 15 rows"; else
    fail "add with the default limit" "$out"; fi

"$tool" --sjis add "$work/sjis.tsv" "$(printf '振仮名' | sjis)" "$(printf 'ふりがな' | sjis)" >/dev/null 2>&1
run list "$work/sjis.tsv"
expect "add --sjis: cp932 arguments stored as they are" 0 $'0\t振仮名\tふりがな'
"$tool" --sjis list "$work/sjis.tsv" >"$work/out"
printf '0\t振仮名\tふりがな\n' | sjis >"$work/want"
same "list --sjis prints cp932 bytes" "$work/out" "$work/want"
err=$("$tool" --sjis add "$work/sjis.tsv" "$(printf '振仮名' | sjis)" x 2>&1 >/dev/null | utf8)
if [[ "$err" == *"$key_exists"* ]]; then pass "messages under --sjis are cp932"; else fail "messages under --sjis" "$err"; fi

run add "$work/データ/辞書.tsv" 辞書 じしょ
run lookup "$work/データ/辞書.tsv" 辞書
expect "add and lookup on a file with a Japanese name" 0 "辞書《じしょ》"

echo "== nothing lost"
# Rows the loader skips are written back after the entries; the empty line goes.
cp "$work/rows.orig" "$work/kept.tsv"
run add "$work/kept.tsv" 新 しん
run check "$work/kept.tsv"
if [ "$rc" = 0 ] && [ "$(head -n 2 <<<"$out")" = $'entries: 8\nskipped: 6' ] &&
    [ "$(tail -n 1 <<<"$out")" = "line 15: line too long (500 bytes; at most 408 before its line end)$kept" ]; then
    pass "add keeps every row it cannot read, after the entries"
else
    fail "add keeps the rows it cannot read" "exit $rc" "$out"
fi
# A row with a 58-byte key, readable only with a larger MaxStringLen.
long58=$(printf 'k%.0s' $(seq 58))
data "$work/wide.tsv" $'0\t漢字\tかんじ' "0	$long58	ながい"
run add "$work/wide.tsv" 東京 とうきょう
run --max-string-len 200 list "$work/wide.tsv"
expect "a row over --max-string-len survives an add and loads with a larger limit" 0 \
    "$(printf '%s\n' $'0\t東京\tとうきょう' $'0\t漢字\tかんじ' "0	$long58	ながい")"

# Line ends of other systems: every row loads, the save writes CR LF.
{
    printf 'フラグ\tキー文字列\tルビ文字列\n'
    for i in $(seq 100); do printf '0\tkey%s\truby%s\n' "$i" "$i"; done
} | sjis >"$work/lf.tsv"
run add "$work/lf.tsv" 新 しん
run check "$work/lf.tsv"
crlf=$(grep -c $'\r$' "$work/lf.tsv")
if [ "$(head -n 2 <<<"$out")" = $'entries: 101\nskipped: 0' ] && [ "$crlf" = 102 ]; then
    pass "an LF-only file keeps its 100 rows through an add and is saved with CR LF"
else
    fail "an LF-only file" "$out" "CR LF lines: $crlf"
fi

# What the file is stays: permissions, a link, read-only refused.
data "$work/private.tsv" $'0\t秘密\tひみつ'
chmod 600 "$work/private.tsv"
run add "$work/private.tsv" 新 しん
if [ "$rc" = 0 ] && [ "$(stat -c %a "$work/private.tsv")" = 600 ]; then pass "add keeps a 0600 file 0600"; else
    fail "add keeps the mode" "exit $rc" "mode $(stat -c %a "$work/private.tsv")"; fi
mkdir -p "$work/real"
data "$work/real/target.tsv" $'0\t元\tもと'
ln -s real/target.tsv "$work/link.tsv"
run add "$work/link.tsv" 新 しん
run list "$work/real/target.tsv"
if [ -L "$work/link.tsv" ] && [ "$out" = "$(printf '%s\n' $'0\t新\tしん' $'0\t元\tもと')" ]; then
    pass "add through a symbolic link writes the file it names and leaves the link"
else
    fail "add through a link" "$(ls -l "$work/link.tsv")" "$out"
fi
cp "$work/three.tsv" "$work/readonly.tsv"
chmod 444 "$work/readonly.tsv"
run add "$work/readonly.tsv" 新 しん
refused "add to a read-only file is refused with the reason" "$work/readonly.tsv" "$work/three.tsv" "読み取り専用のファイルです。"
run add "$work/no/such/folder/x.tsv" 新 しん
expect "add in a missing folder names the system's reason" 1 "" "No such file or directory"

# Temporary files earlier saves left behind go with the next save.
printf 'left' >"$work/Yomix_0badf00d.tmp"
run add "$work/three.tsv" 一時 いちじ
if [ ! -e "$work/Yomix_0badf00d.tmp" ]; then pass "a save removes a temporary file a killed save left"; else
    fail "a leftover temporary file stays"; fi
run remove "$work/three.tsv" 一時

# Two writers at once: the second waits for the first, both entries stay.
numbered "$work/pair.tsv" 3000
"$tool" add "$work/pair.tsv" 甲 こう >/dev/null 2>"$work/err.a" &
a=$!
"$tool" add "$work/pair.tsv" 乙 おつ >/dev/null 2>"$work/err.b" &
b=$!
wait $a; ra=$?
wait $b; rb=$?
run list "$work/pair.tsv"
if [ "$ra$rb" = 00 ] && grep -q $'^0\t甲\tこう$' <<<"$out" && grep -q $'^0\t乙\tおつ$' <<<"$out" &&
    [ "$(wc -l <<<"$out")" = 3002 ]; then
    pass "two adds at once: both entries kept"
else
    fail "two adds at once" "exit $ra $rb" "$(cat "$work/err.a" "$work/err.b")" "$(wc -l <<<"$out") rows"
fi

# Bounded work: a FIFO is refused at once; format has a length cap.
mkfifo "$work/fifo.tsv"
run list "$work/fifo.tsv"
expect "list of a FIFO is refused at once" 1 "" "通常のファイルではありません。"
run add "$work/fifo.tsv" 新 しん
expect "add to a FIFO is refused at once" 1 "" "通常のファイルではありません。"
key200=$(printf 'k%.0s' $(seq 200))
run format "$key200" よみ
if [ "$rc" = 0 ]; then pass "format takes a 200-byte key"; else fail "format of 200 bytes" "exit $rc" "$err"; fi
run format "${key200}k" よみ
expect "format refuses a 201-byte key (exit 2)" 2 "" "KEY is 201 bytes in cp932; the program formats at most 200"
printf '漢字\t%s\n' "$(printf 'あ%.0s' $(seq 101))" >"$work/batch.long"
stdin=$work/batch.long run format --batch
expect "format --batch refuses a 202-byte annotation (exit 2)" 2 "" "stdin line 1: ANNOTATION is 202 bytes"

echo "== readings"
"$YOMIX_HOST_BIN/make_readings_dic" "$YOMIX_ROOT/tests/data/readings/words.csv" "$YOMIX_ROOT/tests/data/readings/matrix.def" \
    "$work/データ/読み.dic" >/dev/null
run readings --dict "$work/データ/読み.dic" 日本
expect "readings of a whole word, best first, tab-separated" 0 $'にほん\tにっぽん'
run readings --dict "$work/データ/読み.dic" 東京都庁舎
expect "readings of a split, the cheapest first" 0 $'とうきょうとちょうしゃ\tとうきょうみやこちょうしゃ'
printf '日本\n猫\n\nお茶会\r\n' >"$work/words"
stdin=$work/words run readings --batch --dict "$work/データ/読み.dic"
expect "readings --batch: one line per word, empty when none" 0 $'にほん\tにっぽん\n\n\nおちゃかい\tおちゃあい'
run readings --dict "$work/none.dic" 日本
expect "a missing dictionary is exit 1" 1 "" "not found"
head -c 100 "$work/データ/読み.dic" >"$work/cut.dic"
run readings --dict "$work/cut.dic" 日本
expect "a damaged dictionary is exit 1" 1 "" "is not a sound reading dictionary"
run readings --dict "$work/データ/読み.dic"
expect "readings without a word is a usage error" 2 "" "wrong number of operands"
run readings --html --dict "$work/データ/読み.dic" 日本
expect "readings takes no --html" 2 "" "--html does not go with this command"
mkdir -p "$work/beside"
cp "$tool" "$work/beside/yomix-tool"
"$work/beside/yomix-tool" readings 日本 >"$work/out" 2>"$work/err"
rc=$?; out=$(cat "$work/out"); err=$(cat "$work/err")
expect "without --dict the tool wants YomixReadings.dic beside itself" 1 "" "/beside/YomixReadings.dic not found"
cp "$work/データ/読み.dic" "$work/beside/YomixReadings.dic"
"$work/beside/yomix-tool" readings 日本 >"$work/out" 2>"$work/err"
rc=$?; out=$(cat "$work/out"); err=$(cat "$work/err")
expect "and finds it there" 0 $'にほん\tにっぽん'

echo "== harvest and export"
fixture=$YOMIX_ROOT/tests/data/harvest
run harvest "$fixture/etext-sjis-crlf.txt"
same "harvest of a Shift-JIS e-text with CR LF: every pair a reader finds, most frequent first" "$work/out" \
    "$fixture/etext-pairs.tsv"
expect "and a summary on stderr" 0 "$(cat "$fixture/etext-pairs.tsv")" \
    "1 text, 33 rubies, 31 distinct pairs: 22 new, 1 other readings, 8 refused"
run harvest "$fixture/etext-utf8-bom-lf.txt"
same "the same text in UTF-8 with a byte order mark and LF gives the same pairs" "$work/out" "$fixture/etext-pairs.tsv"
iconv -f UTF-8 -t UTF-16LE "$fixture/etext-utf8-bom-lf.txt" >"$work/etext-utf16.txt"
run harvest "$work/etext-utf16.txt"
same "and so does UTF-16 with its byte order mark" "$work/out" "$fixture/etext-pairs.tsv"
run harvest "$fixture/beyond-sjis-utf8.txt" "$fixture/etext-sjis-crlf.txt"
expect "texts are counted together; characters Shift-JIS lacks are shown as the text has them" 0 \
    "$(printf '%s\n' $'𠮟責\tしっせき\t2\trefused:no-shift-jis-form' $'猫\tねこ\t2' $'朝\tあさ\t2' $'中\tなか\t2' \
        $'波\tなみ〜\t1\trefused:no-shift-jis-form' $'鷗外\tおうがい\t1\trefused:no-shift-jis-form' \
        $'葛\U000E0100飾\tかつしか\t1\trefused:no-shift-jis-form' $'森鷗外\tもりおうがい\t1\trefused:no-shift-jis-form' \
        $'行\tヷぎょう\t1\trefused:no-shift-jis-form'; sed -n '3,$p' "$fixture/etext-pairs.tsv" | grep -v $'^猫\t')"
run --sjis harvest "$fixture/beyond-sjis-utf8.txt"
expect "--sjis shows them as ?" 0 "$(printf '%s\n' $'?責\tしっせき\t2\trefused:no-shift-jis-form' \
    $'波\tなみ?\t1\trefused:no-shift-jis-form' $'?外\tおうがい\t1\trefused:no-shift-jis-form' \
    $'葛?飾\tかつしか\t1\trefused:no-shift-jis-form' $'森?外\tもりおうがい\t1\trefused:no-shift-jis-form' \
    $'行\t?ぎょう\t1\trefused:no-shift-jis-form' $'猫\tねこ\t1' | sjis)"

# Limits and ties: the key and reading limit of --max-string-len, ties in
# the order first met, a tab in a bar's base (shown as ?, keeping the fields).
printf '%s\r\n' '｜二十文字の鍵です十字《にじゅうもじのかぎですじゅうじ》' '甲《こう》乙《おつ》乙《おつ》甲《こう》' \
    '｜タブ	入り《たぶいり》' | sjis >"$work/limits.txt"
run --max-string-len 20 harvest "$work/limits.txt"
expect "ties keep the order first met (甲 before 乙); a 20-byte key fits --max-string-len 20, its 30-byte reading not" 0 \
    $'甲\tこう\t2\n乙\tおつ\t2\n二十文字の鍵です十字\tにじゅうもじのかぎですじゅうじ\t1\trefused:reading-too-long\nタブ?入り\tたぶいり\t1\trefused:control-character'
run --max-string-len 30 harvest "$work/limits.txt"
expect "and a 30-byte limit takes both" 0 \
    $'甲\tこう\t2\n乙\tおつ\t2\n二十文字の鍵です十字\tにじゅうもじのかぎですじゅうじ\t1\nタブ?入り\tたぶいり\t1\trefused:control-character'

data "$work/harvest.tsv" $'0\t朝\tあさ' $'1\t猫\tびょう' $'2\t古い時計\tふるどけい'
cp "$work/harvest.tsv" "$work/harvest.before"
run harvest --data "$work/harvest.tsv" "$fixture/etext-sjis-crlf.txt"
if [ "$rc" = 0 ] && ! grep -q $'^朝\tあさ\t' "$work/out" && grep -q $'^朝\tあした\t1\tdata:あさ$' "$work/out" &&
    grep -qx $'猫\tねこ\t1\tdata:びょう' "$work/out" && grep -qx $'古い時計\tふるいとけい\t1\tdata:ふるどけい' "$work/out" &&
    [[ "$err" == *"19 new, 0 other readings, 3 conflicting with the data file, 1 in it, 8 refused"* ]]; then
    pass "--data leaves out what the file holds and marks the readings that differ from it"
else
    fail "--data" "exit $rc" "$out" "$err"
fi
same "--data alone leaves the file as it was" "$work/harvest.tsv" "$work/harvest.before"
run harvest --add "$fixture/etext-sjis-crlf.txt"
expect "--add without --data is a usage error" 2 "" "--add needs --data FILE"
run harvest --data "$work/harvest.tsv" --add "$fixture/etext-sjis-crlf.txt" "$work/none.txt"
refused "a text that cannot be read adds nothing" "$work/harvest.tsv" "$work/harvest.before" "none.txt cannot be read"
printf '\x82\xa0\x80\x82\xa0\r\n' >"$work/broken.txt"
run harvest --data "$work/harvest.tsv" --add "$work/broken.txt"
refused "nor does one that is neither UTF-8 nor Shift-JIS" "$work/harvest.tsv" "$work/harvest.before" \
    "line 1 is neither UTF-8 nor Shift-JIS"
printf '\xef\xbb\xbf\xe6\xbc\xa2\xff\n' >"$work/broken.txt"
run harvest "$work/broken.txt"
expect "a UTF-8 byte order mark before other bytes is refused" 1 "" "starts with the UTF-8 byte order mark, but line 1 is no UTF-8"
iconv -f UTF-8 -t UTF-16LE "$fixture/etext-utf8-bom-lf.txt" | tail -c +3 >"$work/broken.txt"
run harvest "$work/broken.txt"
expect "UTF-16 without its mark is no text" 1 "" "holds a NUL byte"
run harvest --data "$work/missing.tsv" "$fixture/etext-sjis-crlf.txt"
expect "--data of a missing file without --add is an error" 1 "" "does not exist"

run harvest --data "$work/harvest.tsv" --add "$fixture/etext-sjis-crlf.txt"
added=$(utf8 <"$work/harvest.tsv" | tr -d '\r')
if [ "$rc" = 0 ] && [[ "$err" == *"added 19 entries to $work/harvest.tsv"* ]] &&
    [ "$(sed -n '2,4p' <<<"$added")" = "$(printf '0\t朝\tあさ\n1\t猫\tびょう\n2\t古い時計\tふるどけい')" ] &&
    [ "$(sed -n '5,$p' <<<"$added")" = "$(grep -v $'\t[a-z]*:' "$fixture/etext-pairs.tsv" | grep -v -e $'^朝\t' -e $'^猫\t' \
        -e $'^古い時計\t' | cut -f 1,2 | sed 's/^/0\t/')" ]; then
    pass "--add adds the new pairs after the file's entries, most frequent first, and says how many"
else
    fail "--add" "exit $rc" "$err" "$added"
fi
run harvest --data "$work/harvest.tsv" --add "$fixture/etext-sjis-crlf.txt"
if [ "$rc" = 0 ] && ! grep -qv $'\t[a-z]*:' <<<"$out" && [[ "$err" == *" 0 new, "*"added 0 entries"* ]]; then
    pass "a second --add finds nothing new"
else
    fail "a second --add" "exit $rc" "$out" "$err"
fi
numbered "$work/full.tsv" 8
run --max-entries 10 harvest --data "$work/full.tsv" --add "$fixture/etext-sjis-crlf.txt"
if [ "$rc" = 0 ] && [[ "$err" == *"added 2 entries"*"20 more did not fit: the dictionary is full at 10 entries"* ]] &&
    [ "$(utf8 <"$work/full.tsv" | tr -d '\r' | tail -n 2)" = "$(printf '0\t朝\tあさ\n0\t中\tなか')" ]; then
    pass "--add stops at --max-entries: the most frequent go in, no entry goes out"
else
    fail "--add at the limit" "exit $rc" "$err"
fi
numbered "$work/over.tsv" 12
cp "$work/over.tsv" "$work/over.before"
run --max-entries 10 harvest --data "$work/over.tsv" --add "$fixture/etext-sjis-crlf.txt"
refused "--add to a file with more entries than --max-entries is refused" "$work/over.tsv" "$work/over.before" \
    "holds 12 entries, more than --max-entries 10; saving would drop the rest"

data "$work/export.tsv" $'0\t漢字\tかんじ' $'3\t東京\tとうきょう' $'1\t読む\tよ\tむ'
run export "$work/export.tsv" "$work/export.txt"
printf '\xef\xbb\xbfフラグ\tキー文字列\tルビ文字列\r\n0\t漢字\tかんじ\r\n3\t東京\tとうきょう\r\n1\t読む\tよ\tむ\r\n' >"$work/export.want"
expect "export says how many entries it wrote" 0 "exported 3 entries to $work/export.txt"
same "export writes UTF-8 with a byte order mark and CR LF, the data file's header and rows" "$work/export.txt" \
    "$work/export.want"
cp "$work/export.tsv" "$work/export.before"
run export "$work/export.tsv" "$work/export.tsv"
refused "export over the data file itself is refused" "$work/export.tsv" "$work/export.before" "is the data file itself"
ln -s export.tsv "$work/export-link.tsv"
run export "$work/export.tsv" "$work/export-link.tsv"
refused "also through a link to it" "$work/export.tsv" "$work/export.before" "is the data file itself"
run export "$work/export.tsv" "$work/no-folder/export.txt"
expect "an export that cannot be written says why" 1 "" "cannot be written"
run export "$work/missing.tsv" "$work/export2.txt"
expect "export of a missing data file is an error" 1 "" "does not exist"

echo "== Windows binary under Wine"
exe=$YOMIX_WIN_BIN/yomix-tool.exe
if [ ! -f "$exe" ]; then
    echo "skip Wine checks: $exe not built"
elif ! command -v wine >/dev/null 2>&1; then
    echo "skip Wine checks: wine not installed"
elif [ ! -f "$YOMIX_ROOT/scripts/lib/wine.sh" ]; then
    echo "skip Wine checks: scripts/lib/wine.sh missing"
else
    # shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wine.sh
    source "$YOMIX_ROOT/scripts/lib/wine.sh"
    trap 'yx_cleanup; cleanup' EXIT
    if ! yx_wine_init; then
        fail "wine prefix could not be made"
    else
        # wrun LANG ARGS...: the Windows tool, like run.
        wrun() {
            local lang=$1
            shift
            LANG=$lang LC_ALL=$lang timeout --kill-after=10 120 wine "$exe" "$@" <"$stdin" >"$work/out" 2>"$work/err"
            rc=$?
            out=$(cat "$work/out")
            err=$(cat "$work/err")
        }
        for lang in ja_JP.UTF-8 en_US.UTF-8; do
            wrun "$lang" format 読む よむ
            printf '読《よ》む\n' >"$work/want"
            if [ "$rc" = 0 ]; then same "wine $lang: format, UTF-16 arguments to UTF-8 output" "$work/out" "$work/want"; else
                fail "wine $lang: format" "exit $rc" "$err"; fi
        done
        stdin=$work/batch wrun ja_JP.UTF-8 format --batch
        same "wine: format --batch" "$work/out" "$work/batch.want"
        wrun ja_JP.UTF-8 --sjis format 読む よむ
        printf '読《よ》む\n' | sjis >"$work/want"
        same "wine: --sjis output is cp932" "$work/out" "$work/want"
        wrun en_US.UTF-8 list "$(yx_winpath "$work/rows.tsv")"
        expect "wine: list of the file with bad rows" 0 "$rows_list"
        wrun ja_JP.UTF-8 check "$(yx_winpath "$work/rows.tsv")"
        expect "wine: check of the file with bad rows" 0 "$rows_check"
        wrun ja_JP.UTF-8 lookup "$(yx_winpath "$work/dict.tsv")" 毎回
        expect "wine: lookup of an every-time entry is exit 3" 3 ""
        wrun ja_JP.UTF-8 check "$(yx_winpath "$work/text.tsv")"
        expect "wine: the program's message for a file that is no data file" 1 "" "\"$(yx_winpath "$work/text.tsv")\"$not_data"

        # The same edits through both binaries give the same bytes; the
        # Windows one on a file with a Japanese name, through the wide API.
        wf=$work/データ/窓.tsv
        wrun en_US.UTF-8 add "$(yx_winpath "$wf")" 漢字 かんじ
        wrun en_US.UTF-8 add "$(yx_winpath "$wf")" 東京 とうきょう --every-time
        wrun en_US.UTF-8 add "$(yx_winpath "$wf")" 読む よむ --direct
        if [ "$rc" = 0 ]; then same "wine: add to a file with a Japanese name, as the host tool writes it" "$wf" "$work/three.tsv"; else
            fail "wine: add" "exit $rc" "$err"; fi
        wrun ja_JP.UTF-8 add "$(yx_winpath "$wf")" 東京 x
        refused "wine: an existing key is refused and the file stays" "$wf" "$work/three.tsv" "$key_exists"
        wrun ja_JP.UTF-8 remove "$(yx_winpath "$wf")" 東京
        wrun ja_JP.UTF-8 remove "$(yx_winpath "$wf")" 読む
        same "wine: remove gives back the one-entry file" "$wf" "$work/one.tsv"
        wrun ja_JP.UTF-8 format 'café' x
        expect "wine: text without a cp932 form is exit 2" 2 "" "U+00E9"
        wrun en_US.UTF-8 readings --dict "$(yx_winpath "$work/データ/読み.dic")" 髙橋
        expect "wine: readings from a dictionary with a Japanese name, through the file mapping" 0 "たかはし"
        wrun ja_JP.UTF-8 --version
        expect "wine: --version prints the project's version" 0 "yomix-tool $project_version"
        cp "$fixture/etext-sjis-crlf.txt" "$work/データ/仕上げ.txt"
        wrun en_US.UTF-8 harvest "$(yx_winpath "$work/データ/仕上げ.txt")"
        same "wine: harvest of a text with a Japanese name gives the host's pairs" "$work/out" "$fixture/etext-pairs.tsv"
        data "$wf" $'0\t朝\tあさ'
        data "$work/harvested.want" $'0\t朝\tあさ'
        run harvest --data "$work/harvested.want" --add "$fixture/etext-utf8-bom-lf.txt"
        wrun ja_JP.UTF-8 harvest --data "$(yx_winpath "$wf")" --add "$(yx_winpath "$fixture/etext-utf8-bom-lf.txt")"
        same "wine: harvest --add writes what the host tool writes" "$wf" "$work/harvested.want"
        wrun en_US.UTF-8 export "$(yx_winpath "$work/export.tsv")" "$(yx_winpath "$work/データ/書き出し.txt")"
        same "wine: export to a file with a Japanese name" "$work/データ/書き出し.txt" "$work/export.want"
    fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
