# Renders a ZorvPATH "shading": "physical" scene file with Cycles, as a yardstick.
#   blender -b -P tools/cycles/escena_cycles.py -- SCENE.json OUT.exr --samples N
#           [--threads T] [--seed S] [--time-limit SECONDS] [--depth D]
#           [--bsdf nodos|principled] [--lambert] [--sphere-subdiv K] [--png OUT.png]
import argparse
import ctypes
import json
import math
import os
import re
import sys
import threading
import time

import bmesh
import bpy
from mathutils import Matrix, Vector

# The point light's Watts per W/sr of our intensity; measured (calibrar.py), see README.
WATTS_PER_W_SR = 4.0 * math.pi
# Sun strength per W/m² of our irradiance; measured likewise.
SUN_PER_IRRADIANCE = 1.0

# Used when a material leaves a key out; must agree with ZorvPATH's defaults.
DEFAULT_MATERIAL = {
    "base_color": [0.8, 0.8, 0.8], "metallic": 0.0, "roughness": 0.5, "ior": 1.5,
    "transmission": 0.0, "emission": [0.0, 0.0, 0.0], "emission_strength": 1.0,
}

# y-up (ours) to z-up (Blender): a proper rotation of +90 degrees about x.
C = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))


def zup(p):
    return C @ Vector(p)


def parse_args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    ap = argparse.ArgumentParser(prog="escena_cycles.py")
    ap.add_argument("scene")
    ap.add_argument("out")
    ap.add_argument("--samples", type=int, required=True)
    ap.add_argument("--threads", type=int, default=0, help="0: Blender's choice (all cores)")
    ap.add_argument("--seed", type=int, default=0)
    ap.add_argument("--time-limit", type=float, default=0.0, help="seconds of rendering, 0: none")
    ap.add_argument("--depth", type=int, default=None, help="overrides the file's max_depth")
    ap.add_argument("--bsdf", choices=("nodos", "principled"), default="nodos",
                    help="nodos: Lambert + GGX mixed by Schlick's Fresnel at N.V, nearer glTF "
                         "than the Principled BSDF (contraste_brdf.py, README)")
    ap.add_argument("--one-sided-emission", action="store_true",
                    help="emit from the front only (quad: edge1 x edge2; disk: normal); "
                         "Cycles' default is both sides")
    ap.add_argument("--lambert", action="store_true",
                    help="every material a pure Lambert of its base colour (light calibration)")
    ap.add_argument("--sphere-subdiv", type=int, default=6,
                    help="icosphere subdivisions; 0: an exact sphere (a point of a point cloud) "
                         "where the material has no transmission")
    ap.add_argument("--png", default=None, help="also write an sRGB PNG preview")
    return ap.parse_args(argv)


def vec3(v, key):
    if not (isinstance(v, list) and len(v) == 3):
        raise SystemExit("escena_cycles: %s: expected three numbers" % key)
    return [float(x) for x in v]


# ---------------------------------------------------------------- materials

