# Shared set-up for scripts/test, scripts/run and scripts/bench.
# Source it; it defines functions and sets PELM_ROOT.

PELM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PELM_BUILD=${PELM_BUILD:-$PELM_ROOT/build}
PELM_STARTED_XVFB=""
PELM_STARTED_PREFIX=""

pelm_log() { printf '== %s\n' "$*" >&2; }

source "$PELM_ROOT/scripts/lib/pulse.sh"

pelm_sudo() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Wine maps Unix file names through the locale's character set: without a
# UTF-8 locale it cannot open a file named outside the local code page. A
# plain container sets no locale at all, so give Wine and the tests C.UTF-8
# (always there on Debian) when the environment has no UTF-8 one.
pelm_use_utf8_locale() {
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && return 0
    if [ -n "${LC_ALL:-}" ]; then
        export LC_ALL=C.UTF-8
    elif [ -n "${LANG:-}" ] || [ -n "${LC_CTYPE:-}" ]; then
        export LC_CTYPE=C.UTF-8
    else
        export LANG=C.UTF-8
    fi
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] || pelm_log "warning: no UTF-8 locale; file names outside ASCII may fail"
}

# Installs the Debian packages the build and the tests need, only when
# something is missing.
pelm_install_packages() {
    local need=()
    command -v cmake >/dev/null || need+=(cmake)
    command -v g++ >/dev/null || need+=(g++)
    command -v make >/dev/null || need+=(make)
    command -v git >/dev/null || need+=(git)
    command -v python3 >/dev/null || need+=(python3)
    command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
    command -v wine >/dev/null || need+=(wine)
    dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
    dpkg -s libgl1-mesa-dri:i386 >/dev/null 2>&1 || need+=(libgl1-mesa-dri:i386)
    command -v Xvfb >/dev/null || need+=(xvfb)
    command -v xwd >/dev/null || need+=(x11-apps)
    command -v xdotool >/dev/null || need+=(xdotool)
    dpkg -s imagemagick >/dev/null 2>&1 || need+=(imagemagick)
    [ -d /usr/src/googletest ] || need+=(googletest)
    dpkg -s libgtest-dev >/dev/null 2>&1 || need+=(libgtest-dev)
    dpkg -s libbenchmark-dev >/dev/null 2>&1 || need+=(libbenchmark-dev)
    dpkg -s libinih-dev >/dev/null 2>&1 || need+=(libinih-dev)
    dpkg -s zlib1g-dev >/dev/null 2>&1 || need+=(zlib1g-dev)
    command -v pkg-config >/dev/null || need+=(pkg-config)
    command -v ffmpeg >/dev/null || need+=(ffmpeg)
    command -v valgrind >/dev/null || need+=(valgrind)
    command -v zip >/dev/null || need+=(zip)
    # pelm-live: its window and keys, its sound, the sound server its tests run.
    dpkg -s libsdl2-dev >/dev/null 2>&1 || need+=(libsdl2-dev)
    dpkg -s libpulse-dev >/dev/null 2>&1 || need+=(libpulse-dev)
    command -v pulseaudio >/dev/null || need+=(pulseaudio)
    command -v paplay >/dev/null || need+=(pulseaudio-utils)
    [ ${#need[@]} -eq 0 ] && return 0
    pelm_log "installing: ${need[*]}"
    if printf '%s\n' "${need[@]}" | grep -q ':i386'; then
        dpkg --print-foreign-architectures | grep -qx i386 || pelm_sudo dpkg --add-architecture i386
    fi
    pelm_sudo apt-get update -qq
    # With the recommended packages, as a user's machine has them: Wine's
    # DirectDraw needs the OpenGL libraries it only recommends.
    DEBIAN_FRONTEND=noninteractive pelm_sudo apt-get install -y -qq "${need[@]}" >&2
}

# Configures and builds one flavour: native, native-asan or win.
pelm_build() {
    local flavour=$1 dir="$PELM_BUILD/$1"
    local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    case $flavour in
        native) ;;
        native-asan) args+=(-DPELM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
        win) args+=(-DCMAKE_TOOLCHAIN_FILE="$PELM_ROOT/cmake/mingw-i686.cmake") ;;
    esac
    [ -n "${PELM_WERROR:-}" ] && args+=(-DPELM_WERROR=ON)
    pelm_log "building $flavour"
    cmake -S "$PELM_ROOT" -B "$dir" "${args[@]}" >/dev/null || return 1
    cmake --build "$dir" -j"${PELM_JOBS:-6}" -- --no-print-directory >"$dir/build.log" 2>&1 \
        || { tail -n 60 "$dir/build.log" >&2; return 1; }
}

# Starts an Xvfb of our own on a free display and exports DISPLAY.
pelm_start_xvfb() {
    local n
    for n in $(seq 91 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        PELM_STARTED_XVFB=$!
        local i
        for i in $(seq 1 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        if kill -0 "$PELM_STARTED_XVFB" 2>/dev/null; then
            export DISPLAY=":$n"
            pelm_log "Xvfb on $DISPLAY (pid $PELM_STARTED_XVFB)"
            return 0
        fi
    done
    pelm_log "could not start Xvfb"
    return 1
}

# A project-local Wine prefix, made once; its windows are unmanaged so
# teardown does not wait for a window manager.
pelm_init_prefix() {
    pelm_use_utf8_locale
    export WINEPREFIX=${WINEPREFIX:-$PELM_BUILD/wineprefix}
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko prompts; no debugger, so a crashing program ends at
    # once instead of waiting on a crash dialog nobody can see.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    export WINEARCH=win32
    if [ ! -f "$WINEPREFIX/.pelm-ready" ]; then
        pelm_log "making Wine prefix $WINEPREFIX"
        mkdir -p "$(dirname "$WINEPREFIX")"
        wineboot -i >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.pelm-ready"
    fi
    PELM_STARTED_PREFIX=$WINEPREFIX
}

# Ends what this script started, by its own pid and prefix.
pelm_cleanup() {
    if [ -n "$PELM_STARTED_PREFIX" ]; then
        WINEPREFIX=$PELM_STARTED_PREFIX wineserver -k 2>/dev/null || true
        PELM_STARTED_PREFIX=""
    fi
    if [ -n "$PELM_STARTED_XVFB" ]; then
        kill "$PELM_STARTED_XVFB" 2>/dev/null || true
        wait "$PELM_STARTED_XVFB" 2>/dev/null || true
        PELM_STARTED_XVFB=""
    fi
}

# CPU ticks (user + system) of a process, or nothing when it is gone.
pelm_cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # Fields after the ")" that ends the command name: utime is the 12th, stime the 13th.
    stat=${stat##*) }
    set -- $stat
    echo $(( ${12} + ${13} ))
}
