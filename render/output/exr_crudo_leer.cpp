/*
 * Rebuilds a render's state and film from the bytes of an uncompressed checkpoint, and hands them
 * over only when the whole file has proved consistent. The header is parsed into a map of
 * attributes, compared with a model made by Atributos, and turned into a state; the rows then go
 * into planes, whose checksum is compared with the stored one. Last, the result is written again
 * with BytesExrCrudo and must equal the input byte for byte. The early checks mainly give a
 * precise message; the rewrite catches what they let through.
 */
#include "render/output/exr_crudo.h"

#include <cstring>
#include <map>

#include "render/checkpoint/punto_control_planos.h"
#include "render/checkpoint/tramos.h"
#include "render/output/exr_crudo_disposicion.h"

using namespace exr_crudo;

namespace {

// The size of a value of a fixed-size attribute type; 0 for the others.
int32_t TamanoDeTipo(const std::string& tipo) {
    // Strings and channel lists are left out on purpose: they get 0, so LeerAtributos keeps the
    // size the file gives.
    static const std::map<std::string, int32_t> tamanos = {{"int", 4},   {"float", 4},       {"double", 8},
                                                           {"box2i", 16}, {"v2f", 8},         {"compression", 1},
                                                           {"lineOrder", 1}};
    const auto t = tamanos.find(tipo);
    return t == tamanos.end() ? 0 : t->second;
}

// The attributes as they stand in the file; false if they run past its end.
bool LeerAtributos(const std::vector<unsigned char>& b, std::size_t& pos,
                   std::map<std::string, std::pair<std::string, std::vector<unsigned char>>>& atributos) {
    // Reads a zero-terminated text at pos and steps past its zero: "int" moves pos by 4. The
    // search stops at the end of the buffer, so an unterminated text fails.
    auto texto = [&](std::string& t) {
        const auto* fin = static_cast<const unsigned char*>(std::memchr(b.data() + pos, 0, b.size() - pos));
        if (fin == nullptr) return false;
        t.assign(reinterpret_cast<const char*>(b.data() + pos), fin - (b.data() + pos));
        pos += t.size() + 1;
        return true;
    };
    // A zero where a name would begin ends the header.
    while (pos < b.size() && b[pos] != 0) {
        std::string nombre, tipo;
        if (!texto(nombre) || !texto(tipo) || b.size() - pos < 4) return false;
        int32_t n = 0;
        std::memcpy(&n, b.data() + pos, 4);
        pos += 4;
        // OpenEXR reads a value of a fixed size by its type, whatever size
        // the file gives it; a wrong size is then caught by the rewrite.
        if (const int32_t fijo = TamanoDeTipo(tipo); fijo > 0) n = fijo;
        // The sign is tested before the cast, which would turn a negative size into a huge one.
        // Comparing with the bytes left, not with pos + n, cannot overflow.
        if (n < 0 || b.size() - pos < static_cast<std::size_t>(n)) return false;
        // A repeated name keeps its last value only.
        atributos[nombre] = {tipo, std::vector<unsigned char>(b.begin() + pos, b.begin() + pos + n)};
        pos += static_cast<std::size_t>(n);
    }
    // Bytes that run out before the closing zero are a failure. On success pos is left just past
    // it, where LeerExrCrudo expects the table of row offsets.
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
        // The 16 bytes after a name are 4 of type, 1 of pLinear, 3 reserved and 8 of sampling. For
        // "R" at i = 0, datos is 2, the reserved bytes are 7 to 9 and the next entry starts at 18.
        const std::size_t datos = static_cast<std::size_t>(fin - lista.data()) + 1;  // type, pLinear, reserved, sampling
        if (lista.size() - datos < 16) break;
        std::fill_n(lista.begin() + static_cast<std::ptrdiff_t>(datos + 5), 3, 0);
        i = datos + 16;
    }
    return lista;
}

}  // namespace

