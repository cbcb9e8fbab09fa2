#pragma once
// LineRenderer: a polyline drawn as a flat ribbon that faces each camera. After a camera culls,
// RendererCullingOutputReady gives every visible line renderer one geometry job; the jobs write
// their ribbons into one chunk of the device's dynamic vertex buffer, and each renderer draws its
// own range of that chunk. Geometry is made again only when the camera's world-to-clip matrix or
// culling mask differs from the cached ones, or the chunk is gone.
//
// Width and colour run from the start values to the end values along the point index. A ribbon
// has no joins or caps: each point's side comes from its outgoing segment only.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class Camera;
struct GeometryJobData;

// The line settings; the same record, filled per job, drives the ribbon builder.
struct LineParameters
{
    void* output = nullptr; // where the builder writes vertices (set per job)
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One ribbon vertex: position, colour, texture coordinate 0.
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24, "line vertices are 24 bytes");

// Writes 2 x count vertices (count at least 2) to parameters.output.
void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count);

class LineRenderer : public Renderer
{
    KORVO_DECLARE_OBJECT(LineRenderer, Renderer, 120)
    KORVO_DECLARE_SERIALIZE
public:
    enum : uint32_t
    {
        kVertexChannels = 0x0D, // position, colour, texture coordinate 0
        kVertexStride = 24,
        // The fixed part of a job's data block; the points follow it.
        kJobDataHeaderBytes = 272,
    };

    LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LineRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    // [SECTION] Renderer operations
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;

    // [SECTION] The render interface
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    // Lines culled together share one chunk; mayBatch is not read.
    void RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                        bool mayBatch = true) override;

    // [SECTION] Points and settings
    // An index outside the points logs an error and changes nothing.
    void SetPosition(int index, const Vector3f& point);
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    int GetPositionCount() const { return int(m_Positions.size()); }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool worldSpace);
    const LineParameters& GetParameters() const { return m_Parameters; }
    void SetWidth(float start, float end);
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);

    // [SECTION] Geometry
    const DynamicVBOChunkHandle& GetGeometryChunk() const { return m_Chunk; }
    uint32_t GetVertexOffset() const { return m_VertexOffset; }
    // The bytes of one job's data block for count points.
    static size_t JobDataSize(size_t count) { return kJobDataHeaderBytes + 12 * count; }

    // After a camera's culling: makes the geometry of the renderers whose cached camera differs.
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, Camera* camera);
    static void RenderGeometryJob(GeometryJobData* job);

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Draws this renderer's range of its chunk (the device's world matrix already set).
    bool AddRange(DynamicVBO::DrawParams& range) const;

    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions = dynamic_array<Vector3f>(kMemRenderer);
    DynamicVBOChunkHandle m_Chunk;
    uint32_t m_VertexOffset = 0;
    Matrix4x4f m_CachedWorldToClip = Matrix4x4f::identity;
    uint32_t m_CachedCullingMask = 0;
};

void RegisterClass_LineRenderer();
