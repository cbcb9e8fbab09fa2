#pragma once
// Vertex formats of uploaded meshes: one MeshVertexFormat per distinct channel table, interned by
// the process-wide MeshVertexFormatManager and kept until shutdown, each with its cache of device
// vertex declarations; the device-side record of a mesh's buffers (SharedMeshRenderingData) and
// the buffers of one draw (MeshBuffers).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <map>

class GfxDevice;
class VertexDeclaration;
struct DrawBuffersRange;

class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t id, const VertexChannelsInfo& channels, bool useRealDevice);

    uint32_t GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    // 1 + the highest stream of a present channel (1 when none is present).
    int GetUsedStreamCount() const;
    // The declaration for a draw that reads the required channels over this format's streams
    // followed by those of the additional format (may be null); made on the device on first use.
    VertexDeclaration* GetVertexDeclaration(uint32_t requiredChannels, const MeshVertexFormat* additional);
    size_t GetDeclarationCount() const { return m_Declarations.size(); }

private:
    VertexDeclaration* CreateVertexDeclaration(uint32_t requested, const MeshVertexFormat* additional) const;

    uint32_t m_ID;
    uint32_t m_AvailableChannels;
    VertexChannelsInfo m_Channels;
    std::map<uint64_t, VertexDeclaration*> m_Declarations; // the device owns the declarations
    bool m_UseRealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The format of exactly this channel table, made on first request with the next ID (from 1).
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsInfo& channels);
    // The format of the mask interleaved in stream 0 in the default formats.
    MeshVertexFormat* GetDefault(uint32_t channels);
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    std::map<VertexChannelsInfo, MeshVertexFormat> m_Formats;
    uint32_t m_IssuedIDs = 0;
};

// Null before the runtime initialises it and after it shuts down.
MeshVertexFormatManager* GetMeshVertexFormatManager();
// The runtime start and shutdown of the manager (tests call them around the runtime-less cases).
void InitializeMeshVertexFormatManager();
void CleanupMeshVertexFormatManager();

// The buffers of one draw: the index buffer, up to 4 vertex streams in all, the declaration.
struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int vertexStreamCount = 0;
    VertexStreamSource vertexStreams[kMaxVertexStreams];
    VertexDeclaration* vertexDecl = nullptr;
};

// Appends the default streams the declaration refers to for channels required but not available
// (one stream per default kind, in channel order). The streams never exceed the 4 slots.
void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, unsigned vertexCount,
                                    uint32_t requiredChannels, uint32_t availableChannels);
void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range,
                                    uint32_t requiredChannels, uint32_t availableChannels);

// The device buffers of a mesh, shared by the mesh and the render nodes that draw it.
//
// Ownership of the handles: copies made for copy-on-write share handles with the object they came
// from, and exactly one of them owns (deletes) the handles. TakeBuffersFrom moves ownership to the
// new object, which the mesh keeps; the old object, still held by render nodes, only refers to the
// handles and releasing it deletes nothing the mesh draws with.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    SharedMeshRenderingData() = default;
    ~SharedMeshRenderingData() override;

    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    const VertexStreamSource& GetVertexStream(int stream) const { return m_VertexStreams[stream]; }
    VertexStreamSource& GetVertexStream(int stream) { return m_VertexStreams[stream]; }
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    void SetVertexFormat(MeshVertexFormat* format) { m_VertexFormat = format; }
    bool OwnsBuffers() const { return m_OwnsBuffers; }

    // Asks the current device for a new index buffer and stores it.
    void CreateIndexBuffer();
    void UnloadIndexBuffer();
    void UnloadVertexStream(int stream);
    // Drops the index buffer, the 4 streams and the format (deleting the buffers when owned).
    void Unload();
    // Appends the stream slots in order up to the first empty one (4 streams in all at most);
    // returns how many were appended.
    int AppendVertexStreams(MeshBuffers& buffers) const;
    // Takes the handles, strides and format of other together with their ownership.
    void TakeBuffersFrom(SharedMeshRenderingData& other);

private:
    void DeleteBuffer(GfxBuffer* buffer) const;

    GfxBuffer* m_IndexBuffer = nullptr;
    VertexStreamSource m_VertexStreams[kMaxVertexStreams];
    MeshVertexFormat* m_VertexFormat = nullptr;
    bool m_OwnsBuffers = true;
};
