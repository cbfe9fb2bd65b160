/*
 * Turns the JSON text of a scene file into an EscenaFichero, or refuses it with one line saying
 * where and why, and copies that record to and from the Escena of a render. LeerEnTexto checks
 * nesting, looks for doubled keys and parses; Leer then walks the tree, and a bad value throws a
 * Fallo that LeerEnTexto catches. The order in Leer matters: the model decides which keys, lights
 * and materials are accepted, materials precede the objects naming them, and the camera comes last
 * because its look_at form moves everything else. Mesh files are queued, not opened.
 */
#include "scene/escena_fichero.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/encuadre.h"
#include "scene/formas.h"
#include "scene/limites.h"
#include "scene/luces.h"
#include "scene/luces/area.h"
#include "scene/materiales.h"
#include "scene/mallas.h"

using json = nlohmann::json;

namespace {

// A bad value: the key's path and what is wrong with it.
struct Fallo {
    // Thrown by Rechazar and caught in LeerEnTexto. It does not derive from std::exception, so
    // handlers for the JSON library's errors do not take it.
    std::string ruta, texto;
};

[[noreturn]] void Rechazar(const std::string& ruta, const std::string& texto) { throw Fallo{ruta, texto}; }

// The root's path is empty, so its keys appear bare: "camera", then "camera.eye". The overload
// below adds a list index, as in "objects[2]".
std::string En(const std::string& ruta, const std::string& clave) {
    return ruta.empty() ? clave : ruta + "." + clave;
}

std::string En(const std::string& ruta, std::size_t i) { return ruta + "[" + std::to_string(i) + "]"; }

const char* NombreDeTipo(const json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true or false";
    if (v.is_null()) return "null";
    return "a number";
}

// Every key of v must be one of those named: a typo is an error, not a default.
template <class Claves>
void SoloClaves(const json& v, const std::string& ruta, const Claves& claves) {
    // Checked before the loop because it.key() throws on the iterator of anything but an object.
    if (!v.is_object()) Rechazar(ruta, std::string("must be an object, not ") + NombreDeTipo(v));
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool conocida = false;
        for (const char* c : claves) conocida = conocida || it.key() == c;
        if (!conocida) Rechazar(En(ruta, it.key()), "unknown key");
    }
}

void SoloClaves(const json& v, const std::string& ruta, std::initializer_list<const char*> claves) {
    // The explicit template argument selects the template above; a plain call would pick this
    // overload again and recurse without end.
    SoloClaves<std::initializer_list<const char*>>(v, ruta, claves);
}

// The result refers into v, so it is valid for as long as the parsed tree is.
const json& Pedir(const json& v, const std::string& ruta, const char* clave) {
    const auto it = v.find(clave);
    if (it == v.end()) Rechazar(En(ruta, clave), "missing");
    return *it;
}

// A number that is finite once stored as the 32-bit float the scene keeps.
float Real(const json& v, const std::string& ruta) {
    if (!v.is_number()) Rechazar(ruta, std::string("must be a number, not ") + NombreDeTipo(v));
    // The test comes after the narrowing: 1e39 is a finite double but infinite as a float, and is
    // refused, while 1e-50 becomes 0 and passes.
    const float f = static_cast<float>(v.get<double>());
    if (!std::isfinite(f)) Rechazar(ruta, "must be a finite number (within the range of a 32-bit float)");
    return f;
}

Punto Terna(const json& v, const std::string& ruta) {
    if (!v.is_array() || v.size() != 3)
        Rechazar(ruta, std::string("must be a list of three numbers, not ") +
                           (v.is_array() ? "a list of " + std::to_string(v.size()) : NombreDeTipo(v)));
    return Punto{Real(v[0], En(ruta, 0)), Real(v[1], En(ruta, 1)), Real(v[2], En(ruta, 2))};
}

float RealEn(const json& v, const std::string& ruta, const char* clave, float porDefecto) {
    const auto it = v.find(clave);
    return it == v.end() ? porDefecto : Real(*it, En(ruta, clave));
}

int32_t Lado(const json& v, const char* clave, int32_t porDefecto) {
    const auto it = v.find(clave);
    if (it == v.end()) return porDefecto;
    // A number written with a decimal point, such as 800.0, is not an integer to the library and
    // is refused.
    const bool entero = it->is_number_integer();
    // An unsigned value above INT32_MAX is replaced by INT64_MAX, because one of 2^63 or more
    // would turn negative in get<int64_t>. The range test below then refuses it as too large.
    const int64_t n = entero ? (it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX ? INT64_MAX
                                                                                             : it->get<int64_t>())
                             : 0;
    if (!entero || n < LADO_MINIMO_ESCENA || n > LADO_MAXIMO_ESCENA)
        Rechazar(clave, "must be a whole number from " + std::to_string(LADO_MINIMO_ESCENA) + " to " +
                            std::to_string(LADO_MAXIMO_ESCENA));
    return static_cast<int32_t>(n);
}

