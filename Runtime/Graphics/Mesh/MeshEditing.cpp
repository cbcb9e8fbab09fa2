// Editing a mesh: vertex channels, bone weights, indices and sub-meshes, bounds, clearing and the
// transformed copy, and the read-outs of vertex channels in fixed formats.

#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
const unsigned kMaxEditableVertexCount = 65535;
const uint32_t kPositionBit = 1u << kShaderChannelVertex;
const uint32_t kColorBit = 1u << kShaderChannelColor;
const char* const kTexCoordNames[4] = {"uv", "uv2", "uv3", "uv4"};

void LogCountMismatch(const char* channelName)
{
    ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
                       "array.",
                       channelName));
}

bool IsChannelIn(const VertexData& v, int channel, VertexChannelFormat format, int dimension)
{
    const ChannelInfo& c = v.GetChannel(channel);
    return c.IsValid() && c.format == format && c.dimension == dimension;
}

// Copies count elements of T into the channel, which holds at least sizeof(T) bytes per vertex.
template <class T>
void CopyIntoChannel(const VertexData& v, ShaderChannel channel, const T* data, size_t count)
{
    StrideIterator<T> out = v.MakeStrideIterator<T>(channel);
    if (out.IsNull() || data == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&out[i], &data[i], sizeof(T));
}

// Reads channel of vertexCount vertices converted into out, tightly packed as format x dimension.
void ConvertChannelInto(const VertexData& v, ShaderChannel channel, void* out, VertexChannelFormat format,
                        int dimension)
{
    if (!v.HasChannel(channel) || v.GetDataPtr() == nullptr || v.GetVertexCount() == 0)
        return;
    VertexDataInfo destination;
    destination.SetAsSingleChannel(out, v.GetVertexCount(), channel,
                                   ChannelFormatDimension{uint8_t(format), uint8_t(dimension)});
    CopyVertexDataChannels(v.GetVertexCount(), 1u << channel, v, destination);
}
} // namespace

// [SECTION] Layout

