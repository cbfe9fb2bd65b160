#include "render/output/exr_crudo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "render/checkpoint/punto_control_planos.h"
#include "render/checkpoint/tramos.h"

namespace {

// The file's own layout: magic, version 2 (single part, scanlines, short
// names), the attributes sorted by name as OpenEXR keeps them, a table of
// row offsets, then one block per row: its y, its size and the channels
// in the channel list's order, sorted by name as OpenEXR sorts them.
constexpr unsigned char MAGICO[8] = {0x76, 0x2f, 0x31, 0x01, 0x02, 0x00, 0x00, 0x00};
constexpr int32_t TIPO_FLOAT = 2;

const std::array<int, NUM_CANALES> ORDEN_DE_CANALES = [] {
    std::array<int, NUM_CANALES> orden;
    for (int c = 0; c < NUM_CANALES; ++c) orden[c] = c;
    std::sort(orden.begin(), orden.end(),
              [](int a, int b) { return std::strcmp(CANALES[a].nombre, CANALES[b].nombre) < 0; });
    return orden;
}();

std::size_t BytesDeFila(int32_t ancho) { return NUM_CANALES * static_cast<std::size_t>(ancho) * sizeof(float); }

struct Escritor {
    std::vector<unsigned char>& b;
    void Bytes(const void* p, std::size_t n) {
        const std::size_t antes = b.size();
        b.resize(antes + n);
        std::memcpy(b.data() + antes, p, n);
    }
    // Little-endian, as the format and every x86 machine have it.
    template <class T>
    void Valor(T v) {
        Bytes(&v, sizeof v);
    }
    void Texto(const char* t) { Bytes(t, std::strlen(t) + 1); }
    void Atributo(const char* nombre, const char* tipo, const std::vector<unsigned char>& valor) {
        Texto(nombre);
        Texto(tipo);
        Valor(static_cast<int32_t>(valor.size()));
        Bytes(valor.data(), valor.size());
    }
};

template <class... T>
std::vector<unsigned char> Valores(T... v) {
    std::vector<unsigned char> b;
    Escritor e{b};
    (e.Valor(v), ...);
    return b;
}

// One float channel's entry in a channel list, sampled at every pixel.
void CanalFloat(Escritor& e, const char* nombre) {
    e.Texto(nombre);
    e.Valor(TIPO_FLOAT);
    e.Valor(uint32_t{0});  // pLinear and three reserved bytes
    e.Valor(int32_t{1});   // x sampling
    e.Valor(int32_t{1});   // y sampling
}

std::vector<unsigned char> ListaDeCanales() {
    std::vector<unsigned char> b;
    Escritor e{b};
    for (const int c : ORDEN_DE_CANALES) CanalFloat(e, CANALES[c].nombre);
    b.push_back(0);
    return b;
}

std::vector<unsigned char> Cadena(const std::string& s) { return {s.begin(), s.end()}; }

using AtributosExr = std::map<std::string, std::pair<std::string, std::vector<unsigned char>>>;

// The attributes every file OpenEXR reads must have, for an uncompressed
// picture of ancho x alto with the channel list given.
AtributosExr AtributosRequeridos(std::vector<unsigned char> canales, int32_t ancho, int32_t alto) {
    const int32_t caja[4] = {0, 0, ancho - 1, alto - 1};
    return {
        {"channels", {"chlist", std::move(canales)}},
        {"compression", {"compression", {0}}},
        {"dataWindow", {"box2i", Valores(caja[0], caja[1], caja[2], caja[3])}},
        {"displayWindow", {"box2i", Valores(caja[0], caja[1], caja[2], caja[3])}},
        {"lineOrder", {"lineOrder", {0}}},
        {"pixelAspectRatio", {"float", Valores(1.0f)}},
        {"screenWindowCenter", {"v2f", Valores(0.0f, 0.0f)}},
        {"screenWindowWidth", {"float", Valores(1.0f)}},
    };
}

// Every attribute of the file, by name; std::map sorts as OpenEXR's header does.
AtributosExr Atributos(const PuntoControl& e, const std::string& huella, int32_t version, int32_t ancho, int32_t alto) {
    AtributosExr atributos = AtributosRequeridos(ListaDeCanales(), ancho, alto);
    const AtributosExr propios{
        {A_FORMATO, {"int", Valores(version)}},
        {A_PASES, {"int", Valores(e.pases)}},
        {A_SEMILLA, {"int", Valores(static_cast<int32_t>(e.semilla))}},
        {A_VECES, {"int", Valores(e.veces)}},
        {A_RECU, {"int", Valores(e.recu)}},
        {A_ESCENA, {"int", Valores(e.escena)}},
        {A_MODO, {"string", Cadena(NombreDeModo(e))}},
        {A_GENERADOR, {"int", Valores(static_cast<int32_t>(e.generador))}},
        {A_MILISEGUNDOS, {"double", Valores(static_cast<double>(e.milisegundos))}},
        {A_HUELLA, {"string", Cadena(huella)}},
    };
    atributos.insert(propios.begin(), propios.end());
    if (!e.tramos.empty()) atributos[A_TRAMOS] = {"string", Cadena(e.tramos)};
    if (!e.escenaFichero.empty()) atributos[A_ESCENA_FICHERO] = {"string", Cadena(e.escenaFichero)};
    return atributos;
}

void Escribir(const PuntoControl& e, const Planos& p, std::vector<unsigned char>& bytes, int32_t version) {
    const std::size_t bytesFila = BytesDeFila(p.ancho);
    bytes.clear();
    bytes.reserve(1024 + p.alto * (16 + bytesFila));
    Escritor w{bytes};
    w.Bytes(MAGICO, sizeof MAGICO);
    for (const auto& [nombre, a] : Atributos(e, Hex(Huella(e, p)), version, p.ancho, p.alto))
        w.Atributo(nombre.c_str(), a.first.c_str(), a.second);
    bytes.push_back(0);
    const uint64_t primera = bytes.size() + p.alto * sizeof(uint64_t);
    for (int32_t f = 0; f < p.alto; ++f) w.Valor(primera + static_cast<uint64_t>(f) * (8 + bytesFila));
    for (int32_t f = 0; f < p.alto; ++f) {
        w.Valor(f);
        w.Valor(static_cast<int32_t>(bytesFila));
        for (const int c : ORDEN_DE_CANALES)
            w.Bytes(p.Plano(c) + static_cast<std::size_t>(f) * p.ancho, p.ancho * sizeof(float));
    }
}

// The size of a value of a fixed-size attribute type; 0 for the others.
int32_t TamanoDeTipo(const std::string& tipo) {
    static const std::map<std::string, int32_t> tamanos = {{"int", 4},   {"float", 4},       {"double", 8},
                                                           {"box2i", 16}, {"v2f", 8},         {"compression", 1},
                                                           {"lineOrder", 1}};
    const auto t = tamanos.find(tipo);
    return t == tamanos.end() ? 0 : t->second;
}

// The attributes as they stand in the file; false if they run past its end.
bool LeerAtributos(const std::vector<unsigned char>& b, std::size_t& pos,
                   std::map<std::string, std::pair<std::string, std::vector<unsigned char>>>& atributos) {
    auto texto = [&](std::string& t) {
        const auto* fin = static_cast<const unsigned char*>(std::memchr(b.data() + pos, 0, b.size() - pos));
        if (fin == nullptr) return false;
        t.assign(reinterpret_cast<const char*>(b.data() + pos), fin - (b.data() + pos));
        pos += t.size() + 1;
        return true;
    };
    while (pos < b.size() && b[pos] != 0) {
        std::string nombre, tipo;
        if (!texto(nombre) || !texto(tipo) || b.size() - pos < 4) return false;
        int32_t n = 0;
        std::memcpy(&n, b.data() + pos, 4);
        pos += 4;
        // OpenEXR reads a value of a fixed size by its type, whatever size
        // the file gives it; a wrong size is then caught by the rewrite.
        if (const int32_t fijo = TamanoDeTipo(tipo); fijo > 0) n = fijo;
        if (n < 0 || b.size() - pos < static_cast<std::size_t>(n)) return false;
        atributos[nombre] = {tipo, std::vector<unsigned char>(b.begin() + pos, b.begin() + pos + n)};
        pos += static_cast<std::size_t>(n);
    }
    if (pos >= b.size()) return false;
    ++pos;
    return true;
}

// A channel list with every entry's reserved bytes zeroed, as this program writes them.
std::vector<unsigned char> SinReservados(std::vector<unsigned char> lista) {
    std::size_t i = 0;
    while (i < lista.size() && lista[i] != 0) {
        const auto* fin = static_cast<const unsigned char*>(std::memchr(lista.data() + i, 0, lista.size() - i));
        if (fin == nullptr) break;
        const std::size_t datos = static_cast<std::size_t>(fin - lista.data()) + 1;  // type, pLinear, reserved, sampling
        if (lista.size() - datos < 16) break;
        std::fill_n(lista.begin() + static_cast<std::ptrdiff_t>(datos + 5), 3, 0);
        i = datos + 16;
    }
    return lista;
}

}  // namespace

