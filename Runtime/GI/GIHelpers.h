#pragma once
// Small helpers the GI parts share: engine objects by instance ID (exact classes only), the META
// pass of a material, the emissive tests of a material's GI flags, and the kit's GUIDs.

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class Object;
class MeshRenderer;
class Light;
namespace Korvo
{
class Material;
}
namespace Vistrel
{
class Pass;
}

// Material GI flags (the material's lightmap flags).
enum
{
    kGIRealtimeEmissive = 0x1,
    kGIBakedEmissive = 0x2,
    kGIEmissiveDisabled = 0x4,
};

Object* GetObjectFromInstanceId(int32_t instanceID);
MeshRenderer* GetRendererFromInstanceId(int32_t instanceID);
Light* GetLightFromInstanceId(int32_t instanceID);
// No terrain class is registered in this engine: always null.
Object* GetTerrainFromInstanceId(int32_t instanceID);

// The last pass of the shader's active subshader whose light mode is "META", with its index;
// null and -1 when there is none.
void GetMetaShaderPass(const Korvo::Material* material, Vistrel::Pass*& pass, int& index);
int GetMetaShaderPassIndex(const Korvo::Material* material);

Hash128 GuidToHash128(const Geo::GeoGuid& guid);
Geo::GeoGuid Hash128ToGuid(const Hash128& hash);
Geo::v128 Vector3fToV128(const Vector3f& vector, float w);

namespace gi
{
bool HasRealtimeEmissive(const Korvo::Material* material);
bool HasBakedEmissive(const Korvo::Material* material);
}
