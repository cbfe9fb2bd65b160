#include "shading/fisico/bsdf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shading/fisico/fresnel.h"
#include "shading/fisico/ggx.h"

namespace {

constexpr double kInvPi = 1.0 / std::numbers::pi;
// Each rough lobe that can scatter keeps at least this share of the
// choices: the Fresnel guess at the macro normal can say it scatters
// nothing where its facets still do.
constexpr double kProbabilidadMinima = 0.05;

struct Parametros {
    V3 base;
    double metal, trans, alfa, ior;
    bool delta;     // the GGX lobes are perfect mirror and glass
    bool interfaz;  // the ior differs from 1
};

double Acotar(double x, double lo, double hi, double siNada) { return std::isnan(x) ? siNada : std::clamp(x, lo, hi); }

Parametros Leer(const MaterialFisico& m) {
    Parametros p;
    // Over 1 a base colour would make light.
    p.base = V3{Acotar(m.base.x, 0.0, 1.0, 0.0), Acotar(m.base.y, 0.0, 1.0, 0.0), Acotar(m.base.z, 0.0, 1.0, 0.0)};
    p.metal = Acotar(m.metalico, 0.0, 1.0, 0.0);
    p.trans = Acotar(m.transmision, 0.0, 1.0, 0.0);
    const double r = Acotar(m.rugosidad, 0.0, 1.0, 1.0);
    p.alfa = r * r;
    p.delta = p.alfa < kAlfaEspecular;
    p.ior = m.ior > 0.0 && std::isfinite(m.ior) ? m.ior : 1.0;
    p.interfaz = std::fabs(p.ior - 1.0) > kIorInvisible;
    return p;
}

// wo on the positive side of the frame; eta the index beyond over the
// index on wo's side.
struct Lado {
    V3 wo;
    double eta;
};

V3 Voltear(V3 w) { return V3{w.x, w.y, -w.z}; }

// The mirror lobes (metal and dielectric), Lambert, glass. Rough glass is
// one lobe, its reflection and its refraction: a visible normal drawn, then
// either by that facet's Fresnel, so that its weights stay at most 1 where
// the macro normal says nothing gets through (inside, near total internal
// reflection, a fixed choice left samples weighing twenty).
struct Probabilidades {
    double esp, dif, tra;
};

bool VidrioRugoso(const Parametros& p) { return !p.delta && p.interfaz; }

// Each lobe chosen as often as its share of the light at the macro normal.
Probabilidades ProbabilidadesLobulos(const Parametros& p, const Lado& l) {
    const double c = l.wo.z;
    const double fd = !p.interfaz ? 0.0 : p.delta ? FresnelDielectrico(c, l.eta) : FresnelSchlickDielectrico(c, l.eta);
    const auto suelo = [&](double x) { return p.delta ? x : std::fmax(x, kProbabilidadMinima); };
    // Of the dielectric, the share whose reflection is a mirror lobe of its own.
    const double opaco = VidrioRugoso(p) ? 1.0 - p.trans : 1.0;
    Probabilidades o{};
    if (p.metal > 0.0) o.esp += p.metal * suelo(Luminancia(FresnelSchlick(p.base, c)));
    if (p.metal < 1.0 && p.interfaz && opaco > 0.0) o.esp += (1.0 - p.metal) * opaco * suelo(fd);
    if (VidrioRugoso(p)) o.tra = (1.0 - p.metal) * p.trans;
    if (MayorComponente(p.base) > 0.0) {
        const double paso = (1.0 - fd) * Luminancia(p.base);
        o.dif = (1.0 - p.metal) * (1.0 - p.trans) * std::fmax(paso, kProbabilidadMinima);
        if (!VidrioRugoso(p)) o.tra = (1.0 - p.metal) * p.trans * paso;
    }
    const double suma = o.esp + o.dif + o.tra;
    if (!(suma > 0.0)) return Probabilidades{};
    return Probabilidades{o.esp / suma, o.dif / suma, o.tra / suma};
}

// The half vector of a refraction, on wo's side of the frame; false where
// wo and wi cannot be one.
bool VectorMedioRefraccion(const Lado& l, V3 wi, V3& h) {
    h = l.wo + wi * l.eta;
    const double largo = Largo(h);
    if (!(largo > 0.0)) return false;
    h = h * (1.0 / largo);
    if (h.z < 0.0) h = -h;
    return Punto3(l.wo, h) > 0.0 && Punto3(wi, h) < 0.0;
}

V3 Evaluar(const Parametros& p, const Lado& l, V3 wi) {
    const V3 wo = l.wo;
    if (wi.z > 0.0) {
        const V3 h = Unidad(wo + wi);
        const double coh = Punto3(wo, h);
        const double fh = p.interfaz ? FresnelSchlickDielectrico(coh, l.eta) : 0.0;
        V3 f = p.base * ((1.0 - p.metal) * (1.0 - p.trans) * (1.0 - fh) * kInvPi);
        if (!p.delta) {
            const double espejo = DistribucionGgx(h, p.alfa) * MascaraSombraGgx(wo, wi, p.alfa) / (4.0 * wo.z * wi.z);
            f += FresnelSchlick(p.base, coh) * (p.metal * espejo) + V3{1.0, 1.0, 1.0} * ((1.0 - p.metal) * fh * espejo);
        }
        return f;
    }
    if (!(wi.z < 0.0) || p.delta || !p.interfaz || p.trans == 0.0 || p.metal == 1.0) return V3{};
    V3 h;
    if (!VectorMedioRefraccion(l, wi, h)) return V3{};
    const double coh = Punto3(wo, h), cih = Punto3(wi, h);
    const double den = coh + l.eta * cih;
    const double paso = 1.0 - FresnelSchlickDielectrico(coh, l.eta);
    const double v = paso * DistribucionGgx(h, p.alfa) * MascaraSombraGgx(wo, wi, p.alfa) * l.eta * l.eta * -cih * coh /
                     (wo.z * -wi.z * den * den);
    return std::isfinite(v) ? p.base * ((1.0 - p.metal) * p.trans * v) : V3{};
}

double Pdf(const Parametros& p, const Lado& l, const Probabilidades& o, V3 wi) {
    const V3 wo = l.wo;
    if (wi.z > 0.0) {
        double pdf = o.dif * wi.z * kInvPi;
        if (!p.delta && (o.esp > 0.0 || o.tra > 0.0)) {
            const V3 h = Unidad(wo + wi);
            const double coh = Punto3(wo, h);
            const double vidrio = o.tra > 0.0 ? o.tra * FresnelSchlickDielectrico(coh, l.eta) : 0.0;
            pdf += (o.esp + vidrio) * PdfNormalVisible(wo, h, p.alfa) / (4.0 * coh);
        }
        return pdf;
    }
    if (!(wi.z < 0.0) || p.delta || !p.interfaz || o.tra == 0.0) return 0.0;
    V3 h;
    if (!VectorMedioRefraccion(l, wi, h)) return 0.0;
    const double coh = Punto3(wo, h), cih = Punto3(wi, h);
    const double den = coh + l.eta * cih;
    const double paso = 1.0 - FresnelSchlickDielectrico(coh, l.eta);
    const double pdf = o.tra * paso * PdfNormalVisible(wo, h, p.alfa) * l.eta * l.eta * -cih / (den * den);
    return std::isfinite(pdf) ? pdf : 0.0;
}

// wo bent through the facet h (both on wo's side); false past the critical angle.
bool Refractar(V3 wo, V3 h, double eta, V3& wi) {
    const double c = Punto3(wo, h);
    const double sen2t = (1.0 - c * c) / (eta * eta);
    if (sen2t >= 1.0) return false;
    wi = wo * (-1.0 / eta) + h * (c / eta - std::sqrt(1.0 - sen2t));
    return true;
}

bool Muestrear(const Parametros& p, const Lado& l, double u0, double u1, double u2, MuestraBsdf& s) {
    const V3 wo = l.wo;
    const Probabilidades o = ProbabilidadesLobulos(p, l);
    V3 wi;
    if (u0 < o.esp || (o.dif == 0.0 && o.tra == 0.0)) {
        if (!(o.esp > 0.0)) return false;
        if (p.delta) {
            const double fd = p.interfaz ? FresnelDielectrico(wo.z, l.eta) : 0.0;
            const V3 peso = FresnelSchlick(p.base, wo.z) * p.metal + V3{1.0, 1.0, 1.0} * ((1.0 - p.metal) * fd);
            s = MuestraBsdf{V3{-wo.x, -wo.y, wo.z}, peso / o.esp, 0.0, true};
            return true;
        }
        const V3 h = MuestrearNormalVisible(wo, p.alfa, u1, u2);
        wi = h * (2.0 * Punto3(wo, h)) - wo;
        if (!(wi.z > 0.0)) return false;
    } else if (u0 < o.esp + o.dif || o.tra == 0.0) {
        const double r = std::sqrt(u1), fi = 2.0 * std::numbers::pi * u2;
        wi = V3{r * std::cos(fi), r * std::sin(fi), std::sqrt(std::fmax(0.0, 1.0 - u1))};
        if (!(wi.z > 0.0)) return false;
    } else if (!p.interfaz) {
        s = MuestraBsdf{-wo, p.base * ((1.0 - p.metal) * p.trans / o.tra), 0.0, true};
        return true;
    } else if (p.delta) {
        if (!Refractar(wo, V3{0.0, 0.0, 1.0}, l.eta, wi)) return false;
        const double paso = 1.0 - FresnelDielectrico(wo.z, l.eta);
        s = MuestraBsdf{wi, p.base * ((1.0 - p.metal) * p.trans * paso / o.tra), 0.0, true};
        return true;
    } else {
        // The facet's Fresnel chooses, from what is left of u0.
        const double u = (u0 - (o.esp + o.dif)) / o.tra;
        const V3 h = MuestrearNormalVisible(wo, p.alfa, u1, u2);
        if (u < FresnelSchlickDielectrico(Punto3(wo, h), l.eta) || !Refractar(wo, h, l.eta, wi)) {
            wi = h * (2.0 * Punto3(wo, h)) - wo;
            if (!(wi.z > 0.0)) return false;
        } else if (!(wi.z < 0.0)) {
            return false;
        }
    }
    const double pdf = Pdf(p, l, o, wi);
    if (!(pdf > 0.0)) return false;
    s = MuestraBsdf{wi, Evaluar(p, l, wi) * (std::fabs(wi.z) / pdf), pdf, false};
    return true;
}

// The wrappers' frame: wo brought to the positive side, false where it
// grazes the surface (nothing is seen there).
bool Orientar(const Parametros& p, V3 wo, Lado& l, bool& volteado) {
    if (!(wo.z > 0.0 || wo.z < 0.0)) return false;
    volteado = wo.z < 0.0;
    l = Lado{volteado ? Voltear(wo) : wo, volteado ? 1.0 / p.ior : p.ior};
    return true;
}

}  // namespace