void BytesExrColor(const Punto* media, int32_t ancho, int32_t alto, std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> lista;
    Escritor l{lista};
    for (const char* nombre : {"B", "G", "R"}) CanalFloat(l, nombre);  // sorted, as OpenEXR keeps them
    lista.push_back(0);
    const AtributosExr atributos = AtributosRequeridos(std::move(lista), ancho, alto);
    const std::size_t bytesFila = 3 * static_cast<std::size_t>(ancho) * sizeof(float);
    bytes.clear();
    bytes.reserve(512 + alto * (16 + bytesFila));
    Escritor w{bytes};
    w.Bytes(MAGICO, sizeof MAGICO);
    for (const auto& [nombre, a] : atributos) w.Atributo(nombre.c_str(), a.first.c_str(), a.second);
    bytes.push_back(0);
    const uint64_t primera = bytes.size() + alto * sizeof(uint64_t);
    for (int32_t f = 0; f < alto; ++f) w.Valor(primera + static_cast<uint64_t>(f) * (8 + bytesFila));
    for (int32_t f = 0; f < alto; ++f) {
        w.Valor(f);
        w.Valor(static_cast<int32_t>(bytesFila));
        const Punto* fila = media + static_cast<std::size_t>(alto - 1 - f) * ancho;
        for (float Punto::*c : {&Punto::z, &Punto::y, &Punto::x})
            for (int32_t x = 0; x < ancho; ++x) w.Valor(fila[x].*c);
    }
}

