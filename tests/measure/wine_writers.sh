#!/usr/bin/env bash
# Figures, not a test: WRITERS yomix-tool.exe processes under Wine work on one
# data file of ROWS rows at the same time, each OPS commands in a row (adds,
# and now and then a remove of the key it added just before), for ROUNDS
# rounds on a fresh file each. After every round: every base row is there,
# every add that exited 0 is there unless a remove of it exited 0 after it,
# every remove that exited 0 stayed removed, and no temporary file is left.
#
#   tests/measure/wine_writers.sh [ROUNDS [WRITERS [OPS [ROWS]]]]   (10 10 20 3000)
#
# Prints one line per round and one of totals; exit 1 when anything was lost.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-10} writers=${2:-10} ops=${3:-20} rows=${4:-3000}
exe=${YOMIX_WIN_BIN:-$root/build/win64/bin}/yomix-tool.exe
[ -f "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
# shellcheck source=../../scripts/lib/wine.sh
source "$root/scripts/lib/wine.sh"
yx_wine_init || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/yomix_writers.XXXXXX") || exit 1
trap 'yx_cleanup; rm -rf "$work"' EXIT
# One Wine server for every process of the run, as a session of the user has.
wineserver -p >/dev/null 2>&1
data=$(yx_winpath "$work/data.tsv")

header=$'\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n'
make_file() {
    { printf '%s' "$header"; for i in $(seq "$rows"); do printf '0\trow%05d\treading-of-row-%05d\r\n' "$i" "$i"; done; } >"$work/data.tsv"
}

# writer N: its commands one after another; each result as "add KEY STATUS"
# or "remove KEY STATUS", in order, in $work/log.N.
writer() {
    local n=$1 i key last=
    for i in $(seq "$ops"); do
        if [ $((i % 4)) = 0 ] && [ -n "$last" ]; then
            LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$exe" --max-entries 30000 remove "$data" "$last" \
                </dev/null >/dev/null 2>>"$work/err.$n"
            echo "remove $last $?"
            last=
        else
            key=w${n}k$i
            LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$exe" --max-entries 30000 add "$data" "$key" "r$i" \
                </dev/null >/dev/null 2>>"$work/err.$n"
            echo "add $key $?"
            last=$key
        fi
    done >"$work/log.$n"
}

total_lost=0 total_failed=0 total_temps=0 total_base=0 total_ok=0
started=$SECONDS
for round in $(seq "$rounds"); do
    make_file
    rm -f "$work"/log.* "$work"/err.*
    round_start=$SECONDS
    for n in $(seq "$writers"); do writer "$n" & done
    wait
    keys=$(LANG=C tr -d '\r' <"$work/data.tsv" | tail -n +2 | cut -f 2 | sort)
    base=$(comm -23 <(seq -f 'row%05g' "$rows" | sort) <(echo "$keys") | wc -l)
    # What must be there and what must not, by each writer's own order.
    lost=0 failed=0 ok=0
    for n in $(seq "$writers"); do
        declare -A want=()
        while read -r op key status; do
            if [ "$status" != 0 ]; then failed=$((failed + 1)); continue; fi
            ok=$((ok + 1))
            if [ "$op" = add ]; then want[$key]=1; else want[$key]=0; fi
        done <"$work/log.$n"
        for key in "${!want[@]}"; do
            if grep -qx "$key" <<<"$keys"; then present=1; else present=0; fi
            [ "$present" = "${want[$key]}" ] || lost=$((lost + 1))
        done
        unset want
    done
    temps=$(find "$work" -maxdepth 1 -name 'Yomix_*.tmp' | wc -l)
    echo "round $round: $((SECONDS - round_start)) s; commands that exited 0: $ok, that failed: $failed;" \
        "adds or removes not as they exited: $lost; base rows missing: $base; temporary files left: $temps;" \
        "rows: $(wc -l <<<"$keys")"
    [ "$failed" = 0 ] || sed -n '1,3p' "$work"/err.* 2>/dev/null | tr -d '\r' | sed 's/^/    /' | head -n 6
    total_lost=$((total_lost + lost)) total_failed=$((total_failed + failed)) total_temps=$((total_temps + temps))
    total_base=$((total_base + base)) total_ok=$((total_ok + ok))
done
echo "rounds: $rounds of $writers writers x $ops commands on $rows rows, $((SECONDS - started)) s;" \
    "exited 0: $total_ok, failed: $total_failed; not as they exited: $total_lost; base rows missing: $total_base;" \
    "temporary files left: $total_temps"
[ "$total_lost" = 0 ] && [ "$total_base" = 0 ] && [ "$total_temps" = 0 ]
