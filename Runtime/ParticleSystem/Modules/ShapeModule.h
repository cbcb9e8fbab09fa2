#pragma once
// ShapeModule: where a new particle starts and which way it leaves (sphere, hemisphere, cone, box,
// circle, edge, or the vertices, edges and surfaces of a mesh), and the box of start positions and
// velocities the closed form uses. The mesh types keep a triangle table of the resolved mesh and
// read its shared vertex data, held from the preparation of an update to its completion.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;
struct SharedMeshData;
struct SkinMeshInfo;
class ParticleSystem;
class Mesh;
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;

enum ShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeTypeCount = 15
};

enum MeshPlacementMode
{
    kMeshPlacementVertex = 0,
    kMeshPlacementEdge = 1,
    kMeshPlacementTriangle = 2
};

struct MeshTriangleData
{
    ColorRGBA32 color;
    float area;
    uint16_t indices[3];
};

// Largest area first.
inline bool CompareMeshTriangleData(const MeshTriangleData& a, const MeshTriangleData& b)
{
    return a.area > b.area;
}

// The vertex channels one sampler reads. Null views read zero normals or white; vertexCount bounds
// every index, and the skin, when set, holds one influence record per vertex.
struct MeshSampleSource
{
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    StrideIterator<ColorRGBA32> colors;
    size_t vertexCount = 0;
    const SkinMeshInfo* skin = nullptr;
};

// One entry per triangle of indices (three per triangle) whose corners are all below vertexCount;
// returns the number written to out (room for triangleCount) and adds their areas to totalArea.
size_t BuildMeshAreaTable(MeshTriangleData* out, const uint16_t* indices, size_t triangleCount,
                          const MeshSampleSource& source, ColorRGBA32 color, float& totalArea);
// Position, normal and colour of vertex v, skinned when the source has skinning data.
void CalculateVertexData(Vector3f& position, Vector3f& normal, ColorRGBA32& color, size_t v,
                         const MeshSampleSource& source);
// The running sums of the table's areas, in table order.
void BuildCumulativeAreas(const MeshTriangleData* table, size_t count, float* out);
// Distribution 0 samples a vertex, 1 a surface point (or an edge point with onEdges). The table is
// not empty. The surface pick is the first entry whose running area sum reaches the target (the
// first entry when none does); given the running sums it is found by bisection, else by a walk.
void GetPositionMesh(Vector3f& position, Vector3f& normal, ColorRGBA32& color, const MeshTriangleData* table,
                     size_t count, float totalArea, const MeshSampleSource& source, int distribution, bool onEdges,
                     float normalOffset, Rand& random, const float* cumulativeAreas = nullptr);

