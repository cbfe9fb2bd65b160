// The light from beyond the scene: a constant colour, or an equirectangular
// map of linear radiance (.exr or .hdr), scaled by strength and turned by
// rotate_degrees.
//
// The map, in our frame (y up): a direction (x, y, z) at polar angle
// theta = acos(y) from +y and azimuth phi = atan2(z, x) is the map point
//   u = phi / (2 pi) + 1/2 (across, from the left edge),
//   v = theta / pi        (down, from the top row),
// so the centre of the picture faces +x, its left and right edges -x, the
// quarter at u = 1/4 faces -z and the top row the zenith. This is the map
// of Blender's world (its environment texture's equirectangular projection,
// z up, centre towards +X, u = 1/4 towards +Y) once Blender's (x, y, z) is
// our (x, z, -y), the axes its glTF exchange uses: a scene brought over that
// way sees the same sky.
//
// rotate_degrees [a, b, c] turns the sky about x by a, then about y by b,
// then about z by c (right-handed, fixed axes): what the map shows towards
// m is seen towards Rz(c) Ry(b) Rx(a) m.
//
// Densities are per unit solid angle. Built before the render, read-only
// after; Radiancia, Muestrear and Pdf allocate nothing.
#pragma once

#include <string>

#include "scene/distribucion.h"
#include "scene/imagen_hdr.h"
#include "scene/vector_doble.h"

struct Entorno {
    V3 color{};                 // the constant sky's radiance, without a map
    double intensidad = 1.0;    // strength: multiplies either
    V3 giroGrados{};            // rotate_degrees
    ImagenHdr imagen;           // empty: the constant sky
    Distribucion2D distribucion;  // over the map's texels, by luminance x sin(theta)
    V3 giro[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows of the turn, map to scene
    V3 integral{};              // of the radiance over the sphere

    bool ConMapa() const { return imagen.ancho > 0; }
    // The radiance arriving from direction dir, travelling along -dir.
    V3 Radiancia(V3 dir) const;
    // A direction drawn by the map's brightness (uniform over the sphere for
    // the constant sky) with its radiance and density; false when the sky
    // is black there or nowhere has light.
    bool Muestrear(double u1, double u2, V3& dir, V3& radiancia, double& pdf) const;
    double Pdf(V3 dir) const;
    // The luminous power the sky pours into a scene within radioEscena of
    // its centre (pi r² times the luminance integral), for choosing
    // among the lights.
    double Potencia(double radioEscena) const;
};

Entorno EntornoConstante(V3 color, double intensidad = 1.0);
// From a map file; false, with "FILE: reason" (one line) in error and e
// left a black constant sky.
bool EntornoDeMapa(const std::string& ruta, double intensidad, V3 giroGrados, Entorno& e, std::string& error);
// The turn, the sampling tables and the integral from the fields above:
// after changing them by hand (the tests make maps in memory).
void PrepararEntorno(Entorno& e);