def node_bsdf(nt, base, p):
    """glTF's mix of Lambert, GGX and Schlick's Fresnel built from Cycles' plain nodes.
    Cycles' nodes have no Fresnel at V.H: the weight is Schlick's at N.V, exact only for
    smooth surfaces."""
    n = nt.nodes.new
    ior = float(p["ior"])
    f0 = ((ior - 1.0) / (ior + 1.0)) ** 2
    lw = n("ShaderNodeLayerWeight")
    lw.inputs["Blend"].default_value = 0.5  # Facing is then 1 - |N.V| exactly
    pw = n("ShaderNodeMath")
    pw.operation = "POWER"
    nt.links.new(lw.outputs["Facing"], pw.inputs[0])
    pw.inputs[1].default_value = 5.0
    fr = n("ShaderNodeMath")
    fr.operation = "MULTIPLY_ADD"
    nt.links.new(pw.outputs[0], fr.inputs[0])
    fr.inputs[1].default_value = 1.0 - f0
    fr.inputs[2].default_value = f0
    rough = float(p["roughness"])
    diff = n("ShaderNodeBsdfDiffuse")
    diff.inputs["Color"].default_value = base
    diff.inputs["Roughness"].default_value = 0.0
    brillo = n("ShaderNodeBsdfGlossy")
    brillo.distribution = "GGX"
    brillo.inputs["Color"].default_value = (1, 1, 1, 1)
    brillo.inputs["Roughness"].default_value = rough
    diel = n("ShaderNodeMixShader")
    nt.links.new(fr.outputs[0], diel.inputs["Fac"])
    nt.links.new(diff.outputs[0], diel.inputs[1])
    nt.links.new(brillo.outputs[0], diel.inputs[2])
    t = float(p["transmission"])
    if t > 0:
        glass = n("ShaderNodeBsdfGlass")
        glass.distribution = "GGX"
        glass.inputs["Color"].default_value = base
        glass.inputs["Roughness"].default_value = rough
        glass.inputs["IOR"].default_value = ior
        mt = n("ShaderNodeMixShader")
        mt.inputs["Fac"].default_value = t
        nt.links.new(diel.outputs[0], mt.inputs[1])
        nt.links.new(glass.outputs[0], mt.inputs[2])
        diel = mt
    # The metal: GGX tinted by Schlick's conductor Fresnel, base colour to white.
    tint = n("ShaderNodeMixRGB")
    nt.links.new(pw.outputs[0], tint.inputs["Fac"])
    tint.inputs["Color1"].default_value = base
    tint.inputs["Color2"].default_value = (1, 1, 1, 1)
    metal = n("ShaderNodeBsdfGlossy")
    metal.distribution = "GGX"
    metal.inputs["Roughness"].default_value = rough
    nt.links.new(tint.outputs[0], metal.inputs["Color"])
    mm = n("ShaderNodeMixShader")
    mm.inputs["Fac"].default_value = float(p["metallic"])
    nt.links.new(diel.outputs[0], mm.inputs[1])
    nt.links.new(metal.outputs[0], mm.inputs[2])
    return mm.outputs[0]


ONE_SIDED = False


def with_emission(nt, shader, emis):
    if max(emis) <= 0:
        return shader
    e = nt.nodes.new("ShaderNodeEmission")
    e.inputs["Color"].default_value = tuple(emis) + (1.0,)
    e.inputs["Strength"].default_value = 1.0
    if ONE_SIDED:
        geo = nt.nodes.new("ShaderNodeNewGeometry")
        front = nt.nodes.new("ShaderNodeMath")
        front.operation = "SUBTRACT"
        front.inputs[0].default_value = 1.0
        nt.links.new(geo.outputs["Backfacing"], front.inputs[1])
        nt.links.new(front.outputs[0], e.inputs["Strength"])
    add = nt.nodes.new("ShaderNodeAddShader")
    nt.links.new(shader, add.inputs[0])
    nt.links.new(e.outputs["Emission"], add.inputs[1])
    return add.outputs["Shader"]


def make_material(name, m, lambert, bsdf):
    unknown = set(m) - set(DEFAULT_MATERIAL)
    if unknown:
        raise SystemExit("escena_cycles: materials.%s: unknown keys %s" % (name, sorted(unknown)))
    p = dict(DEFAULT_MATERIAL)
    p.update(m)
    mat = bpy.data.materials.new(name)
    mat["transmission"] = 0.0 if lambert else float(p["transmission"])
    mat.use_nodes = True
    nt = mat.node_tree
    nt.nodes.clear()
    out = nt.nodes.new("ShaderNodeOutputMaterial")
    out.target = "CYCLES"
    base = tuple(vec3(p["base_color"], name + ".base_color")) + (1.0,)
    emis = [c * float(p["emission_strength"]) for c in vec3(p["emission"], name + ".emission")]
    if lambert:
        # Diffuse BSDF at roughness 0 is exactly Lambert; Principled's diffuse is not.
        d = nt.nodes.new("ShaderNodeBsdfDiffuse")
        d.inputs["Color"].default_value = base
        d.inputs["Roughness"].default_value = 0.0
        shader = d.outputs["BSDF"]
        nt.links.new(with_emission(nt, shader, emis), out.inputs["Surface"])
        return mat
    if bsdf == "nodos":
        shader = node_bsdf(nt, base, p)
        nt.links.new(with_emission(nt, shader, emis), out.inputs["Surface"])
        return mat
    b = nt.nodes.new("ShaderNodeBsdfPrincipled")
    b.distribution = "GGX"  # single scattering, as glTF
    b.subsurface_method = "BURLEY"
    ior = float(p["ior"])
    f0 = ((ior - 1.0) / (ior + 1.0)) ** 2
    inp = b.inputs
    inp["Base Color"].default_value = base
    inp["Subsurface"].default_value = 0.0
    inp["Metallic"].default_value = float(p["metallic"])
    # Cycles 3.x takes the opaque dielectric's F0 from Specular (F0 = 0.08 * specular), not IOR.
    inp["Specular"].default_value = f0 / 0.08
    inp["Specular Tint"].default_value = 0.0
    inp["Roughness"].default_value = float(p["roughness"])
    inp["Anisotropic"].default_value = 0.0
    inp["Sheen"].default_value = 0.0
    inp["Sheen Tint"].default_value = 0.0
    inp["Clearcoat"].default_value = 0.0
    inp["IOR"].default_value = ior
    inp["Transmission"].default_value = float(p["transmission"])
    # Refraction roughness is 1-(1-roughness)(1-this): 0 keeps it the surface's roughness.
    inp["Transmission Roughness"].default_value = 0.0
    inp["Emission Strength"].default_value = 0.0
    inp["Alpha"].default_value = 1.0
    nt.links.new(with_emission(nt, b.outputs["BSDF"], emis), out.inputs["Surface"])
    return mat


