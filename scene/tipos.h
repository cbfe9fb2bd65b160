// A kind table: shapes (scene/formas.h), lights (scene/luces.h) and
// materials (scene/materiales.h) are each a list of entries, one struct of
// static members per kind with its tipo and the nombre a scene file gives
// it. Code that must treat kinds apart goes through the list and never names
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

template <class... E>
struct ListaDeTipos {
    // The kind a scene file means when it names none.
    using PorDefecto = std::tuple_element_t<0, std::tuple<E...>>;

    // f.template operator()<K>() for the kind K whose tipo it is; false
    // when no kind of the list has it.
    template <class Fn>
    [[gnu::always_inline]] static bool Segun(int32_t tipo, Fn&& f) {
        return ((tipo == E::tipo ? (f.template operator()<E>(), true) : false) || ...);
    }
    // The same by the name a scene file gives it.
    template <class Fn>
    static bool PorNombre(const std::string& nombre, Fn&& f) {
        return ((nombre == E::nombre ? (f.template operator()<E>(), true) : false) || ...);
    }
    template <class Fn>
    [[gnu::always_inline]] static void Cada(Fn&& f) {
        (f.template operator()<E>(), ...);
    }
    static bool Tiene(int32_t tipo) { return ((tipo == E::tipo) || ...); }
    // "a, b or c" (or "as, bs and cs"), for a message.
    static std::string Nombres(bool plural = false) {
        std::string s;
        const char* nombres[] = {E::nombre...};
        const std::size_t n = sizeof...(E);
        for (std::size_t i = 0; i < n; ++i)
            s += (i == 0 ? "" : i + 1 < n ? ", " : plural ? " and " : " or ") + std::string(nombres[i]) + (plural ? "s" : "");
        return s;
    }
};
