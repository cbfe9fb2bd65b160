#!/usr/bin/env python3
"""How far Cycles' two stand-ins for glTF's BRDF are from it, one surface at a time.

  contraste_brdf.py [--samples N] [--threads T] [--keep DIR]

A lone infinite plane under a uniform white sky, seen at a given angle off its normal: its
radiance is the BRDF's directional albedo there, so the position seen does not matter.
glTF's value (Appendix B: Lambert weighted by 1 - F, GGX with the height-correlated Smith
term, Schlick's F at V.H) comes from a quadrature here; Cycles' from escena_cycles.py
with --bsdf principled and --bsdf nodos. Lines "brdf_CASE: gltf X principled Y (ratio) nodos
Z (ratio)".
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comparar import mean, read_exr  # noqa: E402

CASES = [  # name, base colour (grey), metallic, roughness, view angle in degrees
    ("dielectric_r1_v0", 0.5, 0.0, 1.0, 0.0),
    ("dielectric_r1_v60", 0.5, 0.0, 1.0, 60.0),
    ("dielectric_r1_v80", 0.5, 0.0, 1.0, 80.0),
    ("dielectric_r0.3_v60", 0.5, 0.0, 0.3, 60.0),
    ("metal_r0.1_v0", 0.9, 1.0, 0.1, 0.0),
    ("metal_r0.3_v60", 0.9, 1.0, 0.3, 60.0),
    ("metal_r0.6_v80", 0.9, 1.0, 0.6, 80.0),
]


def gltf_albedo(bc, metallic, rough, view_deg, ior=1.5, n=500):
    """The integral of f cos over the lights' hemisphere, as two stratified sums: the diffuse
    part over cosine-distributed lights, the specular one over GGX-distributed half vectors
    (so a sharp lobe is resolved)."""
    a2 = max(rough * rough, 1e-4) ** 2
    f0d = ((ior - 1) / (ior + 1)) ** 2
    tv = math.radians(view_deg)
    v = (math.sin(tv), 0.0, math.cos(tv))
    nv = max(v[2], 1e-6)

    def fresnel(f0, vh):
        return f0 + (1 - f0) * (1 - vh) ** 5

    dif = brillo_d = brillo_m = 0.0
    for i in range(n):
        u1 = (i + 0.5) / n
        for j in range(n):
            ph = 2 * math.pi * (j + 0.5) / n
            # diffuse: L cosine-distributed, estimator (1 - F(V.H)) bc
            nl = math.sqrt(1 - u1)
            sl = math.sqrt(u1)
            l = (sl * math.cos(ph), sl * math.sin(ph), nl)
            h = [x + y for x, y in zip(v, l)]
            hn = math.sqrt(sum(x * x for x in h))
            vh = sum(x * y for x, y in zip(v, h)) / hn
            dif += (1 - fresnel(f0d, vh)) * bc
            # specular: H from D(h) cos(h), L its mirror; estimator F Vis NL 4 VH / NH
            t2 = a2 * u1 / (1 - u1)
            nh = 1 / math.sqrt(1 + t2)
            sh = math.sqrt(max(0.0, 1 - nh * nh))
            h = (sh * math.cos(ph), sh * math.sin(ph), nh)
            vh = sum(x * y for x, y in zip(v, h))
            if vh <= 0:
                continue
            nl = 2 * vh * nh - nv
            if nl <= 0:
                continue
            vis = 0.5 / (nl * math.sqrt(nv * nv * (1 - a2) + a2) + nv * math.sqrt(nl * nl * (1 - a2) + a2))
            w = vis * nl * 4 * vh / nh
            brillo_d += fresnel(f0d, vh) * w
            brillo_m += fresnel(bc, vh) * w
    k = 1.0 / (n * n)
    return (1 - metallic) * (dif + brillo_d) * k + metallic * brillo_m * k


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--samples", type=int, default=512)
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--keep", default=None)
    a = ap.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    folder = a.keep or tempfile.mkdtemp(prefix="contraste_")
    os.makedirs(folder, exist_ok=True)
    for name, bc, met, rough, view in CASES:
        t = math.radians(view)
        js = {"shading": "physical", "width": 16, "height": 16,
              "camera": {"eye": [math.sin(t), math.cos(t), 0], "look_at": [0, 0, 0],
                         "up": [0, 0, -1], "fov_degrees": 1},
              "max_depth": 4, "roulette_depth": 3, "environment": {"color": [1, 1, 1]},
              "materials": {"m": {"base_color": [bc, bc, bc], "metallic": met, "roughness": rough,
                                  "ior": 1.5, "transmission": 0}},
              "objects": [{"type": "plane", "point": [0, 0, 0], "dir1": [1, 0, 0],
                           "dir2": [0, 0, -1], "normal": [0, 1, 0], "material": "m"}]}
        scene = os.path.join(folder, name + ".json")
        with open(scene, "w") as f:
            json.dump(js, f)
        got = {}
        for bsdf in ("principled", "nodos"):
            pic = os.path.join(folder, "%s_%s.exr" % (name, bsdf))
            r = subprocess.run(["blender", "-b", "--factory-startup", "-P",
                                os.path.join(here, "escena_cycles.py"), "--", scene, pic,
                                "--samples", str(a.samples), "--threads", str(a.threads),
                                "--seed", "1", "--bsdf", bsdf],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if r.returncode != 0 or not os.path.exists(pic):
                print(r.stdout[-3000:])
                raise SystemExit("contraste_brdf: %s: blender failed" % name)
            got[bsdf] = mean(read_exr(pic)[2][1])
        g = gltf_albedo(bc, met, rough, view)
        print("brdf_%s: gltf %.4f principled %.4f (%.3f) nodos %.4f (%.3f)"
              % (name, g, got["principled"], got["principled"] / g, got["nodos"], got["nodos"] / g))


if __name__ == "__main__":
    main()