namespace {

int32_t FilasDeBanda(int32_t ancho, std::size_t bytesPixel, int32_t alto, std::size_t bytesBanda) {
    const std::size_t filas = bytesBanda / (bytesPixel * static_cast<std::size_t>(ancho));
    return static_cast<int32_t>(std::clamp<std::size_t>(filas, 1, static_cast<std::size_t>(alto)));
}

// Channel c of file rows f0 .. f1 - 1 into banda[(f - f0) * ancho + x], as LlenarPlanos makes it.
void CanalEnBanda(const Pelicula& pel, float pases, int c, int32_t f0, int32_t f1, float* banda) {
    const CanalExr& k = CANALES[c];
    for (int32_t x = 0; x < pel.ancho; ++x)
        for (int32_t f = f0; f < f1; ++f) {
            const std::size_t celda = pel.Celda(x, pel.alto - 1 - f);
            const float v = k.valor(pel, celda);
            float& d = banda[static_cast<std::size_t>(f - f0) * pel.ancho + x];
            if (k.media) {
                const float n = pel.muestras.datos[celda] > 0.0f ? pel.muestras.datos[celda] : pases;
                d = v / n;
            } else {
                d = v;
            }
        }
}

// Huella's words, fed a float at a time: pairs across any boundary.
struct HuellaPorPartes {
    uint64_t h = 0xcbf29ce484222325u;
    bool medio = false;
    uint32_t bajo = 0;
    void Palabra(uint64_t p) { h = (h ^ p) * 0x100000001b3u; }
    void Float(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        if (medio) Palabra(uint64_t{bajo} | uint64_t{b} << 32);
        else bajo = b;
        medio = !medio;
    }
    uint64_t Fin() {
        if (medio) Palabra(bajo);
        medio = false;
        return h;
    }
};

uint64_t HuellaDePelicula(const PuntoControl& e, const Pelicula& pel, std::vector<float>& banda,
                          std::size_t bytesBanda) {
    HuellaPorPartes hp;
    const int64_t campos[] = {e.pases,     e.semilla,   e.veces,     e.recu,        e.escena,
                              e.repartido, e.aleatorio, e.generador, e.milisegundos};
    for (int64_t c : campos) hp.Palabra(static_cast<uint64_t>(c));
    for (unsigned char c : e.tramos) hp.Palabra(c);
    for (unsigned char c : e.escenaFichero) hp.Palabra(c);
    const int32_t filas = FilasDeBanda(pel.ancho, sizeof(float), pel.alto, bytesBanda);
    banda.resize(static_cast<std::size_t>(filas) * pel.ancho);
    for (int c = 0; c < NUM_CANALES; ++c)
        for (int32_t f0 = 0; f0 < pel.alto; f0 += filas) {
            const int32_t f1 = std::min(pel.alto, f0 + filas);
            CanalEnBanda(pel, static_cast<float>(e.pases), c, f0, f1, banda.data());
            const std::size_t n = static_cast<std::size_t>(f1 - f0) * pel.ancho;
            for (std::size_t i = 0; i < n; ++i) hp.Float(banda[i]);
        }
    return hp.Fin();
}

}  // namespace