// An object of the scene file (a shape, a light, a material) as its kind's
// reader entry sees it (scene/claves.h, scene/formas/forma.h): every key by
// its path.
class LectorDeObjeto final : public LectorForma {
public:
    // Keeps references to v, ruta and e, so these must outlive the reader. Lights and materials
    // pass -1 as indice, having no place in the file's list of objects.
    LectorDeObjeto(const json& v, const std::string& ruta, int32_t indice, EscenaFichero& e)
        : v_(v), ruta_(ruta), indice_(indice), e_(e) {}

    using LectorClaves::Real;
    bool Tiene(const char* clave) override { return v_.contains(clave); }
    Punto Terna(const char* clave) override { return ::Terna(Pedir(v_, ruta_, clave), En(ruta_, clave)); }
    // p must have room for n points. A bad number is reported by its full path, such as
    // "objects[4].vertices[1][2]".
    void Ternas(const char* clave, Punto* p, int n) override {
        const json& vs = Pedir(v_, ruta_, clave);
        const std::string r = En(ruta_, clave);
        if (!vs.is_array() || vs.size() != static_cast<std::size_t>(n))
            ::Rechazar(r, "must be a list of " + (n == 3 ? std::string("three") : std::to_string(n)) + " points, not " +
                            (vs.is_array() ? "a list of " + std::to_string(vs.size()) : NombreDeTipo(vs)));
        for (int i = 0; i < n; ++i) p[i] = ::Terna(vs[static_cast<std::size_t>(i)], En(r, static_cast<std::size_t>(i)));
    }
    float Real(const char* clave) override { return ::Real(Pedir(v_, ruta_, clave), En(ruta_, clave)); }
    // Keeps double precision, with no finiteness test: a number beyond a double's range has
    // already made json::parse throw.
    double Doble(const char* clave) override {
        const json& d = Pedir(v_, ruta_, clave);
        if (!d.is_number()) Rechazar(clave, std::string("must be a number, not ") + NombreDeTipo(d));
        return d.get<double>();
    }
    std::string Texto(const char* clave, const char* siNo) override {
        const json& f = Pedir(v_, ruta_, clave);
        if (!f.is_string() || f.get<std::string>().empty()) Rechazar(clave, siNo);
        // The system would read a file's name only up to it: another file.
        if (f.get<std::string>().find('\0') != std::string::npos)
            Rechazar(clave, "must not hold a NUL character (\\u0000)");
        return f.get<std::string>();
    }
    [[noreturn]] void Rechazar(const char* clave, const std::string& que) override { ::Rechazar(En(ruta_, clave), que); }
    void AnadirObjeto(const Objeto& o) override {
        // Tested before anything is added, so the table never grows past MAX_OBJETOS through this
        // reader.
        if (e_.numObj == MAX_OBJETOS)
            ::Rechazar("objects", "more than " + std::to_string(MAX_OBJETOS) + " " + FormasDeTabla::Nombres(true));
        // Every ray tests every object without bounds.
        if (!Acotada(o.tipo)) {
            if (e_.planos == MAX_PLANOS) ::Rechazar(ruta_, "more than " + std::to_string(MAX_PLANOS) + " planes");
            ++e_.planos;
        }
        // objetos, objetoEnFichero and numObj grow together. The second maps a table index to the
        // file's: if file object 0 is a mesh and object 1 a sphere, the sphere is objetos[0] and
        // objetoEnFichero[0] is 1, the number an error message has to show.
        e_.objetos.push_back(o);
        e_.objetoEnFichero.push_back(indice_);
        ++e_.numObj;
    }
    void AnadirMalla(Malla m) override {
        // The count is added before the empty test, so a mesh that loses every face is dropped but
        // its degenerate triangles are still counted.
        e_.degenerados += QuitarDegenerados(m);
        if (m.caras.empty()) return;
        e_.mallas.push_back(std::move(m));
        e_.mallaEnFichero.push_back(indice_);
    }
    void PedirMalla(const std::string& fichero, Colocacion c, const Material& m) override {
        // mallas.size() is read before the emplace_back, so it is the index of the slot about to
        // be made. That slot holds just the material for now and keeps the meshes in file order,
        // aligned with mallaEnFichero.
        e_.pedidas.push_back(MallaPedida{En(ruta_, "file"), fichero, c, e_.mallas.size()});
        e_.mallas.emplace_back().material = m;
        e_.mallaEnFichero.push_back(indice_);
    }

private:
    const json& v_;
    const std::string& ruta_;
    int32_t indice_;  // among the file's objects
    EscenaFichero& e_;
};

// Every key of v one of its kind's, with those given.
template <class K>
void ClavesDe(const json& v, const std::string& ruta, std::initializer_list<const char*> tambien) {
    std::vector<const char*> claves(tambien);
    claves.insert(claves.end(), std::begin(K::claves), std::end(K::claves));
    SoloClaves(v, ruta, claves);
}

