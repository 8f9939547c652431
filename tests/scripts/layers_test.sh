#!/usr/bin/env bash
# The folders of src/ are layers in the order of the README's table "How the
# code is laid out", top first: a file includes headers of its own folder and
# of folders below it only, so no two folders include each other.
set -euo pipefail
root=${YOMIX_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}

order=$(sed -n 's/^| `\([a-z_]*\)\/` |.*/\1/p' "$root/README.md")
[ -n "$order" ] || { echo "README.md has no table of the folders"; exit 1; }
echo "layers, top first:" $order

# "from to" for every include of a header in another folder.
cd "$root/src"
edges=$(grep -rHoE '^#include "[a-z_]+/' --include='*.cpp' --include='*.h' . |
    sed -E 's#^\./([a-z_]+)/[^:]*:\#include "([a-z_]+)/#\1 \2#' | awk '$1 != $2' | sort -u)
[ -n "$edges" ] || { echo "no includes between folders found"; exit 1; }

bad=0
for folder in */; do
    folder=${folder%/}
    grep -qx "$folder" <<<"$order" || { echo "src/$folder is not in the README's table"; bad=1; }
done
while read -r from to; do
    rank_from=$(grep -nx "$from" <<<"$order" | cut -d: -f1)
    rank_to=$(grep -nx "$to" <<<"$order" | cut -d: -f1)
    if [ -z "$rank_from" ] || [ -z "$rank_to" ] || [ "$rank_to" -le "$rank_from" ]; then
        echo "src/$from includes src/$to, which is not below it:"
        grep -rlE "^#include \"$to/" "$from" | sed 's/^/    src\//'
        bad=1
    fi
done <<<"$edges"
[ $bad = 0 ] && echo "every include goes down the layers"
exit $bad
