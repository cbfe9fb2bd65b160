#!/usr/bin/env python3
"""Checks escena_cycles.py's light units against closed forms, one Lambert plane per case.

  calibrar.py [--samples N] [--threads T] [--keep DIR]

Each case renders a small view of a plane of albedo A (Cycles' Diffuse BSDF at roughness 0,
exactly Lambert, through --lambert) and prints measured / expected radiance. A ratio of
1 means the conversion in escena_cycles.py is right; the printed factor is what to
multiply WATTS_PER_W_SR or SUN_PER_IRRADIANCE by otherwise.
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

A = 0.5
D = 2.0  # the point light's height over the plane


def base(camera, lights, materials, objects, env=None, size=32):
    js = {"shading": "physical", "width": size, "height": size, "camera": camera,
          "max_depth": 8, "roulette_depth": 3, "lights": lights,
          "materials": materials, "objects": objects}
    if env is not None:
        js["environment"] = env
    return js


FLOOR = {"type": "plane", "point": [0, 0, 0], "dir1": [1, 0, 0], "dir2": [0, 0, -1],
         "normal": [0, 1, 0], "material": "suelo"}
DOWN = {"eye": [0, D, 0], "look_at": [0, 0, 0], "up": [0, 0, -1], "fov_degrees": 2}


def cases():
    mats = {"suelo": {"base_color": [A, A, A]}}
    out = []
    # Point light of I W/sr straight above: E = I cos^3(t) / D^2 at angle t off the foot.
    i = 10.0
    out.append(("point", base(DOWN, [{"type": "point", "position": [0, D, 0],
                                      "intensity": [i, i, i]}], mats, [FLOOR]),
                lambda t: A / math.pi * i * math.cos(t) ** 3 / D ** 2, True))
    # Sun: E W/m^2 on a surface facing it, here at 36.87 degrees off the normal.
    e = 3.0
    for ang in (0.0, 0.53):
        out.append(("sun_angle_%g" % ang,
                    base(DOWN, [{"type": "directional", "direction": [0.6, -0.8, 0],
                                 "irradiance": [e, e, e], "angle_degrees": ang}], mats, [FLOOR]),
                    lambda t: A / math.pi * e * 0.8, True))
    # A uniform sky of radiance L over the plane's hemisphere: A L.
    out.append(("environment", base(DOWN, [], mats, [FLOOR], env={"color": [1, 1, 1]}),
                lambda t: A * 1.0, True))
    # A black emissive disk of radiance L, radius R, height H over the foot: A L R^2/(H^2+R^2)
    # there; the camera sits between the disk and the plane, looking down at the foot.
    r_, h_ = 1.0, 1.0
    lamp = {"base_color": [0, 0, 0], "emission": [1, 1, 1], "emission_strength": 1.0}
    out.append(("area_disk",
                base({"eye": [0, 0.5, 0], "look_at": [0, 0, 0], "up": [0, 0, -1], "fov_degrees": 2},
                     [], {"suelo": {"base_color": [A, A, A]}, "lampara": lamp},
                     [FLOOR, {"type": "disk", "center": [0, h_, 0], "normal": [0, -1, 0],
                              "radius": r_, "material": "lampara"}]),
                lambda t: A * r_ ** 2 / (h_ ** 2 + r_ ** 2), True))
    # Emission seen straight on: emission * strength.
    glow = {"base_color": [0, 0, 0], "emission": [2, 1, 0.5], "emission_strength": 3}
    out.append(("emission_seen",
                base({"eye": [0, 0, 1], "look_at": [0, 0, 0], "fov_degrees": 10}, [],
                     {"luz": glow},
                     [{"type": "quad", "corner": [-1, -1, 0], "edge1": [2, 0, 0],
                       "edge2": [0, 2, 0], "material": "luz"}]),
                [6.0, 3.0, 1.5], False))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--samples", type=int, default=256)
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--keep", default=None, help="folder for the scenes and pictures")
    a = ap.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    folder = a.keep or tempfile.mkdtemp(prefix="calibrar_")
    os.makedirs(folder, exist_ok=True)
    for name, js, expected, lambert in cases():
        scene = os.path.join(folder, name + ".json")
        pic = os.path.join(folder, name + ".exr")
        with open(scene, "w") as f:
            json.dump(js, f, indent=1)
        cmd = ["blender", "-b", "--factory-startup", "-P", os.path.join(here, "escena_cycles.py"),
               "--", scene, pic, "--samples", str(a.samples), "--threads", str(a.threads), "--seed", "1"]
        if lambert:
            cmd.append("--lambert")
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0 or not os.path.exists(pic):
            print(r.stdout[-3000:])
            raise SystemExit("calibrar: %s: blender failed" % name)
        w, h, ch = read_exr(pic)
        if callable(expected):
            # Each pixel's centre ray, by its angle t off the view's axis (the plane's normal).
            half = math.tan(math.radians(js["camera"]["fov_degrees"]) / 2)
            exp = []
            for y in range(h):
                for x in range(w):
                    u = ((x + 0.5) / w * 2 - 1) * half
                    v = ((y + 0.5) / h * 2 - 1) * half
                    exp.append(expected(math.atan(math.hypot(u, v))))
            e3 = [mean(exp)] * 3
        else:
            e3 = expected
        got = [mean(c) for c in ch]
        print("calibrate_%s: measured %.6g %.6g %.6g expected %.6g %.6g %.6g ratio %.5f %.5f %.5f"
              % ((name,) + tuple(got) + tuple(e3) + tuple(g / e for g, e in zip(got, e3))))


if __name__ == "__main__":
    main()
