#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
const CompressedMeshQuality s_CompressedMeshQualities[4] = {
    {-1, -1, -1, -1}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};

// The bone weights of one vertex walk: slot weights in 31sts; returns the number of bone indices used.
int CountWeightWalk(const dynamic_array<uint32_t>& weights, size_t& vertices)
{
    int indices = 0;
    vertices = 0;
    size_t i = 0;
    while (i < weights.size())
    {
        uint32_t sum = 0;
        int slot = 0;
        for (; slot < 3 && i < weights.size(); ++slot)
        {
            sum += weights[i++];
            ++indices;
            if (sum >= 31)
                break;
        }
        if (slot == 3 && sum < 31)
            ++indices; // the implied fourth weight
        ++vertices;
    }
    return indices;
}

uint8_t FloatToColorByte(float x)
{
    if (!(x == x))
        return 0;
    return x > 1.0f ? 255 : uint8_t(std::max(x, 0.0f) * 255.0f + 0.5f);
}

// The masked channels of the mesh converted to floats of their own dimension, in one stream.
void CopyAsFloats(const VertexData& source, uint32_t mask, VertexData& out)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    for (int c = 0; c < kShaderChannelCount; ++c)
        layout.channels[c] = {kChannelFormatFloat, source.GetChannel(c).IsValid() ? source.GetChannel(c).dimension : uint8_t(1)};
    out.Resize(source.GetVertexCount(), mask & source.GetChannelMask(), 0, VertexLayouts::kVertexStreamsDefault, layout);
    CopyVertexDataChannels(source.GetVertexCount(), mask & source.GetChannelMask(), source, out);
}
} // namespace

CompressedMeshQuality CompressedMesh::GetQuality(int setting)
{
    return s_CompressedMeshQualities[setting >= 0 && setting <= 3 ? setting : 0];
}

// [SECTION] Compression