int EscribirExrPorFilas(const PuntoControl& e, const Pelicula& pel, const PonerBytes& poner, int32_t version,
                        std::size_t bytesBanda) {
    std::vector<float> banda;
    std::vector<unsigned char> bytes;
    const uint64_t huella = HuellaDePelicula(e, pel, banda, bytesBanda);
    const std::size_t bytesFila = BytesDeFila(pel.ancho);
    Escritor w{bytes};
    w.Bytes(MAGICO, sizeof MAGICO);
    for (const auto& [nombre, a] :
         Atributos(e, Hex(huella), version != 0 ? version : VersionNecesaria(e), pel.ancho, pel.alto))
        w.Atributo(nombre.c_str(), a.first.c_str(), a.second);
    bytes.push_back(0);
    const uint64_t primera = bytes.size() + pel.alto * sizeof(uint64_t);
    for (int32_t f = 0; f < pel.alto; ++f) w.Valor(primera + static_cast<uint64_t>(f) * (8 + bytesFila));
    if (const int error = poner(bytes.data(), bytes.size()); error != 0) return error;
    const int32_t filas = FilasDeBanda(pel.ancho, NUM_CANALES * sizeof(float), pel.alto, bytesBanda);
    const std::size_t celdasBanda = static_cast<std::size_t>(filas) * pel.ancho;
    banda.assign(NUM_CANALES * celdasBanda, 0.0f);
    for (int32_t f0 = 0; f0 < pel.alto; f0 += filas) {
        const int32_t f1 = std::min(pel.alto, f0 + filas);
        for (int c = 0; c < NUM_CANALES; ++c)
            CanalEnBanda(pel, static_cast<float>(e.pases), c, f0, f1, banda.data() + c * celdasBanda);
        for (int32_t f = f0; f < f1; ++f) {
            bytes.clear();
            w.Valor(f);
            w.Valor(static_cast<int32_t>(bytesFila));
            for (const int c : ORDEN_DE_CANALES)
                w.Bytes(banda.data() + c * celdasBanda + static_cast<std::size_t>(f - f0) * pel.ancho,
                        pel.ancho * sizeof(float));
            if (const int error = poner(bytes.data(), bytes.size()); error != 0) return error;
        }
    }
    return 0;
}

