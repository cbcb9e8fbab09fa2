#pragma once
// The skybox: a camera's background drawn with a skybox material, either six passes of one quad
// each (a six-sided material) or every suitable pass over a finely tessellated unit sphere whose
// texture coordinates are the view directions (cube-map and procedural skies). The geometry sits
// around the camera under a projection whose far plane is at infinity, so it neither clips against
// the far plane nor covers scene geometry. Before drawing, the render settings' sun is published as
// the main directional light. The vertex buffers are made on first use and live until
// ReleaseSkyboxVertexBuffers. Main thread only.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Camera;
class GfxDevice;
class MeshVertexFormat;
class GfxBuffer;
namespace Korvo
{
class Material;
}

class Skybox
{
public:
    // Nothing for a null material; otherwise the device's world, view and projection matrices are
    // the same afterwards.
    static void RenderSkybox(Korvo::Material* material, const Camera& camera);
    // Draw with the current matrices: one face of a six-sided material, or every ALWAYS, VERTEX and
    // FORWARDBASE pass over the sphere.
    static void RenderSingleFace(Korvo::Material* material, int face);
    static void RenderAllFaces(Korvo::Material* material);
    // "_LightColor0" and "_WorldSpaceLightPos0" from the sun, no vertex lights, zero ambient SH.
    static void SetupSun(const Camera& camera, GfxDevice& device);
    static void SetupSun(GfxDevice& device);

    // While above 0 the sun's colour is published as zero (reflection probe renders).
    static inline int32_t m_DisableSun = 0;
};

namespace SkyboxGenerator
{
enum
{
    kSkyboxVertexCount = 36,
    kSkyboxVertexStride = 24,
    kCubemapSkyboxVertexStride = 28,
    kSkyboxChannelMask = 13, // position, colour, first texture coordinate
};

struct SkyboxVertex
{
    Vector3f position;
    uint32_t color;
    float uv[2];
};
struct CubemapSkyboxVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f uvw;
};
static_assert(sizeof(SkyboxVertex) == kSkyboxVertexStride, "six-sided vertex layout");
static_assert(sizeof(CubemapSkyboxVertex) == kCubemapSkyboxVertexStride, "sphere vertex layout");

// The six faces, vertices 6f .. 6f + 5 of face f.
extern const SkyboxVertex kSkyboxVB[kSkyboxVertexCount];
extern const Vector3f octaVerts[24];

GfxBuffer* GetSixFaceSkyboxVB();
MeshVertexFormat* GetSixFaceSkyboxVertexFormat();
GfxBuffer* GetCubemapSkyboxVB();
MeshVertexFormat* GetCubemapSkyboxVertexFormat();
int GetCubemapSkyboxVertexCount();
// The sphere's vertices as they are uploaded (octahedron, three subdivisions, two horizon bands).
std::vector<CubemapSkyboxVertex> GenerateCubemapSkyboxVertices();
// Deletes both buffers when a device exists and forgets them (engine clean-up, tests).
void ReleaseSkyboxVertexBuffers();
} // namespace SkyboxGenerator

// The camera hooks' skybox entries: the scene's skybox material, and drawing it.
Korvo::Material* GetCameraSkyboxMaterial(Camera& camera);
void RenderCameraSkybox(Korvo::Material* material, Camera& camera);
