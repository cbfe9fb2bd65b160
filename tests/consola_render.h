// Reads back what the render loop prints, pass by pass, so tests can check
// its layout byte for byte and its figures one by one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PaseLeido {
    int numero = 0, segundos = 0, total = 0;
    bool foto = false;  // followed by the snapshot message
};

struct ConsolaLeida {
    std::vector<PaseLeido> pases;
    std::string_view resto;  // what follows the last whole pass
};

namespace consola_render {

inline bool Tomar(std::string_view& t, std::string_view prefijo) {
    if (t.substr(0, prefijo.size()) != prefijo) return false;
    t.remove_prefix(prefijo.size());
    return true;
}

inline bool TomarEntero(std::string_view& t, int& n) {
    std::size_t i = 0;
    n = 0;
    while (i < t.size() && i < 9 && t[i] >= '0' && t[i] <= '9') n = n * 10 + (t[i++] - '0');
    t.remove_prefix(i);
    return i > 0;
}

}  // namespace consola_render

// Whole passes as long as they come; the rest is left in resto.
inline ConsolaLeida LeerConsola(std::string_view texto) {
    using namespace consola_render;
    ConsolaLeida leida;
    for (;;) {
        std::string_view t = texto;
        PaseLeido p;
        if (!(Tomar(t, "\n[" + std::string(37, '.') + "]\nPaseN: ") && TomarEntero(t, p.numero) &&
              Tomar(t, " Tiempo: ") && TomarEntero(t, p.segundos) && Tomar(t, " Seg Total: ") &&
              TomarEntero(t, p.total) && Tomar(t, " Seg")))
            break;
        p.foto = Tomar(t, "\nGuardando ZorvRay.ppm...");
        leida.pases.push_back(p);
        texto = t;
    }
    leida.resto = texto;
    return leida;
}

// The passes 1..n, each total the sum of the times so far, the snapshot
// message exactly after the passes listed, and nothing after them.
inline std::string ComprobarPases(const ConsolaLeida& leida, int n, std::vector<int> fotos) {
    if (static_cast<int>(leida.pases.size()) != n)
        return std::to_string(leida.pases.size()) + " whole passes, not " + std::to_string(n);
    int suma = 0;
    for (int i = 0; i < n; ++i) {
        const PaseLeido& p = leida.pases[i];
        suma += p.segundos;
        bool foto = false;
        for (int f : fotos) foto = foto || f == i + 1;
        if (p.numero != i + 1) return "pass " + std::to_string(i + 1) + " numbered " + std::to_string(p.numero);
        if (p.total != suma) return "wrong total after pass " + std::to_string(i + 1);
        if (p.foto != foto) return "snapshot message wrong after pass " + std::to_string(i + 1);
    }
    if (!leida.resto.empty()) return "left over: " + std::string(leida.resto);
    return "";
}

// After a stop: whole passes (completos of them, snapshots after 9, 19, 29),
// then at most the opening bracket and dots of the interrupted one. "" when
// the console is so, otherwise what is wrong.
inline std::string ComprobarParada(std::string_view texto, int completos) {
    ConsolaLeida leida = LeerConsola(texto);
    const std::string_view resto = leida.resto;
    leida.resto = {};
    const std::string pases = ComprobarPases(leida, completos, {9, 19, 29});
    if (!pases.empty()) return pases;
    const bool cortado = resto.empty() || (resto.substr(0, 2) == "\n[" && resto.size() <= 2 + 37 &&
                                            resto.find_first_not_of('.', 2) == std::string_view::npos);
    return cortado ? "" : "the interrupted pass went on: " + std::string(resto);
}
