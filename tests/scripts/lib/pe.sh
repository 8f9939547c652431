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
#
#   pe_check_imports IMAGE
#       Records that IMAGE imports only libraries that cannot be planted beside
#       it. Imports are resolved before any code of the program runs, so
#       restricting the search at run time does not cover them: a library that
#       is not one of Windows' known DLLs is looked for in the program's folder
#       first. Allowed: the known DLLs in PE_KNOWN_DLLS; the common controls
#       when the image's manifest binds them to the system's version 6; and,
#       for Yomix.exe, its own hook library Yomix.dll, which ships beside it.

PE_OBJDUMP=${PE_OBJDUMP:-x86_64-w64-mingw32-objdump}
# Names under HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs
# on Windows 10 and 11, as far as these programs may want them. Add a name
# only after finding it under that key on both.
PE_KNOWN_DLLS="advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32"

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

pe_check_imports() {
    local image=$1 name base imports dll allowed offenders=""
    name=$(basename "$(dirname "$image")")/$(basename "$image")
    base=$(basename "$image")
    imports=$("$PE_OBJDUMP" -p "$image" 2>/dev/null | awk '/^[[:space:]]*DLL Name:/ { print tolower($3) }')
    # Every image here imports the kernel: without it the list was not read.
    e2e_check "$name: its import list is read" grep -qx kernel32.dll <<<"$imports"
    for dll in $imports; do
        allowed=false
        case " $PE_KNOWN_DLLS " in *" ${dll%.dll} "*) allowed=true ;; esac
        if [ "$dll" = comctl32.dll ]; then
            # The manifest is stored as it is written; its attributes may
            # span lines.
            tr -s '\r\n\t ' ' ' <"$image" |
                grep -aq 'name="Microsoft.Windows.Common-Controls" version="6\.' && allowed=true
        fi
        [ "$base" = Yomix.exe ] && [ "$dll" = yomix.dll ] && allowed=true
        $allowed || offenders="$offenders $dll"
    done
    e2e_expect "$name: imports only known system libraries (${imports//$'\n'/ })" "" "${offenders# }"
}
