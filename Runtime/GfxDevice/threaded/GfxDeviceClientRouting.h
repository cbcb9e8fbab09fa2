#pragma once
// The routing class of every operation of the device interface as GfxDeviceClient implements it,
// in slot order (slots 0-1 are the destructor, which is not routed):
//   S  serialised while the serialise flag is set, else forwarded to the real device
//   T  serialised while the client is threaded, else forwarded
//   U  serialised while either flag is set, else forwarded
//   L  answered by the client itself; never reaches the real device
//   D  a direct read of the real device on the calling thread, in every mode
//   B  inherited from the device base unchanged
// Each entry names its operation once with exactly one class; the list's length is checked
// against the interface's slot count below, and every client override checks its own class
// against the list at compile time.

#include <cstddef>
#include <cstdint>

enum class GfxClientRoute : uint8_t
{
    S,
    T,
    U,
    L,
    D,
    B,
};

// clang-format off
#define KORVO_GFX_CLIENT_OPERATIONS(X) \
    X(InvalidateState, S) X(BeforePluginRender, L) X(AfterPluginRender, L) X(GetDeviceLevel, D) \
    X(SetMaxBufferedFrames, S) \
    X(Clear, S) X(SetInvertProjectionMatrix, S) X(RenderTargetBarrier, S) X(CreateBlendState, S) \
    X(CreateDepthState, S) X(CreateStencilState, S) X(CreateRasterState, S) X(SetBlendState, S) \
    X(SetRasterState, S) X(SetDepthState, S) X(SetStencilState, S) X(SetStencilRefWhenStencilWasSkipped, L) \
    X(SetSRGBWrite, S) X(GetSRGBWrite, L) X(SetUserBackfaceMode, S) X(SetForceCullMode, S) X(SetWireframe, S) \
    X(GetWireframe, L) \
    X(SetWorldMatrixAndType, B) X(SetWorldMatrix, S) X(SetViewMatrix, S) X(SetProjectionMatrix, S) \
    X(GetWorldViewMatrix, L) X(GetWorldMatrix, L) X(GetViewMatrix, L) X(GetProjectionMatrix, L) \
    X(GetDeviceProjectionMatrix, L) X(CalculateDeviceProjectionMatrix, B) X(SetLODFade, S) X(SetBackfaceMode, S) \
    X(SetViewport, S) X(GetViewport, L) X(SetScissorRect, S) X(DisableScissor, S) X(IsScissorEnabled, L) \
    X(GetScissorRect, L) \
    X(SetTextures, S) X(SetTextureParams, U) X(SetShaderPropertiesCopied, S) X(SetShaderPropertiesShared, S) \
    X(CreateGpuProgram, T) X(SetShadersMainThread, S) X(IsShaderActive, L) X(DestroySubProgram, S) \
    X(DestroyGpuProgram, T) X(SetConstantBufferInfo, S) \
    X(CreateIndexBuffer, S) X(CreateVertexBuffer, S) X(UpdateBuffer, S) X(BeginBufferWrite, S) \
    X(EndBufferWrite, S) X(DeleteBuffer, S) X(GetVertexDeclaration, T) X(DrawBuffers, T) \
    X(ScheduleGeometryJobsInternal, T) X(ScheduleDynamicVBOGeometryJobsInternal, T) X(PutGeometryJobFence, T) \
    X(EndGeometryJobFrame, T) \
    X(AddStaticBatchStats, T) X(BeginDynamicBatching, T) X(DynamicBatchMesh, T) X(EndDynamicBatching, T) \
    X(AddBatchingStats, T) X(AddSetPassStat, T) \
    X(ReleaseSharedMeshData, T) X(ReleaseSharedTextureData, T) X(ReleaseAsyncCommandHeader, T) \
    X(CreateGPUSkinPoseBuffer, T) X(DeleteGPUSkinPoseBuffer, T) X(UpdateSkinPoseBuffer, T) X(SkinOnGPU, T) \
    X(SetRenderTargets, S) X(CreateRenderColorSurface, B) X(CreateRenderDepthSurface, B) \
    X(DestroyRenderSurface, B) X(ResolveColorSurface, S) X(ResolveDepthIntoTexture, S) X(DiscardContents, S) \
    X(IgnoreNextUnresolveOnCurrentRenderTarget, L) X(IgnoreNextUnresolveOnRS, L) \
    X(GetActiveRenderColorSurface, L) X(GetActiveRenderDepthSurface, L) X(GetActiveRenderTargetCount, L) \
    X(GetActiveRenderSurfaceWidth, L) X(GetActiveRenderSurfaceHeight, L) X(GetBackBufferColorSurface, B) \
    X(GetBackBufferDepthSurface, B) X(SetBackBufferColorDepthSurface, S) X(RenderSurfaceStructMemorySize, L) \
    X(AllocRenderSurface, S) X(DeallocRenderSurface, S) X(CreateColorRenderSurfacePlatform, S) \
    X(CreateDepthRenderSurfacePlatform, S) X(DestroyRenderSurfacePlatform, S) X(CopyRenderSurfaceDesc, S) \
    X(IsRenderTargetConfigValid, D) X(SetSurfaceFlags, S) \
    X(CreateTextureID, B) X(FreeTextureID, B) X(RegisterNativeTexture, S) X(UnregisterNativeTexture, S) \
    X(UploadTexture2D, U) X(UploadTextureSubData2D, U) X(UploadTextureCube, U) X(UploadTexture3D, U) \
    X(DeleteTexture, S) X(CreateSparseTexture, S) X(UploadSparseTextureTile, S) \
    X(GetPresentMode, L) X(BeginFrame, S) X(EndFrame, S) X(PresentFrame, S) X(PresentFrameWithAssigns, S) \
    X(SwapDynamicVBOBuffers, T) X(IsValidState, D) X(HandleInvalidState, D) X(ResetDynamicResources, D) \
    X(FinishRendering, S) \
    X(InsertCPUFence, T) X(GetNextCPUFence, L) X(WaitOnCPUFence, T) X(AcquireThreadOwnership, T) \
    X(ReleaseThreadOwnership, T) \
    X(ImmediateShape, B) X(ImmediateVertex, S) X(ImmediateNormal, S) X(ImmediateColor, S) \
    X(ImmediateTexCoordAll, S) X(ImmediateTexCoord, S) X(ImmediateBegin, S) X(ImmediateEnd, S) \
    X(CaptureScreenshot, S) X(ReadbackImage, S) X(GrabIntoRenderTexture, S) \
    X(BeforeDrawCall, L) X(AfterDrawCall, B) X(SetActiveContext, S) \
    X(ResetFrameStats, S) X(BeginFrameStats, S) X(EndFrameStats, S) X(SaveDrawStats, S) X(RestoreDrawStats, S) \
    X(SynchronizeStats, T) \
    X(SetGlobalDepthBias, S) X(SetTextureName, S) X(SetRenderSurfaceName, S) X(SetBufferName, S) \
    X(SetGpuProgramName, S) X(ReloadResources, L) X(WakeRenderThread, L) \
    X(GetDefaultRTFormat, D) X(GetDefaultHDRRTFormat, D) X(GetNativeGfxDevice, D) X(GetNativeTexturePointer, D) \
    X(InsertCustomMarker, S) X(InsertCustomMarkerCallback, S) \
    X(CreateComputeBufferID, B) X(FreeComputeBufferID, B) X(SetComputeBufferData, S) X(GetComputeBufferData, S) \
    X(CopyComputeBufferCount, S) X(SetRandomWriteTargetTexture, S) X(SetRandomWriteTargetBuffer, S) \
    X(ClearRandomWriteTargets, S) X(HasActiveRandomWriteTarget, L) X(CreateComputeProgram, S) \
    X(DestroyComputeProgram, S) X(ResolveComputeProgramResources, S) X(CreateComputeConstantBuffers, S) \
    X(DestroyComputeConstantBuffers, S) X(CreateComputeBuffer, S) X(DestroyComputeBuffer, S) \
    X(SetComputeUniform, B) X(UpdateComputeConstantBuffers, S) X(UpdateComputeResources, S) \
    X(SetComputeProgram, S) X(DispatchComputeProgram, S) X(DrawNullGeometry, S) X(DrawNullGeometryIndirect, S) \
    X(SetStereoTarget, S) X(BeginFrameVR, S) X(EndFrameVR, S) X(EndEyeVR, S) X(GetMultiGPUCount, D) \
    X(GetCurrentGPU, L) X(ActivateDisplay, B) X(SetDisplayTarget, S) \
    X(AsyncResourceUpload, S) X(SyncAsyncResourceUpload, S) X(CopyContextDataFrom, L) X(ExecuteAsync, B) \
    X(CreateDynamicVBO, L)
