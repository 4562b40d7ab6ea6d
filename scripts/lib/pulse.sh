# A PulseAudio server of our own for the tests and benchmarks: a null sink
# whose monitor pelm-live records, in a runtime folder of its own so it
# never meets a user's server. Sourced by common.sh.

PELM_STARTED_PULSE=""
PELM_PULSE_DIR=""
PELM_PULSE_SINK=${PELM_PULSE_SINK:-pelm_test}

# Starts the server and exports PULSE_SERVER (and PELM_PULSE_SINK) for the
# programs started after it. A folder given keeps the server's socket at a
# known place (a test restarts a server there); by default a fresh one.
pelm_start_pulse() {
    if [ -n "${1:-}" ]; then
        PELM_PULSE_DIR=$1
        mkdir -p "$PELM_PULSE_DIR" || return 1
    else
        PELM_PULSE_DIR=$(mktemp -d /tmp/pelm-pulse.XXXXXX) || return 1
    fi
    mkdir -p "$PELM_PULSE_DIR/runtime" "$PELM_PULSE_DIR/home"
    # What an earlier server there left must not pass for this one.
    rm -f "$PELM_PULSE_DIR/runtime/native" "$PELM_PULSE_DIR/runtime/pulse/pid"
    chmod 700 "$PELM_PULSE_DIR/runtime"
    # As root in a container the server wants to be told that this is no
    # system-wide instance: --disallow-exit and -n (no default script) with
    # only the modules we load; HOME and XDG folders keep its state here.
    (
        export XDG_RUNTIME_DIR="$PELM_PULSE_DIR/runtime" HOME="$PELM_PULSE_DIR/home"
        export XDG_CONFIG_HOME="$PELM_PULSE_DIR/home/.config" PULSE_RUNTIME_PATH="$PELM_PULSE_DIR/runtime/pulse"
        unset PULSE_SERVER
        pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n --use-pid-file=yes \
            --log-target=file:"$PELM_PULSE_DIR/pulse.log" \
            --load="module-null-sink sink_name=$PELM_PULSE_SINK rate=44100 channels=2" \
            --load="module-native-protocol-unix auth-anonymous=1 socket=$PELM_PULSE_DIR/runtime/native" \
            >/dev/null 2>&1
    ) || { pelm_log "could not start PulseAudio (see $PELM_PULSE_DIR/pulse.log)"; return 1; }
    local i pid=""
    for i in $(seq 1 50); do
        [ -S "$PELM_PULSE_DIR/runtime/native" ] && pid=$(cat "$PELM_PULSE_DIR/runtime/pulse/pid" 2>/dev/null) && [ -n "$pid" ] && break
        sleep 0.1
    done
    if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
        pelm_log "PulseAudio did not come up (see $PELM_PULSE_DIR/pulse.log)"
        return 1
    fi
    PELM_STARTED_PULSE=$pid
    export PULSE_SERVER="unix:$PELM_PULSE_DIR/runtime/native" PELM_PULSE_SINK
    # The null sink is the default output, so its monitor is what pelm-live
    # records when it is given no device.
    pactl set-default-sink "$PELM_PULSE_SINK" >/dev/null 2>&1 || true
    pelm_log "PulseAudio on $PULSE_SERVER (pid $PELM_STARTED_PULSE)"
}

# Ends the server we started, by its pid.
pelm_stop_pulse() {
    if [ -n "$PELM_STARTED_PULSE" ]; then
        kill "$PELM_STARTED_PULSE" 2>/dev/null || true
        local i
        for i in $(seq 1 30); do
            kill -0 "$PELM_STARTED_PULSE" 2>/dev/null || break
            sleep 0.1
        done
        PELM_STARTED_PULSE=""
    fi
    if [ -n "$PELM_PULSE_DIR" ]; then
        rm -rf "$PELM_PULSE_DIR"
        PELM_PULSE_DIR=""
    fi
    unset PULSE_SERVER
}
