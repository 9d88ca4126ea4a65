"""Puts an exported .glb's triangles in one fixed order, in place (run by tools/art with the
system's python3, not by Blender).

Blender's exporter writes the same vertices on every run but, for skinned meshes, not always the
triangles in the same order; a list of triangles sorted by their vertex numbers (each turned to
start at its lowest one, keeping its winding) makes the file the same bytes every time.

    python3 tools/blender/_canon.py model.glb
"""
import json
import struct
import sys


def main(path):
    data = bytearray(open(path, "rb").read())
    jlen = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + jlen].decode("utf-8"))
    bin_at = 20 + jlen + 8
    for mesh in doc.get("meshes", []):
        for prim in mesh.get("primitives", []):
            if "indices" not in prim or prim.get("mode", 4) != 4:
                continue
            acc = doc["accessors"][prim["indices"]]
            view = doc["bufferViews"][acc["bufferView"]]
            fmt = {5121: "B", 5123: "H", 5125: "I"}[acc["componentType"]]
            size = struct.calcsize(fmt)
            at = bin_at + view.get("byteOffset", 0) + acc.get("byteOffset", 0)
            n = acc["count"]
            idx = list(struct.unpack_from("<%d%s" % (n, fmt), data, at))
            tris = []
            for t in range(0, n - n % 3, 3):
                a, b, c = idx[t:t + 3]
                m = min(a, b, c)
                tris.append((a, b, c) if m == a else (b, c, a) if m == b else (c, a, b))
            tris.sort()
            flat = [v for tri in tris for v in tri] + idx[n - n % 3:]
            struct.pack_into("<%d%s" % (n, fmt), data, at, *flat)
            assert size * n <= view["byteLength"]
    open(path, "wb").write(bytes(data))


if __name__ == "__main__":
    main(sys.argv[1])
