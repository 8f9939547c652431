#!/usr/bin/env bash
# Accuracy of the built-in reading dictionary on word/reading pairs from two
# word lists that are independent of its source, fetched from their Debian
# packages into a temporary folder at each run and never kept:
#   common   edict's common-word (P) entries
#   broad    the okuri-nasi entries of skkdic's SKK-JISYO.L
# From each list a random sample (seed below) of kanji compounds and of words
# that mix kanji and kana, each word with every reading its list gives it.
# Prints, per list and kind: words, first proposal right, right reading
# anywhere among the proposals. The misses go to build/measure/.
#
# Usage: tests/measure/readings_accuracy.sh [SEED [PER_KIND]]   (11, 1500)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seed=${1:-11}
per_kind=${2:-1500}
tool=${YOMIX_TOOL:-$root/build/host/bin/yomix-tool}
dict=${YOMIX_READINGS_DIC:-$root/build/host/bin/YomixReadings.dic}
[ -x "$tool" ] && [ -f "$dict" ] || { echo "measure: build the host tree with its reading dictionary first" >&2; exit 1; }
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
(cd "$work" && apt-get download -q edict skkdic >/dev/null 2>&1) ||
    { echo "measure: apt-get download edict skkdic failed" >&2; exit 1; }
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
out=$root/build/measure
mkdir -p "$out"

# WORD<TAB>READING pairs in UTF-8 -> WORD<TAB>R1|R2|... for the words that
# have a kanji, a cp932 form and kana-only readings. The readings are turned
# into hiragana; the words stay as written (パン粉, not ぱん粉).
gold_list() {
    perl -CSD -Mutf8 -pe 's/\t(.*)/"\t" . ($1 =~ tr#ァ-ン#ぁ-ん#r)/e' |
        grep -P '^[^\t]*\p{Han}[^\t]*\t[\p{Hiragana}ー]+$' |
        sort -u >"$work/pairs"
    # Words that survive a round trip through cp932 unchanged.
    cut -f1 "$work/pairs" | iconv -c -f UTF-8 -t CP932 | iconv -f CP932 -t UTF-8 >"$work/back"
    paste "$work/pairs" "$work/back" | awk -F'\t' '$1 == $3 { print $1 "\t" $2 }' |
        awk -F'\t' '$1 != last { if (NR > 1) print line; line = $0; last = $1; next } { line = line "|" $2 }
                    END { if (NR) print line }'
}

iconv -f EUC-JP -t UTF-8 -c "$work/x/usr/share/edict/edict" | tail -n +2 >"$work/edict"
# "WORD [READING] /.../" lines; a kana-only word has no brackets.
grep '/(P)/' "$work/edict" | awk '{ print $1 }' | sort -u >"$work/common-words"
sed -n 's/^\([^ ]*\) \[\([^]]*\)\] .*/\1\t\2/p' "$work/edict" | gold_list >"$work/edict-gold"
awk -F'\t' 'NR == FNR { common[$1] = 1; next } $1 in common' "$work/common-words" "$work/edict-gold" >"$work/common"

iconv -f EUC-JP -t UTF-8 -c "$work/x/usr/share/skk/SKK-JISYO.L" |
    sed -n '/^;; okuri-nasi entries/,$p' | grep -v '^;' |
    awk '{ reading = $1; n = split($0, w, "/"); for (i = 2; i < n; i++) { sub(/;.*/, "", w[i]); if (w[i] != "" && w[i] !~ /[()]/) print w[i] "\t" reading } }' |
    gold_list >"$work/broad"

# PER_KIND compounds (kanji only) and PER_KIND kanji+kana words, at random.
sample() {
    awk -F'\t' -v seed="$seed" 'BEGIN { srand(seed) } { print rand() "\t" $0 }' "$1" | sort -k1,1 | cut -f2- >"$work/shuffled"
    { grep -P '^[\p{Han}々〆ヶ]+\t' "$work/shuffled" | sed -n "1,${per_kind}p" | sed 's/^/compound\t/'
      grep -vP '^[\p{Han}々〆ヶ]+\t' "$work/shuffled" | sed -n "1,${per_kind}p" | sed 's/^/kanji+kana\t/'; }
}

printf '%-8s %-11s %6s %12s %12s\n' list kind words first-right among
for list in common broad; do
    sample "$work/$list" >"$work/$list-sample"
    cut -f2 "$work/$list-sample" | "$tool" readings --batch --dict "$dict" >"$work/$list-proposals"
    paste "$work/$list-sample" "$work/$list-proposals" |
        awk -F'\t' -v list="$list" -v misses="$out/readings-misses-$list.tsv" '
        {
            kind = $1; n[kind]++; n["all"]++
            split($3, gold, "|"); delete ok; for (g in gold) ok[gold[g]] = 1
            first = ($4 in ok); among = 0
            for (i = 4; i <= NF; i++) if ($i in ok) among = 1
            f[kind] += first; a[kind] += among; f["all"] += first; a["all"] += among
            if (!first) { line = kind "\t" $2 "\t" $3 "\t"; for (i = 4; i <= NF; i++) line = line (i > 4 ? " " : "") $i; print line > misses }
        }
        END {
            split("compound kanji+kana all", kinds, " ")
            for (k = 1; k <= 3; k++) { kind = kinds[k]
                printf "%-8s %-11s %6d %11.1f%% %11.1f%%\n", list, kind, n[kind], 100 * f[kind] / n[kind], 100 * a[kind] / n[kind] }
        }'
done
echo "seed $seed, $per_kind words per kind and list; misses in $out/readings-misses-{common,broad}.tsv"
