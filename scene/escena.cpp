/*
 * Holds the global object table and camera, fills them with one of two built-in rooms, and makes
 * an Escena ready to be searched. EscenaPropia has a builder write the globals, TomarTabla copies
 * them into the Escena, and PrepararEscena derives the search table, the trees, the glow flag and
 * the lights from that copy. Both builders overwrite the same globals, so a table has to be taken
 * before the next one is built.
 */
#include "scene/escena.h"

#include <algorithm>

#include "scene/ajustes.h"
#include "scene/materiales.h"

int32_t RECU = 1;
int32_t VECES = 1;
int32_t NSOM = 1;
int32_t ESCENA = 1;

Objeto objetos[MAX_OBJETOS];
int32_t numObj = OBJETOS_PROPIOS;
Punto Esquina = {-400.0f, -300.0f, 0.0f};
Punto Foco = {0.0f, 0.0f, 693.0f};
Punto LuzPos = {0.0f, 750.0f, -2250.0f};

void PrepararEscena(Escena& e) {
    int32_t acotados = 0;
    // Unbounded objects do not count towards the threshold: a room of six planes and three spheres
    // counts as 3, however many entries the table has.
    for (const Objeto& o : e.objetos) acotados += Acotada(o.tipo);
    std::vector<ObjetoArbol> enArbol;
    // PrepararTabla fills enArbol and the next call consumes it by move, so these two keep their
    // order; conArboles is set once both trees exist.
    PrepararTabla(e.tabla, e.objetos, acotados > e.umbralArbol, enArbol);
    ConstruirArbolAcotados(e.arbol, std::move(enArbol));
    PrepararMallas(e.mallas);
    e.tabla.conArboles = HayMallas(e.mallas) || !e.arbol.objetos.empty();
    const auto emite = [](const Objeto& o) {
        const Punto g = o.material.emision;
        return g.x != 0.0f || g.y != 0.0f || g.z != 0.0f;
    };
    e.emite = false;
    for (const Objeto& o : e.objetos) e.emite = e.emite || emite(o);
    // A glowing triangle is found by the paths as a glowing sphere is.
    for (const Objeto& o : e.mallas.objetos) e.emite = e.emite || emite(o);
    PrepararLucesFisicas(e);
}

void TomarTabla(Escena& e) {
    // numObj is a writable global, so it is held to the array's bounds: -1 copies nothing and a
    // count above MAX_OBJETOS copies the whole array.
    e.objetos.assign(objetos, objetos + std::clamp<int32_t>(numObj, 0, MAX_OBJETOS));
    e.esquina = Esquina;
    e.foco = Foco;
    e.numLuces = 1;
    e.luces[0] = LUZ_POR_DEFECTO;
    e.luces[0].posicion = LuzPos;
    e.constantes = CONSTANTES_POR_DEFECTO;
    // Meshes from an earlier use of e are dropped before PrepararEscena can prepare them again.
    e.mallas = MallasEscena{};
    PrepararEscena(e);
}

void EscenaPropia(Escena& e, int32_t escena) {
    // Any value but 0 selects the diffuse room.
    if (escena != 0)
        IniciarObjetos();
    else
        IniciarObjetos2();
    TomarTabla(e);
}

bool MismoMaterial(const Material& a, const Material& b) {
    bool mismo = a.tipo == b.tipo;
    // With different kinds mismo is already false, and the && keeps M::Mismo from reading b as a
    // kind it is not.
    MaterialesDeFichero::Segun(a.tipo, [&]<class M>() { mismo = mismo && M::Mismo(a, b); });
    return mismo;
}

bool MismoObjeto(const Objeto& a, const Objeto& b) {
    return a.tipo == b.tipo && MismosBytes(a.esfera, b.esfera) && MismosBytes(a.plano, b.plano) &&
           MismosBytes(a.forma, b.forma) && MismoMaterial(a.material, b.material) &&
           MismosBytes(a.material.color3, b.material.color3);
}

Esfera CrearEsfera(Punto centro, float radio) { return Esfera{centro, radio}; }

Plano CrearPlano(Punto punto, Punto dir1, Punto dir2, Punto normal) {
    return Plano{punto, dir1, dir2, normal};
}

Material CrearMaterial(Punto color, float reflexion, float refraccion, float brillo) {
    // One colour fills the first three fields; members after the last one listed take their
    // defaults.
    return Material{color, color, color, reflexion, refraccion, brillo, Punto{0.0f, 0.0f, 0.0f}, INDICE_REFRACCION};
}

