#!/usr/bin/env python3
"""Compares a ZorvPATH picture with a Cycles one of the same scene.

  comparar.py OUR.exr CYCLES.exr [--ref-ours OURS_CONVERGED.exr --ref-cycles CYCLES_CONVERGED.exr]

Plain Python (no numpy): reads scanline EXR files, uncompressed, ZIPS or ZIP, half or
float channels R, G, B. Every figure is one line "name: values" (see README.md).
"""
import argparse
import math
import struct
import sys
import zlib

EPS = 0.01  # relMSE's denominator term, so black pixels do not dominate


def read_exr(path):
    with open(path, "rb") as f:
        b = f.read()
    if b[:4] != b"\x76\x2f\x31\x01":
        raise SystemExit("comparar: %s: not an EXR file" % path)
    flags = struct.unpack_from("<I", b, 4)[0]
    if flags & 0x200 or flags & 0x1000 or flags & 0x800:
        raise SystemExit("comparar: %s: tiled, deep or multi-part EXR not read" % path)
    pos = 8
    attrs = {}
    while b[pos] != 0:
        e = b.index(b"\0", pos)
        name = b[pos:e].decode()
        e2 = b.index(b"\0", e + 1)
        size = struct.unpack_from("<i", b, e2 + 1)[0]
        attrs[name] = b[e2 + 5:e2 + 5 + size]
        pos = e2 + 5 + size
    pos += 1
    chans = []
    cl = attrs["channels"]
    p = 0
    while cl[p] != 0:
        e = cl.index(b"\0", p)
        ptype = struct.unpack_from("<i", cl, e + 1)[0]
        chans.append((cl[p:e].decode(), ptype))
        p = e + 1 + 16
    comp = attrs["compression"][0]
    if comp not in (0, 2, 3):
        raise SystemExit("comparar: %s: compression %d not read (only none, ZIPS, ZIP)" % (path, comp))
    x0, y0, x1, y1 = struct.unpack("<4i", attrs["dataWindow"])
    w, h = x1 - x0 + 1, y1 - y0 + 1
    per_block = {0: 1, 2: 1, 3: 16}[comp]
    nblocks = (h + per_block - 1) // per_block
    offsets = struct.unpack_from("<%dQ" % nblocks, b, pos)
    size_of = {0: 4, 1: 2, 2: 4}
    fmt_of = {0: "I", 1: "e", 2: "f"}
    out = {n: [0.0] * (w * h) for n, _ in chans}
    for off in offsets:
        y, size = struct.unpack_from("<ii", b, off)
        data = b[off + 8:off + 8 + size]
        lines = min(per_block, y1 - y + 1)
        raw_size = lines * w * sum(size_of[t] for _, t in chans)
        if comp != 0 and size < raw_size:
            t = bytearray(zlib.decompress(data))
            for i in range(1, len(t)):
                t[i] = (t[i - 1] + t[i] - 128) & 0xFF
            half = (len(t) + 1) // 2
            data = bytearray(len(t))
            data[0::2] = t[:half]
            data[1::2] = t[half:]
        q = 0
        for ln in range(lines):
            row = (y + ln - y0) * w
            for n, t in chans:
                sz = size_of[t] * w
                vals = struct.unpack_from("<%d%s" % (w, fmt_of[t]), data, q)
                out[n][row:row + w] = [float(v) for v in vals]
                q += sz
    for c in "RGB":
        if c not in out:
            raise SystemExit("comparar: %s: no channel %s" % (path, c))
    return w, h, [out["R"], out["G"], out["B"]]


def mean(v):
    return math.fsum(v) / len(v)


def rel_mse(a, b, den):
    s = 0.0
    n = 0
    for ca, cb, cd in zip(a, b, den):
        s += math.fsum((x - y) * (x - y) / d for x, y, d in zip(ca, cb, cd))
        n += len(ca)
    return s / n


def bad(pic):
    return sum(1 for c in pic for v in c if not math.isfinite(v))


def main():
    ap = argparse.ArgumentParser(usage=__doc__.splitlines()[2].strip())
    ap.add_argument("ours")
    ap.add_argument("cycles")
    ap.add_argument("--ref-ours")
    ap.add_argument("--ref-cycles")
    a = ap.parse_args()
    if bool(a.ref_ours) != bool(a.ref_cycles):
        raise SystemExit("comparar: give both --ref-ours and --ref-cycles, or neither")
    pics = {"ours": read_exr(a.ours), "cycles": read_exr(a.cycles)}
    if a.ref_ours:
        pics["ref_ours"] = read_exr(a.ref_ours)
        pics["ref_cycles"] = read_exr(a.ref_cycles)
    w, h = pics["ours"][0], pics["ours"][1]
    for k, (pw, ph, _) in pics.items():
        if (pw, ph) != (w, h):
            raise SystemExit("comparar: %s is %dx%d, ours %dx%d" % (k, pw, ph, w, h))
    px = {k: v[2] for k, v in pics.items()}
    print("size: %dx%d" % (w, h))
    for k in px:
        n = bad(px[k])
        if n:
            print("not_finite: %s %d values" % (k, n))
    for i, c in enumerate("RGB"):
        mo, mc = mean(px["ours"][i]), mean(px["cycles"][i])
        line = "mean_%s: ours %.6g cycles %.6g ratio %.5f" % (c, mo, mc, mo / mc if mc else float("nan"))
        if a.ref_ours:
            ro, rc = mean(px["ref_ours"][i]), mean(px["ref_cycles"][i])
            line += " ref_ours %.6g ref_cycles %.6g ref_ratio %.5f" % (ro, rc, ro / rc if rc else float("nan"))
        print(line)
    allo = mean(px["ours"][0] + px["ours"][1] + px["ours"][2])
    allc = mean(px["cycles"][0] + px["cycles"][1] + px["cycles"][2])
    print("mean_RGB: ours %.6g cycles %.6g ratio %.5f" % (allo, allc, allo / allc if allc else float("nan")))
    # One denominator for every relMSE, so the noises add up as the difference's parts.
    if a.ref_ours:
        den = [[(0.5 * (x + y)) ** 2 + EPS for x, y in zip(ro, rc)]
               for ro, rc in zip(px["ref_ours"], px["ref_cycles"])]
        basis = "((ref_ours+ref_cycles)/2)^2+%g" % EPS
    else:
        den = [[(0.5 * (x + y)) ** 2 + EPS for x, y in zip(co, cc)]
               for co, cc in zip(px["ours"], px["cycles"])]
        basis = "((ours+cycles)/2)^2+%g" % EPS
    d = rel_mse(px["ours"], px["cycles"], den)
    print("relmse: %.6g ours_vs_cycles (denominator %s per pixel and channel)" % (d, basis))
    if a.ref_ours:
        no = rel_mse(px["ours"], px["ref_ours"], den)
        nc = rel_mse(px["cycles"], px["ref_cycles"], den)
        refs = rel_mse(px["ref_ours"], px["ref_cycles"], den)
        print("noise_ours: %.6g (ours vs ref_ours)" % no)
        print("noise_cycles: %.6g (cycles vs ref_cycles)" % nc)
        print("noise_sum: %.6g" % (no + nc))
        print("relmse_refs: %.6g ref_ours_vs_ref_cycles" % refs)
        ratio = d / (no + nc) if no + nc > 0 else float("inf")
        print("difference_over_noise: %.4f (about 1 when the pictures differ by their noise alone)" % ratio)
        print("verdict: %s" % ("explained_by_noise" if ratio <= 1.1 else "not_explained_by_noise"))


if __name__ == "__main__":
    sys.exit(main())