int EscribirExrColorPorFilas(const Punto* media, int32_t ancho, int32_t alto, const PonerBytes& poner) {
    std::vector<unsigned char> lista;
    Escritor l{lista};
    for (const char* nombre : {"B", "G", "R"}) CanalFloat(l, nombre);
    lista.push_back(0);
    const AtributosExr atributos = AtributosRequeridos(std::move(lista), ancho, alto);
    const std::size_t bytesFila = 3 * static_cast<std::size_t>(ancho) * sizeof(float);
    std::vector<unsigned char> bytes;
    Escritor w{bytes};
    w.Bytes(MAGICO, sizeof MAGICO);
    for (const auto& [nombre, a] : atributos) w.Atributo(nombre.c_str(), a.first.c_str(), a.second);
    bytes.push_back(0);
    const uint64_t primera = bytes.size() + alto * sizeof(uint64_t);
    for (int32_t f = 0; f < alto; ++f) w.Valor(primera + static_cast<uint64_t>(f) * (8 + bytesFila));
    if (const int error = poner(bytes.data(), bytes.size()); error != 0) return error;
    for (int32_t f = 0; f < alto; ++f) {
        bytes.clear();
        w.Valor(f);
        w.Valor(static_cast<int32_t>(bytesFila));
        const Punto* fila = media + static_cast<std::size_t>(alto - 1 - f) * ancho;
        for (float Punto::*c : {&Punto::z, &Punto::y, &Punto::x})
            for (int32_t x = 0; x < ancho; ++x) w.Valor(fila[x].*c);
        if (const int error = poner(bytes.data(), bytes.size()); error != 0) return error;
    }
    return 0;
}

bool BytesExrCrudo(const PuntoControl& e, const Pelicula& pel, std::vector<unsigned char>& bytes, int32_t version) {
    Planos p(pel.ancho, pel.alto);
    LlenarPlanos(e.pases, pel, p);
    Escribir(e, p, bytes, version != 0 ? version : VersionNecesaria(e));
    return true;
}

