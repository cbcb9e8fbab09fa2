#include "Runtime/Dynamics/PhysicsCooking.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

using namespace physx;

// [SECTION] Memory stream

MemoryStream::MemoryStream(std::uint8_t* buffer, std::uint32_t length)
    : m_Owns(buffer == nullptr), m_WritePos(buffer == nullptr ? 0 : length), m_Capacity(length),
      m_Buffer(buffer != nullptr ? buffer : (length != 0 ? new std::uint8_t[length] : nullptr))
{
}

MemoryStream::~MemoryStream()
{
    if (m_Owns)
        delete[] m_Buffer;
}

PxU32 MemoryStream::write(const void* src, PxU32 count)
{
    if (std::uint64_t(m_WritePos) + count >= m_Capacity)
    {
        const std::uint64_t grown = std::uint64_t(m_Capacity) + (count <= 4096 ? 4096 : 2 * std::uint64_t(count));
        if (grown > 0xFFFFFFFFu)
            return 0;
        std::uint8_t* buffer = new std::uint8_t[grown];
        if (m_WritePos != 0)
            std::memcpy(buffer, m_Buffer, m_WritePos);
        if (m_Owns)
            delete[] m_Buffer;
        m_Buffer = buffer;
        m_Capacity = std::uint32_t(grown);
        m_Owns = true;
    }
    if (count != 0)
        std::memcpy(m_Buffer + m_WritePos, src, count);
    m_WritePos += count;
    return count;
}

PxU32 MemoryStream::read(void* dest, PxU32 count)
{
    const PxU32 n = std::min<PxU32>(count, m_WritePos > m_ReadPos ? m_WritePos - m_ReadPos : 0);
    if (n != 0)
        std::memcpy(dest, m_Buffer + m_ReadPos, n);
    m_ReadPos += n;
    return n;
}

// [SECTION] Welding

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::uint32_t HashVertex(const Vector3f& v, std::uint32_t mask)
{
    std::uint32_t h = (Bits(v.x) + 11u * Bits(v.y) - 17u * Bits(v.z)) & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

bool SameInfluence(const BoneInfluence& a, const BoneInfluence& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a.weight[i] - b.weight[i]) > 1e-6f || a.boneIndex[i] != b.boneIndex[i])
            return false;
    return true;
}
} // namespace

bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<std::uint32_t>& triangles,
                     dynamic_array<int>& remap)
{
    return WeldVertexArray(vertices, nullptr, triangles, remap);
}

bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<BoneInfluence>* influences,
                     dynamic_array<std::uint32_t>& triangles, dynamic_array<int>& remap)
{
    const std::size_t count = vertices.size();
    if (influences != nullptr && influences->size() != count)
        influences = nullptr;
    std::size_t n = 1;
    while (n < count)
        n <<= 1;
    std::vector<int> heads(n, -1), next(count, -1);
    remap.resize_uninitialized(count);
    const std::uint32_t mask = std::uint32_t(n - 1);
    std::size_t u = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        const Vector3f v = vertices[j];
        const std::uint32_t bucket = HashVertex(v, mask);
        int match = -1;
        for (int k = heads[bucket]; k != -1; k = next[k])
        {
            const Vector3f& w = vertices[k];
            if (w.x == v.x && w.y == v.y && w.z == v.z &&
                (influences == nullptr || SameInfluence((*influences)[k], (*influences)[j])))
            {
                match = k;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = match;
            continue;
        }
        vertices[u] = v;
        if (influences != nullptr)
            (*influences)[u] = (*influences)[j];
        remap[j] = int(u);
        next[u] = heads[bucket];
        heads[bucket] = int(u);
        ++u;
    }
    if (u == count)
        return false;
    vertices.resize_uninitialized(u);
    if (influences != nullptr)
        influences->resize_uninitialized(u);
    for (std::uint32_t& index : triangles)
        if (index < count)
            index = std::uint32_t(remap[index]);
    return true;
}

// [SECTION] Extraction

std::string GetMeshLocationDetail(const Mesh& mesh)
{
    std::string detail = GetSceneHierarchyPathDescriptive(const_cast<Mesh*>(&mesh));
    if (!detail.empty())
        detail += " ";
    return detail + "Mesh name \"" + mesh.GetName() + "\"";
}

namespace
{
const char* TopologyName(int topology)
{
    static const char* const kNames[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};
    return topology >= 0 && topology < 6 ? kNames[topology] : "Unknown type";
}

void MeshError(const std::string& text, const Mesh& mesh)
{
    ErrorStringObjectID(text + " " + GetMeshLocationDetail(mesh), mesh.GetInstanceID());
}
} // namespace

