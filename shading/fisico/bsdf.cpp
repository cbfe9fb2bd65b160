#include "shading/fisico/bsdf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shading/fisico/cotas.h"
#include "shading/fisico/fresnel.h"
#include "shading/fisico/ggx.h"

namespace {

constexpr double kInvPi = 1.0 / std::numbers::pi;
// Each rough lobe that can scatter keeps at least this share of the
// choices: the Fresnel guess at the macro normal can say it scatters
// nothing where its facets still do.
constexpr double kProbabilidadMinima = 0.05;

double Acotar(double x, double lo, double hi, double siNada) { return std::isnan(x) ? siNada : std::clamp(x, lo, hi); }

void Leer(const MaterialFisico& m, BsdfVertice& b) {
    // Over 1 a base colour would make light.
    b.base = V3{Acotar(m.base.x, 0.0, 1.0, 0.0), Acotar(m.base.y, 0.0, 1.0, 0.0), Acotar(m.base.z, 0.0, 1.0, 0.0)};
    b.metal = Acotar(m.metalico, 0.0, 1.0, 0.0);
    b.trans = Acotar(m.transmision, 0.0, 1.0, 0.0);
    const double r = Acotar(m.rugosidad, 0.0, 1.0, 1.0);
    b.alfa = r * r;
    b.delta = b.alfa < kAlfaEspecular;
    b.ior = m.ior > 0.0 && std::isfinite(m.ior) ? m.ior : 1.0;
    b.interfaz = std::fabs(b.ior - 1.0) > kIorInvisible;
}

V3 Voltear(V3 w) { return V3{w.x, w.y, -w.z}; }

// The mirror lobes (metal and dielectric), Lambert, glass. Rough glass is
// one lobe, its reflection and its refraction: a visible normal drawn, then
// either by that facet's Fresnel, so that its weights stay at most 1 where
// the macro normal says nothing gets through (inside, near total internal
// reflection, a fixed choice left samples weighing twenty).
bool VidrioRugoso(const BsdfVertice& b) { return !b.delta && b.interfaz; }

// Each lobe chosen as often as its share of the light at the macro normal.
void ProbabilidadesLobulos(BsdfVertice& b) {
    const double c = b.wo.z;
    const double fd = !b.interfaz ? 0.0 : b.delta ? FresnelDielectrico(c, b.eta) : FresnelSchlickDielectrico(c, b.eta, b.f0);
    const auto suelo = [&](double x) { return b.delta ? x : AlMenos(x, kProbabilidadMinima); };
    // Of the dielectric, the share whose reflection is a mirror lobe of its own.
    const double opaco = VidrioRugoso(b) ? 1.0 - b.trans : 1.0;
    double esp = 0.0, dif = 0.0, tra = 0.0;
    if (b.metal > 0.0) esp += b.metal * suelo(Luminancia(FresnelSchlick(b.base, c)));
    if (b.metal < 1.0 && b.interfaz && opaco > 0.0) esp += (1.0 - b.metal) * opaco * suelo(fd);
    if (VidrioRugoso(b)) tra = (1.0 - b.metal) * b.trans;
    if (MayorComponente(b.base) > 0.0) {
        const double paso = (1.0 - fd) * Luminancia(b.base);
        dif = (1.0 - b.metal) * (1.0 - b.trans) * AlMenos(paso, kProbabilidadMinima);
        if (!VidrioRugoso(b)) tra = (1.0 - b.metal) * b.trans * paso;
    }
    const double suma = esp + dif + tra;
    if (!(suma > 0.0)) return;
    b.esp = esp / suma;
    b.dif = dif / suma;
    b.tra = tra / suma;
}

// The half vector of a refraction, on wo's side of the frame; false where
// wo and wi cannot be one.
bool VectorMedioRefraccion(const BsdfVertice& b, V3 wi, V3& h) {
    h = b.wo + wi * b.eta;
    const double largo = Largo(h);
    if (!(largo > 0.0)) return false;
    h = h * (1.0 / largo);
    if (h.z < 0.0) h = -h;
    return Punto3(b.wo, h) > 0.0 && Punto3(wi, h) < 0.0;
}

// f and the density of the non-delta lobes' mixture, in the vertex's frame.
ValorBsdf Evaluar(const BsdfVertice& b, V3 wi) {
    const V3 wo = b.wo;
    ValorBsdf r{V3{}, 0.0};
    if (wi.z > 0.0) {
        const V3 h = Unidad(wo + wi);
        const double coh = Punto3(wo, h);
        // Only rough glass reflects within its own lobe; without an
        // interface its light goes straight through, a delta.
        const bool vidrio = VidrioRugoso(b) && b.tra > 0.0;
        const double fh = b.interfaz ? FresnelSchlickDielectrico(coh, b.eta, b.f0) : 0.0;
        r.f = b.base * ((1.0 - b.metal) * (1.0 - b.trans) * (1.0 - fh) * kInvPi);
        r.pdf = b.dif * wi.z * kInvPi;
        if (!b.delta) {
            const double d = DistribucionGgx(h, b.alfa);
            const double espejo = d * MascaraSombraGgx(b.lambdaWo, wi, b.alfa) / (4.0 * wo.z * wi.z);
            r.f += FresnelSchlick(b.base, coh) * (b.metal * espejo) + V3{1.0, 1.0, 1.0} * ((1.0 - b.metal) * fh * espejo);
            if (b.esp > 0.0 || b.tra > 0.0)
                r.pdf += (b.esp + (vidrio ? b.tra * fh : 0.0)) * PdfNormalVisible(b.mascaraWo, wo.z, coh, d) / (4.0 * coh);
        }
        return r;
    }
    if (!(wi.z < 0.0) || b.delta || !b.interfaz) return r;
    const bool conF = b.trans != 0.0 && b.metal != 1.0, conPdf = b.tra != 0.0;
    V3 h;
    if (!(conF || conPdf) || !VectorMedioRefraccion(b, wi, h)) return r;
    const double coh = Punto3(wo, h), cih = Punto3(wi, h);
    const double den = coh + b.eta * cih;
    const double paso = 1.0 - FresnelSchlickDielectrico(coh, b.eta, b.f0);
    const double d = DistribucionGgx(h, b.alfa);
    if (conF) {
        const double v = paso * d * MascaraSombraGgx(b.lambdaWo, wi, b.alfa) * b.eta * b.eta * -cih * coh /
                         (wo.z * -wi.z * den * den);
        if (std::isfinite(v)) r.f = b.base * ((1.0 - b.metal) * b.trans * v);
    }
    if (conPdf) {
        const double pdf = b.tra * paso * PdfNormalVisible(b.mascaraWo, wo.z, coh, d) * b.eta * b.eta * -cih / (den * den);
        if (std::isfinite(pdf)) r.pdf = pdf;
    }
    return r;
}

// wo bent through the facet h (both on wo's side); false past the critical angle.
bool Refractar(V3 wo, V3 h, double eta, V3& wi) {
    const double c = Punto3(wo, h);
    const double sen2t = (1.0 - c * c) / (eta * eta);
    if (sen2t >= 1.0) return false;
    wi = wo * (-1.0 / eta) + h * (c / eta - std::sqrt(1.0 - sen2t));
    return true;
}

bool Muestrear(const BsdfVertice& b, double u0, double u1, double u2, MuestraBsdf& s) {
    const V3 wo = b.wo;
    V3 wi;
    if (u0 < b.esp || (b.dif == 0.0 && b.tra == 0.0)) {
        if (!(b.esp > 0.0)) return false;
        if (b.delta) {
            const double fd = b.interfaz ? FresnelDielectrico(wo.z, b.eta) : 0.0;
            const V3 peso = FresnelSchlick(b.base, wo.z) * b.metal + V3{1.0, 1.0, 1.0} * ((1.0 - b.metal) * fd);
            s = MuestraBsdf{V3{-wo.x, -wo.y, wo.z}, peso / b.esp, 0.0, true};
            return true;
        }
        const V3 h = MuestrearNormalVisible(wo, b.alfa, u1, u2);
        wi = h * (2.0 * Punto3(wo, h)) - wo;
        if (!(wi.z > 0.0)) return false;
    } else if (u0 < b.esp + b.dif || b.tra == 0.0) {
        const double r = std::sqrt(u1), fi = 2.0 * std::numbers::pi * u2;
        wi = V3{r * std::cos(fi), r * std::sin(fi), std::sqrt(AlMenos(1.0 - u1, 0.0))};
        if (!(wi.z > 0.0)) return false;
    } else if (!b.interfaz) {
        s = MuestraBsdf{-wo, b.base * ((1.0 - b.metal) * b.trans / b.tra), 0.0, true};
        return true;
    } else if (b.delta) {
        if (!Refractar(wo, V3{0.0, 0.0, 1.0}, b.eta, wi)) return false;
        const double paso = 1.0 - FresnelDielectrico(wo.z, b.eta);
        s = MuestraBsdf{wi, b.base * ((1.0 - b.metal) * b.trans * paso / b.tra), 0.0, true};
        return true;
    } else {
        // The facet's Fresnel chooses, from what is left of u0.
        const double u = (u0 - (b.esp + b.dif)) / b.tra;
        const V3 h = MuestrearNormalVisible(wo, b.alfa, u1, u2);
        if (u < FresnelSchlickDielectrico(Punto3(wo, h), b.eta, b.f0) || !Refractar(wo, h, b.eta, wi)) {
            wi = h * (2.0 * Punto3(wo, h)) - wo;
            if (!(wi.z > 0.0)) return false;
        } else if (!(wi.z < 0.0)) {
            return false;
        }
    }
    const ValorBsdf v = Evaluar(b, wi);
    if (!(v.pdf > 0.0)) return false;
    s = MuestraBsdf{wi, v.f * (std::fabs(wi.z) / v.pdf), v.pdf, false};
    return true;
}

}  // namespace

