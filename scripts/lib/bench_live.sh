# scripts/bench --live: pelm-live's cost and delay, measured on an Xvfb and
# a PulseAudio server of our own. Sourced by scripts/bench after common.sh.
#
#  - CPU over wall time at 800x600, default look, 60 frames a second,
#    recording the monitor while music-like sound plays into the null sink.
#  - Capture-to-screen latency: clicks played into the sink at known
#    moments (CLOCK_MONOTONIC), against the moment the first frame whose waveform
#    shows each click was presented (pelm-live --record).
# It reports; it fails only when it cannot run at all. Uses scripts/bench's
# bench_build.

pelm_bench_live() {
    local dir=$1 seconds=${PELM_BENCH_LIVE_SECONDS:-10}
    bench_build "$dir" pelm-live
    trap 'pelm_stop_pulse; pelm_cleanup' EXIT
    pelm_start_xvfb || return 1
    pelm_start_pulse || return 1
    local work
    work=$(mktemp -d /tmp/pelm-bench-live.XXXXXX) || return 1
    export XDG_CONFIG_HOME="$work/config"  # the default look, not the user's
    local live="$dir/bin/pelm-live"

    # Two tones and a beat, a little longer than the run.
    ffmpeg -v error -f lavfi -i "sine=f=220:d=$((seconds + 3))" -f lavfi -i "sine=f=1320:d=$((seconds + 3))" \
        -f lavfi -i "sine=f=55:d=$((seconds + 3)),volume='if(lt(mod(t,0.5),0.08),1,0)':eval=frame" \
        -filter_complex amix=inputs=3 -ac 2 -ar 44100 "$work/music.wav" || return 1
    paplay "$work/music.wav" &
    local player=$!
    "$live" --size 800x600 --fps 60 --seconds "$seconds" >/dev/null &
    local pid=$!
    sleep 2
    local t0 c0 t1 c1
    read -r t0 c0 < <(pelm_bench_cpu "$pid")
    sleep $((seconds - 4))
    read -r t1 c1 < <(pelm_bench_cpu "$pid")
    wait "$pid"
    kill "$player" 2>/dev/null; wait "$player" 2>/dev/null
    python3 -c "
cpu = ($c1 - $c0) / $(getconf CLK_TCK); wall = ($t1 - $t0) / 1e9
print('pelm-live 800x600, default look, 60 fps: %.1f%% of one core (%.2f s CPU in %.2f s; goal < 5%%)' % (100 * cpu / wall, cpu, wall))"

    # Clicks: silence played straight through libpulse with a 10 ms buffer
    # (pacat's own buffering adds a quarter of a second), a loud run of
    # samples every 0.407 s (not a whole number of frames, so the clicks
    # fall at every point between two frames); each click's moment is
    # written down as the moment it is due to sound, on the clock
    # pelm-live's record uses.
    "$live" --size 800x600 --fps 60 --seconds "$seconds" --record "$work/record" >/dev/null &
    pid=$!
    sleep 1.5
    python3 - "$work/clicks" "$((seconds - 3))" <<'PY'
import ctypes, struct, sys, time
pa = ctypes.CDLL("libpulse-simple.so.0"); pe = ctypes.CDLL("libpulse.so.0")
class SampleFormat(ctypes.Structure): _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]
class Attr(ctypes.Structure): _fields_ = [(n, ctypes.c_uint32) for n in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]
pa.pa_simple_new.restype = ctypes.c_void_p
pa.pa_simple_new.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(SampleFormat), ctypes.c_void_p, ctypes.POINTER(Attr), ctypes.POINTER(ctypes.c_int)]
pa.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_int)]
pa.pa_simple_get_latency.restype = ctypes.c_uint64
pa.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int)]
rate, chunk = 44100, 220
sample_format = SampleFormat(3, rate, 2)  # PA_SAMPLE_S16LE
attr = Attr(0xFFFFFFFF, chunk * 4 * 2, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
err = ctypes.c_int(0)
s = pa.pa_simple_new(None, b"pelm-bench-clicks", 1, None, b"clicks", ctypes.byref(sample_format), None, ctypes.byref(attr), ctypes.byref(err))
if not s: sys.exit("cannot play into the sound server")
out, seconds = open(sys.argv[1], "w"), float(sys.argv[2])
silence = b"\0" * chunk * 4
# 5 ms: longer than the stretch between two frames' 576-sample waveforms
# at 60 fps, so some frame's waveform always holds it.
click = struct.pack("<hh", 30000, 30000) * chunk
sent, next_click = 0, 0.3
while sent / rate < seconds:
    data = silence
    if sent / rate >= next_click:
        # Due to sound when all written before it has played.
        latency = pa.pa_simple_get_latency(s, ctypes.byref(err))
        out.write("%d\n" % int(time.monotonic() * 1e6 + latency))
        data, next_click = click, next_click + 0.407
    pa.pa_simple_write(s, data, len(data), ctypes.byref(err))  # blocks while the buffer is full
    sent += chunk
out.close()
PY
    wait "$pid"
    python3 - "$work/record" "$work/clicks" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()[8:]
span, bins = 2048, 576
each = 24 + span * 4 + 2 * 2 * bins
shown = []
for at in range(0, len(data) - each + 1, each):
    micros, w, h, pos, mode = struct.unpack_from("<qiiii", data, at)
    wave = data[at + 24 + span * 4 + 2 * bins: at + each]
    loud = any(b > 64 and b < 192 for b in wave)  # signed bytes, far from 0
    shown.append((micros, loud))
delays = []
clicks = open(sys.argv[2]).read().split()
for line in clicks:
    t = int(line)
    hit = next((m for m, loud in shown if m >= t and loud), None)
    # Clicks are 0.407 s apart: a later frame belongs to the next one.
    if hit is not None and hit - t < 350000:
        delays.append((hit - t) / 1000.0)
if not delays:
    print("latency: no click was seen in the frames")
else:
    delays.sort()
    print("capture-to-screen latency, %d of %d clicks seen: median %.1f ms, 90%% within %.1f ms, "
          "worst %.1f ms (goal < 50 ms)" % (len(delays), len(clicks), delays[len(delays) // 2],
                                            delays[(len(delays) * 9) // 10 - 1 if len(delays) >= 10 else -1], delays[-1]))
PY
    rm -rf "$work"
}

# Prints the wall clock (ns) and the process's CPU ticks (user + system).
pelm_bench_cpu() {
    echo "$(date +%s%N) $(pelm_cpu_ticks "$1")"
}
