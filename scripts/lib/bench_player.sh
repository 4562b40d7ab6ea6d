# What pelmplay costs under Wine: each case runs pelmplay.exe silently for
# a fixed time and prints the CPU time it used over the wall time, once it
# has started (Wine's start-up is left out), for pelmplay itself and for
# the wineserver its window traffic keeps busy.
# Source it after common.sh; call pelm_bench_player [SECONDS].

# The wineserver of our own prefix: it works in a folder named after the
# prefix's device and inode.
pelm_own_wineserver() {
    local suffix p
    suffix="/server-$(printf '%x' "$(stat -c %d "$WINEPREFIX")")-$(printf '%x' "$(stat -c %i "$WINEPREFIX")")"
    for p in /proc/[0-9]*; do
        case $(cat "$p/comm" 2>/dev/null) in wineserver|wineserver32|wineserver64) ;; *) continue ;; esac
        case $(readlink "$p/cwd" 2>/dev/null) in *"$suffix") echo "${p#/proc/}"; return 0 ;; esac
    done
    return 1
}

# A 16-bit stereo WAV of a minute of music-like noise, made by ffmpeg.
pelm_bench_wav() {
    local wav=$1
    [ -f "$wav" ] && return 0
    ffmpeg -v error -y -f lavfi -i "sine=frequency=220:duration=60,volume=0.5" \
        -f lavfi -i "anoisesrc=duration=60:amplitude=0.2" -filter_complex amix=inputs=2 \
        -ac 2 -ar 44100 -c:a pcm_s16le "$wav"
}

# One case: prints "NAME  pelmplay X.X%  wineserver Y.Y%".
pelm_bench_player_case() {
    local name=$1 seconds=$2 player=$3
    shift 3
    local warm=3 hz pid server t0 t1 s0 s1 w0 w1
    hz=$(getconf CLK_TCK)
    wine "$player" --no-audio --seconds $((warm + seconds + 2)) "$@" >/dev/null 2>&1 &
    pid=$!
    sleep "$warm"
    server=$(pelm_own_wineserver)
    t0=$(date +%s%N)
    s0=$(pelm_cpu_ticks "$pid") || { wait "$pid"; pelm_log "$name: pelmplay ended early"; return 1; }
    [ -n "$server" ] || server=none
    w0=$(pelm_cpu_ticks "$server" || echo 0)
    sleep "$seconds"
    s1=$(pelm_cpu_ticks "$pid") || { wait "$pid"; pelm_log "$name: pelmplay ended early"; return 1; }
    w1=$(pelm_cpu_ticks "$server" || echo 0)
    t1=$(date +%s%N)
    wait "$pid"
    awk -v n="$name" -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN {
        wall = ns / 1e9
        printf "%-22s pelmplay %5.1f%%   wineserver %5.1f%%   (%.1f s)\n", n, 100 * s / hz / wall, 100 * w / hz / wall, wall
    }'
}

pelm_bench_player() {
    local seconds=${1:-10}
    pelm_build win || { pelm_log "build failed"; return 1; }
    pelm_start_xvfb || return 1
    pelm_init_prefix || return 1
    local bin="$PELM_BUILD/win/bin" wav="$PELM_BUILD/bench-player/music.wav"
    mkdir -p "$(dirname "$wav")"
    pelm_bench_wav "$wav" || { pelm_log "cannot make the WAV file"; return 1; }
    local nothing
    nothing=$(winepath -w "$bin/fake_vis.dll")
    # The stand-in plug-in writes a log only when asked to.
    unset FAKE_VIS_LOG
    pelm_log "the player's own arithmetic as 32-bit code under Wine"
    wine "$bin/player_parts.exe"
    pelm_log "CPU over wall time, $seconds s each, default size, --no-audio"
    pelm_bench_player_case "demo + do-nothing" "$seconds" "$bin/pelmplay.exe" --plugin "$nothing" || return 1
    pelm_bench_player_case "demo + Pelm" "$seconds" "$bin/pelmplay.exe" || return 1
    pelm_bench_player_case "WAV + do-nothing" "$seconds" "$bin/pelmplay.exe" --plugin "$nothing" "$(winepath -w "$wav")" || return 1
    pelm_bench_player_case "WAV + Pelm" "$seconds" "$bin/pelmplay.exe" "$(winepath -w "$wav")" || return 1
}
