#pragma once
// Intermediate renderers: renderers that live for one frame. They are made while the frame is
// built, culled and sorted like any renderer, drawn, and destroyed when the list holding them is
// cleared. A list is kept per camera (drawn by that camera only) and one by the renderer scene
// (drawn by every camera); culling reads them as renderer lists 2 (scene) and 3 (camera).
// An intermediate renderer's transform is fixed when it is initialised, so culling never
// recomputes its bounds. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/BaseRenderer.h"

class Camera;
class ShaderPropertySheet;
struct RendererCullData;

class IntermediateRenderer : public BaseRenderer, public IntermediateUser
{
public:
    IntermediateRenderer();
    // Clears the visible-in-scene flag and releases the renderer's own property sheet.
    ~IntermediateRenderer() override;

    // The material, the layer (above 31: 0) and the clear tag; the shadow settings; the world
    // matrix with its transform type and the local and world bounds. The renderer is visible from
    // then on and its transform is never recomputed.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Korvo::Material> material, int layer,
                    int shadowCastingMode, bool receiveShadows, int tag);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Korvo::Material> GetMaterial(int) const override { return m_Material; }
    void UpdateTransformInfo() override {}
    void OnAssetBoundsChanged() override {}
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    int GetClearTag() const { return m_ClearTag; }
    ShaderPropertySheet& GetProperties() { return *m_Properties; }

protected:
    PPtr<Korvo::Material> m_Material;
    ShaderPropertySheet* m_Properties = nullptr; // owned, made under "Renderer"
    int m_Layer = 0;
    int m_ClearTag = -1;
};

// A list of intermediate renderers with their scene nodes and world bounds, as culling reads them.
class IntermediateRenderers
{
public:
    IntermediateRenderers();
    // Destroys every renderer still held, whatever its tag.
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Appends the renderer's scene node (its layer, no occlusion handle) and world bounds; the list
    // owns the renderer from then on.
    void Add(IntermediateRenderer* renderer);
    // From index first on, destroys every renderer whose tag equals tag; the others move down with
    // their scene nodes and bounds. Entries before first are untouched.
    void Clear(int first, int tag);
    // Destroys every renderer, whatever its tag, and empties the list.
    void DestroyAll();

    int GetRendererCount() const { return int(m_BoundingBoxes.size()); }
    const SceneNode* GetSceneNodes() const { return m_SceneNodes.data(); }
    const AABB* GetBoundingBoxes() const { return m_BoundingBoxes.data(); }
    // The list as one renderer list of culling.
    void FillCullData(RendererCullData& data) const;

private:
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_BoundingBoxes;
};

// Destroys every renderer of every live list (the scene's and the cameras'), whatever its tag. The
// pool clean-up calls it, so that no list destroyed later touches freed pool memory. Main thread.
void DestroyAllIntermediateRenderers();

// The camera's own list, made on first use (the camera frees it when it goes away).
IntermediateRenderers& GetCameraIntermediateRenderers(Camera& camera);
