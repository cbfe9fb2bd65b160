#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDoubleAttribute.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStringAttribute.h>

#include <algorithm>
#include <cinttypes>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <set>

#include "render/checkpoint/punto_control_planos.h"
#include "render/checkpoint/tramos.h"
#include "scene/entrada_exr.h"

namespace {

// Uncompressed: float noise hardly compresses, and every byte then stands
// where the checksum looks for it.
constexpr Imf::Compression COMPRESION = Imf::NO_COMPRESSION;

class Salida : public Imf::OStream {
public:
    explicit Salida(std::vector<unsigned char>& b) : Imf::OStream("memory"), bytes(b) { bytes.clear(); }
    void write(const char c[], int n) override {
        if (pos + n > bytes.size()) bytes.resize(pos + n);
        std::memcpy(bytes.data() + pos, c, static_cast<std::size_t>(n));
        pos += static_cast<uint64_t>(n);
    }
    uint64_t tellp() override { return pos; }
    void seekp(uint64_t p) override { pos = p; }

private:
    std::vector<unsigned char>& bytes;
    uint64_t pos = 0;
};

Imf::Header Cabecera(int32_t ancho, int32_t alto) {
    Imf::Header h(ancho, alto, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y, COMPRESION);
    for (const CanalExr& c : CANALES) h.channels().insert(c.nombre, Imf::Channel(Imf::FLOAT));
    return h;
}

Imf::FrameBuffer Marcos(Planos& p) {
    Imf::FrameBuffer fb;
    for (int c = 0; c < NUM_CANALES; ++c)
        fb.insert(CANALES[c].nombre, Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(p.Plano(c)), sizeof(float),
                                                sizeof(float) * p.ancho));
    return fb;
}

template <class T>
const T* Atributo(const Imf::Header& h, const char* nombre) {
    return h.findTypedAttribute<T>(nombre);
}

// OpenEXR's own comparison of channel lists looks at the channels' types
// and sampling, not at their names: a renamed channel would pass it and be
// read as zeros.
bool MismosCanales(const Imf::ChannelList& a, const Imf::ChannelList& b) {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
        if (std::strcmp(i.name(), j.name()) != 0 || !(i.channel() == j.channel())) return false;
    return i == a.end() && j == b.end();
}

// The header as this program writes it, and nothing else in it.
bool CabeceraEsperada(const Imf::Header& h, int32_t ancho, int32_t alto, bool conTramos, std::string& error) {
    // The names first: OpenEXR gives a header without a data window one of
    // its own, whose size would be no news to the user.
    std::set<std::string> conocidos = {
        "channels", "compression", "dataWindow", "displayWindow", "lineOrder", "pixelAspectRatio",
        "screenWindowCenter", "screenWindowWidth", A_FORMATO, A_PASES, A_SEMILLA, A_VECES, A_RECU, A_ESCENA,
        A_MODO, A_GENERADOR, A_MILISEGUNDOS, A_HUELLA};
    if (conTramos) conocidos.insert(A_TRAMOS);
    if (h.findTypedAttribute<Imf::StringAttribute>(A_ESCENA_FICHERO) != nullptr) conocidos.insert(A_ESCENA_FICHERO);
    if (h.findTypedAttribute<Imf::StringAttribute>(A_CAMARA) != nullptr) conocidos.insert(A_CAMARA);
    std::size_t n = 0;
    bool igual = true;
    for (auto a = h.begin(); a != h.end(); ++a, ++n) igual = igual && conocidos.count(a.name()) == 1;
    if (!igual || n != conocidos.size()) {
        error = "its header is not the one zorvpath writes";
        return false;
    }
    const Imath::Box2i caja(Imath::V2i(0, 0), Imath::V2i(ancho - 1, alto - 1));
    if (h.dataWindow() != caja) {
        const Imath::Box2i& d = h.dataWindow();
        error = "the picture is " + std::to_string(int64_t{d.max.x} - d.min.x + 1) + " x " +
                std::to_string(int64_t{d.max.y} - d.min.y + 1) + ", not " + std::to_string(ancho) + " x " +
                std::to_string(alto);
        return false;
    }
    const Imf::Header modelo = Cabecera(ancho, alto);
    if (!(h.displayWindow() == caja && h.lineOrder() == modelo.lineOrder() &&
          h.compression() == modelo.compression() && h.pixelAspectRatio() == modelo.pixelAspectRatio() &&
          h.screenWindowWidth() == modelo.screenWindowWidth() &&
          h.screenWindowCenter() == modelo.screenWindowCenter() && MismosCanales(h.channels(), modelo.channels()))) {
        error = "its header is not the one zorvpath writes";
        return false;
    }
    return true;
}

