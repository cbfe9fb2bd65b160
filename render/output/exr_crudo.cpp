/*
 * Encodes pictures as uncompressed float OpenEXR files: the opening bytes, the attributes, a table
 * of row offsets, then one block per row holding its channels one after another. There are two
 * kinds: the film's channels, with the render state and a fingerprint as extra attributes, and a
 * plain B, G, R picture. Either can be built whole in a byte vector or passed row by row to a
 * callback, whose first nonzero result ends the writing and is returned. The fingerprint stands in
 * the header, before the pixels, so the row-by-row path reads the film twice and needs it
 * unchanged throughout.
 */
#include "render/output/exr_crudo.h"

#include <cstring>
#include <map>

#include "render/checkpoint/punto_control_planos.h"
#include "render/output/exr_crudo_disposicion.h"

namespace exr_crudo {

namespace {

// Appends to a vector it only refers to: the caller may clear that vector between rows and go on
// with the same writer, but must keep it alive.
struct Escritor {
    std::vector<unsigned char>& b;
    // The resize may move the buffer, so p must not point into b itself.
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
    // The + 1 copies the closing zero too, which is how a reader finds the end of a name or type.
    void Texto(const char* t) { Bytes(t, std::strlen(t) + 1); }
    // The value's length goes before its bytes, so a reader can skip an attribute it does not
    // know.
    void Atributo(const char* nombre, const char* tipo, const std::vector<unsigned char>& valor) {
        Texto(nombre);
        Texto(tipo);
        Valor(static_cast<int32_t>(valor.size()));
        Bytes(valor.data(), valor.size());
    }
};

// Packs the values back to back in argument order, without padding, each at the width of its own
// type: two floats give 8 bytes, four int32_t give 16.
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

// Channels are listed in ORDEN_DE_CANALES, and the row writers must put their samples in that same
// order, since a row carries no channel names. The single zero byte at the end closes the list.
std::vector<unsigned char> ListaDeCanales() {
    std::vector<unsigned char> b;
    Escritor e{b};
    for (const int c : ORDEN_DE_CANALES) CanalFloat(e, CANALES[c].nombre);
    b.push_back(0);
    return b;
}

// No closing zero here, unlike Texto: the attribute's length already says where the string ends.
std::vector<unsigned char> Cadena(const std::string& s) { return {s.begin(), s.end()}; }

// The attributes every file OpenEXR reads must have, for an uncompressed
// picture of ancho x alto with the channel list given.
AtributosExr AtributosRequeridos(std::vector<unsigned char> canales, int32_t ancho, int32_t alto) {
    // The corners are inclusive, hence the - 1: a 640 x 480 picture has the box 0, 0, 639, 479.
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

}  // namespace

AtributosExr Atributos(const PuntoControl& e, const std::string& huella, int32_t version, int32_t ancho, int32_t alto) {
    AtributosExr atributos = AtributosRequeridos(ListaDeCanales(), ancho, alto);
    // Each value's width must fit the type named beside it, 4 bytes for int and 8 for double,
    // because Valores writes whatever width it is given; the casts settle that for semilla,
    // generador and milisegundos.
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
    // Empty texts leave their attribute out altogether, rather than storing it with length 0.
    if (!e.tramos.empty()) atributos[A_TRAMOS] = {"string", Cadena(e.tramos)};
    if (!e.escenaFichero.empty()) atributos[A_ESCENA_FICHERO] = {"string", Cadena(e.escenaFichero)};
    if (!e.camara.empty()) atributos[A_CAMARA] = {"string", Cadena(e.camara)};
    return atributos;
}

}  // namespace exr_crudo

using namespace exr_crudo;

namespace {

void Escribir(const PuntoControl& e, const Planos& p, std::vector<unsigned char>& bytes, int32_t version) {
    const std::size_t bytesFila = BytesDeFila(p.ancho);
    bytes.clear();
    // Per row, 8 bytes of offset table and 8 of block header (row number and data size) make the
    // 16; the 1024 is room for the attributes. It is only a reservation: a longer header still
    // fits, as the vector grows.
    bytes.reserve(1024 + p.alto * (16 + bytesFila));
    Escritor w{bytes};
    w.Bytes(MAGICO, sizeof MAGICO);
    for (const auto& [nombre, a] : Atributos(e, Hex(Huella(e, p)), version, p.ancho, p.alto))
        w.Atributo(nombre.c_str(), a.first.c_str(), a.second);
    bytes.push_back(0);
    // Taken before the table is appended, so the table's own size is added. With a 400-byte
    // header, 2 rows and 48 bytes of samples per row, the first block starts at 400 + 16 = 416 and
    // the second at 416 + 8 + 48 = 472.
    const uint64_t primera = bytes.size() + p.alto * sizeof(uint64_t);
    for (int32_t f = 0; f < p.alto; ++f) w.Valor(primera + static_cast<uint64_t>(f) * (8 + bytesFila));
    for (int32_t f = 0; f < p.alto; ++f) {
        w.Valor(f);
        w.Valor(static_cast<int32_t>(bytesFila));
        for (const int c : ORDEN_DE_CANALES)
            w.Bytes(p.Plano(c) + static_cast<std::size_t>(f) * p.ancho, p.ancho * sizeof(float));
    }
}

}  // namespace

// The colour picture whole in memory. Row 0 of media ends up as the file's last row, so the rows
// are read from alto - 1 down.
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
        // z, y, x below are blue, green and red, matching the B, G, R of the channel list;
        // changing one order without the other would swap colours.
        const Punto* fila = media + static_cast<std::size_t>(alto - 1 - f) * ancho;
        for (float Punto::*c : {&Punto::z, &Punto::y, &Punto::x})
            for (int32_t x = 0; x < ancho; ++x) w.Valor(fila[x].*c);
    }
}