Material LeerMaterial(const json& v, const std::string& ruta, EscenaFichero& e) {
    LectorDeObjeto lector(v, ruta, -1, e);
    if (e.fisica.activa) {
        using M = MaterialFisicoDeFichero;
        // Runs before ClavesDe, which would merely call such a key unknown; here the message can
        // name the key to use instead. A value that is not an object skips the loop and is refused
        // by ClavesDe.
        if (v.is_object())
            for (auto it = v.begin(); it != v.end(); ++it)
                if (const char* en = M::EnLugarDe(it.key().c_str()))
                    Rechazar(En(ruta, it.key()), std::string("belongs to the described model; a physical scene says ") + en);
        ClavesDe<M>(v, ruta, {});
        return M::Leer(lector);
    }
    using M = MaterialesDeFichero::PorDefecto;
    ClavesDe<M>(v, ruta, {});
    return M::Leer(lector);
}

void LeerObjeto(const json& v, int32_t i, const std::map<std::string, Material>& materiales, EscenaFichero& e) {
    const std::string ruta = En("objects", static_cast<std::size_t>(i));
    if (!v.is_object()) Rechazar(ruta, std::string("must be an object, not ") + NombreDeTipo(v));
    const json& tipo = Pedir(v, ruta, "type");
    if (!tipo.is_string()) Rechazar(En(ruta, "type"), std::string("must be a string, not ") + NombreDeTipo(tipo));
    const std::string t = tipo.get<std::string>();
    // PorNombre is called twice: here to settle the type and its keys, so that a misspelt key is
    // reported before a bad material, and at the end to read the shape once its material is known.
    const bool conocido = FormasDeFichero::PorNombre(t, [&]<class F>() { ClavesDe<F>(v, ruta, {"type", "material"}); });
    if (!conocido) Rechazar(En(ruta, "type"), "unknown type \"" + t + "\" (" + FormasDeFichero::Nombres() + ")");

    const json& nombre = Pedir(v, ruta, "material");
    if (!nombre.is_string())
        Rechazar(En(ruta, "material"), std::string("must be a material's name, not ") + NombreDeTipo(nombre));
    const auto m = materiales.find(nombre.get<std::string>());
    if (m == materiales.end()) Rechazar(En(ruta, "material"), "unknown material \"" + nombre.get<std::string>() + "\"");
    LectorDeObjeto lector(v, ruta, i, e);
    FormasDeFichero::PorNombre(t, [&]<class F>() { F::Leer(lector, m->second); });
}

// Moves the objects, the meshes and the lights of e, and sets its eye and
// corner, so that the picture is the one seen from c.ojo towards c.mira at
// e's size.
void EncuadrarEscena(const Encuadre& c, EscenaFichero& e) {
    // One Giro, made from the camera and the picture's height, moves the objects and the lights
    // alike; meshes take the same camera and height through EncuadrarMalla.
    const Giro g(c, e.alto);
    for (Malla& m : e.mallas) EncuadrarMalla(c, e.alto, m);
    for (int32_t i = 0; i < e.numObj; ++i) {
        Objeto& o = e.objetos[i];
        FormasDeTabla::Segun(o.tipo, [&]<class F>() { F::Mover(o, g); });
    }
    for (int32_t l = 0; l < e.numLuces; ++l) {
        Luz& luz = e.luces[l];
        LucesDeFichero::Segun(luz.tipo, [&]<class L>() { L::Mover(luz, g); });
    }
    // After the turn the scene already had: a window's move of a look_at
    // scene's camera is made in the frame of the first.
    const double* ejes[3] = {c.u, c.v, c.w};
    // Computed apart from e.fisica.giro because each entry reads a whole column of the old turn;
    // writing in place would mix new rows into the later products. The new axes multiply from the
    // left, so the old turn is applied first.
    double giro[3][3];
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k)
            giro[f][k] = ejes[f][0] * e.fisica.giro[0][k] + ejes[f][1] * e.fisica.giro[1][k] + ejes[f][2] * e.fisica.giro[2][k];
    std::memcpy(e.fisica.giro, giro, sizeof giro);
    e.foco = Punto{0.0f, 0.0f, static_cast<float>(g.distancia)};
    // The eye is now on the z axis and the picture is centred on the plane z = 0: a size of 800 by
    // 600 gives the corner (-400, -300, 0).
    e.esquina = Punto{-0.5f * static_cast<float>(e.ancho), -0.5f * static_cast<float>(e.alto), 0.0f};
}