# ---------------------------------------------------------------- geometry

def mesh_object(name, verts, faces, mat, smooth=False):
    me = bpy.data.meshes.new(name)
    me.from_pydata([tuple(v) for v in verts], [], faces)
    me.update()
    if smooth:
        for poly in me.polygons:
            poly.use_smooth = True
    me.materials.append(mat)
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def point_sphere(name, center, radius, mat):
    """An exact sphere: one point of a point cloud, which Cycles intersects as a sphere."""
    me = bpy.data.meshes.new(name)
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    ng = bpy.data.node_groups.new(name, "GeometryNodeTree")
    ng.outputs.new("NodeSocketGeometry", "Geometry")
    pts = ng.nodes.new("GeometryNodePoints")
    pts.inputs["Count"].default_value = 1
    pts.inputs["Position"].default_value = zup(center)
    pts.inputs["Radius"].default_value = radius
    sm = ng.nodes.new("GeometryNodeSetMaterial")
    sm.inputs["Material"].default_value = mat
    out = ng.nodes.new("NodeGroupOutput")
    ng.links.new(pts.outputs["Geometry"], sm.inputs["Geometry"])
    ng.links.new(sm.outputs["Geometry"], out.inputs["Geometry"])
    mod = ob.modifiers.new("punto", "NODES")
    mod.node_group = ng
    me.materials.append(mat)
    return ob


def sphere(name, center, radius, mat, subdiv):
    if subdiv == 0:
        if mat["transmission"] == 0:
            return point_sphere(name, center, radius, mat)
        # Cycles 3.4 bends a ray leaving a point's inside wrongly (a ball lens's picture
        # comes out unmirrored), so a sphere that lets light in stays a mesh.
        print("escena_cycles: %s: transmissive, an icosphere of 6 subdivisions" % name)
        subdiv = 6
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=1.0)
    for f in bm.faces:
        f.smooth = True
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    me.materials.append(mat)
    ob = bpy.data.objects.new(name, me)
    ob.location = zup(center)
    ob.scale = (radius, radius, radius)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def disk(name, center, normal, radius, mat, segments=1024):
    c = zup(center)
    n = zup(normal).normalized()
    a = n.orthogonal().normalized()
    b = n.cross(a)  # a, b, n right-handed: the fan runs counter-clockwise seen from n
    verts = [c] + [c + radius * (math.cos(t) * a + math.sin(t) * b)
                   for t in (2 * math.pi * i / segments for i in range(segments))]
    faces = [(0, 1 + i, 1 + (i + 1) % segments) for i in range(segments)]
    return mesh_object(name, verts, faces, mat)


