#pragma once
// BaseRenderer: the render-side interface of a renderer, through which the render loops cull, sort
// and draw it, with the cached transform data that the bounds helpers read. A renderer component
// derives from Korvo::Component (class "Renderer", ID 25) and from this class.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
class Mesh;
class RenderNodeQueue;
class ShaderPropertySheet;
class Transform;
namespace Korvo
{
class Material;
}

// Which concrete renderer a BaseRenderer is.
enum RendererType : uint8_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 10,
};

// Which of a renderer's two lightmaps.
enum LightmapType
{
    kStaticLightmap = 0,
    kDynamicLightmap = 1,
};

// One renderer of a batch drawn with the same material pass: its matrix and the subset it draws.
struct RenderMultipleMeshEntry
{
    Matrix4x4f worldMatrix;
    int transformType = 0;
    BaseRenderer* renderer = nullptr;
    int subsetIndex = 0;
};

class BaseRenderer
{
public:
    // Valid after UpdateTransformInfo.
    struct TransformInfo
    {
        Matrix4x4f worldMatrix; // local to world
        AABB worldAABB;
        AABB localAABB;
        int transformType = 0; // TransformType bits of the world matrix
    };

    explicit BaseRenderer(RendererType type = kRendererUnknown) : m_RendererType(type) {}
    // The virtual operations below are declared in slot order (after the two destructor slots);
    // GetMesh and NotifySceneHandleChange follow the 15 of the render interface.
    virtual ~BaseRenderer() {}
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // [SECTION] The render interface
    // Draws one subset with the pass whose channel assignment is given.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // Appends this renderer's render node; returns its index, or -1 when it adds none.
    // userA and userB are stored in the node unchanged; overrideTagID picks each material's tag.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int userA = -1, int userB = -1, int overrideTagID = -1)
    {
        return FlattenToRenderQueue(queue, *this, userA, userB, overrideTagID);
    }
    virtual bool AllowsBatching() const { return false; }
    // Draws every entry with the current pass (renderers that allow batching only); mayBatch false:
    // meshes are not merged into dynamic batches.
    virtual void RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                                bool mayBatch = true)
    {
    }
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const { return 0; }
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const { return 0; }
    virtual PPtr<Korvo::Material> GetMaterial(int index) const { return PPtr<Korvo::Material>(); }
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual uint32_t GetMeshIDSmall() const { return 0; }
    virtual int GetDistanceSortPriority() const { return 0; }
    // Recomputes the cached transform info from the renderer's transform and geometry.
    virtual void UpdateTransformInfo() = 0;
    // The mesh of renderers of type 10 and above, which batching reads (null for the others).
    virtual Mesh* GetMesh() const { return nullptr; }
    // The renderer scene moved this renderer's node to another index.
    virtual void NotifySceneHandleChange(int handle) {}

    // Refreshes the cache when either flag is set.
    void UpdateTransformInfoIfDirty()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = false;
            m_BoundsDirty = false;
        }
    }

    // The world box, refreshed first when dirty.
    void GetWorldAABB(AABB& result)
    {
        UpdateTransformInfoIfDirty();
        result = m_TransformInfo.worldAABB;
    }
    void GetLocalAABB(AABB& result)
    {
        UpdateTransformInfoIfDirty();
        result = m_TransformInfo.localAABB;
    }

    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    RendererType GetRendererType() const { return RendererType(m_RendererType); }
    bool IsVisibleInScene() const { return m_IsVisibleInScene != 0; }
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }
    // One unsigned comparison orders by sorting layer value, then by order (both signed 16-bit).
    static uint32_t MakeSortingKey(int layerValue, int order)
    {
        return ((uint32_t(layerValue) << 16) ^ 0x80000000u) | (uint32_t(order + 0x8000) & 0xFFFFu);
    }
    int GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int usage) { m_LightProbeUsage = usage; }
    int GetLightProbeIndex() const { return m_LightProbeIndex; }
    void SetLightProbeIndex(int index) { m_LightProbeIndex = index; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }
    // 0xFFFF reads as -1 (no lightmap).
    int GetLightmapIndex() const { return m_LightmapIndex == 0xFFFF ? -1 : int(m_LightmapIndex); }
    void SetLightmapIndex(int index) { m_LightmapIndex = uint16_t(index); }
    void SetLightmapIndexDynamic(int index) { m_LightmapIndexDynamic = uint16_t(index); }
    // The baked or realtime index, 0xFFFF reading as -1.
    int GetLightmapIndexInt(LightmapType type) const
    {
        const uint16_t index = type == kStaticLightmap ? m_LightmapIndex : m_LightmapIndexDynamic;
        return index == 0xFFFF ? -1 : int(index);
    }
    uint16_t GetLightmapIndexRaw(LightmapType type) const
    {
        return type == kStaticLightmap ? m_LightmapIndex : m_LightmapIndexDynamic;
    }
    // 0xFFFE and 0xFFFF name no realtime lightmap.
    bool HasRealtimeLightmap() const { return m_LightmapIndexDynamic < 0xFFFE; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    const Vector4f& GetLightmapSTDynamic() const { return m_LightmapSTDynamic; }
    int GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(int mode) { m_CastShadows = uint8_t(mode); }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }

    void SetCustomProperties(ShaderPropertySheet* properties) { m_CustomProperties = properties; }
    PPtr<Transform> GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor) { m_ProbeAnchor = anchor; }

    // Appends a render node with the renderer's matrix, bounds, materials (each acquired once),
    // lightmap and probe data and flags; returns its index (defined with the render node queue).
    static int FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int userA, int userB,
                                    int overrideTagID);
    int FlattenToRenderQueue(RenderNodeQueue& queue) { return FlattenToRenderQueue(queue, *this, -1, -1, -1); }

    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;

protected:
    TransformInfo m_TransformInfo;
    Vector4f m_LightmapST = Vector4f(1, 1, 0, 0);        // baked lightmap UV scale (x, y) and offset (z, w)
    Vector4f m_LightmapSTDynamic = Vector4f(1, 1, 0, 0); // the same for the realtime lightmap
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    uint8_t m_RendererType;
    uint8_t m_CastShadows = 1; // 0 none; 2 is passed on to the render node as a flag of its own
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_IsVisibleInScene = 0;
    int32_t m_ReflectionProbeUsage = 0;
    ShaderPropertySheet* m_CustomProperties = nullptr; // shared, reference counted
    uint32_t m_SortingKey = 0x80008000;
    int32_t m_LightProbeUsage = 0; // 0 none, 1 interpolated, 2 one probe by index
    int32_t m_LightProbeIndex = -1;
    PPtr<Transform> m_ProbeAnchor;
};