void Mesh::ResizeVertices(unsigned vertexCount, uint32_t channels)
{
    ResizeVertices(vertexCount, channels, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
}

void Mesh::ResizeVertices(unsigned vertexCount, uint32_t channels, uint32_t formatChangeChannels,
                          const VertexChannelsLayout& channelsLayout)
{
    ResizeVertices(vertexCount, channels, formatChangeChannels, channelsLayout, CalculateStreamsLayout());
}

void Mesh::ResizeVertices(unsigned vertexCount, uint32_t channels, uint32_t formatChangeChannels,
                          const VertexChannelsLayout& channelsLayout, const VertexStreamsLayout& streamsLayout)
{
    const uint32_t current = GetVertexData().GetChannelMask();
    const uint32_t add = (channels & ~current) | formatChangeChannels;
    const uint32_t remove = current & ~channels;
    if (vertexCount == GetVertexCount() && add == 0 && remove == 0)
        return;
    UnshareMeshData();
    if ((current & kColorBit) && (add & kColorBit) && channelsLayout.channels[kShaderChannelColor].format != kChannelFormatColor)
        UnswizzleVertexColors(true);
    m_SharedMeshData->m_VertexData.Resize(vertexCount, add, remove, streamsLayout, channelsLayout);
    if (!m_SharedMeshData->m_Skin.empty())
        m_SharedMeshData->m_Skin.resize_initialized(vertexCount, BoneInfluence());
    m_StateFlags |= kVerticesDirty;
}

void Mesh::CreateCustomFormatChannel(ShaderChannel channel, VertexChannelFormat format, int dimension)
{
    VertexChannelsLayout layout = {};
    layout.channels[channel] = {uint8_t(format), uint8_t(dimension)};
    m_SharedMeshData->m_VertexData.Resize(GetVertexCount(), 1u << channel, 0, CalculateStreamsLayout(), layout);
}

// [SECTION] Vertex channels

void Mesh::SetVertices(const Vector3f* data, size_t count)
{
    if (count > kMaxEditableVertexCount)
    {
        ErrorStringObjectID("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                            GetInstanceID());
        return;
    }
    const unsigned oldCount = GetVertexCount();
    if (count < oldCount)
    {
        const dynamic_array<uint8_t>& buffer = m_SharedMeshData->m_IndexBuffer;
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(buffer.data());
        const size_t indexCount = buffer.size() / 2;
        for (size_t i = 0; i < indexCount; ++i)
            if (indices[i] >= count)
            {
                ErrorStringObjectID("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                    "referenced by the triangles array.",
                                    GetInstanceID());
                return;
            }
    }
    UnshareMeshData();
    const unsigned n = unsigned(count);
    if (n != oldCount)
    {
        const uint32_t channels = GetAvailableChannels();
        ResizeVertices(n, channels | kPositionBit, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
        const uint32_t others = channels & ~kPositionBit;
        if (oldCount != 0 && n > oldCount && others != 0)
            ClearVertexDataChannels(oldCount, n - oldCount, others, m_SharedMeshData->m_VertexData);
    }
    // Positions are written as three floats: a position channel in another format is re-made.
    VertexData& v = m_SharedMeshData->m_VertexData;
    if (!IsChannelIn(v, kShaderChannelVertex, kChannelFormatFloat, 3))
        v.Resize(n, kPositionBit, 0, CalculateStreamsLayout(), VertexLayouts::kVertexChannelsDefault);
    CopyIntoChannel(v, kShaderChannelVertex, data, count);
    SetChannelsDirty(kPositionBit, false);
    if (n != oldCount)
    {
        RecalculateBoundsInternal();
        NotifyObjectUsers(kDidModifyBounds);
        m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
    }
}

namespace
{
// The pattern of the normal and tangent setters: remove, refuse or write the channel.
template <class T>
bool SetDefaultChannel(Mesh& mesh, VertexData& v, ShaderChannel channel, const char* name, const T* data, size_t count)
{
    if (data == nullptr || count == 0)
    {
        v.Resize(v.GetVertexCount(), 0, 1u << channel, mesh.CalculateStreamsLayout());
        return true;
    }
    if (count != v.GetVertexCount())
    {
        LogCountMismatch(name);
        return false;
    }
    const ChannelFormatDimension wanted = VertexLayouts::kVertexChannelsDefault.channels[channel];
    if (!IsChannelIn(v, channel, VertexChannelFormat(wanted.format), wanted.dimension))
        v.Resize(v.GetVertexCount(), 1u << channel, 0, mesh.CalculateStreamsLayout(),
                 VertexLayouts::kVertexChannelsDefault);
    CopyIntoChannel(v, channel, data, count);
    return true;
}
} // namespace

void Mesh::SetNormals(const Vector3f* data, size_t count)
{
    UnshareMeshData();
    if (!SetDefaultChannel(*this, m_SharedMeshData->m_VertexData, kShaderChannelNormal, "normals", data, count))
        return;
    m_StateFlags |= kVerticesDirty;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* data, size_t count)
{
    UnshareMeshData();
    if (!SetDefaultChannel(*this, m_SharedMeshData->m_VertexData, kShaderChannelTangent, "tangents", data, count))
        return;
    m_StateFlags |= kVerticesDirty;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetUv(int channel, const float* data, int dimension, size_t count)
{
    if (channel < 0 || channel > 3 || dimension < 1 || dimension > 4)
        return;
    UnshareMeshData();
    const ShaderChannel shaderChannel = ShaderChannel(kShaderChannelTexCoord0 + channel);
    const uint32_t bit = 1u << shaderChannel;
    VertexData& v = m_SharedMeshData->m_VertexData;
    if (data == nullptr || count == 0)
    {
        v.Resize(GetVertexCount(), 0, bit, CalculateStreamsLayout());
        SetChannelsDirty(bit, false);
        return;
    }
    if (count != GetVertexCount())
    {
        LogCountMismatch(kTexCoordNames[channel]);
        return;
    }
    CreateCustomFormatChannel(shaderChannel, kChannelFormatFloat, dimension);
    StrideIterator<float> out = v.MakeStrideIterator<float>(shaderChannel);
    if (!out.IsNull())
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&out[i], data + i * size_t(dimension), sizeof(float) * size_t(dimension));
    SetChannelsDirty(bit, false);
}

namespace
{
// The start of the colour setters: no data removes the channel, a count other than the vertex count
// is refused. True when the colours are to be written.
bool BeginColorsEdit(Mesh& mesh, VertexData& v, const void* data, size_t count)
{
    if (data == nullptr || count == 0)
    {
        v.Resize(mesh.GetVertexCount(), 0, kColorBit, mesh.CalculateStreamsLayout());
        mesh.SetChannelsDirty(kColorBit, false);
        mesh.SetVertexColorsSwizzled(false);
        return false;
    }
    if (count != mesh.GetVertexCount())
    {
        LogCountMismatch("colors");
        return false;
    }
    return true;
}
} // namespace

void Mesh::SetColors(const ColorRGBA32* data, size_t count)
{
    UnshareMeshData();
    VertexData& v = m_SharedMeshData->m_VertexData;
    if (!BeginColorsEdit(*this, v, data, count))
        return;
    if (!IsChannelIn(v, kShaderChannelColor, kChannelFormatColor, 4))
        v.Resize(GetVertexCount(), kColorBit, 0, CalculateStreamsLayout(), VertexLayouts::kVertexChannelsDefault);
    // The platform's conversion to the device's byte order keeps the bytes as they are here.
    SetVertexColorsSwizzled(GetGraphicsCaps().needsVertexColorSwizzle);
    CopyIntoChannel(v, kShaderChannelColor, data, count);
    SetChannelsDirty(kColorBit, false);
}

void Mesh::SetColors(const ColorRGBAf* data, size_t count)
{
    UnshareMeshData();
    VertexData& v = m_SharedMeshData->m_VertexData;
    if (!BeginColorsEdit(*this, v, data, count))
        return;
    CreateCustomFormatChannel(kShaderChannelColor, kChannelFormatFloat, 4);
    SetVertexColorsSwizzled(false);
    CopyIntoChannel(v, kShaderChannelColor, data, count);
    SetChannelsDirty(kColorBit, false);
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    UnshareMeshData();
    ClearSkinCache();
    if (count == 0 || weights == nullptr)
        m_SharedMeshData->m_Skin.clear();
    else if (count != GetVertexCount())
    {
        ErrorStringObjectID("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                            "Mesh.vertices array.",
                            GetInstanceID());
        return false;
    }
    else
    {
        m_SharedMeshData->m_Skin.assign(weights, weights + count);
        NotifyObjectUsers(kDidModifyMesh);
    }
    UpdateVertexFormat();
    return true;
}

// [SECTION] Indices and sub-meshes

bool Mesh::SetIndices(const uint32_t* data, size_t count, int submesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(data, count, submesh, topology, kIndicesCollision);
}

bool Mesh::SetIndicesComplex(const void* data, size_t count, int submesh, GfxPrimitiveType topology, int flags)
{
    UnshareMeshData();
    const bool sizeOnly = (flags & kIndicesSizeOnly) != 0;
    if (data == nullptr && count > 0 && !sizeOnly)
    {
        ErrorStringObjectID("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorStringObjectID("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObjectID("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                            GetInstanceID());
        return false;
    }
    if (!sizeOnly)
    {
        const unsigned vertexCount = GetVertexCount();
        bool inRange = true;
        if (flags & kIndices16Bit)
        {
            const uint16_t* indices = static_cast<const uint16_t*>(data);
            for (size_t i = 0; i < count && inRange; ++i)
                inRange = indices[i] < vertexCount;
        }
        else
        {
            const uint32_t* indices = static_cast<const uint32_t*>(data);
            for (size_t i = 0; i < count && inRange; ++i)
                inRange = indices[i] < vertexCount;
        }
        if (!inRange)
        {
            ErrorStringObjectID(Format("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                                       "IndexCount: %d, VertexCount: %d",
                                       int(count), int(vertexCount)),
                                GetInstanceID());
            return false;
        }
    }

    SetIndexData(submesh, count, data, topology, flags);
    SubMesh& sm = m_SharedMeshData->m_SubMeshes[submesh];
    if (flags & kIndicesWholeRange)
    {
        sm.firstVertex = 0;
        sm.vertexCount = GetVertexCount();
        sm.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(submesh);
        if (!(flags & kIndicesKeepBounds))
        {
            RecalculateSubmeshBoundsInternal(submesh);
            NotifyObjectUsers(kDidModifyBounds);
            m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
        }
    }
    if (flags & kIndicesCollision)
        m_CollisionMesh.VertexDataHasChanged();
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::SetIndexData(int submesh, size_t count, const void* data, GfxPrimitiveType topology, int flags)
{
    UnshareMeshData();
    SharedMeshData& payload = *m_SharedMeshData;
    dynamic_array<uint8_t>& buffer = payload.m_IndexBuffer;
    SubMesh& sm = payload.m_SubMeshes[submesh];
    const size_t oldBytes = size_t(sm.indexCount) * 2;
    const size_t newBytes = count * 2;
    const size_t first = sm.firstByte;
    if (newBytes > oldBytes)
    {
        const size_t grow = newBytes - oldBytes;
        const size_t tail = buffer.size() - (first + oldBytes);
        buffer.resize_initialized(buffer.size() + grow, 0);
        std::memmove(buffer.data() + first + newBytes, buffer.data() + first + oldBytes, tail);
        std::memset(buffer.data() + first + oldBytes, 0, grow);
    }
    else if (newBytes < oldBytes)
    {
        const size_t shrink = oldBytes - newBytes;
        std::memmove(buffer.data() + first, buffer.data() + first + shrink, buffer.size() - (first + shrink));
        buffer.resize_uninitialized(buffer.size() - shrink);
    }
    sm.indexCount = uint32_t(count);
    sm.topology = topology;
    for (size_t i = size_t(submesh) + 1; i < payload.m_SubMeshes.size(); ++i)
        payload.m_SubMeshes[i].firstByte = payload.m_SubMeshes[i - 1].firstByte + 2 * payload.m_SubMeshes[i - 1].indexCount;

    if ((flags & kIndicesSizeOnly) || count == 0)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(buffer.data() + first);
    if (flags & kIndices16Bit)
        std::memcpy(out, data, newBytes);
    else
    {
        const uint32_t* in = static_cast<const uint32_t*>(data);
        for (size_t i = 0; i < count; ++i)
            out[i] = uint16_t(in[i]);
    }
}

void Mesh::GetIndices(dynamic_array<uint32_t>& out, int submesh) const
{
    out.clear();
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorStringObjectID("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sm = m_SharedMeshData->m_SubMeshes[submesh];
    const uint16_t* indices = GetSubMeshBuffer16(submesh);
    if (indices == nullptr)
        return;
    out.resize_uninitialized(sm.indexCount);
    for (uint32_t i = 0; i < sm.indexCount; ++i)
        out[i] = indices[i];
}

void Mesh::UpdateSubMeshVertexRange(int submesh)
{
    UnshareMeshData();
    SubMesh& sm = m_SharedMeshData->m_SubMeshes[submesh];
    const uint16_t* indices = GetSubMeshBuffer16(submesh);
    if (sm.indexCount == 0 || indices == nullptr)
    {
        sm.firstVertex = 0;
        sm.vertexCount = 0;
        return;
    }
    uint32_t low = 65535, high = 0;
    for (uint32_t i = 0; i < sm.indexCount; ++i)
    {
        low = std::min<uint32_t>(low, indices[i]);
        high = std::max<uint32_t>(high, indices[i]);
    }
    sm.firstVertex = low;
    sm.vertexCount = high - low + 1;
}

void Mesh::SetSubMeshCount(unsigned count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& payload = *m_SharedMeshData;
    const unsigned current = unsigned(payload.m_SubMeshes.size());
    if (count == 0)
    {
        payload.m_IndexBuffer.clear();
        payload.m_SubMeshes.clear();
        return;
    }
    if (count < current)
    {
        payload.m_IndexBuffer.resize_uninitialized(std::min<size_t>(payload.m_SubMeshes[count].firstByte,
                                                                    payload.m_IndexBuffer.size()));
        payload.m_SubMeshes.resize_uninitialized(count);
        return;
    }
    if (count == current)
        return;
    for (unsigned i = current; i < count; ++i)
    {
        SubMesh sm;
        sm.firstByte = uint32_t(payload.m_IndexBuffer.size());
        payload.m_SubMeshes.push_back(sm);
    }
    if (recalculateBounds)
        RecalculateBounds();
}

// [SECTION] Whole-mesh edits

void Mesh::Clear(bool keepVertexLayout)
{
    if (m_SharedMeshData->GetRefCount() != 1)
    {
        // Another holder keeps the current payload: the new one copies none of what is cleared.
        SharedMeshData* emptied =
            KORVO_NEW_ALIGNED(SharedMeshData, kMemVertexData, 16)(*m_SharedMeshData, SharedMeshData::WithoutContents());
        m_SharedMeshData->Release(kMemVertexData);
        m_SharedMeshData = emptied;
    }
    SharedMeshData& payload = *m_SharedMeshData;
    payload.m_SubMeshes.clear();
    payload.m_SubMeshes.push_back(SubMesh());
    ClearBlendShapes(m_Shapes);
    payload.m_IndexBuffer.clear();
    const uint32_t channels = GetAvailableChannels();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            ResizeVertices(0, channels, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
        else
        {
            VertexData empty;
            payload.m_VertexData.Swap(empty);
            m_StateFlags |= kVerticesDirty;
        }
    }
    payload.m_Skin.clear();
    SetVertexColorsSwizzled(false);
    ClearSkinCache();
    SetChannelsDirty(channels, true);
}

void Mesh::SetBounds(const AABB& aabb)
{
    m_LocalAABB = aabb;
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    // Holding the source's payload makes this mesh copy its own when source is this mesh, so the
    // source is read from a snapshot while the copy is written.
    SharedMeshData* from = source.AcquireSharedMeshData();
    UnshareMeshData();
    SharedMeshData& to = *m_SharedMeshData;
    const VertexData& in = from->m_VertexData;
    const unsigned n = in.GetVertexCount();
    const uint32_t channels = in.GetChannelMask();

    VertexData fresh;
    fresh.Resize(n, channels, 0, in.GetStreamsLayout(), in.GetChannelsLayout());
    to.m_VertexData.Swap(fresh);
    VertexData& out = to.m_VertexData;

    if (n > 0 && IsChannelIn(in, kShaderChannelVertex, kChannelFormatFloat, 3))
    {
        StrideIterator<Vector3f> src = in.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> dst = out.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        TransformPoints3x4(matrix, src.GetPointer(), src.GetStride(), dst.GetPointer(), dst.GetStride(), int(n));
    }
    const ChannelInfo& normal = in.GetChannel(kShaderChannelNormal);
    if (n > 0 && normal.IsValid() && normal.format == kChannelFormatFloat && normal.dimension >= 3)
    {
        Matrix3x3f inverseTranspose(matrix);
        inverseTranspose.InvertTranspose();
        StrideIterator<Vector3f> src = in.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        StrideIterator<Vector3f> dst = out.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (unsigned i = 0; i < n; ++i)
            dst[i] = NormalizeSafe(inverseTranspose.MultiplyVector3(src[i]));
    }
    if (n > 0 && IsChannelIn(in, kShaderChannelTangent, kChannelFormatFloat, 4))
    {
        const Matrix3x3f linear(matrix);
        StrideIterator<Vector4f> src = in.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        StrideIterator<Vector4f> dst = out.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        for (unsigned i = 0; i < n; ++i)
        {
            const Vector4f t = src[i];
            const Vector3f xyz = NormalizeSafe(linear.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            dst[i] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }
    }
    if (from != &to)
    {
        to.m_IndexBuffer = from->m_IndexBuffer;
        to.m_SubMeshes = from->m_SubMeshes;
        to.m_Skin = from->m_Skin;
    }
    CopyVertexDataChannels(n, channels & (kColorBit | kTexCoordShaderChannelsMask), in, out);
    SetVertexColorsSwizzled(source.GetVertexColorsSwizzled());
    m_LocalAABB = source.m_LocalAABB;
    from->Release(kMemVertexData);

    m_CollisionMesh.VertexDataHasChanged();
    SetChannelsDirty(channels, true);
    ClearSkinCache();
}

// [SECTION] Read-outs

void Mesh::ExtractVertexArray(Vector3f* out) const
{
    ConvertChannelInto(GetVertexData(), kShaderChannelVertex, out, kChannelFormatFloat, 3);
}

namespace
{
// Reads a colour channel held as Color x 4 through convert; false when it holds another format.
template <class T, class Convert>
bool ReadByteColors(const VertexData& v, T* out, Convert convert)
{
    if (!IsChannelIn(v, kShaderChannelColor, kChannelFormatColor, 4))
        return false;
    StrideIterator<ColorRGBA32> in = v.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    if (!in.IsNull())
        for (unsigned i = 0; i < v.GetVertexCount(); ++i)
            out[i] = convert(in[i]);
    return true;
}
} // namespace

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    const VertexData& v = GetVertexData();
    // Back from the device's byte order: the bytes are kept as they are here.
    if (!ReadByteColors(v, out, [](const ColorRGBA32& c) { return c; }))
        ConvertChannelInto(v, kShaderChannelColor, out, kChannelFormatColor, 4);
}

void Mesh::ExtractColorArray(ColorRGBAf* out) const
{
    const VertexData& v = GetVertexData();
    if (!ReadByteColors(v, out, [](const ColorRGBA32& c) {
            return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        }))
        ConvertChannelInto(v, kShaderChannelColor, out, kChannelFormatFloat, 4);
}

void Mesh::ExtractUvArray(int channel, float* out, int dimension) const
{
    if (channel < 0 || channel > 3 || dimension < 1 || dimension > 4)
        return;
    ConvertChannelInto(GetVertexData(), ShaderChannel(kShaderChannelTexCoord0 + channel), out, kChannelFormatFloat,
                       dimension);
}