void CompressedMesh::Compress(const Mesh& mesh, const CompressedMeshQuality& quality)
{
    const SharedMeshData& data = mesh.GetSharedMeshData();
    const VertexData& vertices = data.m_VertexData;
    const unsigned n = vertices.GetVertexCount();
    VertexData floats;
    CopyAsFloats(vertices, vertices.GetChannelMask(), floats);

    const auto channel = [&](int c) { return floats.MakeStrideIterator<float>(ShaderChannel(c)); };
    if (floats.HasChannel(kShaderChannelVertex) && floats.GetChannel(kShaderChannelVertex).dimension >= 3)
    {
        StrideIterator<float> p = channel(kShaderChannelVertex);
        m_Vertices.PackFloats(p.GetPointer(), 3, int(p.GetStride()), int(n), quality.positionBits, false);
    }

    const size_t indexCount = data.m_IndexBuffer.size() / 2;
    dynamic_array<uint16_t> indices(indexCount, kMemTempAlloc);
    if (indexCount != 0)
        std::memcpy(indices.data(), data.m_IndexBuffer.data(), indexCount * 2);
    m_Triangles.PackInts(indices.data(), int(indexCount));

    m_UVInfo = 0;
    dynamic_array<float> uvs(kMemTempAlloc);
    for (int t = 0; t < 4; ++t)
    {
        const int c = kShaderChannelTexCoord0 + t;
        if (!floats.HasChannel(c))
            continue;
        const unsigned dim = std::min<unsigned>(floats.GetChannel(c).dimension, 4);
        m_UVInfo |= ((dim - 1) | 4u) << (4 * t);
        StrideIterator<float> it = channel(c);
        for (unsigned v = 0; v < n; ++v, ++it)
            for (unsigned k = 0; k < dim; ++k)
                uvs.push_back(it.GetPointer()[k]);
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), int(uvs.size()), 1, 1, quality.uvBits, true);

    const auto packXYWithSigns = [&](int c, PackedFloatVector& xy, PackedIntVector& signs, bool withW) {
        dynamic_array<float> values(kMemTempAlloc);
        dynamic_array<uint32_t> signBits(kMemTempAlloc);
        const unsigned dim = floats.GetChannel(c).dimension;
        StrideIterator<float> it = channel(c);
        for (unsigned v = 0; v < n; ++v, ++it)
        {
            const float* f = it.GetPointer();
            values.push_back(f[0]);
            values.push_back(dim > 1 ? f[1] : 0.0f);
            signBits.push_back(dim > 2 && f[2] > 0.0f ? 1 : 0);
            if (withW)
                signBits.push_back(dim > 3 && f[3] > 0.0f ? 1 : 0);
        }
        xy.PackFloats(values.data(), 2, 2 * sizeof(float), int(n), quality.normalBits, false);
        signs.PackInts(signBits.data(), int(signBits.size()));
    };
    if (floats.HasChannel(kShaderChannelNormal))
        packXYWithSigns(kShaderChannelNormal, m_Normals, m_NormalSigns, false);
    if (floats.HasChannel(kShaderChannelTangent))
        packXYWithSigns(kShaderChannelTangent, m_Tangents, m_TangentSigns, true);

    if (floats.HasChannel(kShaderChannelColor))
    {
        dynamic_array<float> colors(size_t(n) * 4, kMemTempAlloc);
        const unsigned dim = floats.GetChannel(kShaderChannelColor).dimension;
        StrideIterator<float> it = channel(kShaderChannelColor);
        for (unsigned v = 0; v < n; ++v, ++it)
            for (unsigned k = 0; k < 4; ++k)
                colors[v * 4 + k] = k < dim ? it.GetPointer()[k] : 1.0f;
        m_FloatColors.PackFloats(colors.data(), 4, 4 * sizeof(float), int(n), quality.colorBits, false);
    }

    if (!data.m_Skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        for (const BoneInfluence& influence : data.m_Skin)
        {
            int m = 1;
            for (int k = 3; k > 0; --k)
                if (influence.weight[k] != 0.0f)
                {
                    m = k + 1;
                    break;
                }
            uint32_t sum = 0;
            for (int k = 0; k < 3 && k < m && sum < 31; ++k)
            {
                const float w = std::clamp(influence.weight[k], 0.0f, 1.0f);
                const uint32_t stored = uint32_t(w * 31.0f);
                weights.push_back(stored);
                bones.push_back(uint32_t(influence.boneIndex[k]));
                sum += stored;
            }
            if (m == 4)
            {
                if (sum <= 30)
                    bones.push_back(uint32_t(influence.boneIndex[3]));
            }
            else if (sum <= 30)
                weights.back() += 31 - sum;
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

// [SECTION] Decompression

void CompressedMesh::GetUVDimensions(unsigned n, int dims[4]) const
{
    for (int t = 0; t < 4; ++t)
    {
        const uint32_t nibble = (m_UVInfo >> (4 * t)) & 0xF;
        dims[t] = (nibble & 4) ? int(nibble & 3) + 1 : 0;
    }
    if (m_UVInfo == 0 && !m_UV.IsEmpty())
    {
        dims[0] = 2;
        if (n != 0 && uint64_t(m_UV.m_NumItems) == uint64_t(n) * 4)
            dims[1] = 2;
    }
}

bool CompressedMesh::Validate() const
{
    // The largest vertex count a stored mesh may ask for: 16-bit indices address 65536, a mesh
    // may hold unused ones, but an asking beyond this is a corrupt count rather than a mesh.
    constexpr uint32_t kMaxVertices = 1u << 24;
    for (const PackedFloatVector* v : {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors})
        if (!v->IsConsistent())
            return false;
    for (const PackedIntVector* v : {&m_Weights, &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles})
        if (!v->IsConsistent())
            return false;
    if (m_Vertices.m_NumItems % 3 != 0)
        return false;
    const uint32_t n = m_Vertices.m_NumItems / 3;
    if (n > kMaxVertices)
        return false;
    const uint64_t n64 = n;
    if (!m_Normals.IsEmpty() && (m_Normals.m_NumItems != 2 * n64 || m_NormalSigns.m_NumItems != n64))
        return false;
    if (!m_Tangents.IsEmpty() && (m_Tangents.m_NumItems != 2 * n64 || m_TangentSigns.m_NumItems != 2 * n64))
        return false;
    if (!m_FloatColors.IsEmpty() && m_FloatColors.m_NumItems != 4 * n64)
        return false;

    int dims[4];
    GetUVDimensions(n, dims);
    uint64_t uvItems = 0;
    for (int d : dims)
        uvItems += uint64_t(d) * n64;
    if (uvItems > m_UV.m_NumItems)
        return false;

    if (!m_Triangles.IsEmpty())
    {
        if (m_Triangles.m_NumItems > (1u << 30))
            return false;
        if (m_Triangles.m_BitSize > 16)
            return false; // 16-bit index values
        if (m_Triangles.m_BitSize > 0 && packedbits::BitsFor(n) <= m_Triangles.m_BitSize)
        {
            dynamic_array<uint16_t> indices(m_Triangles.m_NumItems, kMemTempAlloc);
            m_Triangles.UnpackInts(indices.data());
            for (uint16_t i : indices)
                if (i >= n)
                    return false;
        }
        else if (n == 0)
            return false; // index 0 of no vertex
    }

    if (!m_Weights.IsEmpty())
    {
        // At most four weights and four bone indices a vertex (0-bit items claim any count in no bytes).
        if (m_Weights.m_NumItems > 4 * n64 || m_BoneIndices.m_NumItems > 4 * n64)
            return false;
        dynamic_array<uint32_t> weights(m_Weights.m_NumItems, kMemTempAlloc);
        m_Weights.UnpackInts(weights.data());
        size_t vertices = 0;
        const int indices = CountWeightWalk(weights, vertices);
        if (vertices > n || uint64_t(indices) > m_BoneIndices.m_NumItems)
            return false;
    }
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!Validate())
    {
        ErrorStringObjectID("Corrupt compressed mesh", mesh.GetInstanceID());
        return false;
    }
    const unsigned n = GetVertexCount();
    SharedMeshData& data = mesh.GetWritableSharedMeshData();

    data.m_IndexBuffer.resize_initialized(size_t(m_Triangles.m_NumItems) * 2, 0);
    m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(data.m_IndexBuffer.data()));

    int dims[4];
    GetUVDimensions(n, dims);
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    uint32_t mask = 0;
    if (!m_Vertices.IsEmpty())
        mask |= 1u << kShaderChannelVertex;
    if (!m_Normals.IsEmpty())
        mask |= 1u << kShaderChannelNormal;
    for (int t = 0; t < 4; ++t)
        if (dims[t])
        {
            mask |= 1u << (kShaderChannelTexCoord0 + t);
            layout.channels[kShaderChannelTexCoord0 + t] = {kChannelFormatFloat, uint8_t(dims[t])};
        }
    if (!m_Tangents.IsEmpty())
        mask |= 1u << kShaderChannelTangent;
    bool floatColors = false;
    if (!m_FloatColors.IsEmpty())
    {
        mask |= 1u << kShaderChannelColor;
        floatColors = m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f;
        layout.channels[kShaderChannelColor] = floatColors ? ChannelFormatDimension{kChannelFormatFloat, 4}
                                                           : ChannelFormatDimension{kChannelFormatColor, 4};
    }
    mesh.ResizeVertices(n, mask, 0, layout);
    mesh.UnswizzleVertexColors(false);
    VertexData& vertices = data.m_VertexData;

    if (mask & (1u << kShaderChannelVertex))
    {
        StrideIterator<float> p = vertices.MakeStrideIterator<float>(kShaderChannelVertex);
        m_Vertices.UnpackFloats(p.GetPointer(), 3, int(p.GetStride()), 0, int(n));
    }
    int first = 0;
    for (int t = 0; t < 4; ++t)
        if (dims[t])
        {
            StrideIterator<float> p = vertices.MakeStrideIterator<float>(ShaderChannel(kShaderChannelTexCoord0 + t));
            m_UV.UnpackFloats(p.GetPointer(), dims[t], int(p.GetStride()), first, int(n));
            first += dims[t] * int(n);
        }

    const auto unpackDirections = [&](int c, const PackedFloatVector& xy, const PackedIntVector& signs, bool withW) {
        dynamic_array<float> values(size_t(n) * 2, kMemTempAlloc);
        dynamic_array<uint32_t> signBits(signs.m_NumItems, kMemTempAlloc);
        xy.UnpackFloats(values.data(), 2, 2 * sizeof(float), 0, int(n));
        signs.UnpackInts(signBits.data());
        StrideIterator<float> it = vertices.MakeStrideIterator<float>(ShaderChannel(c));
        const unsigned perVertex = withW ? 2 : 1;
        for (unsigned v = 0; v < n; ++v, ++it)
        {
            float x = values[2 * v], y = values[2 * v + 1], z;
            const float s = 1.0f - x * x - y * y;
            if (s >= 0.0f)
                z = std::sqrt(s);
            else
            {
                z = 0.0f;
                const float len = std::sqrt(x * x + y * y);
                if (len > 0.0f)
                {
                    x /= len;
                    y /= len;
                }
            }
            if (signBits[perVertex * v] == 0)
                z = -z;
            float* out = it.GetPointer();
            out[0] = x;
            out[1] = y;
            out[2] = z;
            if (withW)
                out[3] = signBits[perVertex * v + 1] != 0 ? 1.0f : -1.0f;
        }
    };
    if (mask & (1u << kShaderChannelNormal))
        unpackDirections(kShaderChannelNormal, m_Normals, m_NormalSigns, false);
    if (mask & (1u << kShaderChannelTangent))
        unpackDirections(kShaderChannelTangent, m_Tangents, m_TangentSigns, true);

    if (mask & (1u << kShaderChannelColor))
    {
        dynamic_array<float> colors(size_t(n) * 4, kMemTempAlloc);
        m_FloatColors.UnpackFloats(colors.data(), 4, 4 * sizeof(float), 0, int(n));
        if (floatColors)
        {
            StrideIterator<float> it = vertices.MakeStrideIterator<float>(kShaderChannelColor);
            for (unsigned v = 0; v < n; ++v, ++it)
                std::memcpy(it.GetPointer(), &colors[4 * v], 4 * sizeof(float));
        }
        else
        {
            StrideIterator<uint8_t> it = vertices.MakeStrideIterator<uint8_t>(kShaderChannelColor);
            for (unsigned v = 0; v < n; ++v, ++it)
                for (int k = 0; k < 4; ++k)
                    it.GetPointer()[k] = FloatToColorByte(colors[4 * v + k]);
            mesh.SwizzleVertexColorsIfNeeded(true);
        }
    }

    data.m_Skin.clear();
    if (!m_Weights.IsEmpty())
    {
        data.m_Skin.resize_initialized(n, BoneInfluence());
        dynamic_array<uint32_t> weights(m_Weights.m_NumItems, kMemTempAlloc);
        dynamic_array<uint32_t> bones(m_BoneIndices.m_NumItems, kMemTempAlloc);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        size_t b = 0, vertex = 0, i = 0;
        while (i < weights.size() && vertex < n)
        {
            BoneInfluence& influence = data.m_Skin[vertex];
            uint32_t sum = 0;
            int slot = 0;
            for (; slot < 3 && i < weights.size(); ++slot)
            {
                sum += weights[i];
                influence.weight[slot] = float(double(weights[i++]) / 31.0);
                influence.boneIndex[slot] = int32_t(bones[b++]);
                if (sum >= 31)
                    break;
            }
            if (slot == 3 && sum < 31)
            {
                influence.weight[3] = float(double(31 - sum) / 31.0);
                influence.boneIndex[3] = int32_t(bones[b++]);
            }
            ++vertex;
        }
    }
    mesh.ClearSkinCache();
    return true;
}