def obj_mesh(name, o, scene_dir, mat):
    path = o["file"] if os.path.isabs(o["file"]) else os.path.join(scene_dir, o["file"])
    s = float(o.get("scale", 1.0))
    t = Vector(vec3(o.get("translate", [0, 0, 0]), name + ".translate"))
    rx, ry, rz = (math.radians(a) for a in vec3(o.get("rotate_degrees", [0, 0, 0]), name))
    rot = Matrix.Rotation(rz, 3, "Z") @ Matrix.Rotation(ry, 3, "Y") @ Matrix.Rotation(rx, 3, "X")
    verts, faces = [], []
    with open(path, errors="replace") as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "v":
                verts.append(zup(s * (rot @ Vector([float(x) for x in w[1:4]])) + t))
            elif w[0] == "f":
                idx = [int(x.split("/")[0]) for x in w[1:]]
                idx = [i - 1 if i > 0 else len(verts) + i for i in idx]
                for k in range(1, len(idx) - 1):
                    faces.append((idx[0], idx[k], idx[k + 1]))
    return mesh_object(name, verts, faces, mat)


def scene_points(js):
    pts = [js["camera"]["eye"]]
    for o in js.get("objects", []):
        for k in ("center", "corner", "point"):
            if k in o:
                pts.append(o[k])
        if o.get("type") == "triangle":
            pts.extend(o["vertices"])
    for l in js.get("lights", []):
        if "position" in l:
            pts.append(l["position"])
    return [zup(p) for p in pts]


def build_objects(js, mats, args, scene_dir):
    pts = scene_points(js)
    lo = Vector([min(p[i] for p in pts) for i in range(3)])
    hi = Vector([max(p[i] for p in pts) for i in range(3)])
    radii = [2.0 * float(o["radius"]) for o in js.get("objects", []) if "radius" in o]
    extent = max([(hi - lo).length, 1e-6] + radii)
    eye = zup(js["camera"]["eye"])
    for i, o in enumerate(js.get("objects", [])):
        name = "obj%03d_%s" % (i, o["type"])
        mat = mats[o["material"]]
        t = o["type"]
        if t == "sphere":
            sphere(name, o["center"], float(o["radius"]), mat, args.sphere_subdiv)
        elif t == "quad":
            c, e1, e2 = zup(o["corner"]), zup(o["edge1"]), zup(o["edge2"])
            mesh_object(name, [c, c + e1, c + e1 + e2, c + e2], [(0, 1, 2, 3)], mat)
        elif t == "triangle":
            mesh_object(name, [zup(v) for v in o["vertices"]], [(0, 1, 2)], mat)
        elif t == "disk":
            disk(name, o["center"], o["normal"], float(o["radius"]), mat)
        elif t == "plane":
            # A square 2000 scene sizes wide about the eye's foot: its far edge sees under
            # 0.03 degrees from the eye, hidden at any pixel size used here.
            p0, d1, d2 = zup(o["point"]), zup(o["dir1"]), zup(o["dir2"])
            n = zup(o["normal"]).normalized()
            u = d1.normalized()
            v = n.cross(u).normalized()  # u, v, n right-handed so the face looks along n
            foot = eye - n * (eye - p0).dot(n)
            h = 1000.0 * extent
            verts = [foot + h * (-u - v), foot + h * (u - v), foot + h * (u + v), foot + h * (-u + v)]
            mesh_object(name, verts, [(0, 1, 2, 3)], mat)
        elif t == "mesh":
            obj_mesh(name, o, scene_dir, mat)
        else:
            raise SystemExit("escena_cycles: objects[%d].type: unknown %r" % (i, t))
    return extent


# ---------------------------------------------------------------- camera, lights, world

def look_rotation(forward, up):
    f = forward.normalized()
    r = f.cross(up).normalized()
    u = r.cross(f)
    # Blender's camera and lights look along their local -Z with local +Y up.
    return Matrix((r, u, -f)).transposed()


