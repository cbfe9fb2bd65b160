// Reads back what the render loop prints, pass by pass, so tests can check
// its layout byte for byte and its figures one by one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PaseLeido {
    int numero = 0, segundos = 0, total = 0;
    bool foto = false;               // followed by snapshot messages
    std::vector<std::string> fotos;  // the files they name, in order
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
        while (Tomar(t, "\nGuardando ")) {
            const std::size_t fin = t.find("...");
            if (fin == std::string_view::npos) break;
            p.fotos.emplace_back(t.substr(0, fin));
            t.remove_prefix(fin + 3);
        }
        p.foto = !p.fotos.empty();
        leida.pases.push_back(p);
        texto = t;
    }
    leida.resto = texto;
    return leida;
}

// The passes 1..n, each total the whole seconds of the summed pass times
// (so at least the sum of the truncated ones, and less than a second more
// for each pass), the snapshot messages exactly after the passes listed,
// naming the files given, and nothing after them.
// A resumed render starts at pass primero, its total at most a second above
// the whole seconds of the render it goes on with.
inline std::string ComprobarPases(const ConsolaLeida& leida, int n, std::vector<int> fotos,
                                  std::vector<std::string> nombres = {"ZorvRay.ppm"}, int primero = 1,
                                  int segundosPrevios = -1) {
    if (static_cast<int>(leida.pases.size()) != n)
        return std::to_string(leida.pases.size()) + " whole passes, not " + std::to_string(n);
    const bool reanudado = segundosPrevios >= 0;
    int suma = reanudado ? segundosPrevios : 0, anterior = suma;
    for (int i = 0; i < n; ++i) {
        const PaseLeido& p = leida.pases[i];
        const int numero = primero + i;
        suma += p.segundos;
        bool foto = false;
        for (int f : fotos) foto = foto || f == numero;
        if (p.numero != numero) return "pass " + std::to_string(numero) + " numbered " + std::to_string(p.numero);
        if (p.total < anterior || p.total < suma || p.total > suma + i + (reanudado ? 1 : 0))
            return "wrong total after pass " + std::to_string(numero);
        if (p.foto != foto || (foto && p.fotos != nombres))
            return "snapshot messages wrong after pass " + std::to_string(numero);
        anterior = p.total;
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
