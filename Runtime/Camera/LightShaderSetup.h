#pragma once
// The light helpers of the render loops: the per-light shader constants, texture and keyword of a
// pixel light, the light matrix of cookies and attenuation look-ups, the vertex-light constants,
// a light's scissor rectangle, and the forward selection that decides for one object which light
// is its main directional light, which are per-pixel, which (at most four) per-vertex and which are
// folded into its spherical harmonics. Everything writes the current device's built-in values and
// the given pass context; main thread only.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <cstdint>

class GfxDevice;
class ShaderPassContext;
namespace Vistrel
{
struct FastPropertyName;
}

// "_LightTexture0", the pixel light's texture on the pass context's sheet; interned at start-up.
extern Vistrel::FastPropertyName kSLPropLightTexture0;

// The light keywords are the five lowest built-in keyword ids; setting one clears all five first.
enum
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordCount = 5,
    kVertexLightKeyword = 24, // "VERTEXLIGHT_ON"
};

// One object's forward lights, written into a byte array that holds the blocks of all objects of
// a loop back to back; the light pointers (per-pixel first, then per-vertex) follow the header.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    int32_t addLightCount = 0;
    int32_t vertexLightCount = 0;
    float lastAddLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + addLightCount; }
};
static_assert(sizeof(ForwardLightsBlock) % alignof(const ActiveLight*) == 0, "light pointers follow the header");

enum FindForwardLightsFlags : uint8_t
{
    kForwardLightsLightmapped = 1 << 0,
    kForwardLightsVertexLit = 1 << 1,
    kForwardLightsNoAddPass = 1 << 2,
    kForwardLightsProbeTetrahedra = 1 << 3,
    kForwardLightsProbesBaked = 1 << 4,
};

struct FindForwardLightsParams
{
    uint8_t flags = 0;          // FindForwardLightsFlags
    int32_t pixelLightCount = 0; // 0 when the camera renders no per-pixel lights
    SphericalHarmonicsL2 ambientSH;
};

// "_LightColor0" = the vertex colour x fade; "_LightTexture0" = the cookie, or a point light's
// attenuation ramp, when there is one.
void SetupLightShaderProperties(const SharedLightData& light, float fade, ShaderPassContext& context);
void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context);
// Point: scale by 1/range after world-to-light; spot: the cookie projection as well; directional
// with a cookie: into the cookie's tile. Not written for other lights.
void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f* out);
// The base pass: the four vertex lights (with "VERTEXLIGHT_ON") and the main light, or no light
// colour without one.
void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context);
// One additive pass of a per-pixel light.
void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext& context);
// Adds a directional light, or an approximation of a local light at the node, to the block's SH.
void AddLightToSH(const VisibleNode& node, const SharedLightData& light, ForwardLightsBlock* block, float scale);

// Appends one block for the object. `lights` are its culled lights, by decreasing importance.
void FindForwardLightsForObject(dynamic_array<unsigned char>& out, const CulledLight* lights, unsigned count,
                                const ActiveLights& activeLights, const VisibleNode& node,
                                const FindForwardLightsParams& params);

// Up to eight lights' vertex data (colour times the light's visibility fade) as vertex-light constants.
void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context);
// Writes lights [0, count) (count at most 8) in view space, clears the colour and position of the
// rest, "korvo_VertexLightParams" = (count, 0, 1, 0), and the light keyword of the most demanding
// light ("SPOT", else "POINT", else none).
void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context);

// The light's normalised rectangle in the viewport as the device's scissor rectangle.
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool originApplied, GfxDevice& device);
// Puts the previous rectangle back when `restore`, else disables scissoring.
void ClearScissorRect(bool restore, const RectInt& previous, GfxDevice& device);