def build_camera(js, width, height, extent):
    cj = js["camera"]
    cam = bpy.data.cameras.new("cam")
    ob = bpy.data.objects.new("cam", cam)
    bpy.context.scene.collection.objects.link(ob)
    bpy.context.scene.camera = ob
    cam.sensor_fit = "VERTICAL"
    cam.sensor_height = 24.0
    cam.clip_start = 1e-5 * extent
    cam.clip_end = 1e7 * extent
    eye = zup(cj["eye"])
    if "look_at" in cj:
        fov = math.radians(float(cj["fov_degrees"]))
        up = zup(cj.get("up", [0, 1, 0]))
        rot = look_rotation(zup(cj["look_at"]) - eye, up)
        cam.lens = 0.5 * cam.sensor_height / math.tan(0.5 * fov)
    else:
        # Corner form: looks along -z (ours), image plane z = corner.z, one pixel one unit,
        # row 0 at the bottom; an off-centre view is a lens shift.
        corner = vec3(cj["corner"], "camera.corner")
        dist = float(cj["eye"][2]) - corner[2]
        rot = look_rotation(zup([0, 0, -1]), zup([0, 1, 0]))
        cam.lens = dist / height * cam.sensor_height
        # Shifts count in the fitted (vertical) size; measured: an offset of 16 pixels.
        cam.shift_x = (corner[0] + 0.5 * width - float(cj["eye"][0])) / height
        cam.shift_y = (corner[1] + 0.5 * height - float(cj["eye"][1])) / height
    ob.matrix_world = Matrix.Translation(eye) @ rot.to_4x4()


def build_lights(js):
    for i, l in enumerate(js.get("lights", [])):
        t = l.get("type", "point")
        if t == "point":
            inten = vec3(l["intensity"], "lights[%d].intensity" % i)
            peak = max(inten)
            ld = bpy.data.lights.new("light%d" % i, "POINT")
            ld.shadow_soft_size = 0.0  # a true point
            ld.energy = WATTS_PER_W_SR * peak
            ob = bpy.data.objects.new(ld.name, ld)
            ob.location = zup(l["position"])
        elif t == "directional":
            irr = vec3(l["irradiance"], "lights[%d].irradiance" % i)
            peak = max(irr)
            ld = bpy.data.lights.new("light%d" % i, "SUN")
            ld.energy = SUN_PER_IRRADIANCE * peak
            ld.angle = math.radians(float(l.get("angle_degrees", 0.0)))
            ob = bpy.data.objects.new(ld.name, ld)
            d = zup(l["direction"])
            ob.matrix_world = look_rotation(d, d.orthogonal()).to_4x4()
            inten = irr
        else:
            raise SystemExit("escena_cycles: lights[%d].type: unknown %r" % (i, t))
        ld.color = [c / peak for c in inten] if peak > 0 else (0.0, 0.0, 0.0)
        ld.use_shadow = True
        ld.cycles.use_multiple_importance_sampling = True
        ld.cycles.max_bounces = 1024
        bpy.context.scene.collection.objects.link(ob)


# The equirect file's convention in our frame: the image's centre column faces -z, its
# columns run towards +x to the right (u = 0.5 + atan2(x, -z) / 2pi), the top row faces +y.
# Cycles' own is u = 0.5 - atan2(y, x) / 2pi in its z-up frame; Q turns ours into it.
Q_EQUIRECT = Matrix.Rotation(math.radians(-90.0), 3, "Y")


def env_rotation(rot_deg):
    rx, ry, rz = (math.radians(a) for a in rot_deg)
    r = Matrix.Rotation(rz, 3, "Z") @ Matrix.Rotation(ry, 3, "Y") @ Matrix.Rotation(rx, 3, "X")
    # The sky turned by r is looked up at r^-1 d (ours), then taken to Cycles' convention.
    return C @ Q_EQUIRECT @ r.inverted() @ C.inverted()


