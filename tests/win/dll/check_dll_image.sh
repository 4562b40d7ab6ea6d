#!/usr/bin/env bash
# Checks the built DLL's image the way a host sees it: a 32-bit x86 PE
# named vis_pelm.dll in its export directory, exporting marluneVisGetHeader
# and nothing else, and importing only DLLs every Windows system has (the
# C++ runtime must be linked in, not shipped beside it), and holding no
# POSIX threads runtime (winpthread), which leaves handles behind at every
# load and free.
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

# The threads runtime, by its symbols when the image keeps a symbol table,
# and by the source names its checks carry, which stripping keeps.
symbols=$("$objdump" -t "$dll" 2>/dev/null | awk '/^\[/ {print $NF}')
pthread_symbols=$(grep -c 'pthread' <<<"$symbols")
[ "$pthread_symbols" = 0 ] || fail "$pthread_symbols pthread symbols, e.g. $(grep -m3 pthread <<<"$symbols" | tr '\n' ' ')"
grep -aq 'winpthread' "$dll" && fail "holds the winpthread runtime ($(grep -ao 'winpthreads/src/[a-z_]*\.c' "$dll" | head -1))"
# The plug-in starts no threads, so nothing in it may.
functions=$(awk '/DLL Name:/ {inside = 1} inside && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print $NF}' <<<"$dump")
for starter in CreateThread _beginthread _beginthreadex SuspendThread ResumeThread; do
    grep -qx "$starter" <<<"$functions" && fail "imports $starter: something in the DLL starts or steers threads"
done

[ $status = 0 ] && echo "vis_pelm.dll image: PE32 i386, one export, no threads runtime, imports: $(echo $imports)"
exit $status
