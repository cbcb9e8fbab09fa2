#pragma once
// Visible nodes over renderers of the culling tests' own, and per-object light culling run to its
// end with the per-node lists cut out of the flat arrays (checking the offsets and the order).

#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace perobjecttest
{
// Renderers with their visible nodes, in node order.
struct PerObjectScene
{
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    dynamic_array<VisibleNode> nodes{kMemTempJobAlloc};

    SceneTestRenderer& Add(const AABB& bounds)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        SceneTestRenderer& r = *renderers.back();
        r.SetBounds(bounds);
        r.UpdateTransformInfoIfDirty();
        VisibleNode& node = nodes.emplace_back();
        node.renderer = &r;
        node.transformInfo = r.GetTransformInfo();
        return r;
    }
};

struct PerObjectLists
{
    std::vector<std::vector<CulledLight>> lists;
    std::vector<bool> offscreen;
};

inline PerObjectLists CullPerObject(dynamic_array<VisibleNode>& nodes, const ActiveLights& lights, int renderPath)
{
    JobFence fence;
    dynamic_array<CulledLight> out(kMemTempJobAlloc);
    dynamic_array<uint32_t> offsets(kMemTempJobAlloc);
    CullAllPerObjectLights(fence, renderPath, nodes, lights, out, offsets);
    CompleteFenceInternal(fence);
    PerObjectLists result;
    if (offsets.empty())
        return result;
    EXPECT_EQ(offsets.size(), nodes.size() + 1);
    EXPECT_EQ(offsets.back(), out.size());
    for (size_t i = 0; i + 1 < offsets.size(); ++i)
    {
        EXPECT_LE(offsets[i], offsets[i + 1]);
        result.lists.emplace_back(out.begin() + offsets[i], out.begin() + offsets[i + 1]);
        for (size_t k = offsets[i] + 1; k < offsets[i + 1]; ++k)
            EXPECT_GE(out[k - 1].importance, out[k].importance) << "node " << i;
        result.offscreen.push_back(nodes[i].hasOffscreenLights);
    }
    return result;
}

inline std::vector<uint32_t> LightIndices(const std::vector<CulledLight>& list)
{
    std::vector<uint32_t> indices;
    for (const CulledLight& l : list)
        indices.push_back(l.lightIndex);
    return indices;
}

inline AABB UnitBoxAt(const Vector3f& center)
{
    return AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
}
} // namespace perobjecttest
