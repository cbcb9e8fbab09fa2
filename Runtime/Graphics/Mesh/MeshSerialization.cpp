#include "Runtime/Graphics/Mesh/MeshSerialization.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <algorithm>
#include <cstring>
#include <string>

KORVO_IMPLEMENT_SERIALIZE(Mesh)

namespace meshserialize
{
void ByteSwapIndices(dynamic_array<uint8_t>& indices)
{
    for (size_t i = 0; i + 1 < indices.size(); i += 2)
        std::swap(indices[i], indices[i + 1]);
}

void ConvertOldVertexArrays(Mesh& mesh, const dynamic_array<Vector3f>& vertices, const dynamic_array<Vector2f>& uv,
                            const dynamic_array<Vector2f>& uv1, const dynamic_array<Vector4f>& tangents,
                            const dynamic_array<Vector3f>& normals, const dynamic_array<StoredColor>& colors)
{
    uint32_t mask = 0;
    mask |= vertices.empty() ? 0 : 1u << kShaderChannelVertex;
    mask |= normals.empty() ? 0 : 1u << kShaderChannelNormal;
    mask |= colors.empty() ? 0 : 1u << kShaderChannelColor;
    mask |= uv.empty() ? 0 : 1u << kShaderChannelTexCoord0;
    mask |= uv1.empty() ? 0 : 1u << kShaderChannelTexCoord1;
    mask |= tangents.empty() ? 0 : 1u << kShaderChannelTangent;
    const unsigned n = unsigned(vertices.size());
    if (n != mesh.GetVertexCount() || mask != mesh.GetAvailableChannels())
        mesh.ResizeVertices(n, mask);
    const VertexData& v = mesh.GetVertexData();
    // Each array fills its channel as far as both reach; the rest keeps the zeroes of a new channel.
    const auto copy = [&](int channel, const void* source, size_t count, size_t elementSize) {
        const ChannelInfo& c = v.GetChannel(channel);
        if (!c.IsValid() || count == 0)
            return;
        const size_t bytes = std::min<size_t>(elementSize, size_t(c.dimension) * GetChannelFormatSize(c.format));
        StrideIterator<uint8_t> out = v.MakeStrideIterator<uint8_t>(ShaderChannel(channel));
        const uint8_t* in = static_cast<const uint8_t*>(source);
        for (size_t i = 0; i < std::min<size_t>(n, count); ++i, ++out)
            std::memcpy(out.GetPointer(), in + i * elementSize, bytes);
    };
    copy(kShaderChannelVertex, vertices.data(), vertices.size(), sizeof(Vector3f));
    copy(kShaderChannelNormal, normals.data(), normals.size(), sizeof(Vector3f));
    copy(kShaderChannelTexCoord0, uv.data(), uv.size(), sizeof(Vector2f));
    copy(kShaderChannelTexCoord1, uv1.data(), uv1.size(), sizeof(Vector2f));
    copy(kShaderChannelTangent, tangents.data(), tangents.size(), sizeof(Vector4f));
    dynamic_array<uint8_t> bytes(colors.size() * 4, kMemTempAlloc);
    for (size_t i = 0; i < colors.size(); ++i)
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + k] = uint8_t(colors[i].rgba >> (8 * k));
    copy(kShaderChannelColor, bytes.data(), colors.size(), 4);
}
} // namespace meshserialize

// [SECTION] Validation of loaded data

namespace
{
// The first fault of a loaded mesh, or null.
const char* FindLoadedDataFault(const SharedMeshData& data, const BlendShapeData& shapes)
{
    const unsigned n = data.m_VertexData.GetVertexCount();
    const size_t indexBytes = data.m_IndexBuffer.size();
    for (const SubMesh& sm : data.m_SubMeshes)
    {
        if (uint64_t(sm.firstByte) + uint64_t(sm.indexCount) * 2 > indexBytes)
            return "a sub-mesh range lies outside the index buffer";
        if (sm.firstByte % 2 != 0)
            return "a sub-mesh range starts inside an index";
    }
    const uint8_t* ib = data.m_IndexBuffer.data();
    for (size_t i = 0; i + 1 < indexBytes; i += 2)
    {
        uint16_t index;
        std::memcpy(&index, ib + i, 2);
        if (index >= n)
            return "an index is not below the vertex count";
    }
    if (!data.m_Skin.empty() && data.m_Skin.size() != n)
        return "the bone weights are not one per vertex";
    for (const BlendShapeVertex& v : shapes.vertices)
        if (v.index >= n)
            return "a blend-shape vertex index is not below the vertex count";
    for (const MeshBlendShape& s : shapes.shapes)
        if (uint64_t(s.firstVertex) + s.vertexCount > shapes.vertices.size())
            return "a blend shape's vertex range lies outside the blend-shape vertices";
    for (const MeshBlendShapeChannel& c : shapes.channels)
        if (c.frameIndex < 0 || c.frameCount < 0 || int64_t(c.frameIndex) + c.frameCount > int64_t(shapes.shapes.size()))
            return "a blend-shape channel's frame range lies outside the blend shapes";
    return nullptr;
}
} // namespace

bool Mesh::ValidateLoadedData()
{
    const char* fault = FindLoadedDataFault(*m_SharedMeshData, m_Shapes);
    if (fault == nullptr)
        return true;
    ErrorStringObjectID(std::string("Mesh '") + GetName() + "' has invalid data (" + fault + "); it is left empty.",
                        GetInstanceID());
    MakeEmpty();
    return false;
}

void Mesh::MakeEmpty()
{
    SharedMeshData& data = GetWritableSharedMeshData();
    VertexData empty;
    data.m_VertexData.Swap(empty);
    data.m_IndexBuffer.clear();
    data.m_SubMeshes.clear();
    data.m_SubMeshes.push_back(SubMesh());
    data.m_Skin.clear();
    m_Shapes = BlendShapeData();
    ClearSkinCache();
    m_StateFlags |= kVerticesDirty | kIndicesDirty;
}
