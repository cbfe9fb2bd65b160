#include "render/kernel/fisico/camino.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/entorno.h"
#include "scene/formas.h"
#include "scene/interseccion.h"
#include "scene/luces.h"
#include "scene/luces/area.h"
#include "scene/luces_fisicas.h"
#include "scene/materiales/fisico.h"
#include "scene/vector_doble.h"
#include "shading/fisico/bsdf.h"
#include "shading/normales.h"

namespace {

double Potencia(double a, double b) {
    const double a2 = a * a, b2 = b * b;
    return a2 + b2 > 0.0 ? a2 / (a2 + b2) : 0.0;
}

// The weight of a BSDF sample that met a light, whose light sample would
// have had pdf pdfLuz; after a perfect mirror or glass no light sample could.
double PesoBsdf(const ModoFisico& m, bool especular, double pdfBsdf, double pdfLuz) {
    if (especular) return 1.0;
    if (!m.caminos || m.estrategia == EstrategiaLuz::soloLuz) return pdfLuz > 0.0 ? 0.0 : 1.0;
    if (m.estrategia == EstrategiaLuz::soloBsdf) return 1.0;
    return Potencia(pdfBsdf, pdfLuz);
}

// The weight of a light sample that a BSDF sample would have found with pdfBsdf.
double PesoLuz(const ModoFisico& m, bool delta, double pdfLuz, double pdfBsdf) {
    if (delta || !m.caminos || m.estrategia == EstrategiaLuz::soloLuz) return 1.0;
    if (m.estrategia == EstrategiaLuz::soloBsdf) return 0.0;
    return Potencia(pdfLuz, pdfBsdf);
}

double MayorAbs(V3 p) { return std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}); }

// What a ray met: the object, where, and the unit normal there.
struct Choque {
    int32_t indice = -1;
    V3 punto, normal;
    double distancia = 0.0;
};

bool Radial(int32_t tipo) { return tipo == FormaRadial::tipo; }

// The search takes float points: the ray from o along d is aimed at a point
// far enough that its direction survives the rounding. A ray leaves the
// object it starts on unless it goes into a sphere, whose far side it meets
// along the chord.
bool Trazar(const Escena& e, V3 o, V3 d, int32_t desde, Choque& c, bool conNormal = true) {
    Punto impacto{};
    const V3 lejos = o + d * (1.0 + 4.0 * MayorAbs(o));
    int32_t excluido = desde;
    double cuerda = -1.0;
    if (desde >= 0 && desde < PRIMER_TRIANGULO && Radial(e.objetos[static_cast<std::size_t>(desde)].tipo)) {
        const Esfera& s = e.objetos[static_cast<std::size_t>(desde)].esfera;
        const double haciaDentro = Punto3(d, o - DePunto(s.centro));
        if (haciaDentro < 0.0) cuerda = -2.0 * haciaDentro;
    }
    const int32_t i = Intersec(e, impacto, AFloats(o), AFloats(lejos), excluido);
    c = Choque{};
    if (i >= 0) {
        c.indice = i;
        c.punto = DePunto(impacto);
        c.distancia = Largo(c.punto - o);
    }
    if (cuerda > 0.0 && (i < 0 || cuerda < c.distancia)) {
        c.indice = desde;
        c.punto = o + d * cuerda;
        c.distancia = cuerda;
    }
    if (c.indice < 0) return false;
    if (!conNormal) return true;
    const Objeto& ob = ObjetoDe(e, c.indice);
    const Normal n = NormalDe<UsoNormal::camino>(e, ob, c.indice, AFloats(c.punto));
    c.normal = Unidad(DePunto(n.unidad));
    return true;
}

// Whether nothing lies between o and the point at distance hasta along d
// but the light itself (objeto, or -1 for a point or distant light).
bool Visible(const Escena& e, V3 o, V3 d, double hasta, int32_t desde, int32_t objeto) {
    Choque c;
    if (!Trazar(e, o, d, desde, c, false)) return true;
    if (c.indice == objeto) return true;
    return c.distancia >= hasta * (1.0 - 1e-4);
}