bool Finito(Punto p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Each value a kind writes of its object or light (its printer entry),
// checked: what the look_at move took out of the float range is refused at
// its key.
class EnElMarco final : public EscritorClaves {
public:
    explicit EnElMarco(std::string ruta) : ruta_(std::move(ruta)) {}
    // Nothing is written anywhere: the kinds' Escribir entries serve to visit each value together
    // with its key.
    void Terna(const char* clave, Punto p) override {
        if (!Finito(p)) Fuera(clave);
    }
    void Real(const char* clave, float f) override {
        if (!std::isfinite(f)) Fuera(clave);
    }
    void Doble(const char* clave, double d) override {
        if (!std::isfinite(d)) Fuera(clave);
    }
    [[noreturn]] void Fuera(const std::string& clave) const { Rechazar(En(ruta_, clave), FUERA); }
    // Public because DentroDelMarco uses the same words for mesh vertices, which it checks without
    // a writer.
    static constexpr const char* FUERA = "not finite in the look_at camera's frame";

private:
    std::string ruta_;
};

// The meshes' files are checked as they are read.
void DentroDelMarco(const EscenaFichero& e) {
    for (int32_t l = 0; l < e.numLuces; ++l) {
        const Luz& luz = e.luces[l];
        EnElMarco marco(En("lights", static_cast<std::size_t>(l)));
        LucesDeFichero::Segun(luz.tipo, [&]<class L>() { L::Escribir(luz, marco); });
    }
    for (std::size_t k = 0; k < e.objetos.size(); ++k) {
        const Objeto& o = e.objetos[k];
        // The path takes the index in the file, not k, since objects that became meshes are absent
        // from this table.
        EnElMarco marco(En("objects", static_cast<std::size_t>(e.objetoEnFichero[k])));
        FormasDeTabla::Segun(o.tipo, [&]<class F>() { F::Escribir(o, marco); });
    }
    // A mesh still waiting for its file has no vertices yet, so the inner loop passes over it.
    for (std::size_t m = 0; m < e.mallas.size(); ++m)
        for (std::size_t j = 0; j < e.mallas[m].vertices.size(); ++j)
            if (!Finito(e.mallas[m].vertices[j]))
                Rechazar(En(En(En("objects", static_cast<std::size_t>(e.mallaEnFichero[m])), "vertices"), j),
                         EnElMarco::FUERA);
}

void LeerCamara(const json& v, EscenaFichero& e) {
    SoloClaves(v, "camera", {"eye", "corner", "look_at", "up", "fov_degrees"});
    e.foco = Terna(Pedir(v, "camera", "eye"), "camera.eye");
    const bool esquina = v.contains("corner"), mira = v.contains("look_at");
    // The two flags are equal when both forms are given and when neither is, so a single test
    // covers the two mistakes.
    if (esquina == mira) Rechazar("camera", "needs either corner or look_at (with fov_degrees), not both");
    if (esquina) {
        for (const char* c : {"up", "fov_degrees"})
            if (v.contains(c)) Rechazar(En("camera", c), "belongs to the look_at form, not to corner");
        // The corner form ends here: nothing is moved, and Terna has already refused values that
        // do not fit a float.
        e.esquina = Terna(v["corner"], "camera.corner");
        return;
    }
    Encuadre c;
    c.ojo = e.foco;
    c.mira = Terna(v["look_at"], "camera.look_at");
    c.arriba = v.contains("up") ? Terna(v["up"], "camera.up") : Punto{0, 1, 0};
    c.grados = Real(Pedir(v, "camera", "fov_degrees"), "camera.fov_degrees");
    if (!(c.grados > 0.0f && c.grados < 180.0f)) Rechazar("camera.fov_degrees", "must be between 0 and 180");
    // Rechazar does not return, so the failing cases need no break and execution goes on just for
    // a usable camera.
    switch (PrepararEncuadre(c)) {
        case ErrorEncuadre::ninguno: break;
        case ErrorEncuadre::mismoPunto: Rechazar("camera.look_at", "must not be the eye itself");
        case ErrorEncuadre::arribaParalelo: Rechazar("camera.up", "must not be zero or along the line of sight");
    }
    // The camera is recorded as well as applied, since the meshes queued by PedirMalla have no
    // vertices for EncuadrarEscena to move.
    e.encuadrada = true;
    e.encuadre = c;
    EncuadrarEscena(c, e);
    // Has to follow the move: coordinates that were finite when read can leave the range of a
    // float once turned and scaled.
    DentroDelMarco(e);
}

// A light of the kind its "type" names, the first kind's without one.
template <class Lista>
void LeerLuz(const json& v, const std::string& ruta, EscenaFichero& e, int32_t l) {
    if (!v.is_object()) Rechazar(ruta, std::string("must be an object, not ") + NombreDeTipo(v));
    std::string t = Lista::PorDefecto::nombre;
    if (const auto it = v.find("type"); it != v.end()) {
        if (!it->is_string()) Rechazar(En(ruta, "type"), std::string("must be a string, not ") + NombreDeTipo(*it));
        t = it->get<std::string>();
    }
    LectorDeObjeto lector(v, ruta, -1, e);
    // Lista holds the lights of the current model, so a kind found just in the other list is
    // reported as unknown. Leer is what writes e.luces[l]; the caller keeps l below MAX_LUCES.
    const bool conocido = Lista::PorNombre(t, [&]<class L>() {
        ClavesDe<L>(v, ruta, {"type"});
        L::Leer(lector, e.luces[l]);
    });
    if (!conocido) Rechazar(En(ruta, "type"), "unknown type \"" + t + "\" (" + Lista::Nombres() + ")");
}

void LeerConstantes(const json& raiz, ConstantesLuz& c) {
    // Set first, so a file without "attenuation" returns early with the default factors. An absent
    // "ambient" becomes 0 on the next line instead.
    c = CONSTANTES_POR_DEFECTO;
    c.ambiente = RealEn(raiz, "", "ambient", 0.0f);
    if (!(c.ambiente >= 0.0)) Rechazar("ambient", "must be 0 or more");
    if (c.ambiente > LUZ_MAXIMA) Rechazar("ambient", "must be at most " + TextoDeLimite(LUZ_MAXIMA));
    // Negative zero passes the test for 0 or more and equals 0.0 here, so it is stored as plain
    // zero.
    if (c.ambiente == 0.0) c.ambiente = 0.0;
    const auto it = raiz.find("attenuation");
    if (it == raiz.end()) return;
    const Punto k = Terna(*it, "attenuation");
    if (!(k.x > 0.0f)) Rechazar("attenuation[0]", "must be greater than 0");
    // A constant term that is positive but too small gets a message of its own, stating the
    // minimum.
    if (k.x < ATENUACION_MINIMA)
        Rechazar("attenuation[0]", "must be " + TextoDeLimite(ATENUACION_MINIMA) + " or more");
    if (!(k.y >= 0.0f)) Rechazar("attenuation[1]", "must be 0 or more");
    if (!(k.z >= 0.0f)) Rechazar("attenuation[2]", "must be 0 or more");
    // Negative zeros are made plain as for the ambient term; k.x is above 0 and needs no such
    // care. The doubles hold values already narrowed to float, so 0.1 is kept as about
    // 0.10000000149.
    c.atenuacion[0] = k.x, c.atenuacion[1] = k.y == 0.0f ? 0.0 : k.y, c.atenuacion[2] = k.z == 0.0f ? 0.0 : k.z;
}

// "shading": the model of every material and light of the file.
void LeerModelo(const json& raiz, EscenaFichero& e) {
    const auto it = raiz.find("shading");
    // Without the key the model stays as EscenaFichero starts out, since LeerEnTexto resets e
    // before this runs.
    if (it == raiz.end()) return;
    if (!it->is_string()) Rechazar("shading", std::string("must be a string, not ") + NombreDeTipo(*it));
    const std::string m = it->get<std::string>();
    if (m != MaterialDescrito::nombre && m != MaterialFisicoDeFichero::nombre)
        Rechazar("shading", "unknown model \"" + m + "\" (" + MaterialesDeFichero::Nombres() + ")");
    e.fisica.activa = m == MaterialFisicoDeFichero::nombre;
}

int32_t Profundidad(const json& raiz, const char* clave, int32_t porDefecto) {
    const auto it = raiz.find(clave);
    if (it == raiz.end()) return porDefecto;
    // An unsigned value too large for int64_t converts to a negative one, so the lower bound
    // catches it: 18446744073709551615 reads as -1.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1024)
        Rechazar(clave, "must be a whole number from 0 to 1024");
    return static_cast<int32_t>(it->get<int64_t>());
}

void LeerEntorno(const json& v, EntornoPedido& p) {
    SoloClaves(v, "environment", {"color", "file", "strength", "rotate_degrees"});
    // Equal answers mean both keys or neither. Once past this, the absence of "color" proves that
    // "file" is there, which v["file"] below needs: on a const value the library requires the key
    // to exist.
    if (v.contains("color") == v.contains("file")) Rechazar("environment", "needs either color or file, not both");
    if (v.contains("color")) {
        for (const char* c : {"strength", "rotate_degrees"})
            if (v.contains(c)) Rechazar(En("environment", c), "belongs to a file, not to a colour");
        p.color = Terna(v["color"], "environment.color");
        // The lower bound is tested per component and the upper one on the largest, so a colour of
        // (0, 0, 5) passes if LUZ_MAXIMA is 5 or more.
        if (!(p.color.x >= 0.0f && p.color.y >= 0.0f && p.color.z >= 0.0f) ||
            std::max({p.color.x, p.color.y, p.color.z}) > LUZ_MAXIMA)
            Rechazar("environment.color", "must have components from 0 to " + TextoDeLimite(LUZ_MAXIMA));
        return;
    }
    const json& f = v["file"];
    // The order matters: get<std::string> throws on a value that is not a string, and the || stops
    // before reaching it.
    if (!f.is_string() || f.get<std::string>().empty() || f.get<std::string>().find('\0') != std::string::npos)
        Rechazar("environment.file", "must be the name of an .exr or .hdr file");
    p.fichero = f.get<std::string>();
    p.fuerza = RealEn(v, "environment", "strength", 1.0f);
    if (!(p.fuerza >= 0.0f && p.fuerza <= LUZ_MAXIMA))
        Rechazar("environment.strength", "must be from 0 to " + TextoDeLimite(LUZ_MAXIMA));
    if (v.contains("rotate_degrees")) p.grados = Terna(v["rotate_degrees"], "environment.rotate_degrees");
}

void LeerFisica(const json& raiz, AjustesFisicos& f) {
    f.exposicion = RealEn(raiz, "", "exposure", 0.0f);
    if (!(f.exposicion >= -64.0f && f.exposicion <= 64.0f)) Rechazar("exposure", "must be from -64 to 64");
    f.maxProfundidad = Profundidad(raiz, "max_depth", 64);
    // Profundidad accepts 0 because roulette_depth may be 0; a path needs at least one step, so
    // max_depth is tested once more.
    if (f.maxProfundidad < 1) Rechazar("max_depth", "must be 1 or more");
    f.profundidadRuleta = Profundidad(raiz, "roulette_depth", 3);
    if (const auto it = raiz.find("environment"); it != raiz.end()) LeerEntorno(*it, f.entorno);
}

void Leer(const json& raiz, EscenaFichero& e) {
    LeerModelo(raiz, e);
    if (e.fisica.activa) {
        SoloClaves(raiz, "", {"shading", "width", "height", "camera", "lights", "materials", "objects", "exposure",
                              "max_depth", "roulette_depth", "environment"});
    } else {
        // A key of the physical model found in a described scene is told apart from a typo, which
        // is all SoloClaves would make of it.
        for (const char* c : {"exposure", "max_depth", "roulette_depth", "environment"})
            if (raiz.is_object() && raiz.contains(c)) Rechazar(c, "belongs to a physical scene (\"shading\": \"physical\")");
        SoloClaves(raiz, "", {"shading", "width", "height", "camera", "lights", "materials", "objects", "ambient",
                              "attenuation"});
    }
    e.ancho = Lado(raiz, "width", 800);
    e.alto = Lado(raiz, "height", 600);

    // A physical scene may be lit by its glowing objects or its environment alone.
    const auto sinLuces = raiz.find("lights");
    if (sinLuces == raiz.end() && !e.fisica.activa) Rechazar("lights", "missing");
    // A missing list becomes an empty one, so from here on both are treated alike; just a physical
    // scene gets past the tests with no lights.
    const json luces = sinLuces == raiz.end() ? json::array() : *sinLuces;
    if (!luces.is_array()) Rechazar("lights", std::string("must be a list, not ") + NombreDeTipo(luces));
    if (luces.empty() && !e.fisica.activa) Rechazar("lights", "needs one light");
    // Must precede the loop, which uses l as an index into e.luces.
    if (luces.size() > static_cast<std::size_t>(MAX_LUCES))
        Rechazar("lights", "more than " + std::to_string(MAX_LUCES) + " lights");
    e.numLuces = static_cast<int32_t>(luces.size());
    for (int32_t l = 0; l < e.numLuces; ++l) {
        if (e.fisica.activa)
            LeerLuz<LucesFisicas>(luces[l], En("lights", l), e, l);
        else
            LeerLuz<LucesDescritas>(luces[l], En("lights", l), e, l);
    }
    if (e.fisica.activa)
        LeerFisica(raiz, e.fisica);
    else
        LeerConstantes(raiz, e.constantes);

    const json& mats = Pedir(raiz, "", "materials");
    if (!mats.is_object()) Rechazar("materials", std::string("must be an object, not ") + NombreDeTipo(mats));
    std::map<std::string, Material> materiales;
    // Each material is read and checked even if no object names it, so a mistake in an unused one
    // still refuses the file.
    for (auto it = mats.begin(); it != mats.end(); ++it)
        materiales[it.key()] = LeerMaterial(it.value(), En("materials", it.key()), e);

    const json& objs = Pedir(raiz, "", "objects");
    if (!objs.is_array()) Rechazar("objects", std::string("must be a list, not ") + NombreDeTipo(objs));
    for (std::size_t i = 0; i < objs.size(); ++i) LeerObjeto(objs[i], static_cast<int32_t>(i), materiales, e);
    // A light must be a shape a point can be drawn on.
    if (e.fisica.activa)
        for (std::size_t k = 0; k < e.objetos.size(); ++k) {
            // Just the object table is looked through; a glowing mesh is not in it and is not
            // tested here.
            const Objeto& o = e.objetos[k];
            const Punto g = o.material.emision;
            if ((g.x > 0.0f || g.y > 0.0f || g.z > 0.0f) && !TieneArea(o.tipo))
                Rechazar(En(En("objects", static_cast<std::size_t>(e.objetoEnFichero[k])), "material"),
                         "glows, and an unbounded plane cannot be a light: make it a quad");
        }

    // Last: the look_at form moves the objects and the light read above.
    LeerCamara(Pedir(raiz, "", "camera"), e);
}

// "line L, column C" of byte n (counted from 1), as an editor counts them.
std::string Lugar(const std::string& texto, std::size_t n) {
    // Counts the bytes before byte n. For an opening brace, a line feed, two spaces and an x, byte
    // 5 gives "2:3"; n of 0 or 1 gives "1:1".
    std::size_t linea = 1, columna = 1;
    for (std::size_t i = 0; i + 1 < n && i < texto.size(); ++i) {
        if (texto[i] == '\n') {
            ++linea;
            columna = 1;
        } else {
            ++columna;
        }
    }
    return std::to_string(linea) + ":" + std::to_string(columna);
}

// A message on one line whatever the file holds: a key, a name or a value
// quoted from it keeps its control bytes as escapes.
std::string EnUnaLinea(const std::string& s) {
    std::string r;
    // The bytes are taken unsigned: where char is signed, those of a UTF-8 letter would be
    // negative, pass the test for less than 0x20 and come out as escapes.
    for (const unsigned char c : s) {
        if (c == '\n')
            r += "\\n";
        else if (c == '\r')
            r += "\\r";
        else if (c == '\t')
            r += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            static const char cifras[] = "0123456789abcdef";
            r += "\\x";
            // The high half of the byte gives the first digit and the low half the second: byte 27
            // becomes \x1b.
            r += cifras[c >> 4];
            r += cifras[c & 15];
        } else
            r += static_cast<char>(c);
    }
    return r;
}

