#!/bin/sh
# The files compiled for AVX2 must share no symbol with the rest of the
# core: the linker keeps one copy of an inline function or template, and an
# AVX2 copy would then run on processors without it. DW.ref.* are no code:
# each is a pointer to the C++ runtime's unwinding routine, the same in
# every object whose functions clean up on unwinding (the sanitizer build's
# are many).
# Usage: check_wide_symbols.sh NM LIBRARY.a
nm=$1
library=$2
listing=$("$nm" --defined-only -g "$library") || { echo "cannot read $library"; exit 1; }
shared=$(printf '%s\n' "$listing" | awk '
    /\.o(bj)?:$/ { wide = ($1 ~ /_avx2\./); next }
    NF == 3 && $3 !~ /^DW\.ref\./ { if (wide) w[$3] = 1; else o[$3] = 1 }
    END { for (s in w) if (s in o) print s }')
if [ -n "$shared" ]; then
    echo "symbols defined both for AVX2 and for the rest of the core:"
    printf '%s\n' "$shared" | c++filt
    exit 1
fi
echo "no symbol shared between the AVX2 files and the rest of the core"
