#include "Runtime/ScriptApi/SkinnedMeshRenderer.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
using SkinnedObjectGetCall = InternalCall<ScriptingObject* (*)(ScriptingObject*)>;
using SkinnedObjectSetCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*)>;
using SkinnedBoundsCall = InternalCall<void (*)(ScriptingObject*, Bounds&)>;

InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_SkinnedGetBones(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_get_bones));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_SkinnedSetBones(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_set_bones));
SkinnedObjectGetCall s_SkinnedGetRootBone(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_get_rootBone));
SkinnedObjectSetCall s_SkinnedSetRootBone(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_set_rootBone));
InternalCall<int32_t (*)(ScriptingObject*)> s_SkinnedGetQuality(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_get_quality));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SkinnedSetQuality(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_set_quality));
SkinnedObjectGetCall s_SkinnedGetSharedMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_get_sharedMesh));
SkinnedObjectSetCall s_SkinnedSetSharedMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_set_sharedMesh));
InternalCall<uint8_t (*)(ScriptingObject*)> s_SkinnedGetUpdateWhenOffscreen(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_get_updateWhenOffscreen));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SkinnedSetUpdateWhenOffscreen(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_set_updateWhenOffscreen));
SkinnedBoundsCall s_SkinnedGetLocalBounds(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_INTERNAL_get_localBounds));
SkinnedBoundsCall s_SkinnedSetLocalBounds(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_INTERNAL_set_localBounds));
SkinnedObjectSetCall s_SkinnedBakeMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_BakeMesh));
InternalCall<float (*)(ScriptingObject*, int32_t)> s_SkinnedGetBlendShapeWeight(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_GetBlendShapeWeight));
InternalCall<void (*)(ScriptingObject*, int32_t, float)> s_SkinnedSetBlendShapeWeight(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SkinnedMeshRenderer_SetBlendShapeWeight));
} // namespace

Ref<Array<Ref<Transform>>> SkinnedMeshRenderer::get_bones()
{
    PrepareArrayOf<Transform>();
    return CastToArrayOf<Transform>(s_SkinnedGetBones(this));
}
void SkinnedMeshRenderer::set_bones(Ref<Array<Ref<Transform>>> bones) { s_SkinnedSetBones(this, bones.Get()); }
Ref<Transform> SkinnedMeshRenderer::get_rootBone()
{
    return Ref<Transform>(static_cast<Transform*>(s_SkinnedGetRootBone(this)));
}
void SkinnedMeshRenderer::set_rootBone(Ref<Transform> bone) { s_SkinnedSetRootBone(this, bone.Get()); }
SkinQuality SkinnedMeshRenderer::get_quality() { return SkinQuality(s_SkinnedGetQuality(this)); }
void SkinnedMeshRenderer::set_quality(SkinQuality quality) { s_SkinnedSetQuality(this, int32_t(quality)); }
Ref<Mesh> SkinnedMeshRenderer::get_sharedMesh() { return Ref<Mesh>(static_cast<Mesh*>(s_SkinnedGetSharedMesh(this))); }
void SkinnedMeshRenderer::set_sharedMesh(Ref<Mesh> mesh) { s_SkinnedSetSharedMesh(this, mesh.Get()); }
bool SkinnedMeshRenderer::get_updateWhenOffscreen() { return s_SkinnedGetUpdateWhenOffscreen(this) != 0; }
void SkinnedMeshRenderer::set_updateWhenOffscreen(bool update) { s_SkinnedSetUpdateWhenOffscreen(this, update ? 1 : 0); }
Bounds SkinnedMeshRenderer::get_localBounds()
{
    Bounds value;
    value.m_Center = Vector3();
    value.m_Extents = Vector3();
    s_SkinnedGetLocalBounds(this, value);
    return value;
}
void SkinnedMeshRenderer::set_localBounds(Bounds bounds) { s_SkinnedSetLocalBounds(this, bounds); }
void SkinnedMeshRenderer::BakeMesh(Ref<Mesh> mesh) { s_SkinnedBakeMesh(this, mesh.Get()); }
float SkinnedMeshRenderer::GetBlendShapeWeight(int32_t index) { return s_SkinnedGetBlendShapeWeight(this, index); }
void SkinnedMeshRenderer::SetBlendShapeWeight(int32_t index, float value)
{
    s_SkinnedSetBlendShapeWeight(this, index, value);
}

void RegisterSkinnedMeshRendererClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<SkinQuality>(kEngineNameSpace, "SkinQuality");
    image.Class<SkinnedMeshRenderer>(kEngineNameSpace, "SkinnedMeshRenderer")
        .Method<&SkinnedMeshRenderer::get_bones>("get_bones")
        .Method<&SkinnedMeshRenderer::set_bones>("set_bones")
        .Method<&SkinnedMeshRenderer::get_rootBone>("get_rootBone")
        .Method<&SkinnedMeshRenderer::set_rootBone>("set_rootBone")
        .Method<&SkinnedMeshRenderer::get_quality>("get_quality")
        .Method<&SkinnedMeshRenderer::set_quality>("set_quality")
        .Method<&SkinnedMeshRenderer::get_sharedMesh>("get_sharedMesh")
        .Method<&SkinnedMeshRenderer::set_sharedMesh>("set_sharedMesh")
        .Method<&SkinnedMeshRenderer::get_updateWhenOffscreen>("get_updateWhenOffscreen")
        .Method<&SkinnedMeshRenderer::set_updateWhenOffscreen>("set_updateWhenOffscreen")
        .Method<&SkinnedMeshRenderer::get_localBounds>("get_localBounds")
        .Method<&SkinnedMeshRenderer::set_localBounds>("set_localBounds")
        .Method<&SkinnedMeshRenderer::BakeMesh>("BakeMesh")
        .Method<&SkinnedMeshRenderer::GetBlendShapeWeight>("GetBlendShapeWeight")
        .Method<&SkinnedMeshRenderer::SetBlendShapeWeight>("SetBlendShapeWeight")
        .Property("bones", "get_bones", "set_bones")
        .Property("rootBone", "get_rootBone", "set_rootBone")
        .Property("quality", "get_quality", "set_quality")
        .Property("sharedMesh", "get_sharedMesh", "set_sharedMesh")
        .Property("updateWhenOffscreen", "get_updateWhenOffscreen", "set_updateWhenOffscreen")
        .Property("localBounds", "get_localBounds", "set_localBounds");
}
}