// Stores one particle's shape result: with randomDirection a random unit direction (two draws)
// replaces direction; direction is normalised; position becomes the offset matrix gives the scaled
// position (translation removed) and is added to the particle's; the velocity keeps its length and
// takes the turned direction; with setAxis and an axis array, the rotation axis follows.
void EmitterStoreData(const Matrix4x4f& matrix, const Vector3f& scale, ParticleSystemParticles& particles, size_t i,
                      Vector3f& position, Vector3f& direction, Rand& random, bool randomDirection, bool setAxis);

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();
    ShapeModule(const ShapeModule& other);
    ~ShapeModule() override;
    // Settings and the mesh cache; the enabled flag, the generator, the mesh registration and the
    // owner stay.
    ShapeModule& operator=(const ShapeModule& other);

    static const char* GetTypeString() { return "ShapeModule"; }
    static constexpr bool kMightContainPPtr = true;

    // The defaults again, enabled, generator at seed 0, out of the mesh's user list.
    void ResetToDefaults();

    // Type to 0 ... 14, placement to 0 ... 2, angle to 0 ... 90, radius above 0.01, length and
    // box to at least 0, arc to 0 ... 360, the material index to the resolved mesh's sub-meshes.
    void CheckConsistency();
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemReadOnlyState& roState);
    void ResetSeed(const ParticleSystemReadOnlyState& roState);
    // Leaves the mesh's user list. Main thread.
    void MainThreadCleanup();

    // Instantiated for the engine's transfer functions in the module's source (the references need
    // their complete classes).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Positions and aims the particles from first to the end of the store.
    void Start(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t first, float t, bool setAxis);
    // The box holding every start position and start velocity for start speeds in speedRange.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& scale, Vector2f speedRange) const;

    // [SECTION] Mesh cache (main thread)
    void UpdateCachedMesh();
    void DidModifyMeshData();
    void DidDeleteMesh();
    // Before an update: resolves the mesh again when needed and holds its data; the skinned type
    // also takes the renderer's bone matrices relative to matrix.
    void AcquireMeshData(const Matrix4x4f& matrix);
    void ReleaseMeshData();
    bool HoldsMeshData() const { return m_MeshData != nullptr; }
    const dynamic_array<MeshTriangleData>& GetTriangleTable() const { return m_Triangles; }
    float GetTotalArea() const { return m_TotalArea; }
    const Mesh* GetResolvedMesh() const { return m_CachedMesh; }
    const AABB& GetMeshBounds() const { return m_MeshBounds; }
    // For the renderer types: the resolving renderer's transform (a skinned one's root bone), else null.
    const Transform* GetRendererTransform() const;

    // [SECTION] Settings
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetAngle() const { return m_Angle; }
    void SetAngle(float degrees) { m_Angle = degrees; }
    float GetLength() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }
    Vector3f GetBoxSize() const { return Vector3f(m_BoxX, m_BoxY, m_BoxZ); }
    void SetBoxSize(const Vector3f& size)
    {
        m_BoxX = size.x;
        m_BoxY = size.y;
        m_BoxZ = size.z;
    }
    float GetArc() const { return m_Arc; }
    void SetArc(float degrees) { m_Arc = degrees; }
    int GetPlacementMode() const { return m_PlacementMode; }
    void SetPlacementMode(int mode) { m_PlacementMode = mode; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    void SetMeshRenderer(PPtr<MeshRenderer> renderer) { m_MeshRenderer = renderer; }
    void SetSkinnedMeshRenderer(PPtr<SkinnedMeshRenderer> renderer) { m_SkinnedMeshRenderer = renderer; }
    int GetMeshMaterialIndex() const { return m_MeshMaterialIndex; }
    void SetMeshMaterialIndex(int index) { m_MeshMaterialIndex = index; }
    float GetMeshNormalOffset() const { return m_MeshNormalOffset; }
    void SetMeshNormalOffset(float offset) { m_MeshNormalOffset = offset; }
    bool GetRandomDirection() const { return m_RandomDirection; }
    void SetRandomDirection(bool on) { m_RandomDirection = on; }
    bool GetUseMeshMaterialIndex() const { return m_UseMeshMaterialIndex; }
    void SetUseMeshMaterialIndex(bool on) { m_UseMeshMaterialIndex = on; }
    bool GetUseMeshColors() const { return m_UseMeshColors; }
    void SetUseMeshColors(bool on) { m_UseMeshColors = on; }
    Rand& GetRandom() { return m_Random; }

private:
    void CopySettings(const ShapeModule& other);
    void StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& matrix,
                   size_t first, bool setAxis);
    void ClearMesh();
    bool IsMeshType() const
    {
        return m_Type == kShapeMesh || m_Type == kShapeMeshRenderer || m_Type == kShapeSkinnedMeshRenderer;
    }

    int m_Type = kShapeCone;
    float m_Radius = 1.0f;
    float m_Angle = 25.0f;
    float m_Length = 5.0f;
    float m_BoxX = 1.0f, m_BoxY = 1.0f, m_BoxZ = 1.0f;
    float m_Arc = 360.0f;
    int m_PlacementMode = kMeshPlacementVertex;
    PPtr<Mesh> m_Mesh;
    PPtr<MeshRenderer> m_MeshRenderer;
    PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    int m_MeshMaterialIndex = 0;
    float m_MeshNormalOffset = 0.0f;

    // Mesh cache.
    float m_TotalArea = 0.0f;
    Mesh* m_CachedMesh = nullptr;
    AABB m_MeshBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    SharedMeshData* m_MeshData = nullptr;
    dynamic_array<MeshTriangleData> m_Triangles;
    dynamic_array<float> m_CumulativeAreas;
    ListNode<Object> m_MeshNode;
    ParticleSystem* m_Owner = nullptr;
    SkinMeshInfo* m_Skin = nullptr;

    Rand m_Random{0};
    bool m_RandomDirection = false;
    bool m_UseMeshMaterialIndex = false;
    bool m_UseMeshColors = true;
};
