#pragma once
// The pieces of the shadow scenes on Mesa, shared by the shadow golden tests and benchmarks: a box
// mesh with outward normals, and cull results as a camera cull gives them for a set of visible
// renderers with one shadowed directional main light and its casters.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>
#include <utility>
#include <vector>

namespace shadowscene
{
// An axis-aligned box of 24 vertices around the origin: per axis and side one quad facing out.
// With onlyFace = 2 * axis + (side < 0) the mesh keeps that one quad (vertices of the others unused).
inline Mesh* MakeBoxMesh(const Vector3f& halfSize, int onlyFace = -1)
{
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->SetName("Shadow Box");
    const unsigned channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    mesh->ResizeVertices(24, channels);
    StrideIterator<Vector3f> position = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> normal = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_IndexBuffer.clear();
    data.m_SubMeshes.clear();
    std::vector<uint16_t> indices;
    int vertex = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f})
        {
            Vector3f n(0, 0, 0), a(0, 0, 0), b(0, 0, 0);
            n[axis] = side;
            a[(axis + 1) % 3] = 1.0f;
            b[(axis + 2) % 3] = side; // a x b points along n: counter-clockwise from outside
            const int base = vertex;
            for (const auto& corner : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
            {
                const Vector3f p = n + a * float(corner.first) + b * float(corner.second);
                position[vertex] = Scale(p, halfSize);
                normal[vertex] = n;
                ++vertex;
            }
            if (onlyFace < 0 || onlyFace == 2 * axis + (side < 0 ? 1 : 0))
                for (int k : {0, 1, 2, 0, 2, 3})
                    indices.push_back(uint16_t(base + k));
        }
    data.m_IndexBuffer.resize_initialized(indices.size() * 2, 0);
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    SubMesh sub;
    sub.firstByte = 0;
    sub.indexCount = uint32_t(indices.size());
    sub.vertexCount = 24;
    data.m_SubMeshes.push_back(sub);
    mesh->SetChannelsDirty(channels, true);
    mesh->RecalculateBounds();
    return mesh;
}


// Owns the scene records the results point into; fill once per results.
struct SceneCull
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;

    // The renderers visible in list 0; the light (one reference added) the shadowed main light
    // whose casters are the visible renderers at those indices.
    void Fill(CullResults& results, const Camera& camera, const std::vector<BaseRenderer*>& visible,
              const std::vector<int>& casterIndices, SharedLightData* light)
    {
        nodes.assign(visible.size(), SceneNode());
        bounds.clear();
        results.nodes.resize_initialized(visible.size(), VisibleNode());
        for (size_t i = 0; i < visible.size(); ++i)
        {
            nodes[i].renderer = visible[i];
            bounds.push_back(visible[i]->GetTransformInfo().worldAABB);
            results.nodes[i].renderer = visible[i];
            results.nodes[i].transformInfo = visible[i]->GetTransformInfo();
        }
        camera.CalculateCullingParameters(results.sceneCullParameters);
        results.sceneCullParameters.renderPath = camera.CalculateRenderingPath();
        RendererCullData& list = results.sceneCullParameters.renderers[kStaticRenderers];
        list.nodes = nodes.data();
        list.bounds = bounds.data();
        list.rendererCount = uint32_t(nodes.size());
        results.shadowCullData = CreateShadowCullData();
        SetupShadowCullData(camera, camera.GetPosition(), &results.sceneCullParameters, *results.shadowCullData);

        light->AddRef();
        ActiveLight& active = results.activeLights.lights.emplace_back();
        active.light = light;
        active.lightType = kLightDirectional;
        active.cullingMask = 0xFFFFFFFFu;
        active.insideShadowRange = true;
        active.visibleOnScreen = true;
        results.activeLights.hasMainLight = true;
        results.activeLights.numDirLights = 1;
        results.activeLights.hasShadowedDirectionalLights = true;
        results.shadowedLights.reserve(1);
        ShadowedLight& shadowed = results.shadowedLights.emplace_back();
        CreateCullingOutput(results.sceneCullParameters.renderers, shadowed.visibleShadowCasters);
        IndexList& casters = shadowed.visibleShadowCasters.visible[kStaticRenderers];
        for (int index : casterIndices)
            casters[casters.size++] = index;
        active.shadowedLight = &shadowed;
        results.isValid = true;
    }
};
} // namespace shadowscene
