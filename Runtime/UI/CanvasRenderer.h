#pragma once
// The canvas renderer: the component through which one UI element hands its mesh, materials,
// texture, colour, clip rectangle and cull flag to its canvas. Setters record what changed in dirty
// bits and queue the renderer with the canvas manager; once per frame SyncDirtyElements copies the
// changed state into the renderer's one or two instructions of the canvas data. Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/UI/CanvasData.h"

#include <cstdint>
#include <vector>

class Mesh;
class Texture;
class Transform;
namespace Korvo
{
class Material;
}

namespace UI
{
class Canvas;

class CanvasRenderer : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(CanvasRenderer, Korvo::Component, 222)
    KORVO_DECLARE_SERIALIZE
public:
    enum SyncFlag
    {
        kSyncMain = 1,
        kSyncPop = 2,
        kSyncBoth = 3,
    };
    enum InstructionType
    {
        kMainInstruction = 0,
        kPopInstruction = 1,
    };
    enum DirtyBits : uint16_t
    {
        kDirtyWorldRect = 0x001,
        kDirtyTransform = 0x002,
        kDirtyBounds = 0x004,
        kDirtyMaterial = 0x008,
        kDirtyClipRect = 0x010,
        kDirtyVertices = 0x020,
        kDirtyColor = 0x040,
        kDirtyInheritedAlpha = 0x080,
        kDirtyDepth = 0x100,
        kDirtyCulling = 0x200,
        kDirtySyncInactive = 0x400,
        kDirtyRebuild = 0x800,
        kDirtyAttach = 0xBFF,
    };

    CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void WillDestroyComponent() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // [SECTION] Setters
    void SetMesh(Mesh* mesh);
    void SetMaterialCount(int count);
    void SetPopMaterialCount(int count);
    void SetMaterial(Korvo::Material* material, int index);
    void SetPopMaterial(Korvo::Material* material, int index);
    void SetTexture(Texture* texture);
    void SetColor(const ColorRGBAf& color);
    void SetAlpha(float alpha);
    void SetShouldCull(bool cull);
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    void Clear();

    // [SECTION] Getters
    Korvo::Material* GetMaterial(int index) const;
    Korvo::Material* GetPopMaterial(int index) const;
    int GetMaterialCount() const { return int(m_Materials.size()); }
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    const ColorRGBAf& GetColor() const { return m_Color; }
    float GetAlpha() const { return m_Color.a; }
    bool GetShouldCull() const { return m_Cull; }
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    bool IsClipping() const { return m_ClipEnabled; }
    const Rectf& GetClipRect() const { return m_ClipRect; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    bool HasMoved() const { return (m_DirtyBits & (kDirtyWorldRect | kDirtyTransform | kDirtyBounds | kDirtySyncInactive)) != 0; }
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const MinMaxAABB& GetLocalBounds() const { return m_LocalBounds; }
    Canvas* GetOwningCanvas() const { return m_Canvas; }
    const CanvasHandle& GetHandle(InstructionType type) const { return type == kMainInstruction ? m_Main : m_Pop; }
    CanvasHandle& GetHandle(InstructionType type) { return type == kMainInstruction ? m_Main : m_Pop; }
    bool IsAttached() const { return m_Main.IsAttached(); }

    // [SECTION] Canvas links
    void AttachToCanvas(JobFence& fence, Canvas* canvas, InstructionType type);
    void SetParentCanvas(Canvas* canvas);
    void SetNextTransformChangedTriggeredByCanvas() { m_TransformChangeByCanvas = true; }
    // Copies the dirty state into the attached instructions.
    void SyncDirtyElements(JobFence& fence);

    // [SECTION] Messages
    void OnTransformChanged(int mask);
    void OnCanvasHierarchyChanged();
    void OnCanvasGroupChanged();

    static void InitializeClass();

private:
    void Queue();
    void MarkDirty(uint16_t bits)
    {
        m_DirtyBits |= bits;
        Queue();
    }
    void UpdatePotentialMeshCounts();
    bool OnParentingChanged();
    Transform* GetTransformPtr() const;
    void DetachHandle(JobFence& fence, CanvasHandle& handle);

    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    SharedMeshData* m_MeshData = nullptr; // one reference while set
    MinMaxAABB m_LocalBounds;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<PPtr<Korvo::Material>> m_Materials;
    std::vector<PPtr<Korvo::Material>> m_PopMaterials;
    TextureID m_Texture = 0;
    UITextureParameters m_TextureParameters;
    bool m_AlphaOnly = false;
    uint16_t m_DirtyBits = 0;
    bool m_Cull = false;
    bool m_ClipEnabled = false;
    Rectf m_ClipRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    uint32_t m_ContributedVertices = 0;
    uint32_t m_ContributedIndices = 0;
    bool m_TransformChangeByCanvas = false;
    CanvasHandle m_Main;
    CanvasHandle m_Pop;
};

// Marks every canvas renderer below `transform` so that its next transform change counts as caused
// by the canvas; stops at game objects that carry a canvas other than `canvas`.
void SendIgnoreNextTransformChangedRecursive(Transform* transform, const Canvas* canvas);

// The nearest active and enabled canvas on the game object of `transform` or above it.
Canvas* FindOwningCanvas(const Transform* transform);

// Copies the instruction's part of the sync steps (also used for nested-canvas placeholders).
void DoSyncVertexPtr(UIInstruction& instruction, const SubMesh* submeshes, int submeshCount, SharedMeshData* meshData,
                     int materialCount);
void DoSyncMaterials(UIInstruction& instruction, const int* materials, int materialCount, int submeshCount,
                     TextureID texture, const UITextureParameters& parameters, bool alphaOnly);
void DoSyncWorldRect(UIInstruction& instruction);

void RegisterClass_CanvasRenderer();
} // namespace UI
