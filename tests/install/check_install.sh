#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and checks what a user gets.
#   native: pelm-render on the PATH with its --help, the presets beside it.
#   win:    one folder of exactly the plug-in, the player, a README and the
#           presets, whose player runs the plug-in beside it under Wine; and
#           the zip holding that folder.
# Usage: check_install.sh native|win BUILD_DIR SOURCE_DIR [OBJDUMP]
set -u
kind=$1
build=$2
source=$3
objdump=${4:-}
status=0
fail() { echo "FAIL: $*"; status=1; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pelm-install.XXXXXX") || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >"$prefix.log" 2>&1 \
    || { cat "$prefix.log"; rm -f "$prefix.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$prefix.log"

presets=()
for f in "$source"/presets/*.ppr; do [ -e "$f" ] && presets+=("$(basename "$f")"); done

same_names() {  # folder, expected names...: the folder holds exactly these
    local folder=$1
    shift
    diff <(printf '%s\n' "$@" | sort) <(ls -A "$folder" | sort) >/dev/null \
        || fail "$folder holds [$(ls -A "$folder" | tr '\n' ',')], expected [$(printf '%s,' "$@")]"
}

case $kind in
native)
    [ -x "$prefix/bin/pelm-render" ] || fail "no executable bin/pelm-render"
    help=$(PATH="$prefix/bin:/usr/bin:/bin" timeout 20 pelm-render --help) || fail "pelm-render --help from the PATH failed"
    [[ $help == "usage: pelm-render "* ]] || fail "pelm-render --help begins '${help:0:60}'"
    grep -q -- '--preset FILE.ppr' <<<"$help" || fail "pelm-render --help does not list --preset"
    if [ ${#presets[@]} -gt 0 ]; then
        same_names "$prefix/share/pelm/presets" "${presets[@]}"
        # The installed program reads an installed preset.
        timeout 60 "$prefix/bin/pelm-render" --preset "$prefix/share/pelm/presets/${presets[0]}" \
            --seconds 0.2 --size 64x32 --benchmark >/dev/null 2>&1 \
            || fail "pelm-render with the installed preset '${presets[0]}' failed"
    fi
    ;;
win)
    folder=$prefix/share/pelm/windows
    same_names "$folder" vis_pelm.dll pelmplay.exe README.txt "${presets[@]}"
    [ -n "$objdump" ] && { bash "$source/tests/win/dll/check_dll_image.sh" "$objdump" "$folder/vis_pelm.dll" >/dev/null \
        || fail "the installed vis_pelm.dll fails its image check"; }
    # Run from its own folder, the player finds the plug-in beside it.
    if (cd "$folder" && timeout 60 wine pelmplay.exe --no-audio --frames 5 --screenshot shot.bmp >/dev/null 2>&1); then
        [ -s "$folder/shot.bmp" ] || fail "the installed pelmplay.exe wrote no screenshot"
    else
        fail "the installed pelmplay.exe did not run the plug-in beside it"
    fi
    rm -f "$folder/shot.bmp" "$folder/plugin.ini"
    zip=$build/pelm-windows.zip
    if [ -f "$zip" ]; then
        listed=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
        expected=$( (echo pelm-windows/; for n in vis_pelm.dll pelmplay.exe README.txt "${presets[@]}"; do echo "pelm-windows/$n"; done) | sort)
        [ "$listed" = "$expected" ] || fail "pelm-windows.zip holds [$(echo $listed)], expected [$(echo $expected)]"
        # Stripping stamps the image with the time it ran, so the time stamp
        # and the checksum over it may differ; every other byte may not.
        if ! python3 - "$zip" "$folder/vis_pelm.dll" <<'PY'
import sys, zipfile
def image(data):
    data = bytearray(data)
    pe = int.from_bytes(data[0x3C:0x40], "little")
    data[pe + 8:pe + 12] = bytes(4)     # TimeDateStamp
    data[pe + 88:pe + 92] = bytes(4)    # CheckSum
    return data
zipped = zipfile.ZipFile(sys.argv[1]).read("pelm-windows/vis_pelm.dll")
sys.exit(image(zipped) != image(open(sys.argv[2], "rb").read()))
PY
        then
            fail "the zipped vis_pelm.dll differs from the installed one"
        fi
    else
        fail "no $zip"
    fi
    ;;
*) echo "usage: check_install.sh native|win BUILD_DIR SOURCE_DIR [OBJDUMP]"; exit 2 ;;
esac
[ $status = 0 ] && echo "install of the $kind tree: as expected"
exit $status
