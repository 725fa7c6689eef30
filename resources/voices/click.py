"""Writes the button click, a short damped tone, as an AIFF file: click.py OUTPUT"""

import math
import struct
import sys

SAMPLE_RATE = 44100
DURATION_SECONDS = 0.04
DECAY_SECONDS = 0.005
PITCH_HERTZ = 1800
PEAK = 0.4 * 32767


def samples():
    for index in range(round(SAMPLE_RATE * DURATION_SECONDS)):
        time = index / SAMPLE_RATE
        yield round(PEAK * math.exp(-time / DECAY_SECONDS) * math.sin(math.tau * PITCH_HERTZ * time))


def extended_float(whole_number):
    """The 80-bit form in which AIFF stores the sample rate."""
    exponent_bias = 16383
    bits = whole_number.bit_length()
    return struct.pack(">HQ", exponent_bias + bits - 1, whole_number << (64 - bits))


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body


def mono_aiff(values):
    channels, bits_per_sample, offset, block_size = 1, 16, 0, 0
    common = struct.pack(">hIh", channels, len(values), bits_per_sample) + extended_float(SAMPLE_RATE)
    sound = struct.pack(f">II{len(values)}h", offset, block_size, *values)
    return chunk(b"FORM", b"AIFF" + chunk(b"COMM", common) + chunk(b"SSND", sound))


with open(sys.argv[1], "wb") as output:
    output.write(mono_aiff(list(samples())))