def build_world(js, scene_dir):
    world = bpy.data.worlds.new("world")
    bpy.context.scene.world = world
    world.use_nodes = True
    nt = world.node_tree
    nt.nodes.clear()
    out = nt.nodes.new("ShaderNodeOutputWorld")
    bg = nt.nodes.new("ShaderNodeBackground")
    nt.links.new(bg.outputs["Background"], out.inputs["Surface"])
    env = js.get("environment")
    world.cycles.sampling_method = "AUTOMATIC"
    if env is None:
        bg.inputs["Color"].default_value = (0, 0, 0, 1)
        bg.inputs["Strength"].default_value = 0.0
        world.cycles.sampling_method = "NONE"
    elif "color" in env:
        bg.inputs["Color"].default_value = tuple(vec3(env["color"], "environment.color")) + (1,)
        bg.inputs["Strength"].default_value = 1.0
    else:
        path = env["file"] if os.path.isabs(env["file"]) else os.path.join(scene_dir, env["file"])
        tex = nt.nodes.new("ShaderNodeTexEnvironment")
        tex.image = bpy.data.images.load(path)
        tex.image.colorspace_settings.name = "Linear"
        tex.projection = "EQUIRECTANGULAR"
        tex.interpolation = "Linear"
        coord = nt.nodes.new("ShaderNodeTexCoord")
        mapping = nt.nodes.new("ShaderNodeMapping")
        mapping.vector_type = "VECTOR"
        mapping.inputs["Rotation"].default_value = env_rotation(
            env.get("rotate_degrees", [0, 0, 0])).to_euler("XYZ")
        nt.links.new(coord.outputs["Generated"], mapping.inputs["Vector"])
        nt.links.new(mapping.outputs["Vector"], tex.inputs["Vector"])
        nt.links.new(tex.outputs["Color"], bg.inputs["Color"])
        bg.inputs["Strength"].default_value = float(env.get("strength", 1.0))
        world.cycles.sample_map_resolution = max(tex.image.size[0], 256)


# ---------------------------------------------------------------- render settings

def settings(sc, js, args, width, height):
    sc.render.engine = "CYCLES"
    cy = sc.cycles
    cy.device = "CPU"
    cy.samples = args.samples
    cy.use_adaptive_sampling = False
    cy.time_limit = args.time_limit
    cy.seed = args.seed
    cy.use_animated_seed = False
    depth = args.depth if args.depth is not None else int(js.get("max_depth", 64))
    # ZorvPATH's depth D lights D vertices of a path (1: direct light alone);
    # Cycles counts the bounces after the first, 0 being direct light.
    depth = max(depth - 1, 0)
    cy.max_bounces = depth
    cy.diffuse_bounces = depth
    cy.glossy_bounces = depth
    cy.transmission_bounces = depth
    cy.transparent_max_bounces = depth
    cy.volume_bounces = 0
    # Roulette starts after this many bounces, as the file's roulette_depth asks.
    cy.min_light_bounces = int(js.get("roulette_depth", 3))
    cy.min_transparent_bounces = 0
    cy.sample_clamp_direct = 0.0
    cy.sample_clamp_indirect = 0.0
    cy.light_sampling_threshold = 0.0  # no culling of weak lights: unbiased
    cy.blur_glossy = 0.0  # "Filter Glossy" would blur caustics
    cy.caustics_reflective = True
    cy.caustics_refractive = True
    cy.use_denoising = False
    cy.use_preview_denoising = False
    cy.pixel_filter_type = "BOX"
    cy.filter_width = 1.0
    cy.use_layer_samples = "IGNORE"
    for vl in sc.view_layers:
        vl.cycles.use_denoising = False
        vl.use_pass_combined = True
    sc.render.film_transparent = False
    sc.render.resolution_x = width
    sc.render.resolution_y = height
    sc.render.resolution_percentage = 100
    sc.render.pixel_aspect_x = 1
    sc.render.pixel_aspect_y = 1
    sc.render.use_border = False
    sc.render.use_motion_blur = False
    sc.render.use_compositing = False
    sc.render.use_sequencer = False
    sc.render.use_persistent_data = False
    if args.threads > 0:
        sc.render.threads_mode = "FIXED"
        sc.render.threads = args.threads
    else:
        sc.render.threads_mode = "AUTO"
    vs = sc.view_settings
    vs.view_transform = "Standard"
    vs.look = "None"
    # ZorvPATH's exposure is its view's: the EXR stays linear radiance, as
    # Cycles' view exposure leaves it; only the PNG preview shows it.
    vs.exposure = float(js.get("exposure", 0.0))
    cy.film_exposure = 1.0
    vs.gamma = 1.0
    vs.use_curve_mapping = False
    sc.display_settings.display_device = "sRGB"
    im = sc.render.image_settings
    im.file_format = "OPEN_EXR"
    im.color_mode = "RGB"
    im.color_depth = "32"
    im.exr_codec = "ZIP"
    im.use_preview = False
    return depth


# ---------------------------------------------------------------- main