// clang-format on

enum GfxClientOp : uint16_t
{
#define KORVO_GFX_CLIENT_ENUM(name, route) kGfxClientOp_##name,
    KORVO_GFX_CLIENT_OPERATIONS(KORVO_GFX_CLIENT_ENUM)
#undef KORVO_GFX_CLIENT_ENUM
        kGfxClientOpCount
};

// Slots 2-198 of the interface: every operation but the destructor.
static_assert(kGfxClientOpCount == 197, "every device operation has exactly one routing entry");

inline constexpr GfxClientRoute kGfxClientRoutes[kGfxClientOpCount] = {
#define KORVO_GFX_CLIENT_ROUTE(name, route) GfxClientRoute::route,
    KORVO_GFX_CLIENT_OPERATIONS(KORVO_GFX_CLIENT_ROUTE)
#undef KORVO_GFX_CLIENT_ROUTE
};

inline constexpr const char* kGfxClientOpNames[kGfxClientOpCount] = {
#define KORVO_GFX_CLIENT_NAME(name, route) #name,
    KORVO_GFX_CLIENT_OPERATIONS(KORVO_GFX_CLIENT_NAME)
#undef KORVO_GFX_CLIENT_NAME
};

constexpr GfxClientRoute GetGfxClientRoute(GfxClientOp op) { return kGfxClientRoutes[op]; }
