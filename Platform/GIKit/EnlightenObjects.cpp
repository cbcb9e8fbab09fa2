#include "Platform/GIKit/EnlightenObjects.h"

#include <cstring>
#include <new>

namespace Enlighten
{
namespace
{
bool ReadExact(Geo::IGeoStream& stream, void* data, size_t size)
{
    return stream.Read(data, size, 1) == 1;
}

// Reads one block header and either its payload (keep) or seeks past it.
bool ReadBlock(Geo::IGeoStream& stream, DataBlock& block, bool keep)
{
    uint16_t header[2];
    int32_t length = 0;
    if (!ReadExact(stream, header, sizeof(header)) || !ReadExact(stream, &length, sizeof(length)))
        return false;
    block.m_Header = header[0];
    block.m_SolverType = header[1];
    block.m_Length = length;
    if (length <= 0)
        return true;
    if (!Geo::StreamHoldsBytes(stream, static_cast<uint64_t>(length)))
        return false;
    if (!keep)
        return stream.SetPosition(stream.GetPosition() + length);
    block.m_Data = Geo::AlignedMalloc(static_cast<size_t>(length), 16);
    if (block.m_Data == nullptr)
        return false;
    return ReadExact(stream, block.m_Data, static_cast<size_t>(length));
}

template <class T>
void FreeBlocks(T* object)
{
    for (DataBlock& block : object->m_Blocks)
    {
        Geo::AlignedFree(block.m_Data);
        block = DataBlock();
    }
}

template <class T>
void FreeObject(T* object)
{
    if (object == nullptr)
        return;
    FreeBlocks(object);
    object->~T();
    Geo::AlignedFree(object);
}

bool ReadHeader(Geo::IGeoStream& stream, uint32_t version)
{
    uint32_t magic = 0, fileVersion = 0;
    return ReadExact(stream, &magic, 4) && magic == kKitObjectMagic && ReadExact(stream, &fileVersion, 4) &&
           fileVersion == version;
}

void DefaultMetaData(InputWorkspace& object) { memset(object.m_MetaData, 0xFF, 16); }
void DefaultMetaData(ClusterAlbedoWorkspaceMaterialData& object) { memset(object.m_MetaData, 0xFF, 16); }
void DefaultMetaData(RadSystemCore& object) { InitialiseMetaData(object); }
void DefaultMetaData(RadProbeSetCore& object) { InitialiseMetaData(object); }

// The shared reader: keep[i] says whether block i is kept. Any short read or stream error
// discards the object.
template <class T>
T* ReadKitObject(Geo::IGeoStream& stream, uint32_t version, const bool (&keep)[T::kBlockCount])
{
    if (!ReadHeader(stream, version))
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(T), 16);
    if (memory == nullptr)
        return nullptr;
    T* object = new (memory) T();
    DefaultMetaData(*object);
    bool ok = ReadExact(stream, object->m_MetaData, sizeof(object->m_MetaData));
    for (int i = 0; ok && i < T::kBlockCount; ++i)
        ok = ReadBlock(stream, object->m_Blocks[i], keep[i]);
    if (!ok || !stream.IsOk())
    {
        FreeObject(object);
        return nullptr;
    }
    ConvertEndian(0, object);
    return object;
}

const DataBlock* Block0(const DataBlock* blocks, int32_t minimum)
{
    if (blocks[0].m_Data == nullptr || blocks[0].m_Length < minimum)
        return nullptr;
    return &blocks[0];
}
}

InputWorkspace* ReadInputWorkspaceFromStream(Geo::IGeoStream& stream, uint32_t blockMask)
{
    const bool keep[5] = {true, (blockMask & 0x2) != 0, (blockMask & 0x4) != 0, (blockMask & 0x8) != 0,
                          (blockMask & 0x10) != 0};
    return ReadKitObject<InputWorkspace>(stream, kInputWorkspaceVersion, keep);
}

