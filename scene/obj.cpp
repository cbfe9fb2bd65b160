#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "scene/malla.h"
#include "scene/tinyobj.h"

namespace {

// tinyobjloader reports a bad index at the file's end, if at all, and reads
// a bad number as 0: this pass finds the first faulty line itself.
struct Cuentas {
    int64_t v = 0, vn = 0, vt = 0, triangulos = 0;
};

struct Linea {
    const char* p;
    const char* fin;
};

bool Espacio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

void Saltar(Linea& l) {
    while (l.p < l.fin && Espacio(*l.p)) ++l.p;
}

std::string Palabra(Linea& l) {
    Saltar(l);
    const char* a = l.p;
    while (l.p < l.fin && !Espacio(*l.p)) ++l.p;
    return std::string(a, l.p);
}

bool Numero(const std::string& s, double& x) {
    if (s.empty()) return false;
    char* fin = nullptr;
    errno = 0;
    x = std::strtod(s.c_str(), &fin);
    return fin == s.c_str() + s.size() && std::isfinite(x) && errno != ERANGE;
}

bool Entero(const std::string& s, int64_t& x) {
    if (s.empty()) return false;
    char* fin = nullptr;
    errno = 0;
    x = std::strtoll(s.c_str(), &fin, 10);
    return fin == s.c_str() + s.size() && errno != ERANGE;
}

// An index of a list of n so far: 1..n, or -1..-n counting back.
bool IndiceValido(int64_t i, int64_t n) { return (i > 0 && i <= n) || (i < 0 && -i <= n); }

// The first fault of a corner "v", "v/t", "v//n" or "v/t/n", empty if none.
std::string Esquina(const std::string& s, const Cuentas& c) {
    std::string partes[3];
    int k = 0;
    for (char ch : s) {
        if (ch == '/') {
            if (++k > 2) return "bad corner '" + s + "'";
        } else {
            partes[k] += ch;
        }
    }
    const int64_t limites[3] = {c.v, c.vt, c.vn};
    const char* nombres[3] = {"vertex", "texture", "normal"};
    for (int j = 0; j <= k; ++j) {
        if (j > 0 && partes[j].empty()) continue;
        int64_t i;
        if (!Entero(partes[j], i)) return "bad corner '" + s + "'";
        if (!IndiceValido(i, limites[j]))
            return std::string(nombres[j]) + " index " + partes[j] + " out of range (" +
                   std::to_string(limites[j]) + " so far)";
    }
    return "";
}

std::string Revisar(const std::string& texto, const std::string& ruta, Cuentas& c) {
    int64_t numero = 0;
    const char* p = texto.data();
    const char* fin = p + texto.size();
    while (p < fin) {
        const char* nl = p;
        while (nl < fin && *nl != '\n') ++nl;
        Linea l{p, nl};
        p = nl + 1;
        ++numero;
        const std::string orden = Palabra(l);
        const auto fallo = [&](const std::string& que) { return ruta + ":" + std::to_string(numero) + ": " + que; };
        if (orden == "v" || orden == "vn") {
            double x;
            for (int k = 0; k < 3; ++k)
                if (!Numero(Palabra(l), x)) return fallo("'" + orden + "' needs three finite numbers");
            (orden == "v" ? c.v : c.vn)++;
        } else if (orden == "vt") {
            c.vt++;
        } else if (orden == "f") {
            int64_t esquinas = 0;
            for (std::string s = Palabra(l); !s.empty(); s = Palabra(l)) {
                const std::string e = Esquina(s, c);
                if (!e.empty()) return fallo(e);
                ++esquinas;
            }
            if (esquinas < 3) return fallo("a face needs at least three corners");
            c.triangulos += esquinas - 2;
            if (c.triangulos > MAX_TRIANGULOS)
                return fallo("more than " + std::to_string(MAX_TRIANGULOS) + " triangles");
        }
    }
    if (c.triangulos == 0) return ruta + ": no faces";
    return "";
}

bool Finito(Punto p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The line (from 1) of the k-th (from 0) statement orden: tinyobjloader
// keeps the vertices and normals in the order of their lines.
int64_t LineaDeOrden(const std::string& texto, const std::string& orden, int64_t k) {
    int64_t numero = 0;
    for (const char* p = texto.data(); p < texto.data() + texto.size();) {
        const char* nl = p;
        while (nl < texto.data() + texto.size() && *nl != '\n') ++nl;
        Linea l{p, nl};
        p = nl + 1;
        ++numero;
        if (Palabra(l) == orden && k-- == 0) return numero;
    }
    return 0;
}

// Three floats of a tinyobjloader list, k-th triple.
Punto Terna(const std::vector<tinyobj::real_t>& a, int64_t k) {
    return Punto{a[3 * k], a[3 * k + 1], a[3 * k + 2]};
}

LecturaObj Leer(const std::string& texto, const std::string& ruta, Colocacion col, Material material, Malla& malla) {
    Cuentas cuentas;
    std::string error = Revisar(texto, ruta, cuentas);
    if (!error.empty()) return LecturaObj{false, error, ""};

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> formas;
    std::vector<tinyobj::material_t> materiales;
    std::string avisos, errores;
    std::istringstream flujo(texto);
    // No material reader: the scene gives the material, and mtllib is skipped.
    if (!tinyobj::LoadObj(&attrib, &formas, &materiales, &avisos, &errores, &flujo, nullptr, true)) {
        const std::string primera = errores.substr(0, errores.find('\n'));
        return LecturaObj{false, ruta + ": " + (primera.empty() ? "unreadable" : primera), ""};
    }
    Malla m;
    m.material = material;
    const int64_t nv = static_cast<int64_t>(attrib.vertices.size() / 3);
    const int64_t nn = static_cast<int64_t>(attrib.normals.size() / 3);
    m.vertices.reserve(nv);
    for (int64_t k = 0; k < nv; ++k) m.vertices.push_back(Colocar(col, Terna(attrib.vertices, k)));
    m.normales.reserve(nn);
    for (int64_t k = 0; k < nn; ++k) m.normales.push_back(ColocarNormal(col, Terna(attrib.normals, k)));
    if (std::string e = NoFinito(m, texto, ruta, "once placed (scale, rotate_degrees, translate)"); !e.empty())
        return LecturaObj{false, e, ""};
    for (const tinyobj::shape_t& f : formas) {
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
                if (!conNormales) c.n[0] = c.n[1] = c.n[2] = -1;
                if (!dentro) return LecturaObj{false, ruta + ": a face indexes outside the vertices", ""};
                m.caras.push_back(c);
            }
            base += esquinas;
        }
    }
    const int64_t quitadas = QuitarDegenerados(m);
    if (m.caras.empty()) return LecturaObj{false, ruta + ": no faces with an area", ""};
    const std::string aviso =
        quitadas > 0 ? ruta + ": " + std::to_string(quitadas) + " degenerate triangles skipped" : "";
    malla = std::move(m);
    return LecturaObj{true, "", aviso};
}

}  // namespace

