#!/usr/bin/env python3
"""Writes the seeds of engine_fuzz into fuzz/corpus/engine/ (the input layout is described at the
top of engine_fuzz.cpp): fingers moving over the screen of a two-camera and the four-camera model
for each of their pipelines, with the sensor's own records, with a lens value no lens has (an
angle offset of 1000 rad, a NaN coefficient), a camera distance and vertical ratio of their own,
a calibration with the largest angle corrections, and described shadows."""
import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "engine"

LENS_CP, LENS_PHY0, LENS_A0 = 0, 3, 4


def fingers(spots, pause=False):
    """One frame of 1 to 4 fingers (x, y) of diameter 150."""
    kind = (len(spots) - 1) << 2 | (0x80 if pause else 0)
    return bytes([kind]) + b"".join(struct.pack("<hHB", x, y, 70) for x, y in spots)


def shadows(per_camera):
    """One frame of described shadows: per camera a list of (centre pixel, half width, depth)."""
    out = bytes([2])
    for spans in per_camera:
        out += bytes([len(spans)]) + b"".join(struct.pack("<HBB", c, h, d) for c, h, d in spans)
    return out


def lens(cameras, changes):
    """Per camera the values to replace: {camera: {slot: float}}."""
    out = b""
    for camera in range(cameras):
        values = changes.get(camera, {})
        mask = sum(1 << slot for slot in values)
        out += struct.pack("<H", mask)
        for slot in sorted(values):
            out += struct.pack("<f", values[slot])
    return out


def calibration():
    """The largest angle corrections over a 4 x 4 precise grid and a one-cell basic table."""
    out = struct.pack("<Hhhh", 1, 32767, 32767, -32767)
    out += bytes([4, 4])
    for row in range(10):
        for column in range(10):
            out += struct.pack("<hH", -16000 + 8000 * min(column, 4), 2000 + 7000 * min(row, 4))
    out += struct.pack("<hHhH", -16000, 2000, 16000, 30000) + bytes([1, 1])
    for row in range(5):
        for column in range(5):
            out += struct.pack("<HH", 500 + 64535 * min(column, 1), 500 + 64535 * min(row, 1))
    return out


def moving(count=12):
    frames = b""
    for step in range(count):
        frames += fingers([(-6000 + 1000 * step, 9000 + 300 * step)])
    for step in range(count):
        frames += fingers([(-7000 + 400 * step, 8000), (6000, 14000 - 300 * step)])
    frames += fingers([(0, 12000)], pause=True)
    return frames


def seed(model, second_pipeline, sources, records, frames):
    selector = (model - 1) | (8 if second_pipeline else 0)
    return bytes([selector, sources]) + records + frames


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    seeds = {}
    for model, cameras in ((4, 2), (1, 2), (8, 4)):
        for second in (False, True):
            name = f"model{model}_{'second' if second else 'first'}"
            seeds[name] = seed(model, second, 0, b"", moving())
            seeds[name + "_phy0_1000"] = seed(model, second, 1, lens(cameras, {0: {LENS_PHY0: 1000.0}}), moving())
            seeds[name + "_nan_a0"] = seed(model, second, 1, lens(cameras, {1: {LENS_A0: float("nan")}}), moving())
    seeds["model4_first_distance"] = seed(4, False, 2, struct.pack("<Hf", 6144, 0.5625), moving())
    seeds["model8_first_ratio"] = seed(8, False, 2, struct.pack("<Hf", 32767, 3.0), moving())
    seeds["model4_first_calibration"] = seed(4, False, 8, calibration(), moving())
    seeds["model8_first_calibration"] = seed(8, False, 8, calibration(), moving())
    seeds["model4_first_shadows"] = seed(
        4, False, 0, b"", shadows([[(500, 6, 200), (900, 10, 220)], [(700, 8, 210)]]) * 4)
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()
