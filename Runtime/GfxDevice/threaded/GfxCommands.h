#pragma once
// GfxCommands: the ids of the graphics command stream and what each one promises its reader.
//
// Layout of the stream (written by GfxDeviceClient, read by GfxDeviceWorker::RunCommand; see
// GfxCommandStream.h for the item primitives):
//   - a command is its 32-bit id followed by its payload; every item starts at a multiple of 4
//     bytes and occupies a multiple of 4 bytes (the stream pads).
//   - scalars, enumerations and bools take 4 bytes (a bool is a word holding 0 or 1).
//   - a pointer takes sizeof(void*) bytes (8 in a 64-bit build). Records that hold pointers
//     (GfxRenderTargetSetup, VertexStreamSource, GeometryJobInstruction, DynamicVBOChunkHandle,
//     VertexBufferData) travel at their host size, so their byte counts follow the build's
//     pointer width; nothing in the format assumes 4-byte pointers.
//   - because an 8-byte field may sit at a 4-byte boundary, every item is read and written with
//     memcpy, never through a cast pointer.
//   - fixed records (Matrix4x4f, RectInt, ColorRGBAf, ChannelAssigns, VertexChannelsInfo,
//     GfxTextureParam, DrawBuffersRange, AsyncFence ...) travel inline byte for byte.
//   - a variable block is a 32-bit byte count followed by the bytes.
//   - a name string is its length including the terminating zero, then those bytes.
//   - a data block's size comes from the command's own fields: by reference it is one pointer,
//     streamed (threaded ring, larger than half the ring) a total size and chunks of at most
//     4096 bytes each followed by the marker 1234, otherwise the bytes inline.
//
// Flags: P the writer publishes at the command's end; W the writer then waits for the reply.
// Reserved ids are never written and have no handler.

#include <cstdint>