BsdfVertice PrepararBsdf(const MaterialFisico& m, V3 wo) {
    BsdfVertice b;
    Leer(m, b);
    b.visto = wo.z > 0.0 || wo.z < 0.0;
    if (!b.visto) return b;
    b.volteado = wo.z < 0.0;
    b.wo = b.volteado ? Voltear(wo) : wo;
    b.eta = b.volteado ? 1.0 / b.ior : b.ior;
    b.f0 = F0Dielectrico(b.eta);
    ProbabilidadesLobulos(b);
    if (!b.delta) {
        b.lambdaWo = LambdaGgx(b.wo, b.alfa);
        b.mascaraWo = MascaraDeLambda(b.lambdaWo);
    }
    return b;
}

ValorBsdf EvaluarYPdf(const BsdfVertice& b, V3 wi) {
    if (!b.visto) return ValorBsdf{V3{}, 0.0};
    return Evaluar(b, b.volteado ? Voltear(wi) : wi);
}

bool MuestrearBsdf(const BsdfVertice& b, double u0, double u1, double u2, MuestraBsdf& s) {
    if (!b.visto || !Muestrear(b, u0, u1, u2, s)) return false;
    if (b.volteado) s.wi = Voltear(s.wi);
    return true;
}

bool EsEspecular(const BsdfVertice& b) {
    const bool claro = MayorComponente(b.base) > 0.0;
    const bool lambert = claro && b.metal < 1.0 && b.trans < 1.0;
    const bool espejoRugoso = !b.delta && (b.metal > 0.0 || b.interfaz);
    const bool vidrioRugoso = !b.delta && b.interfaz && claro && b.metal < 1.0 && b.trans > 0.0;
    return !lambert && !espejoRugoso && !vidrioRugoso;
}

V3 EvaluarBsdf(const MaterialFisico& m, V3 wo, V3 wi) { return EvaluarYPdf(PrepararBsdf(m, wo), wi).f; }

double PdfBsdf(const MaterialFisico& m, V3 wo, V3 wi) { return EvaluarYPdf(PrepararBsdf(m, wo), wi).pdf; }

bool MuestrearBsdf(const MaterialFisico& m, V3 wo, double u0, double u1, double u2, MuestraBsdf& s) {
    return MuestrearBsdf(PrepararBsdf(m, wo), u0, u1, u2, s);
}

bool EsEspecular(const MaterialFisico& m) {
    BsdfVertice b;
    Leer(m, b);
    return EsEspecular(b);
}
