// One mesh in an Embree 3 scene (Debian's libembree-dev, Linux only): the
// meshes' yardstick, never linked into the program.
#pragma once

#include <embree3/rtcore.h>

#include <vector>

#include "scene/malla.h"

// Owns an Embree device and a committed scene holding one triangle mesh, built whole in the
// constructor and ready for ray queries.
struct EmbreeMalla {
    RTCDevice dispositivo = nullptr;
    RTCScene escena = nullptr;
    EmbreeMalla(const std::vector<Punto>& vertices, const std::vector<Cara>& caras) {
        dispositivo = rtcNewDevice(nullptr);
        escena = rtcNewScene(dispositivo);
        RTCGeometry g = rtcNewGeometry(dispositivo, RTC_GEOMETRY_TYPE_TRIANGLE);
        // Embree allocates and owns this buffer; the vertices are copied in as three packed
        // floats, so vertex 2 starts at v[6].
        float* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                               3 * sizeof(float), vertices.size()));
        for (size_t i = 0; i < vertices.size(); ++i)
            v[3 * i] = vertices[i].x, v[3 * i + 1] = vertices[i].y, v[3 * i + 2] = vertices[i].z;
        unsigned* c = static_cast<unsigned*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                     3 * sizeof(unsigned), caras.size()));
        for (size_t i = 0; i < caras.size(); ++i)
            for (int k = 0; k < 3; ++k) c[3 * i + k] = static_cast<unsigned>(caras[i].v[k]);
        // The geometry must be committed after its buffers are filled and before the scene is, or
        // the scene would not see them.
        rtcCommitGeometry(g);
        rtcAttachGeometry(escena, g);
        // The scene keeps its own reference, so the geometry lives on until the scene goes.
        rtcReleaseGeometry(g);
        rtcCommitScene(escena);
    }
    // A copy would release the same two handles twice.
    EmbreeMalla(const EmbreeMalla&) = delete;
    EmbreeMalla& operator=(const EmbreeMalla&) = delete;
    ~EmbreeMalla() {
        rtcReleaseScene(escena);
        rtcReleaseDevice(dispositivo);
    }
};