V3 EvaluarBsdf(const MaterialFisico& m, V3 wo, V3 wi) {
    const Parametros p = Leer(m);
    Lado l;
    bool volteado;
    if (!Orientar(p, wo, l, volteado)) return V3{};
    return Evaluar(p, l, volteado ? Voltear(wi) : wi);
}

double PdfBsdf(const MaterialFisico& m, V3 wo, V3 wi) {
    const Parametros p = Leer(m);
    Lado l;
    bool volteado;
    if (!Orientar(p, wo, l, volteado)) return 0.0;
    return Pdf(p, l, ProbabilidadesLobulos(p, l), volteado ? Voltear(wi) : wi);
}

bool MuestrearBsdf(const MaterialFisico& m, V3 wo, double u0, double u1, double u2, MuestraBsdf& s) {
    const Parametros p = Leer(m);
    Lado l;
    bool volteado;
    if (!Orientar(p, wo, l, volteado) || !Muestrear(p, l, u0, u1, u2, s)) return false;
    if (volteado) s.wi = Voltear(s.wi);
    return true;
}

bool EsEspecular(const MaterialFisico& m) {
    const Parametros p = Leer(m);
    const bool claro = MayorComponente(p.base) > 0.0;
    const bool lambert = claro && p.metal < 1.0 && p.trans < 1.0;
    const bool espejoRugoso = !p.delta && (p.metal > 0.0 || p.interfaz);
    const bool vidrioRugoso = !p.delta && p.interfaz && claro && p.metal < 1.0 && p.trans > 0.0;
    return !lambert && !espejoRugoso && !vidrioRugoso;
}