// Lists and objects nested deeper than this are refused before the text is
// parsed: a scene file nests five deep, and each level of a deep file costs
// the parser's tree some 80 bytes for two of text.
constexpr int PROFUNDIDAD_MAXIMA_JSON = 64;

// Where the text's brackets first nest deeper than PROFUNDIDAD_MAXIMA_JSON,
// as a byte counted from 1; 0 if they never do. Strings are skipped; a text
// that is not JSON is the parser's to refuse.
std::size_t DemasiadoHondo(const std::string& texto) {
    int hondo = 0;
    bool enCadena = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (enCadena) {
            // The byte after a backslash is skipped, so an escaped quote does not end the string,
            // nor does an escaped backslash hide the quote that does.
            if (c == '\\')
                ++i;
            else if (c == '"')
                enCadena = false;
        } else if (c == '"') {
            enCadena = true;
        } else if (c == '[' || c == '{') {
            // With the limit at 64, the bracket that opens level 65 is the one reported, as a
            // position counted from 1 to suit Lugar.
            if (++hondo > PROFUNDIDAD_MAXIMA_JSON) return i + 1;
        } else if (c == ']' || c == '}') {
            // Brackets are not matched by kind, and surplus closing ones may take the count below
            // zero; the parser refuses such a text afterwards.
            --hondo;
        }
    }
    return 0;
}