namespace {

// How many rows fit in bytesBanda, but at least one, even if that exceeds the budget, and at most
// the whole picture. With 1000 pixels of 4 bytes and a budget of 1000000 bytes it gives 250. Both
// ancho and alto must be at least 1, for the division and for the clamp's bounds.
int32_t FilasDeBanda(int32_t ancho, std::size_t bytesPixel, int32_t alto, std::size_t bytesBanda) {
    const std::size_t filas = bytesBanda / (bytesPixel * static_cast<std::size_t>(ancho));
    return static_cast<int32_t>(std::clamp<std::size_t>(filas, 1, static_cast<std::size_t>(alto)));
}

// Channel c of file rows f0 .. f1 - 1 into banda[(f - f0) * ancho + x], as LlenarPlanos makes it.
void CanalEnBanda(const Pelicula& pel, float pases, int c, int32_t f0, int32_t f1, float* banda) {
    const CanalExr& k = CANALES[c];
    for (int32_t x = 0; x < pel.ancho; ++x)
        for (int32_t f = f0; f < f1; ++f) {
            // File rows run opposite to the film's: file row 0 is film row alto - 1.
            const std::size_t celda = pel.Celda(x, pel.alto - 1 - f);
            const float v = k.valor(pel, celda);
            float& d = banda[static_cast<std::size_t>(f - f0) * pel.ancho + x];
            if (k.media) {
                // A cell without a sample count of its own is divided by the pass count of the
                // whole film.
                const float n = pel.muestras.datos[celda] > 0.0f ? pel.muestras.datos[celda] : pases;
                d = v / n;
            } else {
                d = v;
            }
        }
}

// Huella's words, fed a float at a time: pairs across any boundary.
struct HuellaPorPartes {
    // Each word is xored in and then multiplied modulo 2^64, so the order of the words matters as
    // well as their values.
    uint64_t h = 0xcbf29ce484222325u;
    bool medio = false;
    uint32_t bajo = 0;
    void Palabra(uint64_t p) { h = (h ^ p) * 0x100000001b3u; }
    void Float(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        // The first float of a pair fills the low 32 bits, the second the high ones. A half pair
        // is kept between calls, so where the bands are cut does not change the result.
        if (medio) Palabra(uint64_t{bajo} | uint64_t{b} << 32);
        else bajo = b;
        medio = !medio;
    }
    // An odd float left over is hashed alone, with zeros in the high half. Clearing medio lets a
    // second call return the same value.
    uint64_t Fin() {
        if (medio) Palabra(bajo);
        medio = false;
        return h;
    }
};

// All the state's words go in before the first float: a Palabra call while a float waits for its
// pair would overtake it.
uint64_t HuellaDePelicula(const PuntoControl& e, const Pelicula& pel, std::vector<float>& banda,
                          std::size_t bytesBanda) {
    HuellaPorPartes hp;
    const int64_t campos[] = {e.pases,     e.semilla,   e.veces,     e.recu,        e.escena,
                              e.repartido, e.aleatorio, e.generador, e.milisegundos};
    for (int64_t c : campos) hp.Palabra(static_cast<uint64_t>(c));
    for (unsigned char c : e.tramos) hp.Palabra(c);
    for (unsigned char c : e.escenaFichero) hp.Palabra(c);
    // No character reaches 0x100, so this marks where camara begins and keeps its text from
    // passing for more of escenaFichero. An empty camara adds nothing to the hash.
    if (!e.camara.empty()) hp.Palabra(0x100);
    for (unsigned char c : e.camara) hp.Palabra(c);
    const int32_t filas = FilasDeBanda(pel.ancho, sizeof(float), pel.alto, bytesBanda);
    banda.resize(static_cast<std::size_t>(filas) * pel.ancho);
    // Whole channels one after another, by index and not in the file's ORDEN_DE_CANALES. The band
    // holds a single channel here, so it takes more rows than the one used for writing.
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

// Keeps only a band of the film and one row's bytes in memory, besides the header. A version of 0
// means the one VersionNecesaria picks.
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
    // Channel c starts at c * celdasBanda in every band, even a shorter last one. With 250 rows in
    // bands of 100, the last band fills only the first 50 rows of each channel's part, and the
    // loop below reads no further.
    const std::size_t celdasBanda = static_cast<std::size_t>(filas) * pel.ancho;
    banda.assign(NUM_CANALES * celdasBanda, 0.0f);
    for (int32_t f0 = 0; f0 < pel.alto; f0 += filas) {
        const int32_t f1 = std::min(pel.alto, f0 + filas);
        for (int c = 0; c < NUM_CANALES; ++c)
            CanalEnBanda(pel, static_cast<float>(e.pases), c, f0, f1, banda.data() + c * celdasBanda);
        for (int32_t f = f0; f < f1; ++f) {
            // The header has already been handed over, so its buffer is reused for each row; w
            // still refers to it.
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
    return EscribirExrColorPorFilas([&](int32_t y) { return media + static_cast<std::size_t>(y) * ancho; }, ancho, alto,
                                    poner);
}

// Asks filaDe for each row once, from alto - 1 down to 0, and copies it before asking for the
// next, so filaDe may return the same buffer again. Its callers can rely on that order to make
// rows as they go.
int EscribirExrColorPorFilas(const FilaDeColor& filaDe, int32_t ancho, int32_t alto, const PonerBytes& poner) {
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
        const Punto* fila = filaDe(alto - 1 - f);
        for (float Punto::*c : {&Punto::z, &Punto::y, &Punto::x})
            for (int32_t x = 0; x < ancho; ++x) w.Valor(fila[x].*c);
        if (const int error = poner(bytes.data(), bytes.size()); error != 0) return error;
    }
    return 0;
}

// Needs memory for the planes and the whole file on top of the film, unlike EscribirExrPorFilas.
// It has no false result: memory that runs out while bytes grows comes as an exception.
bool BytesExrCrudo(const PuntoControl& e, const Pelicula& pel, std::vector<unsigned char>& bytes, int32_t version) {
    Planos p(pel.ancho, pel.alto);
    LlenarPlanos(e.pases, pel, p);
    Escribir(e, p, bytes, version != 0 ? version : VersionNecesaria(e));
    return true;
}
