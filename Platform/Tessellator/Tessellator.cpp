#include "Platform/Tessellator/Tessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

struct TessVertexRecord
{
    GLdouble coords[3];
    int index;
};

struct TESStesselator
{
    std::vector<std::vector<TessVertexRecord>> contours;
    std::deque<TessVertexRecord> combined;
    std::vector<float> vertices;
    std::vector<int> elements;
    std::vector<int> pending;
    bool failed = false;
};

namespace
{
#ifndef CALLBACK
#define CALLBACK
#endif

void CALLBACK OnBegin(GLenum, void*) {}
// With an edge-flag callback the tessellator hands out independent triangles only.
void CALLBACK OnEdgeFlag(GLboolean, void*) {}

void CALLBACK OnVertex(void* vertexData, void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    tess->pending.push_back(static_cast<TessVertexRecord*>(vertexData)->index);
    if (tess->pending.size() == 3)
    {
        // The GLU tessellator may hand out a triangle through three collinear points (at a crossing
        // on an edge); it covers nothing and is dropped.
        const float* a = &tess->vertices[tess->pending[0] * 2];
        const float* b = &tess->vertices[tess->pending[1] * 2];
        const float* c = &tess->vertices[tess->pending[2] * 2];
        const double twice = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(c[0]) - a[0]) * (double(b[1]) - a[1]);
        if (twice != 0.0)
            tess->elements.insert(tess->elements.end(), tess->pending.begin(), tess->pending.end());
        tess->pending.clear();
    }
}

void CALLBACK OnEnd(void* polygonData) { static_cast<TESStesselator*>(polygonData)->pending.clear(); }

void CALLBACK OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    TessVertexRecord r;
    r.coords[0] = coords[0];
    r.coords[1] = coords[1];
    r.coords[2] = 0.0;
    r.index = static_cast<int>(tess->vertices.size() / 2);
    tess->vertices.push_back(static_cast<float>(coords[0]));
    tess->vertices.push_back(static_cast<float>(coords[1]));
    tess->combined.push_back(r);
    *outData = &tess->combined.back();
}

void CALLBACK OnError(GLenum, void* polygonData) { static_cast<TESStesselator*>(polygonData)->failed = true; }

GLenum GluWindingRule(int rule)
{
    switch (rule)
    {
        case TESS_WINDING_ODD: return GLU_TESS_WINDING_ODD;
        case TESS_WINDING_POSITIVE: return GLU_TESS_WINDING_POSITIVE;
        case TESS_WINDING_NEGATIVE: return GLU_TESS_WINDING_NEGATIVE;
        case TESS_WINDING_ABS_GEQ_TWO: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        default: return GLU_TESS_WINDING_NONZERO;
    }
}
}

TESStesselator* tessNewTess(void* alloc)
{
    if (alloc != nullptr)
        return nullptr;
    return new TESStesselator();
}

void tessDeleteTess(TESStesselator* tess) { delete tess; }

void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || pointer == nullptr || size != 2 || count <= 0 || stride < static_cast<int>(2 * sizeof(float)))
        return;
    std::vector<TessVertexRecord> contour;
    contour.reserve(count);
    const int first = static_cast<int>(tess->vertices.size() / 2);
    const unsigned char* p = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i, p += stride)
    {
        float xy[2];
        std::memcpy(xy, p, sizeof xy);
        // The GLU tessellator crashes on coordinates that are not numbers: such a contour is refused.
        if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
        {
            tess->vertices.resize(size_t(first) * 2);
            return;
        }
        TessVertexRecord r;
        r.coords[0] = xy[0];
        r.coords[1] = xy[1];
        r.coords[2] = 0.0;
        r.index = first + i;
        tess->vertices.push_back(xy[0]);
        tess->vertices.push_back(xy[1]);
        contour.push_back(r);
    }
    tess->contours.push_back(std::move(contour));
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const float*)
{
    if (tess == nullptr || elementType != TESS_POLYGONS || polySize != 3 || vertexSize != 2)
        return 0;
    tess->elements.clear();
    tess->pending.clear();
    tess->failed = false;
    GLUtesselator* glu = gluNewTess();
    if (glu == nullptr)
        return 0;
    typedef void(CALLBACK * Callback)();
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, GluWindingRule(windingRule));
    gluTessNormal(glu, 0.0, 0.0, 1.0);
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(OnBegin));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(OnVertex));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<Callback>(OnEnd));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(OnError));
    gluTessBeginPolygon(glu, tess);
    for (std::vector<TessVertexRecord>& contour : tess->contours)
    {
        gluTessBeginContour(glu);
        for (TessVertexRecord& r : contour)
            gluTessVertex(glu, r.coords, &r);
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);
    if (tess->failed)
        tess->elements.clear();
    return tess->failed ? 0 : 1;
}

const float* tessGetVertices(TESStesselator* tess) { return tess ? tess->vertices.data() : nullptr; }
int tessGetVertexCount(TESStesselator* tess) { return tess ? static_cast<int>(tess->vertices.size() / 2) : 0; }
const int* tessGetElements(TESStesselator* tess) { return tess ? tess->elements.data() : nullptr; }
int tessGetElementCount(TESStesselator* tess) { return tess ? static_cast<int>(tess->elements.size() / 3) : 0; }
