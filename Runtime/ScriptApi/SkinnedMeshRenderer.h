#pragma once
// ReravUveruv.SkinnedMeshRenderer: the script front of the engine's skinned mesh renderer. Every
// member is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

namespace ReravUveruv
{
// Bones per vertex: Auto takes the quality level's.
enum class SkinQuality : int32_t
{
    Auto = 0,
    Bone1 = 1,
    Bone2 = 2,
    Bone4 = 4,
};

class SkinnedMeshRenderer : public Renderer
{
    KORVO_SCRIPT_CLASS(SkinnedMeshRenderer, Renderer)
public:
    // Null where a bone does not resolve.
    Ref<Array<Ref<Transform>>> get_bones();
    void set_bones(Ref<Array<Ref<Transform>>> bones);
    Ref<Transform> get_rootBone();
    void set_rootBone(Ref<Transform> bone);
    SkinQuality get_quality();
    void set_quality(SkinQuality quality);
    Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(Ref<Mesh> mesh);
    bool get_updateWhenOffscreen();
    void set_updateWhenOffscreen(bool update);
    Bounds get_localBounds();
    void set_localBounds(Bounds bounds);
    // A null or destroyed mesh raises NullReferenceException.
    void BakeMesh(Ref<Mesh> mesh);
    float GetBlendShapeWeight(int32_t index);
    void SetBlendShapeWeight(int32_t index, float value);
};

void RegisterSkinnedMeshRendererClasses(ScriptRuntime::ImageBuilder& image);
}
