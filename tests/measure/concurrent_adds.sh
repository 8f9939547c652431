#!/usr/bin/env bash
# Figures, not a test: starts pairs of `yomix-tool add` at the same moment on
# one data file (3000 rows) and counts the runs in which both entries were
# kept and both exited 0.
#
#   tests/measure/concurrent_adds.sh [PAIRS]      (default 20)
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
pairs=${1:-20}
tool=$root/build/host/bin/yomix-tool
[ -x "$tool" ] || { echo "not built: $tool" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_pairs.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
{
    printf '\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n'
    for i in $(seq 3000); do printf '0\trow%05d\treading-of-row-%05d\r\n' "$i" "$i"; done
} >"$work/data.tsv"

kept=0 lost=0 failed=0
for i in $(seq "$pairs"); do
    "$tool" add "$work/data.tsv" "a$i" x >/dev/null 2>"$work/err.a" &
    a=$!
    "$tool" add "$work/data.tsv" "b$i" y >/dev/null 2>"$work/err.b" &
    b=$!
    wait $a; ra=$?
    wait $b; rb=$?
    [ "$ra$rb" = 00 ] || failed=$((failed + 1))
    rows=$("$tool" list "$work/data.tsv")
    if grep -q $'^0\ta'"$i"$'\tx$' <<<"$rows" && grep -q $'^0\tb'"$i"$'\ty$' <<<"$rows"; then
        kept=$((kept + 1))
    else
        lost=$((lost + 1))
    fi
done
echo "pairs: $pairs; both entries kept: $kept; an entry lost: $lost; a run that did not exit 0: $failed;" \
    "rows at the end: $("$tool" list "$work/data.tsv" | wc -l) (expected $((3000 + 2 * pairs)))"
[ "$lost" = 0 ] && [ "$failed" = 0 ]
