# The R, G, B means of two zorvpath checkpoints (uncompressed scanlines, any
# size, whatever channels they hold): how many differ, and by how much at
# most, relatively. Usage: python3 medias.py A.exr B.exr
import struct, sys


def cabecera(b):
    """The attributes' values by name, and where the offset table starts."""
    pos, atributos = 8, {}
    while b[pos] != 0:
        fin = b.index(0, pos); nombre = b[pos:fin].decode(); pos = fin + 1
        fin = b.index(0, pos); pos = fin + 1
        n = struct.unpack_from('<i', b, pos)[0]; pos += 4
        atributos[nombre] = b[pos:pos + n]; pos += n
    return atributos, pos + 1


def canales(lista):
    """The channel names of a chlist, in the file's order, and each one's bytes."""
    nombres, pos = [], 0
    while lista[pos] != 0:
        fin = lista.index(0, pos); nombre = lista[pos:fin].decode(); pos = fin + 1
        tipo = struct.unpack_from('<i', lista, pos)[0]; pos += 16
        nombres.append((nombre, 2 if tipo == 1 else 4))
    return nombres


def planos(ruta):
    b = open(ruta, 'rb').read()
    atributos, pos = cabecera(b)
    x0, y0, x1, y1 = struct.unpack('<4i', atributos['dataWindow'])
    ancho, alto = x1 - x0 + 1, y1 - y0 + 1
    lista = canales(atributos['channels'])
    pos += 8 * alto  # one offset a row
    salida = {}
    for _ in range(alto):
        pos += 8  # the row's y and its size
        for nombre, bytes_ in lista:
            if bytes_ == 4:
                salida.setdefault(nombre, []).extend(struct.unpack_from(f'<{ancho}f', b, pos))
            pos += ancho * bytes_
    return salida


a, b = planos(sys.argv[1]), planos(sys.argv[2])
peor = 0.0; distintos = 0; total = 0
for c in ['R', 'G', 'B']:
    for u, v in zip(a[c], b[c]):
        total += 1
        if u != v:
            distintos += 1
            peor = max(peor, abs(u - v) / max(abs(v), 1e-30))
print(f"means differing: {distintos}/{total}, worst relative difference {peor:.3g}")
