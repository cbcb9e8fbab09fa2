#pragma once
// The Canvas component: owns a tree of UI elements, decides how it reaches the screen (render mode),
// keeps its RectTransform fitted to the screen or to its camera, scales its content and takes its
// place in the drawing order.
//
// A canvas is nested when an active canvas sits on an ancestor game object (its parent canvas);
// otherwise it is a root. Render mode, target display, scale factor and reference pixels per unit
// come from the root; sorting layer and order from the sorting root (the nearest canvas up the chain
// that overrides sorting, else the root); pixel-perfect from the nearest canvas that overrides it,
// else the root. Roots and overriding nested canvases are listed by the canvas manager; the others
// in their parent's nested list. Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/UI/BatchGenerator.h"
#include "Runtime/UI/CanvasData.h"

#include <cstdint>
#include <vector>

namespace Korvo
{
class Material;
}

namespace UI
{
class RectTransform;

class Canvas : public Behaviour
{
    KORVO_DECLARE_OBJECT(Canvas, Behaviour, 223)
    KORVO_DECLARE_SERIALIZE
public:
    enum RenderMode
    {
        kScreenSpaceOverlay = 0,
        kScreenSpaceCamera = 1,
        kWorldSpace = 2,
    };
    // Dirty bits of the canvas's content.
    enum
    {
        kBatchesDirty = 2,
        kOrderDirty = 4,
    };