// nlohmann keeps the last of two equal keys; a doubled key is refused
// instead, as a typo would be. Found in a pass of its own that builds no
// tree: the parser's filtering callback looks through a list's elements
// at every object's end, a time of the square of their number.
class Vigia : public json::json_sax_t {
public:
    std::string doble;  // the first key given twice, empty if none

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        // One set for each open object, so the same key in a sibling or a nested object is no
        // repetition.
        abiertos_.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        // insert reports false for a key already in the set. The parser announces a key just
        // inside an open object, so back() has a set to give. Once doble is filled it is left
        // alone, which keeps the first repetition.
        if (doble.empty() && !abiertos_.back().insert(k).second) doble = k;
        return true;
    }
    bool end_object() override {
        abiertos_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The parse proper says what is wrong, and where.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        doble.clear();
        return false;
    }

private:
    std::vector<std::set<std::string>> abiertos_;  // the keys of each object still open
};

bool LeerEnTexto(const std::string& texto, const std::string& nombre, EscenaFichero& e, std::string& error) {
    // Comes before both passes over the text below, because the limit is there to bound what the
    // parser builds.
    if (const std::size_t hondo = DemasiadoHondo(texto); hondo > 0) {
        error = nombre + ":" + Lugar(texto, hondo) + ": lists and objects nested more than " +
                std::to_string(PROFUNDIDAD_MAXIMA_JSON) + " deep";
        return false;
    }
    Vigia vigia;
    // The result is not looked at: a syntax error stops this pass too, and json::parse reports it
    // just below.
    json::sax_parse(texto, &vigia);
    json raiz;
    try {
        raiz = json::parse(texto);
    } catch (const json::parse_error& p) {
        // Its own words after its "at line L, column C: " prefix.
        std::string que = p.what();
        // Cuts the text up to the first ": " after "column", leaving for instance "syntax error
        // while parsing value". If "column" is not found, find is given npos, returns npos, and
        // the message stays whole.
        const std::size_t dos = que.find(": ", que.find("column"));
        if (dos != std::string::npos) que = que.substr(dos + 2);
        error = nombre + ":" + Lugar(texto, p.byte) + ": " + que;
        return false;
    } catch (const json::exception& x) {
        // A number past a double's range: nlohmann tells no place for it.
        std::string que = x.what();
        // Drops the library's bracketed name of the exception, which ends in "] ".
        if (const std::size_t fin = que.find("] "); fin != std::string::npos) que = que.substr(fin + 2);
        if (que.size() > 80) que = que.substr(0, 77) + "...";
        // nlohmann quotes the number: its first place in the text is its place.
        std::string lugar;
        // For "number overflow parsing '1e999'" the two quotes enclose 1e999, which is then
        // searched for in the text. If a quote is missing or nothing stands between them, lugar
        // stays empty and the message goes without a place.
        const std::size_t a = que.find('\''), b = a == std::string::npos ? a : que.find('\'', a + 1);
        if (b != std::string::npos && b > a + 1)
            if (const std::size_t en = texto.find(que.substr(a + 1, b - a - 1)); en != std::string::npos)
                lugar = Lugar(texto, en + 1) + ": ";
        error = nombre + ":" + (lugar.empty() ? " " : lugar) + que;
        return false;
    }
    // Reported after the parse has succeeded, so a syntax error takes precedence over a doubled
    // key.
    if (!vigia.doble.empty()) {
        error = nombre + ": the key \"" + vigia.doble + "\" is given twice in one object";
        return false;
    }
    try {
        // Nothing of a former scene remains. If Leer throws, e keeps what had been read up to
        // then, so its contents count just when the function returns true.
        e = EscenaFichero{};
        Leer(raiz, e);
    } catch (const Fallo& f) {
        error = nombre + ": " + (f.ruta.empty() ? "" : f.ruta + ": ") + f.texto;
        return false;
    }
    return true;
}

}  // namespace

