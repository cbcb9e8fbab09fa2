#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <algorithm>

// [SECTION] MeshVertexFormat

MeshVertexFormat::MeshVertexFormat(uint32_t id, const VertexChannelsInfo& channels, bool useRealDevice)
    : m_ID(id), m_AvailableChannels(0), m_Channels(channels), m_UseRealDevice(useRealDevice)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (m_Channels.channels[c].IsValid())
            m_AvailableChannels |= 1u << c;
}

int MeshVertexFormat::GetUsedStreamCount() const
{
    int highest = 0;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= m_AvailableChannels; ++c)
        if (m_Channels.channels[c].IsValid())
            highest = std::max<int>(highest, m_Channels.channels[c].stream);
    return highest + 1;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t requiredChannels, const MeshVertexFormat* additional)
{
    // Masked by this format's own channels: the additional format's streams only supply channels
    // that are requested anyway (its records win over ours in the declaration).
    const uint32_t requested = requiredChannels & (m_AvailableChannels | GetGraphicsCaps().requiredShaderChannels |
                                                   kTexCoordShaderChannelsMask);
    const uint64_t key = uint64_t(requested) | (uint64_t(additional ? additional->m_ID : 0) << 32);
    auto it = m_Declarations.lower_bound(key);
    if (it != m_Declarations.end() && it->first == key)
        return it->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(requested, additional);
    m_Declarations.emplace_hint(it, key, declaration);
    return declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(uint32_t requested, const MeshVertexFormat* additional) const
{
    const int ownStreams = GetUsedStreamCount();
    VertexChannelsInfo shifted = {};
    int nextFreeStream = ownStreams;
    if (additional)
    {
        shifted = additional->m_Channels;
        for (ChannelInfo& c : shifted.channels)
            if (c.IsValid())
                c.stream = uint8_t(c.stream + ownStreams);
        nextFreeStream = ownStreams + additional->GetUsedStreamCount();
    }

    const uint32_t capabilityChannels = GetGraphicsCaps().requiredShaderChannels;
    VertexChannelsInfo out = {};
    int defaultStream[2] = {-1, -1};
    ChannelInfo lastTexCoord; // the last present texture coordinate so far
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= requested; ++c)
    {
        const ChannelInfo& source =
            (additional && shifted.channels[c].IsValid()) ? shifted.channels[c] : m_Channels.channels[c];
        const bool isTexCoord = c >= kShaderChannelTexCoord0 && c <= kShaderChannelTexCoord3;
        if (isTexCoord && source.IsValid())
            lastTexCoord = source;
        if ((requested & (1u << c)) == 0)
            continue;
        if (source.IsValid())
            out.channels[c] = source;
        else if (isTexCoord && lastTexCoord.IsValid())
            out.channels[c] = lastTexCoord;
        else if (capabilityChannels & (1u << c))
        {
            const int kind = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
            if (defaultStream[kind] < 0)
                defaultStream[kind] = nextFreeStream++;
            ChannelInfo& d = out.channels[c];
            d.stream = uint8_t(defaultStream[kind]);
            d.offset = (c == kShaderChannelNormal || c == kShaderChannelColor) ? 0 : 4;
            d.format = kChannelFormatColor;
            d.dimension = 4;
        }
    }
    GfxDevice& device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    return device.GetVertexDeclaration(out);
}

// [SECTION] MeshVertexFormatManager

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelsInfo& channels)
{
    auto it = m_Formats.lower_bound(channels);
    if (it != m_Formats.end() && it->first == channels)
        return &it->second;
    it = m_Formats.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(channels),
                                std::forward_as_tuple(++m_IssuedIDs, channels, false));
    return &it->second;
}

MeshVertexFormat* MeshVertexFormatManager::GetDefault(uint32_t channels)
{
    VertexChannelsInfo info = {};
    BuildSingleStreamChannelInfo(channels & 0xFF, VertexLayouts::kVertexChannelsDefault, info.channels);
    return GetMeshVertexFormat(info);
}

namespace
{
RuntimeStatic<MeshVertexFormatManager> s_MeshVertexFormatManager(kMemDefault, 16);
struct MeshVertexFormatManagerSetup
{
    MeshVertexFormatManagerSetup()
    {
        s_MeshVertexFormatManager.Setup("Managers", "MeshVertexFormatManager", kInitializeWithRegistry, 0);
    }
} s_MeshVertexFormatManagerSetup;
} // namespace

MeshVertexFormatManager* GetMeshVertexFormatManager() { return s_MeshVertexFormatManager.Get(); }
void InitializeMeshVertexFormatManager() { s_MeshVertexFormatManager.Initialize(); }
void CleanupMeshVertexFormatManager() { s_MeshVertexFormatManager.Destroy(); }

// [SECTION] Default streams

void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, unsigned vertexCount,
                                    uint32_t requiredChannels, uint32_t availableChannels)
{
    buffers.vertexStreamCount = AddDefaultVertexStreams(device, buffers.vertexStreams, buffers.vertexStreamCount,
                                                        vertexCount, requiredChannels, availableChannels);
}

void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range,
                                    uint32_t requiredChannels, uint32_t availableChannels)
{
    AddDefaultStreamsToMeshBuffers(device, buffers, range.baseVertex + range.firstVertex + range.vertexCount,
                                   requiredChannels, availableChannels);
}

// [SECTION] SharedMeshRenderingData

SharedMeshRenderingData::~SharedMeshRenderingData() { Unload(); }

void SharedMeshRenderingData::DeleteBuffer(GfxBuffer* buffer) const
{
    if (buffer && m_OwnsBuffers)
        GetGfxDevice().DeleteBuffer(buffer);
}

void SharedMeshRenderingData::CreateIndexBuffer()
{
    m_IndexBuffer = GetGfxDevice().CreateIndexBuffer();
}

void SharedMeshRenderingData::UnloadIndexBuffer()
{
    DeleteBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
}

void SharedMeshRenderingData::UnloadVertexStream(int stream)
{
    DeleteBuffer(m_VertexStreams[stream].buffer);
    m_VertexStreams[stream] = VertexStreamSource();
}

void SharedMeshRenderingData::Unload()
{
    UnloadIndexBuffer();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        UnloadVertexStream(s);
    m_VertexFormat = nullptr;
}

int SharedMeshRenderingData::AppendVertexStreams(MeshBuffers& buffers) const
{
    int appended = 0;
    for (int s = 0; s < kMaxVertexStreams && buffers.vertexStreamCount < kMaxVertexStreams; ++s)
    {
        if (m_VertexStreams[s].buffer == nullptr)
            break;
        buffers.vertexStreams[buffers.vertexStreamCount++] = m_VertexStreams[s];
        ++appended;
    }
    return appended;
}

void SharedMeshRenderingData::TakeBuffersFrom(SharedMeshRenderingData& other)
{
    m_IndexBuffer = other.m_IndexBuffer;
    std::copy(other.m_VertexStreams, other.m_VertexStreams + kMaxVertexStreams, m_VertexStreams);
    m_VertexFormat = other.m_VertexFormat;
    m_OwnsBuffers = other.m_OwnsBuffers;
    other.m_OwnsBuffers = false;
}
