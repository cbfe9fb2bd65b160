#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/escena_fichero.h"
#include "scene/formas.h"
#include "scene/luces.h"
#include "scene/materiales.h"

namespace {

// The fewest significant digits whose reading, as the reader narrows it to
// a float, gives the very bits of f.
std::string Numero(float f) {
    char texto[48];
    // JSON's -0 is an integer, read as +0: only -0.0 keeps the sign.
    if (f == 0.0f && std::signbit(f)) return "-0.0";
    // Whole numbers as such, 2950 rather than 2.95e+03.
    if (f == std::trunc(f) && std::fabs(f) < 1e9f) {
        std::snprintf(texto, sizeof texto, "%.0f", double(f));
        return texto;
    }
    for (int digitos = 1; digitos <= 9; ++digitos) {
        std::snprintf(texto, sizeof texto, "%.*g", digitos, double(f));
        const float leido = static_cast<float>(std::strtod(texto, nullptr));
        if (std::memcmp(&leido, &f, sizeof f) == 0) break;
    }
    return texto;
}

// Appended piece by piece: GCC 12 warns falsely of "[" + a string.
std::string Terna(Punto p) {
    std::string s = "[";
    s.append(Numero(p.x)).append(", ").append(Numero(p.y)).append(", ").append(Numero(p.z)).append("]");
    return s;
}

// A float's value held widened.
std::string Numero(double d) { return Numero(static_cast<float>(d)); }

// A double with the fewest digits that read back to it.
std::string Doble(double d) {
    char texto[48];
    for (int digitos = 1; digitos <= 17; ++digitos) {
        std::snprintf(texto, sizeof texto, "%.*g", digitos, d);
        if (std::strtod(texto, nullptr) == d) break;
    }
    return texto;
}

// A kind's keys, each after a comma but the first if primera.
class EscritorDeObjeto final : public EscritorClaves {
public:
    EscritorDeObjeto(std::string& s, bool primera) : s_(s), primera_(primera) {}
    void Terna(const char* clave, Punto p) override { Clave(clave).append(::Terna(p)); }
    void Real(const char* clave, float f) override { Clave(clave).append(Numero(f)); }
    void Doble(const char* clave, double d) override { Clave(clave).append(::Doble(d)); }

private:
    std::string& Clave(const char* clave) {
        s_.append(primera_ ? "\"" : ", \"").append(clave).append("\": ");
        primera_ = false;
        return s_;
    }
    std::string& s_;
    bool primera_;
};

// The lights, each with its "type" unless of the first kind.
std::string Luces(const EscenaFichero& e) {
    std::string s = "[";
    for (int32_t l = 0; l < e.numLuces; ++l) {
        const Luz& z = e.luces[l];
        s += l == 0 ? "{" : ", {";
        LucesDeFichero::Segun(z.tipo, [&]<class L>() {
            const bool nombrada = !std::is_same_v<L, LucesDeFichero::PorDefecto>;
            if (nombrada) s.append("\"type\": \"").append(L::nombre).append("\"");
            EscritorDeObjeto escritor(s, !nombrada);
            L::Escribir(z, escritor);
        });
        s += "}";
    }
    return s + "]";
}

std::string Constantes(const ConstantesLuz& c) {
    std::string s;
    if (!MismosBytes(c.ambiente, CONSTANTES_POR_DEFECTO.ambiente)) s += "  \"ambient\": " + Numero(c.ambiente) + ",\n";
    const double* k = c.atenuacion;
    const double* d = CONSTANTES_POR_DEFECTO.atenuacion;
    if (!(MismosBytes(k[0], d[0]) && MismosBytes(k[1], d[1]) && MismosBytes(k[2], d[2])))
        s += "  \"attenuation\": [" + Numero(k[0]) + ", " + Numero(k[1]) + ", " + Numero(k[2]) + "],\n";
    return s;
}

// A physical scene's own keys. The written camera is the corner form, so a
// look_at camera's turn of the sky is not kept.
std::string Fisica(const AjustesFisicos& f) {
    if (!f.activa) return "";
    std::string s = "  \"shading\": \"physical\",\n";
    s += "  \"exposure\": " + Numero(f.exposicion) + ",\n";
    s += "  \"max_depth\": " + std::to_string(f.maxProfundidad) + ",\n";
    s += "  \"roulette_depth\": " + std::to_string(f.profundidadRuleta) + ",\n";
    const EntornoPedido& p = f.entorno;
    if (!p.fichero.empty()) {
        const nlohmann::json nombre = p.fichero;
        s += "  \"environment\": {\"file\": " + nombre.dump() + ", \"strength\": " + Numero(p.fuerza) +
             ", \"rotate_degrees\": " + Terna(p.grados) + "},\n";
    } else if (p.color.x != 0.0f || p.color.y != 0.0f || p.color.z != 0.0f) {
        s += "  \"environment\": {\"color\": " + Terna(p.color) + "},\n";
    }
    return s;
}

}  // namespace

std::string EscribirEscena(const EscenaFichero& e) {
    // One material for every different one, named in the order of first use.
    std::vector<Material> materiales;
    std::vector<std::size_t> deObjeto;
    for (int32_t i = 0; i < e.numObj; ++i) {
        std::size_t k = 0;
        while (k < materiales.size() && !MismoMaterial(materiales[k], e.objetos[i].material)) ++k;
        if (k == materiales.size()) materiales.push_back(e.objetos[i].material);
        deObjeto.push_back(k);
    }
    auto nombre = [](std::size_t k) { return "\"material" + std::to_string(k + 1) + "\""; };

    std::string s = "{\n" + Fisica(e.fisica);
    s += "  \"width\": " + std::to_string(e.ancho) + ",\n";
    s += "  \"height\": " + std::to_string(e.alto) + ",\n";
    s += "  \"camera\": {\"eye\": " + Terna(e.foco) + ", \"corner\": " + Terna(e.esquina) + "},\n";
    s += "  \"lights\": " + Luces(e) + ",\n";
    s += Constantes(e.constantes);
    s += "  \"materials\": {";
    for (std::size_t k = 0; k < materiales.size(); ++k) {
        const Material& m = materiales[k];
        s += std::string(k == 0 ? "" : ",") + "\n    " + nombre(k) + ": {";
        MaterialesDeFichero::Segun(m.tipo, [&]<class M>() {
            EscritorDeObjeto escritor(s, true);
            M::Escribir(m, escritor);
        });
        s += "}";
    }
    s += materiales.empty() ? "},\n" : "\n  },\n";
    s += "  \"objects\": [";
    for (int32_t i = 0; i < e.numObj; ++i) {
        const Objeto& o = e.objetos[i];
        s += std::string(i == 0 ? "" : ",") + "\n    {";
        FormasDeTabla::Segun(o.tipo, [&]<class F>() {
            s.append("\"type\": \"").append(F::nombre).append("\"");
            EscritorDeObjeto escritor(s, false);
            F::Escribir(o, escritor);
        });
        s += ", \"material\": " + nombre(deObjeto[i]) + "}";
    }
    s += e.numObj == 0 ? "]\n}\n" : "\n  ]\n}\n";
    return s;
}
