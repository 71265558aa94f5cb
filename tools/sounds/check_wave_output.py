#!/usr/bin/env python3
"""Plays the start of a level off-screen twice with OpenAL Soft's wave writer as the audio output
and checks what was heard: with the effects on (music muted), the player's racer eating foods makes
many separate bursts of sound; with the "Sound" group muted as well, at most the start button's tap
(group "UISound") is left.

    tools/sounds/check_wave_output.py [build/test/src/app/kivrace] [seconds]

Needs no display (it draws off-screen) and no sound card. Exits 1 when a check fails.
"""
import json
import os
import subprocess
import sys
import struct
import tempfile
from array import array

WINDOW = 0.05  # seconds per loudness window
LOUD = 1000    # peak of a window that is heard (16-bit samples; dither stays below 20)


def run(game, seconds, settings, folder):
    data = os.path.join(folder, "data")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump(settings, f)
    out = os.path.join(folder, "out.wav")
    conf = os.path.join(folder, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=%s\n" % out)
    env = dict(os.environ, ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf)
    env.pop("DISPLAY", None)  # off-screen: the --screenshot path draws without a window
    subprocess.run([game, "--autoplay", "--max-seconds", str(seconds), "--data-dir", data,
                    "--screenshot", os.path.join(folder, "never.png"), "--at", "100000"],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return out


def bursts(path):
    """(number of separate runs of loud windows, loudest sample)."""
    # The wave writer uses the extensible header, which Python's wave module does not read.
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit("%s is not a WAV file" % path)
    at, channels, rate, bits, raw = 12, 0, 0, 0, b""
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if cid == b"fmt ":
            _, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
        elif cid == b"data":
            raw = body
        at += 8 + size + (size & 1)
    if bits != 16:
        raise SystemExit("expected 16-bit output, got %d bits a sample" % bits)
    samples = array("h", raw)
    step = int(WINDOW * rate) * channels
    runs, loud_before, peak = 0, False, 0
    for start in range(0, len(samples), step):
        p = max((abs(s) for s in samples[start:start + step]), default=0)
        peak = max(peak, p)
        loud = p > LOUD
        runs += loud and not loud_before
        loud_before = loud
    return runs, peak


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else "build/test/src/app/kivrace"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 15
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        on = run(game, seconds, {"Setting.MusicMuted": True}, os.path.join(tmp, "on"))
        off = run(game, seconds, {"Setting.MusicMuted": True, "Setting.SoundMuted": True},
                  os.path.join(tmp, "off"))
        on_runs, on_peak = bursts(on)
        off_runs, off_peak = bursts(off)
    print("effects on:   %d bursts of sound, loudest sample %d" % (on_runs, on_peak))
    print("Sound muted:  %d bursts of sound, loudest sample %d" % (off_runs, off_peak))
    if on_runs < 5:
        print("FAIL: eating foods should be heard many times over")
        ok = False
    if off_runs > 2:
        print("FAIL: with \"Sound\" muted only the start tap may be heard")
        ok = False
    print("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
