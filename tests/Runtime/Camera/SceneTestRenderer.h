#pragma once
// A renderer of the culling tests' own: a box it reports as its bounds, a layer, materials with
// sub-mesh indices, and counters of what the scene and culling asked of it.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Shaders/Material.h"

#include <functional>
#include <vector>

class SceneTestRenderer : public BaseRenderer
{
public:
    explicit SceneTestRenderer(RendererType type = kRendererUnknown) : BaseRenderer(type) {}

    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return int(materials.size()); }
    PPtr<Korvo::Material> GetMaterial(int i) const override { return materials[size_t(i)]; }
    int GetSubsetIndex(int i) const override { return i < int(subsets.size()) ? subsets[size_t(i)] : i; }
    void UpdateTransformInfo() override
    {
        ++updateCount;
        m_TransformInfo.worldMatrix.SetTranslate(bounds.GetCenter());
        m_TransformInfo.worldAABB = bounds;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), bounds.GetExtent());
    }
    void NotifySceneHandleChange(int h) override
    {
        handle = h;
        ++handleChanges;
    }
    void RendererBecameVisible() override
    {
        BaseRenderer::RendererBecameVisible();
        ++becameVisible;
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        ++becameInvisible;
        if (onBecameInvisible)
            onBecameInvisible(*this);
    }

    // New world bounds, picked up at the next transform update.
    void SetBounds(const AABB& box)
    {
        bounds = box;
        m_BoundsDirty = true;
    }

    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    int layer = 0;
    std::vector<PPtr<Korvo::Material>> materials;
    std::vector<int> subsets;
    int handle = -1;
    int handleChanges = 0;
    int updateCount = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    std::function<void(SceneTestRenderer&)> onBecameInvisible;
};
