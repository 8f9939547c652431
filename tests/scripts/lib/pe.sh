# shellcheck shell=bash
# Checks of the Windows images' headers, for the end-to-end scripts. Source
# it from a bash script that defines e2e_expect and e2e_check (e2e.sh) or
# functions of the same names.
#
#   pe_check_hardening IMAGE
#       Records that IMAGE keeps address space randomisation (DYNAMIC_BASE with
#       a base relocation table to move it by), high-entropy addresses
#       (HIGH_ENTROPY_VA) and data execution prevention (NX_COMPAT), and
#       carries no link time (time stamp 0, so that a rebuild gives the same
#       bytes).

PE_OBJDUMP=${PE_OBJDUMP:-x86_64-w64-mingw32-objdump}

pe_check_hardening() {
    local image=$1 name headers flags relocs stamp header
    name=$(basename "$(dirname "$image")")/$(basename "$image")
    headers=$("$PE_OBJDUMP" -p "$image" 2>/dev/null)
    flags=$(printf '%s\n' "$headers" | awk '/^DllCharacteristics/ { print $2; exit }')
    if [ -z "$flags" ]; then
        e2e_check "$name has PE headers" false
        return
    fi
    local bit
    for bit in 0x0020:HIGH_ENTROPY_VA 0x0040:DYNAMIC_BASE 0x0100:NX_COMPAT; do
        e2e_check "$name: ${bit#*:}" test $((0x$flags & ${bit%%:*})) -ne 0
    done
    # Randomisation needs the relocations: an image without them stays put.
    relocs=$(printf '%s\n' "$headers" | awk '/Base Relocation Directory/ { print $3; exit }')
    e2e_check "$name: base relocations to move it by" test $((0x${relocs:-0})) -gt 0
    # The file header's TimeDateStamp: 8 bytes into the header that the
    # 32-bit value at offset 0x3c points to.
    header=$(od -An -tu4 -j60 -N4 "$image" | tr -d ' ')
    stamp=$(od -An -tu4 -j$((header + 8)) -N4 "$image" | tr -d ' ')
    e2e_expect "$name: no link time in the header" 0 "$stamp"
}