class Clock:
    """Reads Blender's own status lines (printed by C code on fd 1, out of Python's reach
    otherwise) through a pipe: the render's time from "Sample 0/N", after the scene's sync,
    the BVH build and the device's update, to the last sample."""

    def __init__(self):
        self.first = self.last = None  # (Blender's seconds, samples done)
        self.wall0 = self.wall1 = None
        self.total = 0

    @staticmethod
    def seconds(txt):
        s = 0.0
        for part in txt.split(":"):
            s = s * 60.0 + float(part)
        return s

    def line(self, ln):
        m = re.search(r"\| Time:([0-9:.]+) .*\| Sample (\d+)/(\d+)", ln)
        if not m:
            return
        point = (self.seconds(m.group(1)), int(m.group(2)))
        self.total = int(m.group(3))
        now = time.perf_counter()
        if self.first is None:
            self.first, self.wall0 = point, now
            self.last, self.wall1 = point, now
        elif point[1] >= self.last[1]:  # a time limit's end reports "Sample 0/N" once more
            self.last, self.wall1 = point, now

    def __enter__(self):
        sys.stdout.flush()
        self.saved = os.dup(1)
        r, w = os.pipe()
        os.dup2(w, 1)
        os.close(w)
        self.reader = os.fdopen(r, "r", errors="replace")

        def pump():
            for ln in self.reader:
                os.write(self.saved, ln.encode())
                self.line(ln)

        self.thread = threading.Thread(target=pump, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *_):
        sys.stdout.flush()
        ctypes.CDLL(None).fflush(None)  # C's stdout may hold lines still
        os.dup2(self.saved, 1)  # the pipe's last writer goes: the reader sees its end
        self.thread.join(5)
        os.close(self.saved)


def main():
    global ONE_SIDED
    args = parse_args()
    ONE_SIDED = args.one_sided_emission
    with open(args.scene) as f:
        js = json.load(f)
    if js.get("shading") != "physical":
        raise SystemExit('escena_cycles: %s: needs "shading": "physical"' % args.scene)
    scene_dir = os.path.dirname(os.path.abspath(args.scene))
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    width, height = int(js.get("width", 800)), int(js.get("height", 600))
    t0 = time.perf_counter()
    mats = {n: make_material(n, m, args.lambert, args.bsdf) for n, m in js["materials"].items()}
    extent = build_objects(js, mats, args, scene_dir)
    build_camera(js, width, height, extent)
    build_lights(js)
    build_world(js, scene_dir)
    depth = settings(sc, js, args, width, height)
    t_build = time.perf_counter() - t0
    out = os.path.abspath(args.out)
    sc.render.filepath = out
    sc.render.use_file_extension = False
    t1 = time.perf_counter()
    with Clock() as clock:
        bpy.ops.render.render(write_still=True)
    wall = time.perf_counter() - t1
    if args.png:
        img = bpy.data.images["Render Result"]
        sc.render.image_settings.file_format = "PNG"
        sc.render.image_settings.color_depth = "8"
        sc.render.image_settings.color_mode = "RGB"
        img.save_render(os.path.abspath(args.png), scene=sc)
    if clock.last is None or clock.last[1] <= clock.first[1]:
        raise SystemExit("escena_cycles: no sample counts seen in Blender's status lines")
    samples = clock.last[1] - clock.first[1]
    render_s = clock.last[0] - clock.first[0]
    if render_s < 0.5:  # Blender's clock has 10 ms steps; take ours then
        render_s = clock.wall1 - clock.wall0
    threads = sc.render.threads
    pix = width * height
    print("escena_cycles: scene %s -> %s" % (args.scene, out))
    print("escena_cycles: size %dx%d samples %d depth %d threads %d seed %d" %
          (width, height, clock.last[1], depth, threads, args.seed))
    print("escena_cycles: build_seconds %.3f render_call_seconds %.3f render_seconds %.3f"
          " (samples %d to %d)" % (t_build, wall, render_s, clock.first[1], clock.last[1]))
    print("escena_cycles: bsdf %s sampling_pattern %s emission %s" %
          ("lambert" if args.lambert else args.bsdf, sc.cycles.sampling_pattern,
           "one_sided" if ONE_SIDED else "two_sided"))
    print("escena_cycles: samples_per_second %.4g pixel_samples_per_second %.4g per_thread %.4g" %
          (samples / render_s, pix * samples / render_s, pix * samples / render_s / threads))


main()
