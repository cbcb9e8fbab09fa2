#pragma once
// The LOD test world: the renderer world (RendererWorld.h) with LODGroup and a stand-in for the
// renderer class 227 that shortens the whole-range fade (started once per program; used by the
// tests, the fuzzer and the benchmarks).

#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"

#include <initializer_list>
#include <vector>

// A renderer of class 227.
class FadeLimitRenderer : public MeshRenderer
{
    KORVO_DECLARE_OBJECT(FadeLimitRenderer, MeshRenderer, 227)
public:
    FadeLimitRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
};

namespace lodtest
{
void StartWorld();

inline LODGroup::LOD MakeLOD(float height, float width = 0.0f, std::initializer_list<const Renderer*> renderers = {})
{
    LODGroup::LOD lod;
    lod.screenRelativeHeight = height;
    lod.fadeTransitionWidth = width;
    for (const Renderer* r : renderers)
    {
        LODGroup::LODRenderer entry;
        entry.renderer = PPtr<Renderer>(r);
        lod.renderers.push_back(entry);
    }
    return lod;
}

inline std::vector<LODGroup::LOD> MakeLODs(std::initializer_list<float> heights)
{
    std::vector<LODGroup::LOD> lods;
    for (float h : heights)
        lods.push_back(MakeLOD(h));
    return lods;
}
} // namespace lodtest
