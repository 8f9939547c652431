#!/usr/bin/env bash
# The folders of src/ are layers: no folder includes, directly or through
# others, a folder that includes it. Prints the folders from the top down.
set -euo pipefail
root=${YOMIX_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root/src"

# "from to" for every include of a header in another folder.
edges=$(grep -rHoE '^#include "[a-z_]+/' --include='*.cpp' --include='*.h' . |
    sed -E 's#^\./([a-z_]+)/[^:]*:\#include "([a-z_]+)/#\1 \2#' | awk '$1 != $2' | sort -u)
[ -n "$edges" ] || { echo "no includes between folders found"; exit 1; }

if ! order=$(printf '%s\n' "$edges" | tsort 2>&1); then
    echo "folders of src/ include each other in a circle:"
    printf '%s\n' "$order" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop'
    exit 1
fi
echo "layers, top first:" $order
