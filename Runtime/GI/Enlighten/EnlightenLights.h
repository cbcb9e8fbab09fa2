#pragma once
// The scene's lights and ambient environment as the GI kit sees them: which lights qualify, the
// change hash of each light and of the environment, the kit's light descriptions, and the ambient
// colours in linear and authored form. Stateless; main thread only.

#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstddef>
#include <cstdint>

class Light;
namespace Korvo
{
class Material;
}

// Appends the enabled lights on active scene objects whose lightmapping value (2 for an area
// light) is covered by mask, or every such light with includeAll; returns how many were appended.
size_t ExtractLights(dynamic_array<Light*>& lights, uint32_t mask);
size_t ExtractLights(dynamic_array<Light*>& lights, uint32_t mask, bool includeAll);

// Everything a light's change hash covers, in hashing order (the translation of a directional
// light's matrix already cleared); byte-equal inputs give equal hashes.
struct LightHashInputs
{
    int32_t type = 0;
    float worldToLocal[16] = {};
    float range = 0.0f;
    float spotAngle = 0.0f;
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    float intensity = 0.0f;
    float bounceIntensity = 0.0f;
    int32_t shadowType = 0;
};
static_assert(sizeof(LightHashInputs) == 4 + 64 + 8 + 16 + 12, "compared byte for byte: no padding");

LightHashInputs GetLightHashInputs(const Light& light);
Hash128 ComputeHashForLight(const LightHashInputs& inputs);
Hash128 ComputeHashForLight(const Light& light);
// Sends the light's description to the kit; false (nothing sent) without a manager, with a
// bounce intensity of 0, or for a light type the kit has no kind for.
bool SetEnlightenLight(const Hash128& hash, const Light& light, Enlighten::MultithreadCpuUpdateManager* updateManager);
Geo::v128 GetEnlightenLightDirection(const Light& light);
ColorRGBAf GetIndirectIntensity(const Light& light);
// The process's falloff table: entries 2 to 14 follow the engine's light attenuation.
const Enlighten::InputLightFalloffTable& GetLightFalloffTable();
// Spot cone angles in radians: the outer from the spot angle in degrees, the inner from it.
float GetSpotOuterAngle(float spotAngleDegrees);
float GetSpotInnerAngle(float outerAngle);

ColorRGBAf GetEnvironmentColorFromGuiLinear();
ColorRGBAf GetEnvironmentEquatorColorFromGuiLinear();
ColorRGBAf GetEnvironmentGroundColorFromGuiLinear();
ColorRGBAf GetEnvironmentColorFromGuiGamma();
ColorRGBAf GetEnvironmentEquatorColorFromGuiGamma();
ColorRGBAf GetEnvironmentGroundColorFromGuiGamma();

Hash128 ComputeEnvironmentLightingHash();
Hash128 ComputeEnvironmentHashFromSkybox();
Hash128 ComputeSkyboxHash(const Korvo::Material* material);
Hash128 QuantisedMatrixHash(const Matrix4x4f& matrix);
Hash128 QuantisedVectorHash(const Vector3f& vector);

namespace gi
{
// The saved texture scale-offsets, floats and colours (not the textures), the lightmap flags and
// the keywords of a material; zero for null.
Hash128 ComputeAllPropsHash(const Korvo::Material* material);
}
