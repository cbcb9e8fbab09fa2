#pragma once
// ParticleSystemRenderer (class 199, renderer type 8): draws the particles of the ParticleSystem
// on its game object. It keeps the drawing settings, a cache of the meshes mesh-mode particles
// draw, the world bounds the system hands over each frame, and the chunk of the dynamic buffer
// that this frame's geometry jobs wrote (ParticleSystemGeometry.h). A renderer without a particle
// system is never visible.
//
// Billboard renderers scheduled together share one chunk; each draws its own byte range in runs of
// at most 16384 particles over the chunk's shared quad index list. Mesh-mode renderers share a
// second chunk and draw each of their batches (ParticleMeshBatches.h) with its own record.

#include "Runtime/Containers/List.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

#include <cstdint>

class Camera;
class Mesh;
class ParticleSystem;
struct ParticleSystemParticles;
struct ParticleSystemParticlesTempData;
struct ParticleSystemNonIncrementalModules;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3,
};

enum ParticleSystemRenderSpace
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
};

// The settings (the first eleven fields are stored) and the cached meshes; every geometry job
// takes a copy.
struct ParticleSystemRendererData
{
    uint16_t m_RenderMode = kParticleRenderBillboard;
    uint16_t m_SortMode = kParticleSortNone;
    float m_MinParticleSize = 0.0f; // fractions of the view width
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f; // 1 flat, 0 spherical
    int32_t m_RenderAlignment = kParticleAlignView;
    Vector3f m_Pivot = Vector3f(0.0f, 0.0f, 0.0f); // in units of the particle size
    float maxMeshExtent = 0.0f;
    // Packed from the front; OnDidDeleteMesh may null one in the middle, consumers stop at the first null.
    Mesh* cachedMeshes[4] = {nullptr, nullptr, nullptr, nullptr};
};

// One sort entry: the particle index and a float key compared by its bit pattern.
struct ParticleSort
{
    uint32_t index;
    uint32_t key;
    static bool CompareValue(const ParticleSort& a, const ParticleSort& b) { return a.key > b.key; }
};

// Per-frame camera data of one renderer (half filled on the main thread, half in the job).
struct ParticleSystemTempData
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    Matrix4x4f drawMatrix = Matrix4x4f::identity;
    Matrix4x4f localToCamera = Matrix4x4f::identity;
    Matrix4x4f transformRotation = Matrix4x4f::identity;
    Vector3f cameraVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    uint16_t numTilesX = 1;
    uint16_t numTilesY = 1; // rows in the low 15 bits; the top bit is hasSheetFrames
    float minSizePerDepth = 0.0f;
    float maxSizePerDepth = 0.0f;
    float minSizeConstant = 0.0f;
    float maxSizeConstant = 0.0f;
    float numFrames = 1.0f;
    float invTilesX = 1.0f;
    float invTilesY = 1.0f;
    Vector3f axisX = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f axisY = Vector3f(0.0f, 0.0f, 0.0f);
    float normalCornerWeight = 0.0f;
    Vector3f normalBendOffset = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f particleScale = Vector3f(1.0f, 1.0f, 1.0f);
    bool sameRotation = false;
    bool moveWithTransform = false;

    enum : uint16_t
    {
        kSheetFramesBit = 0x8000,
        kRowsMask = 0x7FFF,
    };
    int Rows() const { return numTilesY & kRowsMask; }
    bool HasSheetFrames() const { return (numTilesY & kSheetFramesBit) != 0; }
    // The sheet position in frames, bounded before any conversion: a position outside 0 ... 1 (or
    // NaN) gives the first or the last frame.
    float SheetFrames(float sheetIndex) const
    {
        const float f = sheetIndex * numFrames;
        return f >= 0.0f ? (f < numFrames ? f : numFrames) : 0.0f;
    }
};