bool LeerEscena(const std::string& texto, const std::string& nombre, EscenaFichero& e, std::string& error) {
    if (LeerEnTexto(texto, nombre, e, error)) return true;
    // Done on the finished message, so the file's name in it is escaped along with anything quoted
    // from the text.
    error = EnUnaLinea(error);
    return false;
}

void MoverAlEncuadre(const Encuadre& c, EscenaFichero& e) { EncuadrarEscena(c, e); }

void AplicarEscena(const EscenaFichero& f, Escena& e) {
    e.foco = f.foco;
    e.esquina = f.esquina;
    e.numLuces = f.numLuces;
    for (int32_t l = 0; l < f.numLuces; ++l) e.luces[l] = f.luces[l];
    e.constantes = f.constantes;
    e.fisica = f.fisica;
    // Just the pointer is taken, so CargarEntorno has to have filled it before this call for the
    // sky to be seen.
    e.entorno = f.entorno;
    e.objetos.assign(f.objetos.begin(), f.objetos.begin() + f.numObj);
    // Checked when the scene was read: adding them again cannot fail.
    e.mallas = MallasEscena{};
    std::string error;
    for (const Malla& m : f.mallas) AnadirMalla(e.mallas, m, error);
    // Last, because it derives the search table, the trees and the lights from all that was copied
    // above.
    PrepararEscena(e);
}

// The way back from AplicarEscena for size, camera, lights, constants and table. The meshes, the
// physical settings and the sky stay as f has them.
void TomarEscena(EscenaFichero& f, const Escena& e, int32_t ancho, int32_t alto) {
    f.ancho = ancho, f.alto = alto;
    f.foco = e.foco, f.esquina = e.esquina;
    f.numLuces = e.numLuces;
    for (int32_t l = 0; l < e.numLuces; ++l) f.luces[l] = e.luces[l];
    f.constantes = e.constantes;
    f.numObj = static_cast<int32_t>(e.objetos.size());
    f.objetos = e.objetos;
    // Counted afresh from the copied table, since AnadirObjeto measures this number against
    // MAX_PLANOS.
    f.planos = 0;
    for (const Objeto& o : f.objetos) f.planos += !Acotada(o.tipo);
}

uint64_t HuellaDeTexto(std::string_view texto, uint64_t h) {
    // The hash so far is the whole state, so hashing "a" and passing the result as h for "b"
    // equals hashing "ab"; CargarEntorno relies on this for its chunks. The cast keeps a byte of
    // 0x80 or more from being sign-extended into the upper bits, and the unsigned product wraps
    // modulo 2^64.
    for (const char c : texto) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}
