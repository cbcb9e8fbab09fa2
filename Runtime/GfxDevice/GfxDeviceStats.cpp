#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include <cstring>

// [SECTION] Statistics
GfxDeviceStats::GfxDeviceStats()
{
    ResetFrame();
    m_Screen = {64, 64, 4, 4, 4, 0, 0};
    m_Screen.memoryBytes = 64 * 64 * (4 + 1 * (4 + 4));
    m_FrameStart = 0.0;
    m_InsideFrame = false;
    m_ClientFrameTime = 0.0f;
    m_RenderFrameTime = 0.0f;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes, int samples)
{
    m_Screen.width = width;
    m_Screen.height = height;
    if (backBytes >= 0)
        m_Screen.backBytesPerPixel = backBytes;
    if (frontBytes >= 0)
        m_Screen.frontBytesPerPixel = frontBytes;
    if (depthBytes >= 0)
        m_Screen.depthBytesPerPixel = depthBytes;
    if (samples >= 0)
        m_Screen.samples = samples;
    const int perSample = m_Screen.backBytesPerPixel + m_Screen.depthBytesPerPixel;
    m_Screen.memoryBytes =
        width * height * (m_Screen.frontBytesPerPixel + (m_Screen.samples > 1 ? m_Screen.samples : 1) * perSample);
}

void GfxDeviceStats::AddBatchingStats(int primitives, int vertices, int objects)
{
    ++m_Dynamic.batches;
    m_Dynamic.objects += objects;
    m_Dynamic.primitives += primitives;
    m_Dynamic.vertices += vertices;
}

void GfxDeviceStats::AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects)
{
    ++m_Static.batches;
    m_Static.objects += objects;
    m_Static.primitives += primitives;
    m_Static.vertices += vertices;
}

void GfxDeviceStats::ResetFrame()
{
    std::memset(&m_State, 0, sizeof(m_State));
    std::memset(&m_Draw, 0, sizeof(m_Draw));
    std::memset(&m_Dynamic, 0, sizeof(m_Dynamic));
    std::memset(&m_Static, 0, sizeof(m_Static));
    m_SetPassCalls = 0;
    std::memset(m_Client, 0, sizeof(m_Client));
    std::memset(m_FrameValues, 0, sizeof(m_FrameValues));
    m_RenderTextureGrabs = 0;
    m_DeviceSkinnedMeshes = 0;
    m_DeviceSkinnedVertices = 0;
    m_ShadowCasters = 0;
    m_ClearTime = 0;
}

void GfxDeviceStats::BeginFrameStats()
{
    m_InsideFrame = true;
    m_FrameStart = GetTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameStats()
{
    m_InsideFrame = false;
    m_ClientFrameTime += float(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::EndRenderFrameStats()
{
    m_InsideFrame = false;
    m_RenderFrameTime += float(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::ResetClientStats()
{
    std::memset(m_Client, 0, sizeof(m_Client));
    m_ClientFrameTime = 0.0f;
}

void GfxDeviceStats::CopyAllDrawStats(const GfxDeviceStats& other)
{
    m_State = other.m_State;
    m_Draw = other.m_Draw;
    m_Dynamic = other.m_Dynamic;
    m_Static = other.m_Static;
    m_SetPassCalls = other.m_SetPassCalls;
    m_RenderTextureGrabs = other.m_RenderTextureGrabs;
    m_DeviceSkinnedMeshes = other.m_DeviceSkinnedMeshes;
    m_DeviceSkinnedVertices = other.m_DeviceSkinnedVertices;
    std::memcpy(m_FrameValues, other.m_FrameValues, sizeof(m_FrameValues));
    m_RenderFrameTime = other.m_RenderFrameTime;
}

void GfxDeviceStats::CopyClientStats(const GfxDeviceStats& other)
{
    std::memcpy(m_Client, other.m_Client, sizeof(m_Client));
    m_ClientFrameTime = other.m_ClientFrameTime;
}

// [SECTION] Texture id map
namespace
{
TextureIdMap* s_TextureIdMap = nullptr;
const size_t kMinBuckets = 32;
} // namespace

uint32_t TextureIdMap::TextureIDHashFunctor::operator()(TextureID id) const
{
    uint32_t h = uint32_t(id);
    h = h + 0x7ed55d16u + (h << 12);
    h = (h ^ 0xc761c23cu) ^ (h >> 19);
    h = h + 0x165667b1u + (h << 5);
    h = (h + 0xd3a2646cu) ^ (h << 9);
    h = h + 0xfd7046c5u + (h << 3);
    h = (h ^ 0xb55a4f09u) ^ (h >> 16);
    return h;
}

void TextureIdMap::Initialize()
{
    if (!s_TextureIdMap)
        s_TextureIdMap = new TextureIdMap();
    else
        *s_TextureIdMap = TextureIdMap();
}

void TextureIdMap::Cleanup()
{
    delete s_TextureIdMap;
    s_TextureIdMap = nullptr;
}

bool TextureIdMap::IsInitialized() { return s_TextureIdMap != nullptr; }

TextureIdMap& TextureIdMap::Get()
{
    if (!s_TextureIdMap)
        Initialize();
    return *s_TextureIdMap;
}

void TextureIdMap::Rebuild(size_t buckets)
{
    std::vector<Entry> old;
    old.swap(m_Entries);
    m_Entries.assign(buckets, Entry{kEmptyKey, 0});
    m_Count = 0;
    m_Used = 0;
    for (const Entry& e : old)
        if (e.key != kEmptyKey && e.key != kDeletedKey)
            Insert(e.key, e.value);
}

bool TextureIdMap::Insert(TextureID id, intptr_t native)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    if (Entry* existing = const_cast<Entry*>(Lookup(id)))
    {
        existing->value = native;
        return true;
    }
    // Keep live and deleted buckets at most half of the table: grow when the live entries need it,
    // otherwise rebuild at the same size to drop the deleted ones.
    if ((m_Used + 1) * 2 > m_Entries.size())
        Rebuild(m_Entries.empty() ? kMinBuckets : ((m_Count + 1) * 4 > m_Entries.size() ? m_Entries.size() * 2 : m_Entries.size()));
    const size_t mask = m_Entries.size() - 1;
    size_t bucket = TextureIDHashFunctor()(id) & mask;
    while (m_Entries[bucket].key != kEmptyKey && m_Entries[bucket].key != kDeletedKey)
        bucket = (bucket + 1) & mask;
    if (m_Entries[bucket].key == kEmptyKey)
        ++m_Used;
    m_Entries[bucket] = Entry{id, native};
    ++m_Count;
    return true;
}

std::vector<TextureID> TextureIdMap::Ids() const
{
    std::vector<TextureID> ids;
    ids.reserve(m_Count);
    for (const Entry& e : m_Entries)
        if (e.key != kEmptyKey && e.key != kDeletedKey)
            ids.push_back(e.key);
    return ids;
}

void TextureIdMap::Erase(TextureID id)
{
    Entry* e = const_cast<Entry*>(Lookup(id));
    if (!e)
        return;
    e->key = kDeletedKey;
    e->value = 0;
    --m_Count;
}
