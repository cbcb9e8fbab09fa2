#pragma once
// Renderer: the abstract component every drawable component derives from. It is a component of a
// game object (serialized, enabled and disabled, told of transform and layer changes) and the
// BaseRenderer the render loops cull, sort and draw. It owns the material list with its mapping to
// sub-meshes, the lightmap and probe settings, the sorting layer and order, and the renderer's
// membership in the renderer scene; the concrete classes draw.
//
// A renderer that should be in the scene (enabled, visible switch on, game object active) is linked
// to the update list; UpdateAllRenderersInternal gives it its scene node and keeps the node current.
// Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>

class LODGroup;
class Transform;
namespace Korvo
{
class Material;
}

class Renderer : public Korvo::Component, public BaseRenderer
{
    KORVO_DECLARE_OBJECT(Renderer, Korvo::Component, 25)
    KORVO_DECLARE_SERIALIZE
public:
    Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode);
    ~Renderer() override;

    // [SECTION] Object and component operations
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void SmartReset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // [SECTION] Renderer operations
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    // The local bounds from the subclass's geometry; the base leaves them as they are.
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // Callers stay below the material count.
    PPtr<Korvo::Material> GetMaterial(int index) const override;
    int GetSubsetIndex(int materialIndex) const override;
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();
    void NotifySceneHandleChange(int handle) override { m_SceneHandle = handle; }

    // [SECTION] Materials
    void SetMaterial(PPtr<Korvo::Material> material, int index);
    // Resizes the list (new slots null), heals the subset indices and marks the bounds changed.
    void SetMaterialCount(int count);
    const dynamic_array<PPtr<Korvo::Material>>& GetMaterialArray() const { return m_Materials; }
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void ClearSubsetIndices();
    // Brings a non-empty subset list to the material count (new entry i is i).
    void HealSubsetIndices();
    // A copy of material slot i private to this renderer, stored in the slot (the list grows to
    // reach it); the material itself when the material code gives it back unchanged.
    Korvo::Material* GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode);

    // [SECTION] Custom properties
    // A sheet owned by this renderer alone (made empty, or copied when shared); the caller
    // recomputes its hash after changing it.
    ShaderPropertySheet& GetCustomPropertiesRememberToUpdateHash();
    void ClearCustomProperties();

    // [SECTION] Sorting
    void SetSortingLayerID(int id);
    int GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerValue() const { return m_SortingLayer; }
    // High half: layer value + 32768; low half: order + 32768 (both modulo 65536).
    static uint32_t PackSortingKey(int layerValue, int order) { return MakeSortingKey(int16_t(layerValue), order); }

    // [SECTION] Scene membership
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetVisible(bool visible);
    bool GetVisible() const { return m_Visible; }
    bool ShouldBeInScene() const;
    void UpdateManagerState(bool on);
    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    bool IsOnUpdateList() const { return m_UpdateNode.IsInList(); }

    // [SECTION] Changes and transform
    // Marks the bounds dirty and the scene node's box changed (once).
    void BoundsChanged();
    void TransformChanged(int changeMask);
    // The static batch root's transform (the hidden identity transform without a root) for a
    // statically batched renderer, else the game object's own; null without either.
    Transform* GetTransformPtr() const;
    Transform& GetTransform() const { return *GetTransformPtr(); }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    LODGroup* GetLODGroup() const { return m_LODGroup; }

    // [SECTION] Update lists
    // With includeDeferred, the deferred list is moved in first; then every linked renderer is
    // updated once. Renderers linked again meanwhile wait on the deferred list.
    static void UpdateAllRenderersInternal(bool includeDeferred);
    static size_t GetUpdateListCount();
    static size_t GetDeferredUpdateListCount();

    // [SECTION] Class callbacks
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    // The hidden transform that statically batched renderers without a root draw with.
    static Transform* GetIdentityTransform();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void UpdateSceneHandle();

    int m_SceneHandle = -1;
    dynamic_array<PPtr<Korvo::Material>> m_Materials = dynamic_array<PPtr<Korvo::Material>>(kMemRenderer);
    dynamic_array<uint32_t> m_SubsetIndices = dynamic_array<uint32_t>(kMemRenderer);
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    ListNode<Renderer> m_UpdateNode;
    bool m_Enabled = true;
    bool m_Visible = true;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
};

void RegisterClass_Renderer();

// The LOD data a renderer writes into its scene node: its group's LOD index and mask for it. The
// LOD groups install the lookup; without it renderers write 0 and 0.
typedef void (*RendererLODDataFunc)(LODGroup& group, const Renderer& renderer, uint16_t& lodIndex, uint32_t& lodMask);
void SetRendererLODDataFunc(RendererLODDataFunc func);
// The LOD group forgets a renderer that is cleaned up.
typedef void (*RendererLODRemoveFunc)(LODGroup& group, Renderer& renderer);
void SetRendererLODRemoveFunc(RendererLODRemoveFunc func);