LecturaObj LeerObjDeTexto(const std::string& texto, const std::string& ruta, Colocacion c, Material material,
                          Malla& malla) {
    try {
        return Leer(texto, ruta, c, material, malla);
    } catch (const std::bad_alloc&) {
        return LecturaObj{false, ruta + ": not enough memory for the model", ""};
    }
}

std::string NoFinito(const Malla& malla, const std::string& texto, const std::string& ruta, const std::string& porque) {
    const auto primero = [](const std::vector<Punto>& v) {
        int64_t k = 0;
        while (k < static_cast<int64_t>(v.size()) && Finito(v[static_cast<std::size_t>(k)])) ++k;
        return k < static_cast<int64_t>(v.size()) ? k : -1;
    };
    if (const int64_t k = primero(malla.vertices); k >= 0)
        return ruta + ":" + std::to_string(LineaDeOrden(texto, "v", k)) + ": the vertex is not finite " + porque;
    if (const int64_t k = primero(malla.normales); k >= 0)
        return ruta + ":" + std::to_string(LineaDeOrden(texto, "vn", k)) + ": the normal is not finite " + porque;
    return "";
}

LecturaObj LeerObj(const std::string& ruta, Colocacion c, Material material, Malla& malla) {
    std::ifstream f(ruta, std::ios::binary | std::ios::ate);
    if (!f) return LecturaObj{false, ruta + ": cannot be opened", ""};
    const std::streamoff tam = f.tellg();
    if (tam < 0) return LecturaObj{false, ruta + ": cannot be read", ""};
    if (tam > MAX_BYTES_OBJ)
        return LecturaObj{false, ruta + ": larger than " + std::to_string(MAX_BYTES_OBJ >> 20) + " MiB", ""};
    try {
        std::string texto(static_cast<size_t>(tam), '\0');
        f.seekg(0);
        if (!f.read(texto.data(), tam)) return LecturaObj{false, ruta + ": cannot be read", ""};
        return LeerObjDeTexto(texto, ruta, c, material, malla);
    } catch (const std::bad_alloc&) {
        return LecturaObj{false, ruta + ": not enough memory for the model", ""};
    }
}
