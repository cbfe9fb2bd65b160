// What every kind of shape (scene/formas/*.h) is written against: the rays
// of the search in lanes, the object as the search reads it, the terms of a
// common origin, and what its scene file reader may add (scene/claves.h has
// the keys' reader and printer and the look_at move). A kind is one struct
// of static members listed in scene/formas.h; nothing else names it.
#pragma once

#include <cstdint>
#include <string>

#include "lanes/carril.h"
#include "platform/cpu.h"
#include "scene/claves.h"
#include "scene/malla.h"
#include "scene/objeto.h"
#include "scene/punto.h"

// A hit counts only nearer than this.
constexpr float DISTANCIA_MAXIMA = 999999.0f;

inline namespace ZORV_ISA {

// The rays as Intersec takes them: origin, target (float values) and the
// excluded object index (-1 excludes nothing), each in its lane.
template <class V>
struct RayosEnCarriles {
    V ox, oy, oz;
    V tx, ty, tz;
    V excluido;
};

// Per lane: the index of the nearest object, -1 for none, and the hit point
// (float values), meaningful only where the index is 0 or more.
template <class V>
struct ChoquesEnCarriles {
    V indice;
    V hx, hy, hz;
};

}  // inline namespace ZORV_ISA

struct NormalPlano {
    double x, y, z;
};

// normalise(dir1) x normalise(dir2), not normalised again.
inline NormalPlano NormalDePlano(Punto dir1, Punto dir2) {
    const Punto u = NormalizarVector(dir1);
    const Punto v = NormalizarVector(dir2);
    return NormalPlano{double(u.y) * v.z - double(u.z) * v.y, double(u.z) * v.x - double(u.x) * v.z,
                       double(u.x) * v.y - double(u.y) * v.x};
}

inline Punto Avanzar(Punto origen, Punto d, double t) {
    return Punto{static_cast<float>(origen.x + t * d.x), static_cast<float>(origen.y + t * d.y),
                 static_cast<float>(origen.z + t * d.z)};
}

// An object as the nearest-object search reads it: the few numbers its
// kind's test needs, made by the kind's Preparar.
struct ObjetoBusqueda {
    int32_t tipo;
    Punto punto;         // the kind's own point: a plane's, a sphere's or a disk's centre, a quad's corner
    NormalPlano normal;  // the plane the object lies in, for its ray parameter
    double radio2;       // a sphere's or a disk's squared radius
    NormalPlano a, b;    // a quad's parameters of a point q of its plane are q . a and q . b
};

// A sphere the table leaves to the hierarchy of bounded objects
// (scene/arbol_acotados.h).
constexpr int32_t TIPO_EN_ARBOL = -1;

// The terms of each object that depend only on the ray's origin, for rays
// that all start at one point (the eye, the light): made with the very
// operations of the search, so they are the same bits.
constexpr int MAX_OBJETOS_ORIGEN = MAX_OBJETOS;
struct OrigenComun {
    Punto origen;
    int32_t n;                             // objects of the prepared table
    double numerador[MAX_OBJETOS_ORIGEN];  // (punto - origen) . normal
    double ocx[MAX_OBJETOS_ORIGEN], ocy[MAX_OBJETOS_ORIGEN], ocz[MAX_OBJETOS_ORIGEN];  // origen - punto
    double c[MAX_OBJETOS_ORIGEN];          // spheres: |origen - centro|^2 - radio^2
};

// For the tests whose rays start anywhere: no terms.
inline const OrigenComun sinOrigen{};

// How a kind's shading normal is found at a point: a stored one the same at
// every point, one from a centre, or the kind's own (one ray at a time).
enum class ClaseNormal : uint8_t { fija, radial, propia };

struct Caja {
    Punto min, max;
};

// What a kind's reader entry may ask of its object in a scene file besides
// its keys.
struct LectorForma : LectorClaves {
    virtual void AnadirObjeto(const Objeto& o) = 0;  // to the object table
    virtual void AnadirMalla(Malla m) = 0;           // a mesh read whole
    virtual void PedirMalla(const std::string& fichero, Colocacion c, const Material& m) = 0;  // read after the text

protected:
    ~LectorForma() = default;
};

inline namespace ZORV_ISA {

// For a flat kind bounded in its plane (quad, disk): the terms of a common
// origin, and a ray's parameter t at the plane of b with the hit point q
// relative to b's own point. A ray parallel to the plane gets no finite t.
struct FormaEnPlano {
    static void PrepararOrigen(const ObjetoBusqueda& b, Punto origen, OrigenComun& o, int32_t i) {
        o.numerador[i] = (double(b.punto.x) - origen.x) * b.normal.x + (double(b.punto.y) - origen.y) * b.normal.y +
                         (double(b.punto.z) - origen.z) * b.normal.z;
        o.ocx[i] = double(origen.x) - b.punto.x;
        o.ocy[i] = double(origen.y) - b.punto.y;
        o.ocz[i] = double(origen.z) - b.punto.z;
    }
    template <class V, bool COMUN>
    [[gnu::always_inline]] static PuntoC<V> EnElPlano(const RayosEnCarriles<V>& r, const V& dx, const V& dy,
                                                      const V& dz, const ObjetoBusqueda& b, const OrigenComun& o,
                                                      int32_t i, V& t) {
        const NormalPlano n = b.normal;
        const V denominador = dx * n.x + dy * n.y + dz * n.z;
        V ocx, ocy, ocz;
        if constexpr (COMUN) {
            t = V(o.numerador[i]) / denominador;
            ocx = o.ocx[i], ocy = o.ocy[i], ocz = o.ocz[i];
        } else {
            t = ((b.punto.x - r.ox) * n.x + (b.punto.y - r.oy) * n.y + (b.punto.z - r.oz) * n.z) / denominador;
            ocx = r.ox - b.punto.x, ocy = r.oy - b.punto.y, ocz = r.oz - b.punto.z;
        }
        return PuntoC<V>{ocx + t * dx, ocy + t * dy, ocz + t * dz};
    }
};

}  // inline namespace ZORV_ISA