bool ExtractDataFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<std::uint32_t>& triangles,
                         dynamic_array<int>& remap)
{
    const unsigned vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    StrideIterator<Vector3f> positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    if (positions.IsNull())
    {
        MeshError("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.", mesh);
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    bool warned = false;
    for (unsigned i = 0; i < vertexCount; ++i, ++positions)
    {
        const Vector3f v = *positions;
        vertices[i] = v;
        if (!warned && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)))
        {
            warned = true;
            WarningStringObjectID(Format("Collision mesh vertex at index %i contains a non-finite value (%f, %f, %f). "
                                         "This might cause a crash.",
                                         int(i), v.x, v.y, v.z) +
                                      " " + GetMeshLocationDetail(mesh),
                                  mesh.GetInstanceID());
        }
    }

    triangles.clear();
    const std::size_t indexBytes = mesh.GetSharedMeshData().m_IndexBuffer.size();
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMeshFast(s);
        const uint16_t* indices = mesh.GetSubMeshBuffer16(s);
        // Stored ranges may start between two indices or run past the buffer.
        const bool inBuffer = indices != nullptr && (sub.firstByte & 1) == 0 &&
                              (indexBytes - sub.firstByte) / 2 >= sub.indexCount;
        if (sub.indexCount != 0 && !inBuffer)
        {
            MeshError(Format("Failed getting triangles. Submesh %u has no indices.", unsigned(s)), mesh);
            return false;
        }
        const std::size_t start = triangles.size();
        if (sub.topology == kPrimitiveTriangles)
        {
            for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3)
                for (uint32_t k = i; k < i + 3; ++k)
                    triangles.push_back(indices[k]);
        }
        else if (sub.topology == kPrimitiveTriangleStrip)
        {
            if (sub.indexCount != 0)
                Destripify(indices, int(sub.indexCount), triangles);
        }
        else
        {
            std::string text = Format("Failed to extract collision data: Submesh %u uses unsupported primitive type "
                                      "\"%s\". Please use either \"%s\" or \"%s\".",
                                      unsigned(s), TopologyName(sub.topology), "TriangleStrip", "Triangles");
            if (sub.topology == kPrimitiveQuads)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            MeshError(text, mesh);
            return false;
        }
        for (std::size_t i = start; i < triangles.size(); ++i)
            if (triangles[i] >= vertexCount)
            {
                MeshError(Format("Failed getting triangles. Submesh %u has an index (%u) past the %u vertices.",
                                 unsigned(s), unsigned(triangles[i]), vertexCount),
                          mesh);
                return false;
            }
    }
    WeldVertexArray(vertices, triangles, remap);
    return true;
}

// [SECTION] Cooking

namespace
{
std::mutex gCookingMutex;
std::unique_ptr<PxCooking, void (*)(PxCooking*)> gCooking(nullptr, [](PxCooking* c) { c->release(); });

// The cooker, made on first use from the SDK; call with gCookingMutex held.
PxCooking* GetCooking()
{
    if (gCooking == nullptr)
        if (PxPhysics* sdk = PhysicsManager::GetDynamicsSDK())
            gCooking.reset(PxCreateCooking(PX_PHYSICS_VERSION, sdk->getFoundation(),
                                           PxCookingParams(sdk->getTolerancesScale())));
    return gCooking.get();
}
} // namespace

bool CreatePxStreamFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type,
                                 MemoryStream& stream)
{
    if (mesh == nullptr)
        return false;
    dynamic_array<Vector3f> vertices;
    dynamic_array<std::uint32_t> triangles;
    dynamic_array<int> remap;
    if (!ExtractDataFromMesh(*mesh, vertices, triangles, remap))
        return false;
    if (type != kTransformNoScale)
        for (Vector3f& v : vertices)
            v = matrix.MultiplyVector3(v);

    std::lock_guard<std::mutex> lock(gCookingMutex);
    PxCooking* cooking = GetCooking();
    if (cooking == nullptr)
        return false;
    if (convex)
    {
        PxConvexMeshDesc desc;
        desc.points = {vertices.data(), PxU32(vertices.size()), 12};
        desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = kPxConvexVertexLimit;
        return cooking->cookConvexMesh(desc, stream);
    }
    // Every index is below the vertex count (at most 65,535), so the list is written as 16 bits.
    std::vector<std::uint16_t> indices(triangles.begin(), triangles.end());
    PxTriangleMeshDesc desc;
    desc.points = {vertices.data(), PxU32(vertices.size()), 12};
    desc.triangles = {indices.data(), PxU32(indices.size() / 3), 6};
    desc.flags = PxMeshFlag::e16_BIT_INDICES | ((type & kTransformOddNegativeScale) ? PxMeshFlag::eFLIPNORMALS : 0);
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

namespace
{
void* CreateFromStream(bool convex, MemoryStream& stream)
{
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    if (sdk == nullptr)
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}
} // namespace

void* CreatePxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type)
{
    MemoryStream stream(nullptr, 0);
    if (!CreatePxStreamFromKorvoMesh(mesh, convex, matrix, type, stream))
        return nullptr;
    return CreateFromStream(convex, stream);
}

void* CreatePxMeshFromPxStream(bool convex, const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > 0xFFFFFFFFu)
        return nullptr;
    MemoryStream stream(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(data)), std::uint32_t(size));
    return CreateFromStream(convex, stream);
}

void BakePxMeshStreamFromKorvoMesh(Mesh* mesh, bool convex, bool platformFlag, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::unique_lock<std::mutex> lock(gCookingMutex);
    PxCooking* cooking = GetCooking();
    if (cooking == nullptr)
        return;
    const PxCookingParams saved = cooking->getParams();
    PxCookingParams params = saved;
    params.targetPlatform = platformFlag ? PxPlatform::eARM : PxPlatform::ePC;
    cooking->setParams(params);
    lock.unlock();
    MemoryStream stream(nullptr, 0);
    const bool ok = CreatePxStreamFromKorvoMesh(mesh, convex, Matrix4x4f(), kTransformNoScale, stream);
    lock.lock();
    cooking->setParams(saved);
    if (ok)
        bytes.assign(stream.data(), stream.data() + stream.written());
}

void ReleasePxTriangleMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<PxTriangleMesh*>(mesh)->release();
}

void ReleasePxConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<PxConvexMesh*>(mesh)->release();
}