// OpenEXR makes room for an attribute by the size the file gives, for some
// types by sizes inside the value, and reads a fixed-size type's value
// whatever size the file gives: a damaged header could make it ask for
// gigabytes. So before OpenEXR sees the file, it must be a single part of
// scanlines, as this program writes, whose attributes are of the types this
// program writes, each of its own size, with short names, and fit in the file.
bool CabeceraAcotada(const std::vector<unsigned char>& b) {
    constexpr unsigned char VERSION_SIMPLE[4] = {0x02, 0x00, 0x00, 0x00};
    if (b.size() < 8 || std::memcmp(b.data() + 4, VERSION_SIMPLE, 4) != 0) return false;
    std::size_t pos = 8;
    // A name of at most 31 bytes and its zero, ending before fin.
    auto nombre = [&](std::size_t& p, std::size_t fin, std::string& texto) {
        const void* cero = p < fin ? std::memchr(b.data() + p, 0, std::min<std::size_t>(fin - p, 32)) : nullptr;
        if (cero == nullptr) return false;
        const std::size_t largo = static_cast<std::size_t>(static_cast<const unsigned char*>(cero) - (b.data() + p));
        texto.assign(reinterpret_cast<const char*>(b.data() + p), largo);
        p += largo + 1;
        return largo > 0;
    };
    const std::pair<const char*, int32_t> tipos[] = {{"box2i", 16}, {"compression", 1}, {"double", 8},
                                                    {"float", 4},  {"int", 4},          {"lineOrder", 1},
                                                    {"v2f", 8},    {"chlist", -1},      {"string", -1}};
    while (pos < b.size() && b[pos] != 0) {
        std::string atributo, tipo;
        if (!nombre(pos, b.size(), atributo) || !nombre(pos, b.size(), tipo) || b.size() - pos < 4) return false;
        int32_t n = 0;
        std::memcpy(&n, b.data() + pos, 4);
        pos += 4;
        if (n < 0 || b.size() - pos < static_cast<std::size_t>(n)) return false;
        const auto t = std::find_if(std::begin(tipos), std::end(tipos), [&](const auto& k) { return tipo == k.first; });
        if (t == std::end(tipos) || (t->second >= 0 && t->second != n)) return false;
        const std::size_t fin = pos + static_cast<std::size_t>(n);
        if (tipo == "chlist") {  // names, each with 16 bytes of layout, then a zero
            std::string canal;
            std::size_t p = pos;
            while (p < fin && b[p] != 0)
                if (!nombre(p, fin, canal) || fin - p < 16) return false;
                else p += 16;
            if (p + 1 != fin) return false;
        }
        pos = fin;
    }
    return pos < b.size();
}

}  // namespace