// clang-format off
#define KORVO_GFX_COMMANDS(X) \
    X(10001, InvalidateState, 0) \
    X(10002, Reserved10002, R) \
    X(10003, SetMaxBufferedFrames, 0) \
    X(10004, Clear, P) \
    X(10005, SetUserBackfaceMode, 0) \
    X(10006, SetForceCullMode, 0) \
    X(10007, SetInvertProjectionMatrix, 0) \
    X(10008, RenderTargetBarrier, 0) \
    X(10009, CreateBlendState, P) \
    X(10010, CreateDepthState, P) \
    X(10011, CreateStencilState, P) \
    X(10012, CreateRasterState, P) \
    X(10013, SetBlendState, 0) \
    X(10014, SetDepthState, 0) \
    X(10015, SetStencilState, 0) \
    X(10016, SetRasterState, 0) \
    X(10017, SetSRGBWrite, 0) \
    X(10018, SetWorldMatrix, 0) \
    X(10019, SetViewMatrix, 0) \
    X(10020, SetProjectionMatrix, 0) \
    X(10021, SetLODFade, 0) \
    X(10022, SetBackfaceMode, 0) \
    X(10023, SetViewport, 0) \
    X(10024, SetScissorRect, 0) \
    X(10025, DisableScissor, 0) \
    X(10026, SetTextures, 0) \
    X(10027, SetTextureParams, P) \
    X(10028, SetShaderPropertiesCopied, 0) \
    X(10029, SetShaderPropertiesShared, 0) \
    X(10030, CreateGpuProgram, PW) \
    X(10031, SetShadersMainThread, 0) \
    X(10032, DestroySubProgram, 0) \
    X(10033, SetConstantBufferInfo, 0) \
    X(10034, EndGeometryJobFrame, P) \
    X(10035, PutGeometryJobFence, 0) \
    X(10036, ScheduleGeometryJobsInternal, P) \
    X(10037, ScheduleDynamicVBOGeometryJobsInternal, P) \
    X(10038, BeginDynamicBatching, 0) \
    X(10039, AddStaticBatchStats, 0) \
    X(10040, DynamicBatchMesh, P) \
    X(10041, EndDynamicBatching, P) \
    X(10042, AddBatchingStats, 0) \
    X(10043, AddSetPassStat, 0) \
    X(10044, ReleaseSharedMeshData, 0) \
    X(10045, ReleaseSharedTextureData, 0) \
    X(10046, ReleaseAsyncCommandHeader, 0) \
    X(10047, CreateGPUSkinPoseBuffer, P) \
    X(10048, DeleteGPUSkinPoseBuffer, P) \
    X(10049, UpdateSkinPoseBuffer, P) \
    X(10050, SkinOnGPU, P) \
    X(10051, CreateColorRenderSurfacePlatform, 0) \
    X(10052, CreateDepthRenderSurfacePlatform, 0) \
    X(10053, DestroyRenderSurfacePlatform, 0) \
    X(10054, DiscardContents, 0) \
    X(10055, SetRenderTargets, P) \
    X(10056, ResolveColorSurface, 0) \
    X(10057, ResolveDepthIntoTexture, 0) \
    X(10058, SetSurfaceFlags, 0) \
    X(10059, RegisterNativeTexture, P) \
    X(10060, UnregisterNativeTexture, P) \
    X(10061, UploadTexture2D, 0) \
    X(10062, UploadTextureSubData2D, 0) \
    X(10063, UploadTextureCube, 0) \
    X(10064, UploadTexture3D, 0) \
    X(10065, DeleteTexture, 0) \
    X(10066, CreateSparseTexture, PW) \
    X(10067, UploadSparseTextureTile, 0) \
    X(10068, BeginFrame, 0) \
    X(10069, EndFrame, 0) \
    X(10070, PresentFrame, P) \
    X(10071, HandleInvalidState, 0) \
    X(10072, FinishRendering, PW) \
    X(10073, InsertCPUFence, P) \
    X(10074, ImmediateVertex, P) \
    X(10075, ImmediateNormal, 0) \
    X(10076, ImmediateColor, 0) \
    X(10077, ImmediateTexCoordAll, 0) \
    X(10078, ImmediateTexCoord, 0) \
    X(10079, ImmediateBegin, P) \
    X(10080, ImmediateEnd, P) \
    X(10081, CaptureScreenshot, PW) \
    X(10082, ReadbackImage, PW) \
    X(10083, GrabIntoRenderTexture, P) \
    X(10084, SetActiveContext, PW) \
    X(10085, ResetFrameStats, 0) \
    X(10086, BeginFrameStats, 0) \
    X(10087, EndFrameStats, 0) \
    X(10088, SaveDrawStats, 0) \
    X(10089, RestoreDrawStats, 0) \
    X(10090, SynchronizeStats, 0) \
    X(10091, SetGlobalDepthBias, 0) \
    X(10092, Reserved10092, R) \
    X(10093, SetWireframe, 0) \
    X(10094, Quit, PW) \
    X(10095, CreateIndexBuffer, P) \
    X(10096, CreateVertexBuffer, P) \
    X(10097, DeleteBuffer, P) \
    X(10098, UpdateBuffer, P) \
    X(10099, EndBufferWrite, 0) \
    X(10100, GetVertexDeclaration, P) \
    X(10101, DrawBuffers, P) \
    X(10102, DynamicVBOReleaseChunk, P) \
    X(10103, DynamicVBODrawChunk, P) \
    X(10104, SwapDynamicVBOBuffers, P) \
    X(10105, CallDisplayList, 0) \
    X(10106, EndDisplayList, 0) \
    X(10107, Reserved10107, R) \
    X(10108, Reserved10108, R) \
    X(10109, Reserved10109, R) \
    X(10110, Reserved10110, R) \
    X(10111, Reserved10111, R) \
    X(10112, Reserved10112, R) \
    X(10113, AllocRenderSurface, 0) \
    X(10114, CopyRenderSurfaceDesc, 0) \
    X(10115, DeallocRenderSurface, 0) \
    X(10116, ReleaseThreadOwnership, PW) \
    X(10117, AcquireThreadOwnership, PW) \
    X(10118, Reserved10118, R) \
    X(10119, Reserved10119, R) \
    X(10120, Reserved10120, R) \
    X(10121, Reserved10121, R) \
    X(10122, Reserved10122, R) \
    X(10123, Reserved10123, R) \
    X(10124, Reserved10124, R) \
    X(10125, Reserved10125, R) \
    X(10126, Reserved10126, R) \
    X(10127, InsertCustomMarker, 0) \
    X(10128, InsertCustomMarkerCallback, 0) \
    X(10129, SetComputeBufferData, 0) \
    X(10130, GetComputeBufferData, PW) \
    X(10131, CopyComputeBufferCount, 0) \
    X(10132, SetRandomWriteTargetTexture, 0) \
    X(10133, SetRandomWriteTargetBuffer, 0) \
    X(10134, ClearRandomWriteTargets, 0) \
    X(10135, CreateComputeProgram, 0) \
    X(10136, DestroyComputeProgram, 0) \
    X(10137, ResolveComputeProgramResources, PW) \
    X(10138, CreateComputeConstantBuffers, 0) \
    X(10139, DestroyComputeConstantBuffers, 0) \
    X(10140, CreateComputeBuffer, 0) \
    X(10141, DestroyComputeBuffer, 0) \
    X(10142, UpdateComputeConstantBuffers, 0) \
    X(10143, SetComputeProgram, 0) \
    X(10144, UpdateComputeResources, 0) \
    X(10145, DispatchComputeProgram, 0) \
    X(10146, DrawNullGeometry, 0) \
    X(10147, DrawNullGeometryIndirect, 0) \
    X(10148, Reserved10148, R) \
    X(10149, DestroyGpuProgram, 0) \
    X(10150, SetStereoTarget, 0) \
    X(10151, BeginFrameVR, 0) \
    X(10152, EndFrameVR, 0) \
    X(10153, EndEyeVR, 0) \
    X(10154, SwitchCommandQueue, 0) \
    X(10155, ReleaseClientDeviceCommand, 0) \
    X(10156, SetTextureName, 0) \
    X(10157, SetRenderSurfaceName, 0) \
    X(10158, SetBufferName, 0) \
    X(10159, SetGpuProgramName, 0) \
    X(10160, SetDisplayTarget, P) \
    X(10161, AsyncResourceUpload, P) \
    X(10162, SyncAsyncResourceUpload, PW) \
    X(10163, SetBackBufferColorDepthSurface, P)

