#!/bin/sh
# Compiler launcher for the DLL: runs the given compiler (the win32-threads
# variant of the cross compiler) in place of the one CMake was set up with.
# Usage: win32_threads_compiler.sh COMPILER CONFIGURED-COMPILER ARGS...
compiler=$1
shift 2
exec "$compiler" "$@"
