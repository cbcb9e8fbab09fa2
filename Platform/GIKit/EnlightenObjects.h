#pragma once
// The kit's precomputed objects and their readers. A kit object file is the magic 0xAD105174, a
// version, the kind's metadata record and its data blocks; each block is a 16-bit header word, a
// 16-bit solver type, a 32-bit signed length L and L payload bytes. Readers refuse a wrong magic
// or version, any short read, and a block longer than what is left of the stream (nothing is
// sized from the file before the bytes are known to be there). Payloads are 16-byte aligned
// buffers of exactly L bytes from Geo::AlignedMalloc; a block of length 0 has a null payload.
//
// Payload meaning (this kit's own):
// - input workspace block 0: u32 N, then N sample points {f32 position[3], f32 normal[3],
//   i32 texel[2]};
// - system core block 0: the 16-byte GUID of its input system, u32 output width, u32 output height;
// - probe-set core block 0: the 16-byte GUID of the probe set, u32 probe count.

#include "Platform/GIKit/GeoCore.h"

#include <cstdint>
#include <vector>

namespace Enlighten
{
enum : uint32_t
{
    kKitObjectMagic = 0xAD105174u,
    kInputWorkspaceVersion = 16,
    kClusterAlbedoWorkspaceVersion = 11,
    kRadSystemCoreVersion = 36,
    kRadProbeSetCoreVersion = 29,
};

// Solver types, as in a block's solver field.
enum SolverType
{
    kSolverReference = 0,
    kSolverSse = 1,
    kSolverNil2 = 2,
    kSolverPs3 = 3,
    kSolverNil4 = 4,
    kSolverNeon = 5,
};

struct DataBlock
{
    uint16_t m_Header = 0;
    uint16_t m_SolverType = 0;
    int32_t m_Length = 0;
    void* m_Data = nullptr;
};

template <int MetaSize, int BlockCount>
struct KitObject
{
    static constexpr int kMetaDataSize = MetaSize;
    static constexpr int kBlockCount = BlockCount;
    uint8_t m_MetaData[MetaSize];
    DataBlock m_Blocks[BlockCount];
};

struct InputWorkspace : KitObject<16, 5> {};
struct ClusterAlbedoWorkspaceMaterialData : KitObject<16, 3> {};
struct RadSystemCore : KitObject<48, 4> {};
struct RadProbeSetCore : KitObject<128, 6> {};

// A visibility object is an opaque blob of m_Length bytes; the blob itself is the object.
struct PrecomputedVisibilityData
{
    uint32_t m_Length;
};

// Block masks: which blocks a reader keeps (see each reader); a block not kept is skipped.
InputWorkspace* ReadInputWorkspaceFromStream(Geo::IGeoStream& stream, uint32_t blockMask);
RadSystemCore* ReadRadSystemCoreFromStream(Geo::IGeoStream& stream, uint32_t blockMask);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialDataFromStream(Geo::IGeoStream& stream,
                                                                                    uint32_t blockMask);
RadProbeSetCore* ReadRadProbeSetCoreFromStream(Geo::IGeoStream& stream, uint32_t blockMask);

// Frees every payload and the object; null is ignored.
void FreeKitObject(InputWorkspace* object);
void FreeKitObject(ClusterAlbedoWorkspaceMaterialData* object);
void FreeKitObject(RadSystemCore* object);
void FreeKitObject(RadProbeSetCore* object);

// Byte-order conversion; this host is little-endian like the files, so nothing moves.
void ConvertEndian(int mode, InputWorkspace* object);
void ConvertEndian(int mode, ClusterAlbedoWorkspaceMaterialData* object);
void ConvertEndian(int mode, RadSystemCore* object);
void ConvertEndian(int mode, RadProbeSetCore* object);
void ConvertEndian(int mode, PrecomputedVisibilityData* object);

// Default metadata of the kinds whose record the kit constructs.
void InitialiseMetaData(RadSystemCore& object);
void InitialiseMetaData(RadProbeSetCore& object);

// The solver type of the object's first block (reference for null).
int GetSolverType(const InputWorkspace* object);
int GetSolverType(const RadSystemCore* object);
int GetSolverType(const RadProbeSetCore* object);

// Payload accessors; each checks the block's length.
bool GetSystemInputGuid(const RadSystemCore* core, Geo::GeoGuid& guid);
// The output texture size at a resolution scale; false without a readable block 0.
bool GetTextureSize(const RadSystemCore* core, float resolutionScale, int32_t& width, int32_t& height);
bool GetProbeSetGuid(const RadProbeSetCore* core, Geo::GeoGuid& guid);
int32_t GetNumProbes(const RadProbeSetCore* core);

struct InputSamplePoint
{
    float m_Position[3];
    float m_Normal[3];
    int32_t m_Texel[2];
};
static_assert(sizeof(InputSamplePoint) == 32, "a sample point is 32 bytes");

// The sample points that fit the workspace's block 0 (0 without one).
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, InputSamplePoint* point, int32_t index);

// Material buffers: one RGBA float per sample point, after a 16-byte header of the point count.
struct AlbedoBuffer
{
    uint32_t m_NumPoints;
};
struct EmissiveBuffer
{
    uint32_t m_NumPoints;
};
struct DynamicMaterialWorkspace
{
    uint32_t m_Size;
};
uint32_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
uint32_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
uint32_t CalcMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* data,
                                                         void* memory);
// The per-point RGBA floats of a material buffer (null for null).
float* GetMaterialBufferTexels(AlbedoBuffer* buffer);
float* GetMaterialBufferTexels(EmissiveBuffer* buffer);

// An RGBA8 image the material buffers are sampled from.
struct TextureSampler
{
    const uint8_t* m_Data = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Pitch = 0;
};

// Each point takes the texel it names (out-of-image texels read black); emission is scaled.
bool InitialiseAlbedoBufferFromTexture(const InputWorkspace* workspace, float resolutionScale,
                                       const TextureSampler& sampler, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(const InputWorkspace* workspace, float emissiveScale, float resolutionScale,
                                         const TextureSampler& sampler, EmissiveBuffer* buffer);
uint32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data);
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* data, const Geo::GeoGuid& instance,
                                         const Geo::GeoGuid& mesh, const Geo::GeoGuid& material, void* lookup);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* data,
                               const Geo::GeoGuid& instance, const Geo::GeoGuid& mesh, const Geo::GeoGuid& material,
                               const Geo::v128& colour);
bool UpdateAlbedoBuffer(const InputWorkspace* workspace, DynamicMaterialWorkspace* materials, AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(const InputWorkspace* workspace, DynamicMaterialWorkspace* materials,
                          EmissiveBuffer* buffer);

// The material calls as made, for callers to assert (main thread).
enum MaterialCallKind
{
    kCallInitialiseAlbedoFromTexture,
    kCallInitialiseEmissiveFromTexture,
    kCallInitialiseMaterialEmissiveAsDynamic,
    kCallSetMaterialEmissiveColour,
    kCallUpdateAlbedoBuffer,
    kCallUpdateEmissiveBuffer,
};
struct MaterialCall
{
    MaterialCallKind m_Kind;
    Geo::GeoGuid m_Guid;
    float m_Scale = 0;
    TextureSampler m_Sampler;
    Geo::v128 m_Colour;
};
const std::vector<MaterialCall>& GetMaterialCalls();
void ClearMaterialCalls();
}
