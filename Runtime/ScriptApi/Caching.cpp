#include "Runtime/ScriptApi/Caching.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
namespace
{
InternalCall<ScriptingString* (*)(uint32_t, uint32_t, uint32_t, uint32_t)> s_Hash128ToString(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Hash128_Internal_Hash128ToString));
InternalCall<bool (*)()> s_CachingReady(KORVO_ICALL_SIGNATURE(ReravUveruv_Caching_get_ready));
InternalCall<bool (*)()> s_CachingCleanCache(KORVO_ICALL_SIGNATURE(ReravUveruv_Caching_CleanCache));
InternalCall<bool (*)(ScriptingString*, Hash128&)> s_IsVersionCached(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Caching_INTERNAL_CALL_IsVersionCached));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_GetAllAssetBundles(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleManifest_GetAllAssetBundles));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_GetAllAssetBundlesWithVariant(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleManifest_GetAllAssetBundlesWithVariant));
InternalCall<void (*)(ScriptingObject*, ScriptingString*, Hash128&)> s_GetAssetBundleHash(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleManifest_INTERNAL_CALL_GetAssetBundleHash));
InternalCall<ScriptingArray* (*)(ScriptingObject*, ScriptingString*)> s_GetAllDependencies(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AssetBundleManifest_GetAllDependencies));

Ref<Array<String>> StringArray(ScriptingArray* array)
{
    ClassOf<Array<String>>(); // string arrays are made as Array<String>
    return Ref<Array<String>>(static_cast<Array<String>*>(array));
}

// The value-type adaptors: the boxed value as the target, the same bodies.
const Hash128& Unboxed(ScriptingObject* box)
{
    return *static_cast<const Hash128*>(ScriptRuntime::UnboxValue(Scripting::RaiseIfNull(box)));
}
bool Hash128_get_isValid_Adaptor(ScriptingObject* box)
{
    return Unboxed(box).get_isValid();
}
String Hash128_ToString_Adaptor(ScriptingObject* box)
{
    return Unboxed(box).ToString();
}
bool Hash128_Equals_Adaptor(ScriptingObject* box, ScriptingObject* other)
{
    return Unboxed(box).Equals(other);
}
int32_t Hash128_GetHashCode_Adaptor(ScriptingObject* box)
{
    return Unboxed(box).GetHashCode();
}
}

bool Hash128::get_isValid() const
{
    return (m_u32_0 | m_u32_1 | m_u32_2 | m_u32_3) != 0;
}

String Hash128::ToString() const
{
    return String(s_Hash128ToString(m_u32_0, m_u32_1, m_u32_2, m_u32_3));
}

bool Hash128::Equals(ScriptingObject* other) const
{
    if (other == nullptr || other->GetScriptingClass() != ClassOf<Hash128>())
        return false;
    return op_Equality(*this, *static_cast<const Hash128*>(ScriptRuntime::UnboxValue(other)));
}

int32_t Hash128::GetHashCode() const
{
    return int32_t(m_u32_0 ^ m_u32_1 ^ m_u32_2 ^ m_u32_3);
}

bool Hash128::op_Equality(Hash128 a, Hash128 b)
{
    return a.m_u32_0 == b.m_u32_0 && a.m_u32_1 == b.m_u32_1 && a.m_u32_2 == b.m_u32_2 && a.m_u32_3 == b.m_u32_3;
}

bool Caching::get_ready()
{
    return s_CachingReady();
}

bool Caching::CleanCache()
{
    return s_CachingCleanCache();
}

bool Caching::IsVersionCached(String url, Hash128 hash)
{
    return s_IsVersionCached(url.Get(), hash);
}

Ref<Array<String>> AssetBundleManifest::GetAllAssetBundles()
{
    return StringArray(s_GetAllAssetBundles(this));
}

Ref<Array<String>> AssetBundleManifest::GetAllAssetBundlesWithVariant()
{
    return StringArray(s_GetAllAssetBundlesWithVariant(this));
}

Hash128 AssetBundleManifest::GetAssetBundleHash(String assetBundleName)
{
    Hash128 result;
    s_GetAssetBundleHash(this, assetBundleName.Get(), result);
    return result;
}

Ref<Array<String>> AssetBundleManifest::GetAllDependencies(String assetBundleName)
{
    return StringArray(s_GetAllDependencies(this, assetBundleName.Get()));
}

void RegisterCachingClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<Hash128>(kEngineNameSpace, "Hash128")
        .Field("m_u32_0", &Hash128::m_u32_0, kFieldAttributePrivate)
        .Field("m_u32_1", &Hash128::m_u32_1, kFieldAttributePrivate)
        .Field("m_u32_2", &Hash128::m_u32_2, kFieldAttributePrivate)
        .Field("m_u32_3", &Hash128::m_u32_3, kFieldAttributePrivate)
        .Method<&Hash128_get_isValid_Adaptor>("get_isValid")
        .Method<&Hash128_ToString_Adaptor>("ToString")
        .Method<&Hash128_Equals_Adaptor>("Equals")
        .Method<&Hash128_GetHashCode_Adaptor>("GetHashCode")
        .Method<&Hash128::op_Equality>("op_Equality")
        .Method<&Hash128::op_Inequality>("op_Inequality")
        .Property("isValid", "get_isValid");
    image.Class<Caching>(kEngineNameSpace, "Caching")
        .Method<&Caching::get_ready>("get_ready")
        .Method<&Caching::CleanCache>("CleanCache")
        .Method<&Caching::IsVersionCached>("IsVersionCached")
        .Property("ready", "get_ready");
    image.Class<AssetBundleManifest>(kEngineNameSpace, "AssetBundleManifest")
        .Method<&AssetBundleManifest::GetAllAssetBundles>("GetAllAssetBundles")
        .Method<&AssetBundleManifest::GetAllAssetBundlesWithVariant>("GetAllAssetBundlesWithVariant")
        .Method<&AssetBundleManifest::GetAssetBundleHash>("GetAssetBundleHash")
        .Method<&AssetBundleManifest::GetAllDependencies>("GetAllDependencies");
}
}
