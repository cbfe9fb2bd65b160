/*
 * Reads an OBJ model by checking each line itself, to name the line at fault, and leaving the
 * building of faces to tinyobjloader. Tomar takes the text in pieces of any size and drops what
 * neither reader needs; FinDeLinea checks a kept line and adds it to modelo_; Terminar parses
 * modelo_, places the vertices and fills the caller's mesh. The first fault stays in error_ and
 * stops the reading. Terminar comes last and once, as it gives up the text.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "scene/lector_obj.h"
#include "scene/tinyobj.h"

namespace {

// tinyobjloader reports a bad index at the file's end, if at all, and reads
// a bad number as 0: each line is checked here as it ends.
struct Linea {
    // p moves forward as words are taken, up to fin, one past the end. Both point into text held
    // elsewhere, which must not change meanwhile.
    const char* p;
    const char* fin;
};

// Wider than BlancoTiny: '\f' and '\v' part words for the checks here but not for tinyobjloader.
bool Espacio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

void Saltar(Linea& l) {
    while (l.p < l.fin && Espacio(*l.p)) ++l.p;
}

// Leaves p at the blank after the word; an empty result means that the line has no more words.
std::string Palabra(Linea& l) {
    Saltar(l);
    const char* a = l.p;
    while (l.p < l.fin && !Espacio(*l.p)) ++l.p;
    return std::string(a, l.p);
}

bool Numero(const std::string& s, double& x) {
    if (s.empty()) return false;
    char* fin = nullptr;
    // strtod sets errno on failure but does not clear it on success, so an old error would be
    // taken for this one.
    errno = 0;
    x = std::strtod(s.c_str(), &fin);
    // The whole word must be the number: "1.5x" stops short of the end, "1e999" is out of range,
    // and "nan" parses but is not finite.
    return fin == s.c_str() + s.size() && std::isfinite(x) && errno != ERANGE;
}

bool Entero(const std::string& s, int64_t& x) {
    if (s.empty()) return false;
    char* fin = nullptr;
    errno = 0;
    x = std::strtoll(s.c_str(), &fin, 10);
    // "12" passes; "12.0" stops at the dot and is refused, as is a number too large for 64 bits.
    return fin == s.c_str() + s.size() && errno != ERANGE;
}

// An index of a list of n so far: 1..n, or -1..-n counting back.
bool IndiceValido(int64_t i, int64_t n) { return (i > 0 && i <= n) || (i < 0 && -i <= n); }

// The first fault of a corner "v", "v/t", "v//n" or "v/t/n", empty if none.
template <class Cuentas>
std::string Esquina(const std::string& s, const Cuentas& c) {
    std::string partes[3];
    int k = 0;
    // "7//2" becomes "7", "" and "2" with k = 2; a third slash is refused before it could index
    // past partes.
    for (char ch : s) {
        if (ch == '/') {
            if (++k > 2) return "bad corner '" + s + "'";
        } else {
            partes[k] += ch;
        }
    }
    // These are the counts so far, so a face can refer to lines above it but not below.
    const int64_t limites[3] = {c.v, c.vt, c.vn};
    const char* nombres[3] = {"vertex", "texture", "normal"};
    for (int j = 0; j <= k; ++j) {
        // A texture or normal part may be empty, as in "7//2". An empty vertex part goes on to
        // Entero, which refuses it.
        if (j > 0 && partes[j].empty()) continue;
        int64_t i;
        if (!Entero(partes[j], i)) return "bad corner '" + s + "'";
        if (!IndiceValido(i, limites[j]))
            return std::string(nombres[j]) + " index " + partes[j] + " out of range (" +
                   std::to_string(limites[j]) + " so far)";
    }
    return "";
}

bool Finito(Punto p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Three floats of a tinyobjloader list, k-th triple.
Punto Terna(const std::vector<tinyobj::real_t>& a, int64_t k) {
    return Punto{a[3 * k], a[3 * k + 1], a[3 * k + 2]};
}

// The kept lines read in place, never copied into a stream of their own.
struct EnMemoria : std::streambuf {
    // The stream reads from the caller's buffer, which must outlive it.
    EnMemoria(char* p, std::size_t n) { setg(p, p, p + n); }
};

bool BlancoTiny(char c) { return c == ' ' || c == '\t'; }

// The first fault of a line of the kind orden, "" if none.
template <class Cuentas>
std::string Revisar(const std::string& orden, Linea l, Cuentas& c) {
    // orden is one of the four that FinDeLinea lets through, so the last branch is a face. l is a
    // copy, and taking words from it leaves the caller's in place.
    if (orden == "v" || orden == "vn") {
        double x;
        for (int k = 0; k < 3; ++k)
            if (!Numero(Palabra(l), x)) return "'" + orden + "' needs three finite numbers";
        (orden == "v" ? c.v : c.vn)++;
    } else if (orden == "vt") {
        // Counted for the range of the corners' texture indices; its numbers are not checked.
        c.vt++;
    } else {
        int64_t esquinas = 0;
        for (std::string s = Palabra(l); !s.empty(); s = Palabra(l)) {
            const std::string e = Esquina(s, c);
            if (!e.empty()) return e;
            ++esquinas;
        }
        if (esquinas < 3) return "a face needs at least three corners";
        // A face of n corners is cut into n - 2 triangles, so a square counts as 2. Testing the
        // total at each face stops a model that is too large before the rest of it is stored.
        c.triangulos += esquinas - 2;
        if (c.triangulos > MAX_TRIANGULOS) return "more than " + std::to_string(MAX_TRIANGULOS) + " triangles";
    }
    return "";
}

}  // namespace

// Lines end at \n, \r or \r\n, as tinyobjloader ends them.
bool LectorObj::Tomar(const char* datos, std::size_t n) {
    try {
        for (std::size_t i = 0; i < n && error_.empty(); ++i) {
            const char c = datos[i];
            // A '\n' just after a '\r' belongs to the same ending, even when it opens the next
            // piece. Without the flag, "\r\n" would count as two lines and the numbers in the
            // messages would be wrong.
            if (trasRetorno_) {
                trasRetorno_ = false;
                if (c == '\n') continue;
            }
            if (c == '\n' || c == '\r') {
                FinDeLinea();
                trasRetorno_ = c == '\r';
            } else if (estado_ == Estado::Fuera) {
                // The rest of a line nobody reads, in one sweep.
                std::size_t j = i;
                while (j + 1 < n && datos[j + 1] != '\n' && datos[j + 1] != '\r') ++j;
                // i is left on the last character swept, so the loop's own step lands on the
                // line's end. If the piece ends first, the state carries the sweep into the next
                // one.
                i = j;
            } else if (estado_ == Estado::Todo) {
                std::size_t j = i;
                while (j + 1 < n && datos[j + 1] != '\n' && datos[j + 1] != '\r') ++j;
                linea_.append(datos + i, j + 1 - i);
                i = j;
            } else {
                Caracter(c);
            }
        }
    } catch (const std::bad_alloc&) {
        error_ = ruta_ + ": not enough memory for the model";
    }
    return error_.empty();
}

void LectorObj::Caracter(char c) {
    switch (estado_) {
        case Estado::Blancos:
            if (Espacio(c)) {
                // Turns false when a '\f' or '\v' comes before the order; FinDeLinea then checks
                // the line but does not pass it on.
                soloBlancos_ = soloBlancos_ && BlancoTiny(c);
                return;
            }
            estado_ = Estado::Orden;
            [[fallthrough]];
        case Estado::Orden:
            if (!Espacio(c)) {
                // Longer than any order kept: a line nobody reads.
                if (linea_.size() == 2) {
                    linea_.clear();
                    estado_ = Estado::Fuera;
                } else {
                    linea_ += c;
                }
                return;
            }
            // The word has ended at a blank: short orders outside the four, such as "g" or "o",
            // drop their line here.
            if (linea_ != "v" && linea_ != "vn" && linea_ != "vt" && linea_ != "f") {
                linea_.clear();
                estado_ = Estado::Fuera;
                return;
            }
            linea_ += c;
            // A face may have any number of corners, so its line is kept whole, while the others
            // can be cut once they have enough numbers.
            estado_ = linea_[0] == 'f' ? Estado::Todo : Estado::Numeros;
            enPalabra_ = enPalabraTiny_ = false;
            palabras_ = palabrasTiny_ = 0;
            // A blank that is not tinyobjloader's ends no word of its own.
            if (!BlancoTiny(c)) enPalabraTiny_ = true;
            return;
        case Estado::Numeros: {
            // Our check reads three numbers, tinyobjloader six at most: once
            // both have theirs, the rest of the line is kept out.
            if (palabras_ >= 3 && palabrasTiny_ >= 6 && BlancoTiny(c)) {
                // linea_ is not cleared here, so FinDeLinea still checks and passes on what it
                // holds. The cut falls on a blank, so that no number is split.
                estado_ = Estado::Fuera;
                return;
            }
            const bool blanco = Espacio(c), blancoTiny = BlancoTiny(c);
            // A word is counted when the blank after it comes, by each reader's own blanks: "1\f2
            // " is two words for the check and one for tinyobjloader.
            if (enPalabra_ && blanco) ++palabras_;
            if (enPalabraTiny_ && blancoTiny) ++palabrasTiny_;
            enPalabra_ = !blanco;
            enPalabraTiny_ = !blancoTiny;
            linea_ += c;
            return;
        }
        case Estado::Todo:
        case Estado::Fuera: return;
    }
}

void LectorObj::FinDeLinea() {
    // A line that ends right after its order never met the blank at which Caracter tests it. A
    // bare "g" is dropped here; a bare "f" stays and is refused for its lack of corners.
    if (estado_ == Estado::Orden && linea_ != "v" && linea_ != "vn" && linea_ != "vt" && linea_ != "f") linea_.clear();
    if (!linea_.empty()) {
        Linea l{linea_.data(), linea_.data() + linea_.size()};
        const std::string orden = Palabra(l);
        if (const std::string e = Revisar(orden, l, cuentas_); !e.empty()) {
            error_ = ruta_ + ":" + std::to_string(numero_) + ": " + e;
        } else if (soloBlancos_ && linea_.size() > orden.size() && BlancoTiny(linea_[orden.size()])) {
            // Lines tinyobjloader would not take as theirs are checked only.
            modelo_.append(linea_).push_back('\n');
            // Lets NoFinito name the line of a vertex that stops being finite only once it is
            // placed.
            if (orden == "v") lineasV_.push_back(static_cast<uint32_t>(numero_));
            if (orden == "vn") lineasVn_.push_back(static_cast<uint32_t>(numero_));
            // tinyobjloader holds a group's faces three times over until the
            // group ends: groups of its own keep that small. The faces keep
            // their order across groups, and the model's own groups are
            // dropped with the other lines it does not need.
            if (orden == "f" && ++caras_ % CARAS_POR_GRUPO == 0) modelo_ += "g z\n";
        }
    }
    // Dropped and empty lines count too, so that the number matches the file's.
    ++numero_;
    linea_.clear();
    estado_ = Estado::Blancos;
    soloBlancos_ = true;
}

LecturaObj LectorObj::Terminar(Colocacion col, Material material, Malla& malla) {
    try {
        // A last line without an ending is still open here and would otherwise be lost.
        if (error_.empty() && (estado_ != Estado::Blancos || !linea_.empty())) FinDeLinea();
        if (!error_.empty()) return LecturaObj{false, error_, ""};
        if (cuentas_.triangulos == 0) return LecturaObj{false, ruta_ + ": no faces", ""};

        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> formas;
        std::vector<tinyobj::material_t> materiales;
        std::string avisos, errores;
        bool leido;
        {
            EnMemoria memoria(modelo_.data(), modelo_.size());
            std::istream flujo(&memoria);
            // No material reader: the scene gives the material, and mtllib is
            // skipped; no vertex colours, which nothing reads.
            leido = tinyobj::LoadObj(&attrib, &formas, &materiales, &avisos, &errores, &flujo, nullptr, true, false);
        }
        // The swap gives back the text's memory before the mesh is built, where clear() would
        // usually keep it.
        std::string().swap(modelo_);
        if (!leido) {
            const std::string primera = errores.substr(0, errores.find('\n'));
            return LecturaObj{false, ruta_ + ": " + (primera.empty() ? "unreadable" : primera), ""};
        }
        // Filled apart and moved into malla at the very end, so that a failure on the way leaves
        // the caller's mesh unchanged.
        Malla m;
        m.material = material;
        const int64_t nv = static_cast<int64_t>(attrib.vertices.size() / 3);
        const int64_t nn = static_cast<int64_t>(attrib.normals.size() / 3);
        m.vertices.reserve(nv);
        for (int64_t k = 0; k < nv; ++k) m.vertices.push_back(Colocar(col, Terna(attrib.vertices, k)));
        m.normales.reserve(nn);
        for (int64_t k = 0; k < nn; ++k) m.normales.push_back(ColocarNormal(col, Terna(attrib.normals, k)));
        // The loader's lists are freed once copied, as each shape is further down, to keep the
        // peak of memory low.
        attrib = tinyobj::attrib_t{};
        // Numbers that are finite in the file can overflow here: 1e38 with a scale of 10 is more
        // than a float holds.
        if (std::string e = NoFinito(m, "once placed (scale, rotate_degrees, translate)"); !e.empty())
            return LecturaObj{false, e, ""};
        m.caras.reserve(static_cast<std::size_t>(cuentas_.triangulos));
        for (tinyobj::shape_t& f : formas) {
            const std::vector<tinyobj::index_t>& idx = f.mesh.indices;
            size_t base = 0;
            for (unsigned char esquinas : f.mesh.num_face_vertices) {
                if (esquinas == 3 && base + 3 <= idx.size()) {
                    Cara c{};
                    bool conNormales = true, dentro = true;
                    for (int k = 0; k < 3; ++k) {
                        c.v[k] = idx[base + k].vertex_index;
                        c.n[k] = idx[base + k].normal_index;
                        dentro = dentro && c.v[k] >= 0 && c.v[k] < nv;
                        conNormales = conNormales && c.n[k] >= 0 && c.n[k] < nn;
                    }
                    // One corner without a usable normal makes the whole face flat, since
                    // AnadirMalla takes normals at three corners or at none.
                    if (!conNormales) c.n[0] = c.n[1] = c.n[2] = -1;
                    if (!dentro) return LecturaObj{false, ruta_ + ": a face indexes outside the vertices", ""};
                    m.caras.push_back(c);
                }
                // Moves on by the face's own number of corners, so a face that was not taken does
                // not shift those after it.
                base += esquinas;
            }
            f = tinyobj::shape_t{};
        }
        const int64_t quitadas = QuitarDegenerados(m);
        // The earlier test counted triangles as written; here all of them may have been dropped as
        // degenerate.
        if (m.caras.empty()) return LecturaObj{false, ruta_ + ": no faces with an area", ""};
        const std::string aviso =
            quitadas > 0 ? ruta_ + ": " + std::to_string(quitadas) + " degenerate triangles skipped" : "";
        malla = std::move(m);
        return LecturaObj{true, "", aviso};
    } catch (const std::bad_alloc&) {
        return LecturaObj{false, ruta_ + ": not enough memory for the model", ""};
    }
}

std::string LectorObj::NoFinito(const Malla& malla, const std::string& porque) const {
    const auto primero = [](const std::vector<Punto>& v) {
        std::size_t k = 0;
        while (k < v.size() && Finito(v[k])) ++k;
        return k;
    };
    // tinyobjloader keeps the vertices and normals in the order of their lines.
    if (const std::size_t k = primero(malla.vertices); k < malla.vertices.size())
        return ruta_ + ":" + std::to_string(k < lineasV_.size() ? lineasV_[k] : 0) + ": the vertex is not finite " +
               porque;
    if (const std::size_t k = primero(malla.normales); k < malla.normales.size())
        return ruta_ + ":" + std::to_string(k < lineasVn_.size() ? lineasVn_[k] : 0) + ": the normal is not finite " +
               porque;
    return "";
}

LecturaObj LeerObjDeTexto(const std::string& texto, const std::string& ruta, Colocacion c, Material material,
                          Malla& malla) {
    LectorObj lector(ruta);
    // The result can be ignored, because a fault stays in the reader and Terminar returns it.
    lector.Tomar(texto.data(), texto.size());
    return lector.Terminar(c, material, malla);
}

LecturaObj LeerObj(const std::string& ruta, Colocacion c, Material material, Malla& malla) {
    // Opened at its end, so that tellg gives the size and a file that is too large is refused
    // before any of it is read; binary keeps that size and the bytes read in step.
    std::ifstream f(ruta, std::ios::binary | std::ios::ate);
    if (!f) return LecturaObj{false, ruta + ": cannot be opened", ""};
    const std::streamoff tam = f.tellg();
    if (tam < 0) return LecturaObj{false, ruta + ": cannot be read", ""};
    if (tam > MAX_BYTES_OBJ)
        return LecturaObj{false, ruta + ": larger than " + std::to_string(MAX_BYTES_OBJ >> 20) + " MiB", ""};
    f.seekg(0);
    LectorObj lector(ruta);
    char trozo[1 << 16];
    // The last read usually falls short and fails, yet gcount tells what it did bring: a file of
    // 70000 bytes comes as 65536 and then 4464. Without the second test those last bytes would be
    // lost.
    while (f.read(trozo, sizeof trozo) || f.gcount() > 0)
        if (!lector.Tomar(trozo, static_cast<std::size_t>(f.gcount()))) break;
    // A device error ends the loop just as the end of the file does; unless it is told apart, a
    // cut model could pass for a whole one.
    if (f.bad()) return LecturaObj{false, ruta + ": cannot be read", ""};
    return lector.Terminar(c, material, malla);
}