// A world direction in the frame the look_at camera moved the scene to, and back.
V3 AlMarco(const AjustesFisicos& f, V3 d) {
    return V3{f.giro[0][0] * d.x + f.giro[0][1] * d.y + f.giro[0][2] * d.z,
              f.giro[1][0] * d.x + f.giro[1][1] * d.y + f.giro[1][2] * d.z,
              f.giro[2][0] * d.x + f.giro[2][1] * d.y + f.giro[2][2] * d.z};
}
V3 AlMundo(const AjustesFisicos& f, V3 d) {
    return V3{f.giro[0][0] * d.x + f.giro[1][0] * d.y + f.giro[2][0] * d.z,
              f.giro[0][1] * d.x + f.giro[1][1] * d.y + f.giro[2][1] * d.z,
              f.giro[0][2] * d.x + f.giro[1][2] * d.y + f.giro[2][2] * d.z};
}

V3 RadianciaEntorno(const Escena& e, V3 d) { return e.entorno ? e.entorno->Radiancia(AlMundo(e.fisica, d)) : V3{}; }

bool MuestrearLuz(const Escena& e, const LuzElegible& l, V3 p, double u, double v, MuestraLuz& s) {
    switch (l.clase) {
        case ClaseLuzFisica::lista: {
            const Luz& z = e.luces[l.indice];
            bool hay = false;
            LucesDeFichero::Segun(z.tipo, [&]<class L>() {
                if constexpr (LuzConMuestra<L>) hay = L::Muestrear(z, p, u, v, s);
            });
            return hay;
        }
        case ClaseLuzFisica::area: {
            PuntoEnLuz q;
            const Objeto& o = e.lucesFisicas.formas[static_cast<std::size_t>(l.forma)];
            if (!MuestrearArea(o, p, u, v, q) || !(q.pdf > 0.0)) return false;
            const V3 hacia = q.punto - p;
            s.distancia = Largo(hacia);
            if (!(s.distancia > 0.0)) return false;
            s.wi = hacia / s.distancia;
            s.radiancia = FisicoDe(o.material).emision;
            s.pdf = q.pdf;
            s.objeto = l.indice;
            return true;
        }
        case ClaseLuzFisica::entorno: {
            V3 dir, rad;
            double pdf = 0.0;
            if (!e.entorno || !e.entorno->Muestrear(u, v, dir, rad, pdf) || !(pdf > 0.0)) return false;
            s.wi = AlMarco(e.fisica, dir);
            s.radiancia = rad;
            s.pdf = pdf;
            s.distancia = INFINITY;
            return true;
        }
    }
    return false;
}

// The pdf, in solid angle and with the light's choice, with which light
// sampling at p would have made the direction to an emitter's point q.
double PdfDeEmisor(const Escena& e, int32_t indice, V3 p, V3 q, V3 n) {
    const double eleccion = ProbabilidadDeEmisor(e.lucesFisicas, indice);
    if (!(eleccion > 0.0)) return 0.0;
    if (indice < PRIMER_TRIANGULO) return eleccion * PdfArea(e.objetos[static_cast<std::size_t>(indice)], p, q, n);
    return eleccion * PdfArea(ObjetoLuzDeTriangulo(e.mallas, indice), p, q, n);
}

double PdfDeEntorno(const Escena& e, V3 d) {
    const double eleccion = e.lucesFisicas.probEntorno;
    return eleccion > 0.0 && e.entorno ? eleccion * e.entorno->Pdf(AlMundo(e.fisica, d)) : 0.0;
}

}  // namespace

ModoFisico ModoDeRespuestas(const AjustesFisicos& f, int32_t veces, int32_t recu) {
    ModoFisico m;
    m.caminos = veces > 0;
    m.rebotes = recu > 0 ? std::min(recu, f.maxProfundidad) : f.maxProfundidad;
    m.ruleta = f.profundidadRuleta;
    return m;
}