    Canvas(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Canvas() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void UnloadFromGfxDevice();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] Getters along the parent chain
    RenderMode GetRenderMode() const;
    RenderMode GetStoredRenderMode() const { return RenderMode(m_RenderMode); }
    bool GetPixelPerfect() const;
    int GetSortingLayerID() const;
    int GetSortingLayerValue() const;
    int GetSortingOrder() const;
    int GetTargetDisplay() const;
    float GetScaleFactor() const;
    float GetReferencePixelsPerUnit() const;
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    const Canvas& GetSortingRoot() const;
    Matrix4x4f GetRootLocalToWorldMatrix() const;
    Matrix4x4f GetRootWorldToLocalMatrix() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    // The root's camera (null when none resolves).
    Camera* GetCamera() const;
    float GetPlaneDistance() const { return m_PlaneDistance; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    // 0 stored means 0.1.
    float GetSortingBucketNormalizedSize() const;
    RectTransform* GetRectTransform() const;

    // [SECTION] Setters
    void SetRenderMode(RenderMode mode);
    void SetCamera(Camera* camera);
    void SetPlaneDistance(float distance);
    void SetPixelPerfect(bool pixelPerfect) { m_PixelPerfect = pixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    void SetScaleFactor(float factor);
    void SetReferencePixelsPerUnit(float value);
    void SetSortingLayerID(int id);
    void SetSortingLayerName(const std::string& name);
    void SetSortingOrder(int order);
    void SetOverrideSorting(bool value);
    void SetTargetDisplay(int display) { m_TargetDisplay = int8_t(display); }

    void AddNestedCanvas(Canvas* canvas);
    void RemoveNestedCanvas(Canvas* canvas);
    // Drops every entry of the canvas from this one's nested list, and nothing else.
    void RemoveNestedCanvasEntry(const Canvas* canvas);
    void MarkAllNestedCanvasesDirty();
    int GetDirtyBits() const { return m_Data.dirtyBits; }
    void SetDirty(int bits) { m_Data.dirtyBits |= uint16_t(bits); }
    void ClearDirty() { m_Data.dirtyBits = 0; }
    CanvasData& GetCanvasData() { return m_Data; }
    const CanvasData& GetCanvasData() const { return m_Data; }
    Batches& GetBatches() { return m_Batches; }
    bool IsRectRefreshPending() const { return m_RectRefreshPending; }

    // The product of the enabled canvas groups from this canvas up to its parent canvas, times the
    // parent canvas's alpha; a group that ignores parent groups ends the walk.
    float CalculateCanvasAlpha() const;

    // [SECTION] Fitting and matrices
    // ortho(0, W, 0, H, -1000, 1000) x the root's local-to-world matrix.
    Matrix4x4f GetProjectionMatrix() const;
    void SetupOverlayMatrices() const;
    void UpdateCanvasRectTransform(bool align);
    void AlignCanvasRectTransformWithCamera(int& mask);
    void AlignCanvasRectTransformWithCamera();

    // [SECTION] Hierarchy
    void SyncTransformParent();
    void OnTransformChanged(int mask);
    void OnCanvasHierarchyChanged();

    // [SECTION] Content (CanvasContent.cpp)
    // Rebuilds the instruction list when order dirty: renderers depth-first, one placeholder per
    // nested canvas, the nested list sorted, event indexes renumbered; then batches dirty.
    void UpdateBatchOrder();
    // Numbers the renderers of the sorting root's tree in drawing order.
    void UpdateEventIndexes();
    // Per-frame update of this canvas and, recursively, its nested canvases.
    void UpdateBatches(bool force);
    // Minimum depth-sort cell size.
    int CalculateMinBucketSize() const;
    // Finishes the batch jobs and hands the geometry job's fence to the device.
    void WaitOnBatchGeneration();
    // Draws an overlay canvas with its nested canvases on the current display.
    void RenderOverlays();
    void DrawRawMesh(const Batch& batch, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer);
    // Gives the canvas's batches (and its nested canvases') to a camera as intermediate renderers;
    // sequence counts the batches emitted in one pass (16 bits).
    void EmitWorldGeometry(Camera* camera, int& sequence, bool force);
    void DrawIntermediateRenderer(const Batch& batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                                  int sequence);
    // The union of the batch bounds of this canvas and its nested canvases (cached while clean).
    const MinMaxAABB& EncapsulateChildrenMeshBounds();
    // Bounds dirty on this canvas and every ancestor canvas.
    void SetBoundsDirtyUpwards();
    float GetNestedDepth() const { return m_NestedDepth; }
    void SetNestedDepth(float depth) { m_NestedDepth = depth; }
    bool IsInManagerList() const { return m_InManagerList; }
    int GetOwnSortingLayerValue() const { return m_SortingLayerValue; }
    // The intermediate renderers drawing this canvas's buffers this frame.
    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }

    static void InitializeClass();
    static void CleanupClass();

private:
    Canvas* FindParentCanvas() const;
    // The data matrix becomes the root's world-to-local matrix; both dirty bits.
    void ResetDataMatrix();
    void BroadcastToHierarchy(const MessageIdentifier& message);
    void RefreshSortingLayerValue();

    int m_RenderMode = kWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    int m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_ParentCanvas = nullptr;
    std::vector<Canvas*> m_NestedCanvases;
    float m_NestedDepth = -1.0f;
    int16_t m_SortingLayerValue = 0;
    CanvasData m_Data;
    Batches m_Batches;
    IntermediateUsers m_IntermediateUsers;
    MinMaxAABB m_ChildrenBounds;
    bool m_BoundsDirty = true;
    bool m_RectRefreshPending = false;
    bool m_InManagerList = false;
    // Set while the canvas leaves its manager: its nested canvases look past it for a new parent.
    bool m_Leaving = false;
};

template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", 2048);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", 1);
    transfer.Align();
}

// The product of the alphas of the enabled canvas groups on `from` and its ancestors up to (not
// including) `stop`, times parentAlpha; a group that ignores parent groups returns the product so far
// at once, without parentAlpha.
float CalculateNestedAlpha(const ::Transform* from, const ::Transform* stop, float parentAlpha);

// Appends the renderers below transform (depth-first, main before and pop after their descendants)
// and one placeholder per nested canvas to canvas's instruction list.
void AddRenderersToCanvas(JobFence& fence, ::Transform* transform, Canvas& canvas, int& counter);
// Order of nested canvases (true when a goes first).
bool CompareCanvasDepth(const Canvas* a, const Canvas* b);

// The default UI material: the "UI/Default" shader (else the default shader), hide flags 61, named
// "Default UI Material"; created on first use.
Korvo::Material* GetDefaultUIMaterial();

void RegisterClass_Canvas();
} // namespace UI
