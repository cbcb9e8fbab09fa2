#include "Runtime/GI/GIHelpers.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"

#include <cstring>
#include <strings.h>

Object* GetObjectFromInstanceId(int32_t instanceID)
{
    return instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
}

MeshRenderer* GetRendererFromInstanceId(int32_t instanceID)
{
    Object* object = GetObjectFromInstanceId(instanceID);
    return object != nullptr && object->GetClassID() == MeshRenderer::GetClassIDStatic()
               ? static_cast<MeshRenderer*>(object)
               : nullptr;
}

Light* GetLightFromInstanceId(int32_t instanceID)
{
    Object* object = GetObjectFromInstanceId(instanceID);
    return object != nullptr && object->GetClassID() == Light::GetClassIDStatic() ? static_cast<Light*>(object)
                                                                                  : nullptr;
}

Object* GetTerrainFromInstanceId(int32_t)
{
    return nullptr;
}

void GetMetaShaderPass(const Korvo::Material* material, Vistrel::Pass*& pass, int& index)
{
    pass = nullptr;
    index = -1;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr)
        return;
    const int active = shader->GetActiveSubShaderIndex();
    if (active < 0 || active >= int(parsed->subShaders.size()) || parsed->subShaders[active] == nullptr)
        return;
    const Vistrel::SubShader& subShader = *parsed->subShaders[active];
    const char* meta = Vistrel::kPassLightModeTypeNames[Vistrel::kPassMeta];
    for (int i = int(subShader.passes.size()) - 1; i >= 0; --i)
    {
        Vistrel::Pass* candidate = subShader.passes[i];
        if (candidate == nullptr)
            continue;
        std::map<int, int>::const_iterator it = candidate->tags.find(shadertag::kLightMode);
        if (it != candidate->tags.end() && strcasecmp(shadertag::GetShaderTagName(it->second).c_str(), meta) == 0)
        {
            pass = candidate;
            index = i;
            return;
        }
    }
}

int GetMetaShaderPassIndex(const Korvo::Material* material)
{
    Vistrel::Pass* pass = nullptr;
    int index = -1;
    GetMetaShaderPass(material, pass, index);
    return index;
}

Hash128 GuidToHash128(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    memcpy(hash.hashData.bytes, &guid, sizeof(guid));
    return hash;
}

Geo::GeoGuid Hash128ToGuid(const Hash128& hash)
{
    Geo::GeoGuid guid;
    memcpy(&guid, hash.hashData.bytes, sizeof(guid));
    return guid;
}

Geo::v128 Vector3fToV128(const Vector3f& vector, float w)
{
    Geo::v128 v;
    v.x = vector.x;
    v.y = vector.y;
    v.z = vector.z;
    v.w = w;
    return v;
}

namespace gi
{
bool HasRealtimeEmissive(const Korvo::Material* material)
{
    const uint32_t flags = material != nullptr ? material->GetLightmapFlags() : 0;
    return (flags & kGIRealtimeEmissive) != 0 && (flags & kGIEmissiveDisabled) == 0;
}

bool HasBakedEmissive(const Korvo::Material* material)
{
    const uint32_t flags = material != nullptr ? material->GetLightmapFlags() : 0;
    return (flags & kGIBakedEmissive) != 0 && (flags & kGIEmissiveDisabled) == 0;
}
}
