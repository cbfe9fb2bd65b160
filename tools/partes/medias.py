# The R, G, B means of two zorvpath checkpoints (800 x 600, uncompressed):
# how many differ, and by how much at most, relatively.
import struct, sys
def planos(ruta):
    b = open(ruta,'rb').read()
    pos = 8
    while b[pos] != 0:
        e = b.index(0, pos); pos = e+1
        e = b.index(0, pos); pos = e+1
        n = struct.unpack_from('<i', b, pos)[0]; pos += 4 + n
    pos += 1 + 600*8
    canales = {}
    nombres = ['B','G','R','suma.B','suma.G','suma.R']
    for f in range(600):
        pos += 8
        for c in nombres:
            canales.setdefault(c, []).extend(struct.unpack_from('<800f', b, pos)); pos += 3200
    return canales
a, b = planos(sys.argv[1]), planos(sys.argv[2])
peor = 0.0; distintos = 0; total = 0
for c in ['R','G','B']:
    for u, v in zip(a[c], b[c]):
        total += 1
        if u != v:
            distintos += 1
            peor = max(peor, abs(u-v)/max(abs(v),1e-30))
print(f"means differing: {distintos}/{total}, worst relative difference {peor:.3g}")