RadSystemCore* ReadRadSystemCoreFromStream(Geo::IGeoStream& stream, uint32_t blockMask)
{
    const bool keep[4] = {true, false, (blockMask & 0x4) != 0, (blockMask & 0x1) != 0};
    return ReadKitObject<RadSystemCore>(stream, kRadSystemCoreVersion, keep);
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialDataFromStream(Geo::IGeoStream& stream,
                                                                                    uint32_t)
{
    const bool keep[3] = {false, true, true};
    return ReadKitObject<ClusterAlbedoWorkspaceMaterialData>(stream, kClusterAlbedoWorkspaceVersion, keep);
}

RadProbeSetCore* ReadRadProbeSetCoreFromStream(Geo::IGeoStream& stream, uint32_t blockMask)
{
    const bool keep[6] = {(blockMask & 0x1) != 0, false, (blockMask & 0x8) != 0, (blockMask & 0x2) != 0,
                          (blockMask & 0x4) != 0, (blockMask & 0x10) != 0};
    return ReadKitObject<RadProbeSetCore>(stream, kRadProbeSetCoreVersion, keep);
}

void FreeKitObject(InputWorkspace* object) { FreeObject(object); }
void FreeKitObject(ClusterAlbedoWorkspaceMaterialData* object) { FreeObject(object); }
void FreeKitObject(RadSystemCore* object) { FreeObject(object); }
void FreeKitObject(RadProbeSetCore* object) { FreeObject(object); }

void ConvertEndian(int, InputWorkspace*) {}
void ConvertEndian(int, ClusterAlbedoWorkspaceMaterialData*) {}
void ConvertEndian(int, RadSystemCore*) {}
void ConvertEndian(int, RadProbeSetCore*) {}
void ConvertEndian(int, PrecomputedVisibilityData*) {}

void InitialiseMetaData(RadSystemCore& object)
{
    memset(object.m_MetaData, 0, sizeof(object.m_MetaData));
}

void InitialiseMetaData(RadProbeSetCore& object)
{
    memset(object.m_MetaData, 0, sizeof(object.m_MetaData));
}

int GetSolverType(const InputWorkspace* object) { return object ? object->m_Blocks[0].m_SolverType : 0; }
int GetSolverType(const RadSystemCore* object) { return object ? object->m_Blocks[0].m_SolverType : 0; }
int GetSolverType(const RadProbeSetCore* object) { return object ? object->m_Blocks[0].m_SolverType : 0; }

bool GetSystemInputGuid(const RadSystemCore* core, Geo::GeoGuid& guid)
{
    const DataBlock* block = core ? Block0(core->m_Blocks, 16) : nullptr;
    if (block == nullptr)
        return false;
    memcpy(&guid, block->m_Data, 16);
    return true;
}

bool GetTextureSize(const RadSystemCore* core, float resolutionScale, int32_t& width, int32_t& height)
{
    const DataBlock* block = core ? Block0(core->m_Blocks, 24) : nullptr;
    if (block == nullptr)
        return false;
    uint32_t size[2];
    memcpy(size, static_cast<const uint8_t*>(block->m_Data) + 16, sizeof(size));
    const double w = size[0] * static_cast<double>(resolutionScale);
    const double h = size[1] * static_cast<double>(resolutionScale);
    if (!(w >= 0 && h >= 0 && w <= INT32_MAX && h <= INT32_MAX))
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

bool GetProbeSetGuid(const RadProbeSetCore* core, Geo::GeoGuid& guid)
{
    const DataBlock* block = core ? Block0(core->m_Blocks, 16) : nullptr;
    if (block == nullptr)
        return false;
    memcpy(&guid, block->m_Data, 16);
    return true;
}

int32_t GetNumProbes(const RadProbeSetCore* core)
{
    const DataBlock* block = core ? Block0(core->m_Blocks, 20) : nullptr;
    if (block == nullptr)
        return 0;
    uint32_t count;
    memcpy(&count, static_cast<const uint8_t*>(block->m_Data) + 16, 4);
    return count > INT32_MAX ? 0 : static_cast<int32_t>(count);
}

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    const DataBlock* block = workspace ? Block0(workspace->m_Blocks, 4) : nullptr;
    if (block == nullptr)
        return 0;
    uint32_t count;
    memcpy(&count, block->m_Data, 4);
    const uint32_t fits = static_cast<uint32_t>(block->m_Length - 4) / sizeof(InputSamplePoint);
    return static_cast<int32_t>(count < fits ? count : fits);
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, InputSamplePoint* point, int32_t index)
{
    if (point == nullptr || index < 0 || index >= GetNumberOfPointsInInputWorkspace(workspace))
        return false;
    memcpy(point, static_cast<const uint8_t*>(workspace->m_Blocks[0].m_Data) + 4 + index * sizeof(InputSamplePoint),
           sizeof(InputSamplePoint));
    return true;
}


uint32_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return workspace ? 16 + 16 * static_cast<uint32_t>(GetNumberOfPointsInInputWorkspace(workspace)) : 0;
}

uint32_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return CalcAlbedoBufferSize(workspace);
}

uint32_t CalcMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data)
{
    if (data == nullptr)
        return 0;
    const int32_t length = data->m_Blocks[1].m_Length;
    return 16 + (length > 0 ? static_cast<uint32_t>(length) : 0);
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    memset(memory, 0, CalcAlbedoBufferSize(workspace));
    AlbedoBuffer* buffer = static_cast<AlbedoBuffer*>(memory);
    buffer->m_NumPoints = static_cast<uint32_t>(GetNumberOfPointsInInputWorkspace(workspace));
    return buffer;
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    memset(memory, 0, CalcEmissiveBufferSize(workspace));
    EmissiveBuffer* buffer = static_cast<EmissiveBuffer*>(memory);
    buffer->m_NumPoints = static_cast<uint32_t>(GetNumberOfPointsInInputWorkspace(workspace));
    return buffer;
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* data, void* memory)
{
    if (data == nullptr || memory == nullptr)
        return nullptr;
    const uint32_t size = CalcMaterialWorkspaceSize(data);
    memset(memory, 0, size);
    DynamicMaterialWorkspace* workspace = static_cast<DynamicMaterialWorkspace*>(memory);
    workspace->m_Size = size;
    return workspace;
}