bool LeerExrCrudo(const std::vector<unsigned char>& bytes, PuntoControl& e, Pelicula& pel, std::string& error) {
    const int32_t ancho = pel.ancho, alto = pel.alto;
    if (bytes.size() < sizeof MAGICO || std::memcmp(bytes.data(), MAGICO, 4) != 0) {
        error = NO_ES_EXR;
        return false;
    }
    std::size_t pos = sizeof MAGICO;
    std::map<std::string, std::pair<std::string, std::vector<unsigned char>>> leidos;
    if (!LeerAtributos(bytes, pos, leidos)) {
        error = NO_ES_EXR;
        return false;
    }
    auto entero = [&](const char* nombre, int32_t& v) {
        const auto a = leidos.find(nombre);
        if (a == leidos.end() || a->second.first != "int" || a->second.second.size() != 4) return false;
        std::memcpy(&v, a->second.second.data(), 4);
        return true;
    };
    int32_t version = 0;
    if (!entero(A_FORMATO, version)) {
        error = "not a checkpoint written by zorvpath";
        return false;
    }
    if (version > VERSION_PUNTO_CONTROL) {
        error = "written by a later zorvpath (checkpoint format " + std::to_string(version) + ")";
        return false;
    }
    if (version < VERSION_ENTERA) {
        error = FormatoAnterior(version);
        return false;
    }
    if (const auto d = leidos.find("dataWindow"); d != leidos.end() && d->second.second.size() == 16) {
        int32_t c[4];
        std::memcpy(c, d->second.second.data(), 16);
        if (c[0] != 0 || c[1] != 0 || c[2] != ancho - 1 || c[3] != alto - 1) {
            error = "the picture is " + std::to_string(int64_t{c[2]} - c[0] + 1) + " x " +
                    std::to_string(int64_t{c[3]} - c[1] + 1) + ", not " + std::to_string(ancho) + " x " +
                    std::to_string(alto);
            return false;
        }
    }
    // Everything but the render's state must be exactly what this program
    // writes. A channel's three reserved bytes are not its description, as
    // OpenEXR reads it: a change there is caught by the rewrite below.
    PuntoControl forma;
    if (version >= VERSION_PARTE) forma.tramos = "-";
    const auto fichero = leidos.find(A_ESCENA_FICHERO);
    if (fichero != leidos.end()) forma.escenaFichero = "-";
    const auto modelo = Atributos(forma, "", version, ancho, alto);
    bool igual = leidos.size() == modelo.size();
    for (const auto& [nombre, a] : modelo) {
        const auto l = leidos.find(nombre);
        igual = igual && l != leidos.end() &&
                (nombre.rfind("zorvpath.", 0) == 0 || l->second == a ||
                 (nombre == "channels" && l->second.first == a.first && SinReservados(l->second.second) == a.second));
    }
    if (!igual) {
        error = "its header is not the one zorvpath writes";
        return false;
    }
    PuntoControl leido;
    int32_t semilla = 0, generador = 0;
    double ms = -1.0;
    const auto& modo = leidos[A_MODO];
    const auto& huella = leidos[A_HUELLA];
    const auto& milis = leidos[A_MILISEGUNDOS];
    if (milis.first == "double" && milis.second.size() == 8) std::memcpy(&ms, milis.second.data(), 8);
    const std::string textoModo(modo.second.begin(), modo.second.end());
    if (!entero(A_PASES, leido.pases) || !entero(A_SEMILLA, semilla) || !entero(A_VECES, leido.veces) ||
        !entero(A_RECU, leido.recu) || !entero(A_ESCENA, leido.escena) || !entero(A_GENERADOR, generador) ||
        modo.first != "string" || huella.first != "string" || (textoModo != MODO_UNO && textoModo != MODO_HILOS && textoModo != MODO_HILOS_ALEATORIO) ||
        leido.pases < 1 || !(ms >= 0 && ms < 9.0e15)) {
        error = "its render state is incomplete or out of range";
        return false;
    }
    leido.semilla = static_cast<uint32_t>(semilla);
    leido.generador = static_cast<uint32_t>(generador);
    leido.repartido = textoModo != MODO_UNO;
    leido.aleatorio = textoModo == MODO_HILOS_ALEATORIO;
    leido.milisegundos = static_cast<int64_t>(ms);
    if (version >= VERSION_PARTE) {
        const auto& tramos = leidos[A_TRAMOS];
        leido.tramos.assign(tramos.second.begin(), tramos.second.end());
        std::vector<Tramo> lista;
        if (tramos.first != "string" || leido.tramos.empty() || !leido.repartido || !TramosDe(leido, lista)) {
            error = "its render state is incomplete or out of range";
            return false;
        }
    }
    if (fichero != leidos.end()) {
        leido.escenaFichero.assign(fichero->second.second.begin(), fichero->second.second.end());
        if (fichero->second.first != "string" || leido.escenaFichero.empty()) {
            error = "its render state is incomplete or out of range";
            return false;
        }
    }
    // The rows where this program puts them; anything else fails the comparison below.
    const std::size_t bytesFila = BytesDeFila(ancho);
    const std::size_t filas = pos + alto * sizeof(uint64_t);
    if (bytes.size() < filas + alto * (8 + bytesFila)) {
        error = FILAS_ILEGIBLES;
        return false;
    }
    Planos p(ancho, alto);
    for (int32_t f = 0; f < alto; ++f) {
        const unsigned char* fila = bytes.data() + filas + static_cast<std::size_t>(f) * (8 + bytesFila) + 8;
        for (int k = 0; k < NUM_CANALES; ++k)
            std::memcpy(p.Plano(ORDEN_DE_CANALES[k]) + static_cast<std::size_t>(f) * ancho,
                        fila + static_cast<std::size_t>(k) * ancho * sizeof(float), ancho * sizeof(float));
    }
    if (std::string(huella.second.begin(), huella.second.end()) != Hex(Huella(leido, p))) {
        error = "its checksum does not match: the file is damaged";
        return false;
    }
    Pelicula leida;
    if (!CrearPelicula(leida, ancho, alto, CanalesPelicula{false, false}, error)) return false;
    PlanosAPelicula(p, leida);
    std::vector<unsigned char> otra;
    BytesExrCrudo(leido, leida, otra);
    if (otra != bytes) {
        error = "it is damaged: it differs from the file zorvpath writes for its contents";
        return false;
    }
    CopiarSumas(pel, leida);
    e = leido;
    return true;
}