class ParticleSystemRenderer : public Renderer
{
    KORVO_DECLARE_OBJECT(ParticleSystemRenderer, Renderer, 199)
    KORVO_DECLARE_SERIALIZE
public:
    enum : uint32_t
    {
        kVertexChannels = 0x8F, // position, normal, colour, texture coordinate 0, tangent
        kVertexStride = 52,
        kBytesPerParticle = 4 * kVertexStride,
        kMaxParticlesPerDraw = 0x4000,
        // Sort entries of this many particles or fewer live on the stack.
        kMaxStackSortParticles = 248,
    };

    ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] Renderer operations
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    float GetSortingFudge() const override { return m_Data.m_SortingFudge; }

    // [SECTION] The render interface
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                        bool mayBatch = true) override;

    // [SECTION] Bounds, from the particle system after each of its updates
    void Update(const AABB& worldBounds);
    const AABB& GetWorldBounds() const { return m_WorldBounds; }

    // [SECTION] Settings
    const ParticleSystemRendererData& GetData() const { return m_Data; }
    ParticleSystemRendererData& GetEditableData() { return m_Data; }
    void SetRenderMode(int mode) { m_Data.m_RenderMode = uint16_t(mode); }
    int GetRenderMode() const { return m_Data.m_RenderMode; }
    void SetSortMode(int mode) { m_Data.m_SortMode = uint16_t(mode); }
    // Slot 0 ... 3; takes effect with the next UpdateCachedMesh.
    void SetMeshReference(int slot, PPtr<Mesh> mesh);
    PPtr<Mesh> GetMeshReference(int slot) const { return m_Mesh[slot]; }
    // Rebuilds the mesh cache. Waits for the geometry jobs first: a running job reads the index lists.
    void UpdateCachedMesh();
    void OnDidDeleteMesh(Mesh* mesh);
    const dynamic_array<uint16_t>& GetMeshIndices(int slot) const { return m_MeshIndices[slot]; }

    // [SECTION] Geometry of this frame (written by the scheduler)
    const DynamicVBOChunkHandle& GetChunkHandle() const { return m_ChunkHandle; }
    uint32_t GetVertexByteOffset() const { return m_VertexByteOffset; }
    uint32_t GetIndexByteOffset() const { return m_IndexByteOffset; }
    uint32_t GetRenderParticleCount() const { return m_RenderParticleCount; }
    const Matrix4x4f& GetDrawMatrix() const { return m_DrawMatrix; }

    // [SECTION] Per-frame render data
    // Main thread: the camera and transform half of the temp data.
    void PrepareForRender(ParticleSystem& system, const Camera& camera, float farPlaneWidth,
                          ParticleSystemTempData& tempData) const;
    // Main thread, mesh mode: the meshes in use (their shared data referenced until the job ends),
    // the output vertex format and the batches of the system's particles.
    void PrepareForMeshRender(ParticleSystemTempMeshData& meshData, ParticleSystem& system) const;
    const ParticleSystemTempMeshData& GetMeshData() const { return m_MeshData; }
    // Job thread: the rest of the temp data, the sort and the render-time module values.
    static void PrepareForRenderThreaded(const ParticleSystemNonIncrementalModules& modules,
                                         ParticleSystemParticlesTempData& particleTempData,
                                         ParticleSystemParticles& particles, ParticleSystemTempData& tempData,
                                         const ParticleSystemRendererData& rendererData);
    // Permutes the store into drawing order (mode 1 by distance, 2 and 3 by age).
    static void Sort(const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToLocal,
                     ParticleSystemParticles& particles, int sortMode);
    static void GenerateSortIndices(ParticleSort* entries, const Vector3f& normal, float distance,
                                    const ParticleSystemParticles& particles, int sortMode);

private:
    friend class ParticleSystemGeometryJob;
    ParticleSystem* GetParticleSystem() const;
    // Adds this renderer's runs to ranges (room for 2 per renderer); false when it draws nothing.
    int AddBillboardRanges(DynamicVBO::DrawParams* ranges) const;
    // Mesh mode: one draw per batch of this frame's geometry.
    void DrawMeshBatches(const ChannelAssigns& channels) const;

    ParticleSystemRendererData m_Data;
    ListNode<Object> m_MeshUserNodes[4];
    dynamic_array<uint16_t> m_MeshIndices[4];
    PPtr<Mesh> m_Mesh[4];
    AABB m_WorldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    DynamicVBOChunkHandle m_ChunkHandle;
    uint32_t m_VertexByteOffset = 0;
    uint32_t m_IndexByteOffset = 0;
    uint32_t m_RenderParticleCount = 0;
    Matrix4x4f m_DrawMatrix = Matrix4x4f::identity;
    Matrix4x4f m_CachedWorldToClip = Matrix4x4f::identity;
    uint32_t m_CachedCullingMask = 0;
    // Mesh mode: this frame's meshes, vertex format and batches (as the job wrote them).
    ParticleSystemTempMeshData m_MeshData;
};

void RegisterClass_ParticleSystemRenderer();