float* GetMaterialBufferTexels(AlbedoBuffer* buffer)
{
    return buffer ? reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(buffer) + 16) : nullptr;
}

float* GetMaterialBufferTexels(EmissiveBuffer* buffer)
{
    return buffer ? reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(buffer) + 16) : nullptr;
}

namespace
{
std::vector<MaterialCall> s_MaterialCalls;

MaterialCall& RecordMaterialCall(MaterialCallKind kind)
{
    s_MaterialCalls.emplace_back();
    s_MaterialCalls.back().m_Kind = kind;
    return s_MaterialCalls.back();
}

bool FillFromTexture(const InputWorkspace* workspace, float scale, const TextureSampler& sampler, uint32_t numPoints,
                     float* texels)
{
    if (workspace == nullptr || texels == nullptr || sampler.m_Data == nullptr || sampler.m_Width <= 0 ||
        sampler.m_Height <= 0 || sampler.m_Pitch < sampler.m_Width * 4)
        return false;
    const int32_t points = GetNumberOfPointsInInputWorkspace(workspace);
    if (points < 0 || uint32_t(points) != numPoints)
        return false;
    for (int32_t i = 0; i < points; ++i)
    {
        InputSamplePoint point;
        float* out = texels + size_t(i) * 4;
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        if (!GetInputWorkspaceDebugPoint(workspace, &point, i))
            continue;
        const int32_t x = point.m_Texel[0], y = point.m_Texel[1];
        if (x < 0 || y < 0 || x >= sampler.m_Width || y >= sampler.m_Height)
            continue;
        const uint8_t* texel = sampler.m_Data + size_t(y) * size_t(sampler.m_Pitch) + size_t(x) * 4;
        for (int c = 0; c < 3; ++c)
            out[c] = texel[c] / 255.0f * scale;
    }
    return true;
}
}

bool InitialiseAlbedoBufferFromTexture(const InputWorkspace* workspace, float resolutionScale,
                                       const TextureSampler& sampler, AlbedoBuffer* buffer)
{
    MaterialCall& call = RecordMaterialCall(kCallInitialiseAlbedoFromTexture);
    call.m_Scale = resolutionScale;
    call.m_Sampler = sampler;
    return buffer != nullptr && FillFromTexture(workspace, 1.0f, sampler, buffer->m_NumPoints, GetMaterialBufferTexels(buffer));
}

bool InitialiseEmissiveBufferFromTexture(const InputWorkspace* workspace, float emissiveScale, float,
                                         const TextureSampler& sampler, EmissiveBuffer* buffer)
{
    MaterialCall& call = RecordMaterialCall(kCallInitialiseEmissiveFromTexture);
    call.m_Scale = emissiveScale;
    call.m_Sampler = sampler;
    return buffer != nullptr &&
           FillFromTexture(workspace, emissiveScale, sampler, buffer->m_NumPoints, GetMaterialBufferTexels(buffer));
}

uint32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data)
{
    return data ? 64 : 0;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* data,
                                         const Geo::GeoGuid& instance, const Geo::GeoGuid&, const Geo::GeoGuid&,
                                         void* lookup)
{
    RecordMaterialCall(kCallInitialiseMaterialEmissiveAsDynamic).m_Guid = instance;
    return workspace != nullptr && data != nullptr && lookup != nullptr;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* data,
                               const Geo::GeoGuid& instance, const Geo::GeoGuid&, const Geo::GeoGuid&,
                               const Geo::v128& colour)
{
    MaterialCall& call = RecordMaterialCall(kCallSetMaterialEmissiveColour);
    call.m_Guid = instance;
    call.m_Colour = colour;
    return workspace != nullptr && data != nullptr;
}

bool UpdateAlbedoBuffer(const InputWorkspace* workspace, DynamicMaterialWorkspace* materials, AlbedoBuffer* buffer)
{
    RecordMaterialCall(kCallUpdateAlbedoBuffer);
    return workspace != nullptr && materials != nullptr && buffer != nullptr;
}

bool UpdateEmissiveBuffer(const InputWorkspace* workspace, DynamicMaterialWorkspace* materials, EmissiveBuffer* buffer)
{
    RecordMaterialCall(kCallUpdateEmissiveBuffer);
    return workspace != nullptr && materials != nullptr && buffer != nullptr;
}

const std::vector<MaterialCall>& GetMaterialCalls()
{
    return s_MaterialCalls;
}

void ClearMaterialCalls()
{
    s_MaterialCalls.clear();
}
}