// The member that tipo does not select is zeroed, so a copy never reads
// indeterminate floats.
Objeto CrearObjetoE(Esfera esfera, Material material) {
    return Objeto{TIPO_ESFERA, esfera, Plano{}, material};
}

Objeto CrearObjetoP(Plano plano, Material material) {
    return Objeto{TIPO_PLANO, Esfera{}, plano, material};
}

namespace {

// In both rooms normal points inwards: the wall at x = -1000 has +x and the ceiling has -y.
struct Pared {
    Punto punto, dir1, dir2, normal, color;
    float reflexion;
};

struct Bola {
    Punto centro;
    float radio;
    Punto color;
    float reflexion, refraccion, brillo;
};

// The array references fix the counts at compile time: walls take indices 0 to 5 and balls 6 to 8.
void Llenar(const Pared (&paredes)[6], const Bola (&bolas)[3]) {
    int i = 0;
    numObj = OBJETOS_PROPIOS;
    for (const Pared& p : paredes)
        objetos[i++] = CrearObjetoP(CrearPlano(p.punto, p.dir1, p.dir2, p.normal),
                                    CrearMaterial(p.color, p.reflexion, 0.0f, 128.0f));
    for (const Bola& b : bolas)
        objetos[i++] = CrearObjetoE(CrearEsfera(b.centro, b.radio),
                                    CrearMaterial(b.color, b.reflexion, b.refraccion, b.brillo));
}

constexpr Punto X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
constexpr Punto MX{-1, 0, 0}, MY{0, -1, 0}, MZ{0, 0, -1};

}  // namespace

void IniciarObjetos() {
    Foco = CrearPunto(0, 0, 693);
    LuzPos = CrearPunto(0, 750, -2250);
    const Punto gris{0.8f, 0.8f, 0.8f};
    const Pared paredes[6] = {
        {{0, 0, -2950}, X, Y, Z, gris, 0},                      // back
        {{0, 0, 2950}, X, Y, MZ, {0, 0, 0}, 0},                 // front, behind the eye
        {{-1000, 0, 0}, MZ, Y, X, {0.8f, 0.2f, 0.2f}, 0},       // left
        {{1000, 0, 0}, Z, Y, MX, {0.2f, 0.2f, 0.8f}, 0},        // right
        {{0, 1000, 0}, X, Z, MY, gris, 0},                      // ceiling
        {{0, -1000, 0}, X, MZ, Y, gris, 0},                     // floor
    };
    // The second ball rests in a corner: with its centre at -600 and radius 400 it reaches x =
    // -1000 and y = -1000, the left wall and the floor. The third hangs 100 above the floor.
    const Bola bolas[3] = {
        {{0, 300, -2450}, 400, gris, 0.8f, 0, 128},
        {{-600, -600, -2500}, 400, gris, 0.8f, 0, 128},
        {{300, -600, -1800}, 300, gris, 0.8f, 0, 128},
    };
    Llenar(paredes, bolas);
}

void IniciarObjetos2() {
    // Esquina is left alone, so an eye closer to the picture plane widens the view: with the
    // corner at y = -300 the half angle is atan(300 / 500), about 31 degrees, against 23.4 for the
    // eye at 693.
    Foco = CrearPunto(0, 0, 500);
    LuzPos = CrearPunto(650, 650, -650);
    const Punto blanco{1, 1, 1};
    const Pared paredes[6] = {
        {{0, 0, -2500}, X, Y, Z, blanco, 0.2f},
        {{0, 0, 2500}, X, Y, MZ, {1, 0.6f, 0.2f}, 0.2f},
        {{-1000, 0, 0}, MZ, Y, X, {1, 0.4f, 0.4f}, 0.2f},
        {{1000, 0, 0}, Z, Y, MX, {0.4f, 0.4f, 1}, 0.2f},
        {{0, 1000, 0}, X, Z, MY, blanco, 0.2f},
        {{0, -1000, 0}, X, MZ, Y, blanco, 0.2f},
    };
    const Bola bolas[3] = {
        {{-600, -600, -1350}, 400, blanco, 0.4f, 0, 64},
        {{600, -600, -1850}, 400, blanco, 0.4f, 0, 64},
        {{-600, 600, -1850}, 400, blanco, 0.1f, 0.4f, 128},  // transparent
    };
    Llenar(paredes, bolas);
}
