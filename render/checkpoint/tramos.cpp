/*
 * Turns a checkpoint's pass ranges from text to a list and back, and adds one film's sums into
 * another's. TramosDe refuses touching ranges and a lone one starting at 1, which TextoDeTramos
 * would join or write as empty text. It also checks the ranges' total against the checkpoint's own
 * pass count.
 */
#include "render/checkpoint/tramos.h"

#include <algorithm>
#include <type_traits>

namespace {

// Plain decimal digits, a pass number within range.
bool LeerPase(const std::string& t, std::size_t& pos, int32_t& pase) {
    int64_t n = 0;
    const std::size_t inicio = pos;
    // Ten digits at most keep n far below int64 overflow until the range check; an eleventh stays
    // unread and fails the caller's separator test.
    while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && pos - inicio < 10)
        n = n * 10 + (t[pos++] - '0');
    if (pos == inicio || n < 1 || n > INT32_MAX) return false;
    pase = static_cast<int32_t>(n);
    return true;
}

void Sumar(Punto& a, const Punto& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}
template <class T>
    requires std::is_arithmetic_v<T>
void Sumar(T& a, const T& b) {
    a += b;
}

}  // namespace

bool TramosDe(const PuntoControl& e, std::vector<Tramo>& tramos) {
    // On failure the list may keep the ranges read so far.
    tramos.clear();
    if (e.tramos.empty()) {
        if (e.pases < 1) return false;
        tramos.push_back({1, e.pases});
        return true;
    }
    int64_t pases = 0;
    for (std::size_t pos = 0;;) {
        Tramo t;
        if (!LeerPase(e.tramos, pos, t.primero) || pos >= e.tramos.size() || e.tramos[pos++] != '-' ||
            !LeerPase(e.tramos, pos, t.ultimo) || t.ultimo < t.primero)
            return false;
        // Touching counts as overlap: after 9-16, 17-20 is refused since 17 <= 16 + 1. The sum is
        // in 64 bits because ultimo may be INT32_MAX.
        if (!tramos.empty() && int64_t{t.primero} <= int64_t{tramos.back().ultimo} + 1) return false;
        tramos.push_back(t);
        pases += t.Pases();
        if (pos == e.tramos.size()) break;
        if (e.tramos[pos++] != ',') return false;
    }
    // One range from pass 1 is written as none.
    return pases == e.pases && !(tramos.size() == 1 && tramos[0].primero == 1);
}

std::string TextoDeTramos(std::vector<Tramo> tramos) {
    std::sort(tramos.begin(), tramos.end(), [](Tramo a, Tramo b) { return a.primero < b.primero; });
    std::vector<Tramo> unidos;
    for (const Tramo& t : tramos) {
        // A range may lie inside the last one: 1-20 then 5-8 must stay 1-20.
        if (!unidos.empty() && int64_t{t.primero} <= int64_t{unidos.back().ultimo} + 1)
            unidos.back().ultimo = std::max(unidos.back().ultimo, t.ultimo);
        else
            unidos.push_back(t);
    }
    if (unidos.size() == 1 && unidos[0].primero == 1) return "";
    std::string texto;
    for (const Tramo& t : unidos) {
        if (!texto.empty()) texto += ',';
        texto += std::to_string(t.primero);
        texto += '-';
        texto += std::to_string(t.ultimo);
    }
    return texto;
}

void SumarPeliculas(Pelicula& a, const Pelicula& de) {
    CadaSuma([&](auto plano, auto) {
        auto* suma = (a.*plano).datos.get();
        const auto* otra = (de.*plano).datos.get();
        // The loop is bounded by a's cells, so de must hold at least as many.
        for (std::size_t i = 0; i < a.Celdas(); ++i) Sumar(suma[i], otra[i]);
    });
}