// clang-format on

enum GfxCommandId : uint32_t
{
#define KORVO_GFX_COMMAND_ENUM(id, name, flags) kGfxCmd_##name = id,
    KORVO_GFX_COMMANDS(KORVO_GFX_COMMAND_ENUM)
#undef KORVO_GFX_COMMAND_ENUM
};

const uint32_t kGfxCommandFirst = 10001;
const uint32_t kGfxCommandLast = 10163;
const uint32_t kGfxCommandCount = kGfxCommandLast - kGfxCommandFirst + 1;

enum GfxCommandFlags : uint8_t
{
    kGfxCommandFlag_0 = 0,
    kGfxCommandFlag_P = 1,  // published at its end
    kGfxCommandFlag_PW = 3, // published, then the writer waits for the reply
    kGfxCommandFlag_R = 4,  // reserved: no writer, no handler
};
const uint8_t kGfxCommandPublishes = 1;
const uint8_t kGfxCommandWaits = 2;
const uint8_t kGfxCommandReserved = 4;

inline constexpr uint8_t kGfxCommandFlagTable[kGfxCommandCount] = {
#define KORVO_GFX_COMMAND_FLAGS(id, name, flags) uint8_t(kGfxCommandFlag_##flags),
    KORVO_GFX_COMMANDS(KORVO_GFX_COMMAND_FLAGS)
#undef KORVO_GFX_COMMAND_FLAGS
};

inline constexpr const char* kGfxCommandNames[kGfxCommandCount] = {
#define KORVO_GFX_COMMAND_NAME(id, name, flags) #name,
    KORVO_GFX_COMMANDS(KORVO_GFX_COMMAND_NAME)
#undef KORVO_GFX_COMMAND_NAME
};

static_assert(sizeof(kGfxCommandFlagTable) == kGfxCommandCount, "one entry per id from 10001 to 10163");

inline constexpr bool IsGfxCommandInRange(uint32_t id) { return id >= kGfxCommandFirst && id <= kGfxCommandLast; }
// Flags of an id; an id outside the range counts as reserved.
inline constexpr uint8_t GetGfxCommandFlags(uint32_t id)
{
    return IsGfxCommandInRange(id) ? kGfxCommandFlagTable[id - kGfxCommandFirst] : kGfxCommandReserved;
}
inline constexpr bool IsGfxCommandReserved(uint32_t id) { return (GetGfxCommandFlags(id) & kGfxCommandReserved) != 0; }
inline constexpr const char* GetGfxCommandName(uint32_t id)
{
    return IsGfxCommandInRange(id) ? kGfxCommandNames[id - kGfxCommandFirst] : "?";
}
