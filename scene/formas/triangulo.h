// The triangle, of a mesh or alone: searched through the meshes' hierarchy
// (scene/bvh.h) after the table, its normal its face's or its vertex
// normals blended, never turned towards the arriving ray.
#pragma once

#include "scene/formas/forma.h"
#include "scene/mallas.h"

inline namespace ZORV_ISA {

struct FormaTriangulo {
    static constexpr int32_t tipo = TIPO_TRIANGULO;
    static constexpr const char* nombre = "triangle";
    static constexpr const char* claves[] = {"vertices"};
    static constexpr ClaseNormal normal = ClaseNormal::propia;

    static Punto NormalPropia(const MallasEscena& m, int32_t indice, Punto P) { return NormalDeTriangulo(m, indice, P); }
    // A mesh of one, its faces of no area left out (and counted).
    static void Leer(LectorForma& l, const Material& m) {
        Punto v[3];
        l.Ternas("vertices", v, 3);
        l.AnadirMalla(MallaDeTriangulo(v[0], v[1], v[2], m));
    }
};

// A mesh from an OBJ file, read after the scene file's text, placed by its
// scale, turn and move.
struct FormaMalla {
    static constexpr const char* nombre = "mesh";
    static constexpr const char* claves[] = {"file", "scale", "translate", "rotate_degrees"};

    static void Leer(LectorForma& l, const Material& m) {
        const std::string fichero = l.Texto("file", "must be the name of an OBJ file");
        Colocacion c;
        if (l.Tiene("scale")) c.escala = l.Real("scale");
        if (!(c.escala > 0.0f)) l.Rechazar("scale", "must be greater than 0");
        if (l.Tiene("translate")) c.traslacion = l.Terna("translate");
        if (l.Tiene("rotate_degrees")) c.giroGrados = l.Terna("rotate_degrees");
        l.PedirMalla(fichero, c, m);
    }
};

}  // inline namespace ZORV_ISA
