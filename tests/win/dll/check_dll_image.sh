#!/usr/bin/env bash
# Checks the built DLL's image the way a host sees it: a 32-bit x86 PE
# named vis_pelm.dll in its export directory, exporting marluneVisGetHeader
# and nothing else, and importing only DLLs every Windows system has (the
# C++ runtime and winpthread must be linked in, not shipped beside it).
# Usage: check_dll_image.sh OBJDUMP DLL
set -u
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll") || { echo "objdump failed on $dll"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }

grep -q 'file format pei-i386$' <<<"$dump" || fail "not a pei-i386 image"
grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$dump" || fail "optional header is not PE32"

export_name=$(awk '/^The Export Tables/ {inside = 1} inside && /^Name[[:space:]]/ {print $NF; exit}' <<<"$dump")
[ "$export_name" = vis_pelm.dll ] || fail "export directory name is '$export_name', not vis_pelm.dll"

# Every entry of the address table, so an export by ordinal alone counts too.
address_entries=$(awk '/^Export Address Table -- Ordinal Base/ {inside = 1; next}
    inside && /^[[:space:]]*$/ {exit}
    inside && /^[[:space:]]*\[/ {n++}
    END {print n + 0}' <<<"$dump")
names=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
    inside && !/^[[:space:]]*\[/ {exit}
    inside {print $NF}' <<<"$dump")
[ "$address_entries" = 1 ] || fail "$address_entries exported addresses, expected exactly one"
[ "$names" = marluneVisGetHeader ] || fail "exported names begin '$(echo $names | cut -c1-200)', expected marluneVisGetHeader alone"

imports=$(awk '/DLL Name:/ {print tolower($NF)}' <<<"$dump")
[ -n "$imports" ] || fail "no imports found"
for dll_name in $imports; do
    case $dll_name in
        kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | ddraw.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
        *) fail "imports $dll_name, which is not a system DLL" ;;
    esac
done

[ $status = 0 ] && echo "vis_pelm.dll image: PE32 i386, one export, imports: $(echo $imports)"
exit $status
