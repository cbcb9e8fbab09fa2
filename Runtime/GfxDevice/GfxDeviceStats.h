#pragma once
// Rendering statistics of the current frame, and the process-wide map from texture ids to the
// back end's native texture objects.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class GfxDeviceStats
{
public:
    struct StateCounters
    {
        uint32_t renderTargetChanges, vbUploads, vbUploadBytes, ibUploads, ibUploadBytes;
    };
    struct DrawStats
    {
        uint32_t batches, calls, triangles, primitives, vertices;
        uint32_t other[15];
    };
    struct DynamicBatching
    {
        uint32_t batches, objects, primitives, vertices;
        uint64_t time;
    };
    struct StaticBatching
    {
        uint32_t batches, objects, primitives, vertices;
    };
    struct Screen
    {
        int32_t width, height, backBytesPerPixel, frontBytesPerPixel, depthBytesPerPixel, samples, memoryBytes;
    };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}
    // Stores the sizes; each per-pixel size and the samples only when 0 or more.
    virtual void SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes, int samples);
    virtual void AccumulateUsedTextureUsage() {}

    void AddBatchingStats(int primitives, int vertices, int objects);
    void AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects);
    void AddSetPassStat() { ++m_SetPassCalls; }
    void ResetFrame();
    void BeginFrameStats();
    void EndClientFrameStats();
    void EndRenderFrameStats();
    void ResetClientStats();
    void CopyAllDrawStats(const GfxDeviceStats& other);
    void CopyClientStats(const GfxDeviceStats& other);

    StateCounters& GetStateCounters() { return m_State; }
    DrawStats& GetDrawStats() { return m_Draw; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    const DynamicBatching& GetDynamicBatching() const { return m_Dynamic; }
    const StaticBatching& GetStaticBatching() const { return m_Static; }
    uint32_t GetSetPassCalls() const { return m_SetPassCalls; }
    uint32_t* GetClientCounters() { return m_Client; }
    const Screen& GetScreen() const { return m_Screen; }
    uint32_t* GetFrameValues() { return m_FrameValues; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    float GetClientFrameTime() const { return m_ClientFrameTime; }
    float GetRenderFrameTime() const { return m_RenderFrameTime; }
    // Time a thread spent blocked on the other one is not frame work.
    void SubtractClientFrameTime(float seconds) { m_ClientFrameTime -= seconds; }
    void SubtractRenderFrameTime(float seconds) { m_RenderFrameTime -= seconds; }
    void AddDynamicBatchingTime(uint64_t t) { m_Dynamic.time += t; }
    // The bytes of the render textures that exist (kept across frames), and this frame's grabs.
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    void AddRenderTextureGrab() { ++m_RenderTextureGrabs; }
    // One mesh skinned on the device this frame.
    void AddDeviceSkinnedMesh(uint32_t vertices)
    {
        ++m_DeviceSkinnedMeshes;
        m_DeviceSkinnedVertices += vertices;
    }
    uint32_t GetDeviceSkinnedMeshes() const { return m_DeviceSkinnedMeshes; }
    uint32_t GetDeviceSkinnedVertices() const { return m_DeviceSkinnedVertices; }
    uint32_t GetRenderTextureGrabs() const { return m_RenderTextureGrabs; }
    // Caster parts queued for drawing into shadow maps this frame.
    void AddShadowCasters(uint32_t count) { m_ShadowCasters += count; }
    uint32_t GetShadowCasters() const { return m_ShadowCasters; }
    // Time the cameras' clears took this frame, in mach_absolute_time units.
    void AddClearTime(uint64_t t) { m_ClearTime += t; }
    uint64_t GetClearTime() const { return m_ClearTime; }

private:
    StateCounters m_State;
    DrawStats m_Draw;
    DynamicBatching m_Dynamic;
    StaticBatching m_Static;
    uint32_t m_SetPassCalls;
    uint32_t m_Client[5];
    Screen m_Screen;
    uint32_t m_FrameValues[16];
    double m_FrameStart;
    bool m_InsideFrame;
    float m_ClientFrameTime;
    float m_RenderFrameTime;
    int64_t m_RenderTextureBytes = 0;
    uint32_t m_RenderTextureGrabs = 0;
    uint32_t m_DeviceSkinnedMeshes = 0;
    uint32_t m_DeviceSkinnedVertices = 0;
    uint32_t m_ShadowCasters = 0;
    uint64_t m_ClearTime = 0;
};

// Open-addressing map TextureID -> native handle. The keys -1 (empty) and -2 (deleted) are reserved.
class TextureIdMap
{
public:
    enum : TextureID
    {
        kEmptyKey = -1,
        kDeletedKey = -2,
    };

    struct TextureIDHashFunctor
    {
        uint32_t operator()(TextureID id) const;
    };

    // Creates the process's map (empty); a second call empties it.
    static void Initialize();
    static void Cleanup();
    static bool IsInitialized();
    static TextureIdMap& Get();

    // False (and nothing stored) for a reserved key.
    bool Insert(TextureID id, intptr_t native);
    void Erase(TextureID id);
    // The handle of id, or 0.
    intptr_t Find(TextureID id) const
    {
        const Entry* e = Lookup(id);
        return e ? e->value : 0;
    }
    bool Contains(TextureID id) const { return Lookup(id) != nullptr; }
    // The ids of every entry, in bucket order.
    std::vector<TextureID> Ids() const;
    size_t Size() const { return m_Count; }
    size_t BucketCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        TextureID key;
        intptr_t value;
    };
    // Linear probing from the hashed bucket; the table is at most half full, so a probe ends at an
    // empty bucket.
    const Entry* Lookup(TextureID id) const
    {
        if (m_Entries.empty() || id == kEmptyKey || id == kDeletedKey)
            return nullptr;
        const size_t mask = m_Entries.size() - 1;
        for (size_t bucket = TextureIDHashFunctor()(id) & mask;; bucket = (bucket + 1) & mask)
        {
            const Entry& e = m_Entries[bucket];
            if (e.key == id)
                return &e;
            if (e.key == kEmptyKey)
                return nullptr;
        }
    }
    void Rebuild(size_t buckets);

    std::vector<Entry> m_Entries;
    size_t m_Count = 0;
    size_t m_Used = 0; // live and deleted buckets
};
