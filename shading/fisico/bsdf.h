// The physical material's BSDF: glTF 2.0's metallic-roughness model (a
// Lambertian lobe and a GGX lobe mixed by Schlick's Fresnel at the half
// vector; the metal's f0 its base colour), plus rough glass (Walter et al.
// 2007, tinted by the base colour) weighted by transmision in the
// dielectric part. Single scattering: rough lobes lose what their facets
// send below the horizon.
//
// All directions are in the local shading frame, z the shading normal, unit
// length: wo towards the viewer, wi towards the light. wo.z < 0 is the
// surface seen from inside, where the relative index is 1 / ior.
//
// Conventions:
// - Masking and shadowing: Smith's, height-correlated, for reflection and
//   refraction alike.
// - A GGX alpha (rugosidad squared) below kAlfaEspecular is a perfect
//   mirror or a perfect glass: delta lobes, which EvaluarBsdf and PdfBsdf
//   leave out and only MuestrearBsdf gives.
// - Radiance grows by eta^2 crossing into the denser side and shrinks by as
//   much leaving it; the two cancel on any closed object, so refraction
//   leaves the factor out and its weights stay at most 1.
// - The smooth interface uses the exact Fresnel reflectance; the rough lobes
//   use Schlick's, taken on the rarer side so that it reaches 1 at total
//   internal reflection.
// - An ior within kIorInvisible of 1 is no interface: no dielectric
//   reflection, and transmission goes straight through at any roughness.
// - MuestrearBsdf picks the mirror lobes (metal and dielectric), Lambert
//   or glass by their shares of the light at wo.z (Fresnel there, metalico,
//   transmision, the base's luminance), a rough lobe never under 5 %;
//   PdfBsdf is that same mixture. Rough glass is one lobe that draws a
//   visible normal and then reflects or refracts by that facet's Fresnel.
//   White glass, smooth or rough, thus weighs at most 1 a sample.
// - glTF's mix gives the Lambert lobe 1 - F at the half vector, whatever the
//   mirror took at wo: a white plastic returns more than it receives past
//   about 20 degrees when smooth and 45 when rough.
#pragma once

#include "scene/material_fisico.h"
#include "scene/vector_doble.h"

inline constexpr double kAlfaEspecular = 1e-3;
inline constexpr double kIorInvisible = 1e-6;

struct MuestraBsdf {
    V3 wi;
    V3 peso;         // f |cos wi| / pdf; for a delta lobe, its weight over its odds
    double pdf;      // 0 for a delta lobe
    bool especular;  // wi came from a delta lobe
};

// The material read and wo set in the frame once per path vertex, with
// what every direction there shares: the lobes' odds and wo's masking.
struct BsdfVertice {
    V3 base;
    double metal = 0.0, trans = 0.0, alfa = 0.0, ior = 1.0;
    bool delta = false;     // the GGX lobes are perfect mirror and glass
    bool interfaz = false;  // the ior differs from 1
    bool visto = false;     // false: wo grazes the surface and nothing is seen
    bool volteado = false;  // wo came from below; wo here is on the positive side
    V3 wo;
    double eta = 1.0;  // the index beyond over the index on wo's side
    double f0 = 0.0;   // the interface's reflectance at normal incidence
    double esp = 0.0, dif = 0.0, tra = 0.0;  // the odds of the mirror lobes, Lambert, glass
    double lambdaWo = 0.0, mascaraWo = 0.0;  // Smith's at wo, for rough lobes only
};

BsdfVertice PrepararBsdf(const MaterialFisico& m, V3 wo);

struct ValorBsdf {
    V3 f;        // as EvaluarBsdf
    double pdf;  // as PdfBsdf
};

// f and the density together, sharing the half vector, D and the Fresnel term.
ValorBsdf EvaluarYPdf(const BsdfVertice& b, V3 wi);
bool MuestrearBsdf(const BsdfVertice& b, double u0, double u1, double u2, MuestraBsdf& s);
bool EsEspecular(const BsdfVertice& b);

// f(wo, wi), without the cosine; the delta lobes give nothing here.
V3 EvaluarBsdf(const MaterialFisico& m, V3 wo, V3 wi);

// Solid-angle density of MuestrearBsdf giving wi, over its non-delta lobes.
double PdfBsdf(const MaterialFisico& m, V3 wo, V3 wi);

// u0 picks the lobe, u1 and u2 the direction. False: no direction (the
// sample is absorbed).
bool MuestrearBsdf(const MaterialFisico& m, V3 wo, double u0, double u1, double u2, MuestraBsdf& s);

// Every lobe is a delta: light sampling has nothing to add.
bool EsEspecular(const MaterialFisico& m);