bool MuestraFisica(const Escena& e, const ModoFisico& modo, int32_t x, int32_t y, const SorteoFisico& s, Punto& color,
                   Rasgo* rasgo) {
    double jitter[2];
    s.Grupo(0, GRUPO_F_JITTER, 2, jitter);
    const V3 objetivo{double(e.esquina.x) + x + jitter[0], double(e.esquina.y) + y + jitter[1], double(e.esquina.z)};
    V3 o = DePunto(e.foco);
    V3 d = Unidad(objetivo - o);
    V3 L{}, beta{1.0, 1.0, 1.0};
    bool especular = true;  // the last bounce was a perfect mirror or glass, or there was none
    double pdfPrevio = 0.0;
    int32_t desde = -1;
    bool algo = false;
    if (rasgo) *rasgo = Rasgo{};
    const LucesFisicasEscena& luces = e.lucesFisicas;
    for (int32_t rebote = 0;; ++rebote) {
        Choque c;
        if (!Trazar(e, o, d, desde, c)) {
            const V3 Le = RadianciaEntorno(e, d);
            const double w = PesoBsdf(modo, especular, pdfPrevio, PdfDeEntorno(e, d));
            L += beta * Le * w;
            algo = algo || e.entorno != nullptr;
            break;
        }
        algo = true;
        const Objeto& ob = ObjetoDe(e, c.indice);
        const MaterialFisico m = FisicoDe(ob.material);
        const V3 wo = -d;
        // Flat shapes and meshes have two sides: the normal faces the ray
        // unless the surface lets light through.
        V3 n = c.normal;
        if (Punto3(n, wo) < 0.0 && !(m.transmision > 0.0 && m.metalico < 1.0)) n = -n;
        if (rebote == 0 && rasgo) *rasgo = Rasgo{AFloats(m.base), AFloats(n)};
        if (m.emision.x > 0.0 || m.emision.y > 0.0 || m.emision.z > 0.0) {
            const double w = PesoBsdf(modo, especular, pdfPrevio, PdfDeEmisor(e, c.indice, o, c.punto, c.normal));
            L += beta * m.emision * w;
        }
        if (rebote >= modo.rebotes) break;
        const Marco marco = Marco::De(n);
        const V3 woL = marco.ALocal(wo);
        // Read once: the light sample and the next direction share it.
        const BsdfVertice bsdf = PrepararBsdf(m, woL);
        const bool todoEspecular = EsEspecular(bsdf);
        if (!todoEspecular && !luces.luces.empty()) {
            double u[3];
            s.Grupo(rebote, GRUPO_F_LUZ, 3, u);
            double pEleccion = 0.0;
            const int32_t k = luces.eleccion.Muestrear(u[0], pEleccion);
            MuestraLuz ml;
            if (k >= 0 && MuestrearLuz(e, luces.luces[static_cast<std::size_t>(k)], c.punto, u[1], u[2], ml)) {
                const V3 wiL = marco.ALocal(ml.wi);
                const ValorBsdf fp = EvaluarYPdf(bsdf, wiL);
                const V3 f = fp.f;
                if (f.x > 0.0 || f.y > 0.0 || f.z > 0.0) {
                    const double pdfLuz = ml.delta ? 1.0 : ml.pdf;
                    const bool sola = ml.delta || !modo.caminos || modo.estrategia != EstrategiaLuz::mis;
                    const double wMis = PesoLuz(modo, ml.delta, pEleccion * ml.pdf, sola ? 0.0 : fp.pdf);
                    if (wMis > 0.0 && Visible(e, c.punto, ml.wi, ml.distancia, c.indice, ml.objeto))
                        L += beta * f * ml.radiancia * (std::abs(wiL.z) * wMis / (pEleccion * pdfLuz));
                }
            }
        }
        // Ray tracing follows perfect mirrors and glass alone.
        if (!modo.caminos && !todoEspecular) break;
        MuestraBsdf mb;
        double u[3];
        s.Grupo(rebote, GRUPO_F_BSDF, 3, u);
        if (!MuestrearBsdf(bsdf, u[0], u[1], u[2], mb)) break;
        beta *= mb.peso;
        especular = mb.especular;
        pdfPrevio = mb.pdf;
        if (!(MayorComponente(beta) > 0.0)) break;
        if (rebote + 1 >= modo.ruleta) {
            const double sigue = std::min(1.0, MayorComponente(beta));
            double r;
            s.Grupo(rebote, GRUPO_F_RULETA, 1, &r);
            if (r >= sigue) break;
            beta *= 1.0 / sigue;
        }
        o = c.punto;
        d = marco.AMundo(mb.wi);
        desde = c.indice;
    }
    if (!(std::isfinite(L.x) && std::isfinite(L.y) && std::isfinite(L.z))) L = V3{};
    color = AFloats(L);
    return algo;
}
