// The triangle, of a mesh or alone: searched through the meshes' hierarchy
// (scene/bvh.h) after the table, its normal its face's or its vertex
// normals blended, never turned towards the arriving ray.
#pragma once

#include "scene/formas/forma.h"
#include "scene/luces/punto_en_luz.h"
#include "scene/mallas.h"

// A triangle as a light: its corners in the object's record, which for the
// search holds only its material (ObjetoDeTriangulo).
struct TrianguloLuz {
    Punto a, b, c;
};

inline Objeto ObjetoLuzDeTriangulo(const MallasEscena& m, int32_t indice) {
    Objeto o = ObjetoDeTriangulo(m, indice);
    const Cara& cara = m.caras[static_cast<std::size_t>(indice - PRIMER_TRIANGULO)];
    const auto v = [&](int k) { return m.vertices[static_cast<std::size_t>(cara.v[k])]; };
    o.tipo = TIPO_TRIANGULO;
    PonerRegistro(o, TrianguloLuz{v(0), v(1), v(2)});
    return o;
}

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

    // As a light (of an ObjetoLuzDeTriangulo): a point uniform over the
    // area, either side; the normal is the face's, as its corners turn.
    static double Area(const Objeto& o) {
        const TrianguloLuz t = RegistroDe<TrianguloLuz>(o);
        return 0.5 * Largo(Cruz(DePunto(t.b) - DePunto(t.a), DePunto(t.c) - DePunto(t.a)));
    }
    static bool MuestrearDesde(const Objeto& o, V3 desde, double u1, double u2, PuntoEnLuz& s) {
        const TrianguloLuz t = RegistroDe<TrianguloLuz>(o);
        const V3 a = DePunto(t.a), b = DePunto(t.b), c = DePunto(t.c);
        const V3 n = Cruz(b - a, c - a);
        const double raiz = std::sqrt(u1);
        s.punto = a + (b - a) * (raiz * (1.0 - u2)) + (c - a) * (raiz * u2);
        s.normal = Unidad(n);
        return DeArea(desde, 0.5 * Largo(n), s);
    }
    static double PdfDesde(const Objeto& o, V3 desde, V3 punto, V3 enLuz) {
        return PdfDeArea(desde, punto, enLuz, Area(o));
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