bool BytesExr(const PuntoControl& e, const Pelicula& pel, std::vector<unsigned char>& bytes, std::string& error,
              int32_t version) {
    Planos p(pel.ancho, pel.alto);
    LlenarPlanos(e.pases, pel, p);
    Imf::Header h = Cabecera(pel.ancho, pel.alto);
    h.insert(A_FORMATO, Imf::IntAttribute(version != 0 ? version : VersionNecesaria(e)));
    h.insert(A_PASES, Imf::IntAttribute(e.pases));
    h.insert(A_SEMILLA, Imf::IntAttribute(static_cast<int32_t>(e.semilla)));
    h.insert(A_VECES, Imf::IntAttribute(e.veces));
    h.insert(A_RECU, Imf::IntAttribute(e.recu));
    h.insert(A_ESCENA, Imf::IntAttribute(e.escena));
    h.insert(A_MODO, Imf::StringAttribute(!e.repartido ? MODO_UNO : e.aleatorio ? MODO_HILOS_ALEATORIO : MODO_HILOS));
    h.insert(A_GENERADOR, Imf::IntAttribute(static_cast<int32_t>(e.generador)));
    h.insert(A_MILISEGUNDOS, Imf::DoubleAttribute(static_cast<double>(e.milisegundos)));
    h.insert(A_HUELLA, Imf::StringAttribute(Hex(Huella(e, p))));
    if (!e.tramos.empty()) h.insert(A_TRAMOS, Imf::StringAttribute(e.tramos));
    if (!e.escenaFichero.empty()) h.insert(A_ESCENA_FICHERO, Imf::StringAttribute(e.escenaFichero));
    if (!e.camara.empty()) h.insert(A_CAMARA, Imf::StringAttribute(e.camara));
    try {
        Salida salida(bytes);
        Imf::OutputFile fichero(salida, h, 1);
        fichero.setFrameBuffer(Marcos(p));
        fichero.writePixels(pel.alto);
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
    return true;
}

bool LeerExr(const std::vector<unsigned char>& bytes, PuntoControl& e, Pelicula& pel, std::string& error) {
    if (!CabeceraAcotada(bytes)) {
        error = NO_ES_EXR;
        return false;
    }
    Imf::Header::setMaxImageSize(LADO_MAXIMO, LADO_MAXIMO);
    Planos p(0, 0);  // sized once the header is the one expected
    PuntoControl leido;
    bool abierto = false;
    try {
        EntradaExr entrada(bytes, "checkpoint");
        Imf::InputFile fichero(entrada, 1);
        abierto = true;
        const Imf::Header& h = fichero.header();
        const auto* formato = Atributo<Imf::IntAttribute>(h, A_FORMATO);
        if (formato == nullptr) {
            error = "not a checkpoint written by zorvpath";
            return false;
        }
        if (formato->value() > VERSION_PUNTO_CONTROL) {
            error = "written by a later zorvpath (checkpoint format " + std::to_string(formato->value()) + ")";
            return false;
        }
        if (formato->value() < VERSION_ENTERA) {
            error = FormatoAnterior(formato->value());
            return false;
        }
        if (!CabeceraEsperada(h, pel.ancho, pel.alto, formato->value() >= VERSION_PARTE, error)) return false;
        const auto* pases = Atributo<Imf::IntAttribute>(h, A_PASES);
        const auto* semilla = Atributo<Imf::IntAttribute>(h, A_SEMILLA);
        const auto* veces = Atributo<Imf::IntAttribute>(h, A_VECES);
        const auto* recu = Atributo<Imf::IntAttribute>(h, A_RECU);
        const auto* escena = Atributo<Imf::IntAttribute>(h, A_ESCENA);
        const auto* modo = Atributo<Imf::StringAttribute>(h, A_MODO);
        const auto* generador = Atributo<Imf::IntAttribute>(h, A_GENERADOR);
        const auto* ms = Atributo<Imf::DoubleAttribute>(h, A_MILISEGUNDOS);
        const auto* huella = Atributo<Imf::StringAttribute>(h, A_HUELLA);
        const auto* tramos = Atributo<Imf::StringAttribute>(h, A_TRAMOS);
        if (!pases || !semilla || !veces || !recu || !escena || !modo || !generador || !ms || !huella ||
            (modo->value() != MODO_UNO && modo->value() != MODO_HILOS && modo->value() != MODO_HILOS_ALEATORIO) || pases->value() < 1 ||
            !(ms->value() >= 0 && ms->value() < 9.0e15)) {
            error = "its render state is incomplete or out of range";
            return false;
        }
        leido.pases = pases->value();
        leido.semilla = static_cast<uint32_t>(semilla->value());
        leido.veces = veces->value();
        leido.recu = recu->value();
        leido.escena = escena->value();
        leido.repartido = modo->value() != MODO_UNO;
        leido.aleatorio = modo->value() == MODO_HILOS_ALEATORIO;
        leido.generador = static_cast<uint32_t>(generador->value());
        leido.milisegundos = static_cast<int64_t>(ms->value());
        std::vector<Tramo> lista;
        if (tramos != nullptr) leido.tramos = tramos->value();
        if (const auto* f = Atributo<Imf::StringAttribute>(h, A_ESCENA_FICHERO)) leido.escenaFichero = f->value();
        if (const auto* f = Atributo<Imf::StringAttribute>(h, A_CAMARA)) {
            leido.camara = f->value();
            // As the checkpoint codec: a moved camera is never written empty.
            if (leido.camara.empty()) {
                error = "its render state is incomplete or out of range";
                return false;
            }
        }
        // Only a --threads render splits; a VERSION_PARTE file is a part.
        if (formato->value() >= VERSION_PARTE &&
            (leido.tramos.empty() || !leido.repartido || !TramosDe(leido, lista))) {
            error = "its render state is incomplete or out of range";
            return false;
        }
        p = Planos(pel.ancho, pel.alto);
        fichero.setFrameBuffer(Marcos(p));
        fichero.readPixels(0, pel.alto - 1);
        if (huella->value() != Hex(Huella(leido, p))) {
            error = "its checksum does not match: the file is damaged";
            return false;
        }
    } catch (const std::exception&) {
        error = abierto ? FILAS_ILEGIBLES : NO_ES_EXR;
        return false;
    }
    Pelicula leida;
    if (!CrearPelicula(leida, pel.ancho, pel.alto, CanalesPelicula{false, false}, error)) return false;
    PlanosAPelicula(p, leida);
    // The reader repairs some damage by itself (a row offset, say). The
    // writer is deterministic, so the file must be byte for byte what it
    // writes for what was read.
    std::vector<unsigned char> otra;
    if (!BytesExr(leido, leida, otra, error) || otra != bytes) {
        error = "it is damaged: it differs from the file zorvpath writes for its contents";
        return false;
    }
    CopiarSumas(pel, leida);
    e = leido;
    return true;
}
