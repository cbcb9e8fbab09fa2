#pragma once
// MeshRenderer: draws the mesh its game object's MeshFilter names, one material per sub-mesh. It
// keeps the resolved mesh and follows the mesh's change and delete messages, computes its bounds
// from the mesh (a statically batched renderer from its own sub-meshes of the combined mesh), and
// draws alone, in batches, or as render nodes. A second mesh can add vertex streams to the draws.

#include "Runtime/Graphics/Renderer.h"

class Mesh;

class MeshRenderer : public Renderer
{
    KORVO_DECLARE_OBJECT(MeshRenderer, Renderer, 23)
    KORVO_DECLARE_SERIALIZE
public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void UpdateLocalAABB() override;

    // [SECTION] The render interface
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                        bool mayBatch = true) override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // -1 without a mesh; a mesh with pending changes uploads first.
    int AddAsRenderNode(RenderNodeQueue& queue, int userA = -1, int userB = -1, int overrideTagID = -1) override;
    int GetStaticBatchIndex() const override { return GetMeshStaticBatchIndex(); }
    uint32_t GetMeshIDSmall() const override;

    // [SECTION] Meshes
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    Mesh* GetMeshUsedForRendering() const { return m_CachedMesh; }
    void SetAdditionalVertexStreams(Mesh* mesh);
    // Null when unset or gone.
    Mesh* GetAdditionalVertexStreams() const;
    // The mesh's instance ID while the renderer draws a part of it (subset indices set), else 0.
    int GetMeshStaticBatchIndex() const;

    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend struct MeshRendererMessages;
    void UpdateCachedMesh();

    ListNode<Object> m_MeshNode; // in the cached mesh's user list
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

void RegisterClass_MeshRenderer();
