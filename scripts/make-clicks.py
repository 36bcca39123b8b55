#!/usr/bin/env python3
"""Writes the metronome's two click sounds as RIFF WAVE files.

    scripts/make-clicks.py [FOLDER]      (default: resources/ beside this script's folder)

accent.wav  first beat of a bar: PCM mono 8-bit 22050 Hz, 675 samples (675 data bytes)
beat.wav    every other beat:    PCM mono 16-bit 22050 Hz, 600 samples (1200 data bytes)

Each click is a sine burst with a short attack, an exponential decay and a cosine fade
over its last samples, so it starts and ends at silence and never clicks at its edges. The
accent is higher and a little louder than the plain beat, so a bar is easy to hear.
Both peak near -23 dBFS, a few dB above a mezzo-forte note of the built-in synth: the beat
is heard over the playing without drowning it.
The output is the same on every run: only the standard library, no randomness.
"""

import math
import struct
import sys
from pathlib import Path

RATE = 22050


def burst(samples, frequency, peak, decay_ms, attack=24, fade=96):
    """Sample values in -1..1 of a decaying sine burst of the given length."""
    values = []
    for n in range(samples):
        t = n / RATE
        level = peak * math.exp(-t * 1000.0 / decay_ms)
        if n < attack:
            level *= n / attack
        left = samples - 1 - n
        if left < fade:
            level *= 0.5 - 0.5 * math.cos(math.pi * left / fade)
        # A quieter octave above gives the click a wooden edge instead of a pure beep.
        tone = 0.8 * math.sin(2 * math.pi * frequency * t) + 0.2 * math.sin(
            4 * math.pi * frequency * t
        )
        values.append(level * tone)
    return values


def wave_file(data, bits):
    """A canonical PCM WAVE file: RIFF header, 16-byte fmt chunk, data chunk (padded)."""
    channels = 1
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * block, block, bits)
    pad = b"\0" if len(data) % 2 else b""  # RIFF chunks keep an even length
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data + pad
    return b"RIFF" + struct.pack("<I", len(body)) + body


def unsigned8(values):
    return bytes(max(0, min(255, 128 + round(v * 127))) for v in values)


def signed16(values):
    return b"".join(struct.pack("<h", max(-32768, min(32767, round(v * 32767)))) for v in values)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    folder.mkdir(parents=True, exist_ok=True)
    accent = unsigned8(burst(675, 1760.0, 0.095, 9.0))
    beat = signed16(burst(600, 1175.0, 0.072, 7.0))
    assert len(accent) == 675 and len(beat) == 1200
    (folder / "accent.wav").write_bytes(wave_file(accent, 8))
    (folder / "beat.wav").write_bytes(wave_file(beat, 16))
    print(f"make-clicks: wrote {folder / 'accent.wav'} and {folder / 'beat.wav'}")


if __name__ == "__main__":
    main()