bool LeerExrCrudo(const std::vector<unsigned char>& bytes, PuntoControl& e, Pelicula& pel, std::string& error) {
    const int32_t ancho = pel.ancho, alto = pel.alto;
    // Only the first four bytes are compared here; the other four are left to the rewrite.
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
    // Leaves v alone when the attribute is absent or has another type or size.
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
    // Tested before the whole header, which would fail too but with a vaguer message. The window's
    // bounds are inclusive: a width of 640 is stored as 0 to 639. The sums use 64 bits because a
    // damaged file may hold any int.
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
    // Any non-empty text would do, here and for the two optional texts below: the loop does not
    // compare the values of "zorvpath." attributes, only their presence.
    if (version >= VERSION_PARTE) forma.tramos = "-";
    const auto fichero = leidos.find(A_ESCENA_FICHERO);
    if (fichero != leidos.end()) forma.escenaFichero = "-";
    const auto camara = leidos.find(A_CAMARA);
    if (camara != leidos.end()) forma.camara = "-";
    const auto modelo = Atributos(forma, "", version, ancho, alto);
    // Equal counts, with every model name found, mean that the file has no extra attribute either.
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
    // Stays negative if the attribute has the wrong type or size, and so fails the range test
    // below.
    double ms = -1.0;
    const auto& modo = leidos[A_MODO];
    const auto& huella = leidos[A_HUELLA];
    const auto& milis = leidos[A_MILISEGUNDOS];
    if (milis.first == "double" && milis.second.size() == 8) std::memcpy(&ms, milis.second.data(), 8);
    const std::string textoModo(modo.second.begin(), modo.second.end());
    // The time's test is negated so that NaN fails as well. Its limit lies below 2^53, where a
    // double still holds every integer exactly and the cast to int64_t fits.
    if (!entero(A_PASES, leido.pases) || !entero(A_SEMILLA, semilla) || !entero(A_VECES, leido.veces) ||
        !entero(A_RECU, leido.recu) || !entero(A_ESCENA, leido.escena) || !entero(A_GENERADOR, generador) ||
        modo.first != "string" || huella.first != "string" || (textoModo != MODO_UNO && textoModo != MODO_HILOS && textoModo != MODO_HILOS_ALEATORIO) ||
        leido.pases < 1 || !(ms >= 0 && ms < 9.0e15)) {
        error = "its render state is incomplete or out of range";
        return false;
    }
    // The file holds these as signed ints; the cast restores the unsigned value, so -1 becomes
    // 4294967295.
    leido.semilla = static_cast<uint32_t>(semilla);
    leido.generador = static_cast<uint32_t>(generador);
    leido.repartido = textoModo != MODO_UNO;
    leido.aleatorio = textoModo == MODO_HILOS_ALEATORIO;
    leido.milisegundos = static_cast<int64_t>(ms);
    if (version >= VERSION_PARTE) {
        const auto& tramos = leidos[A_TRAMOS];
        leido.tramos.assign(tramos.second.begin(), tramos.second.end());
        std::vector<Tramo> lista;
        // TramosDe is called for its verdict alone; lista is not used afterwards.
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
    if (camara != leidos.end()) {
        leido.camara.assign(camara->second.second.begin(), camara->second.second.end());
        if (camara->second.first != "string" || leido.camara.empty()) {
            error = "its render state is incomplete or out of range";
            return false;
        }
    }
    // The rows where this program puts them; anything else fails the comparison below.
    const std::size_t bytesFila = BytesDeFila(ancho);
    // The offset table, 8 bytes a row, is skipped without being read.
    const std::size_t filas = pos + alto * sizeof(uint64_t);
    if (bytes.size() < filas + alto * (8 + bytesFila)) {
        error = FILAS_ILEGIBLES;
        return false;
    }
    Planos p(ancho, alto);
    for (int32_t f = 0; f < alto; ++f) {
        // Skips the block's y and size, 4 bytes each. Channels follow one another whole: with
        // ancho 100, the one at k = 2 starts 800 bytes into the row.
        const unsigned char* fila = bytes.data() + filas + static_cast<std::size_t>(f) * (8 + bytesFila) + 8;
        for (int k = 0; k < NUM_CANALES; ++k)
            std::memcpy(p.Plano(ORDEN_DE_CANALES[k]) + static_cast<std::size_t>(f) * ancho,
                        fila + static_cast<std::size_t>(k) * ancho * sizeof(float), ancho * sizeof(float));
    }
    // Huella takes the state as well as the planes, so leido must be complete by now.
    if (std::string(huella.second.begin(), huella.second.end()) != Hex(Huella(leido, p))) {
        error = "its checksum does not match: the file is damaged";
        return false;
    }
    // A separate film, so that pel keeps its contents if the comparison fails.
    Pelicula leida;
    if (!CrearPelicula(leida, ancho, alto, CanalesPelicula{false, false}, error)) return false;
    PlanosAPelicula(p, leida);
    std::vector<unsigned char> otra;
    // This is what verifies the parts not looked at above: the row offsets, each block's y and
    // size, the reserved channel bytes and anything after the last row.
    BytesExrCrudo(leido, leida, otra);
    if (otra != bytes) {
        error = "it is damaged: it differs from the file zorvpath writes for its contents";
        return false;
    }
    CopiarSumas(pel, leida);
    e = leido;
    return true;
}
