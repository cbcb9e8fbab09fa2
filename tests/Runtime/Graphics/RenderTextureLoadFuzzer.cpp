// Mutated render texture assets through the reader (either byte order, exact or tolerant; the first
// byte picks it, the dimension and the volume depth), then the wake and creation against the recording device, whose answers the next two bytes pick (multisampling,
// rejected sizes, failing or missing surfaces, cube and volume support). A failed creation must leave
// no surfaces and no memory counted; a created texture binds, is found as the bound one, is
// released, and leaves nothing behind either.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* s_Device = [] {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        RenderTextureMap::Initialize();
        return device;
    }();
    return *s_Device;
}

const TypeTree& Tree()
{
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        RenderTexture* shape = ProduceObject<RenderTexture>();
        ProxyTransfer proxy(*tree, 0, shape, int(sizeof(RenderTexture)));
        shape->VirtualRedirectTransfer(proxy);
        DestroySingleObject(shape);
        return tree;
    }();
    return *s_Tree;
}

// The device's answers, one bit each.
void Arrange(uint16_t bits)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps = GraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.maxRenderTextureSize = (bits & 1) ? 2 : 4096;
    caps.npotRenderTextures = (bits & 2) ? 0 : 2;
    caps.hasMultiSample = (bits & 4) != 0;
    caps.hasSampleableMultisampledSurfaces = (bits & 8) != 0;
    caps.hasRenderToCubemap = caps.hasRenderTo3D = caps.has3DTextures = (bits & 16) != 0;
    caps.hasMipMappedRenderTextures = (bits & 32) != 0;
    caps.hasNativeDepthTexture = caps.hasNativeShadowMap = caps.hasRenderTextureDepthTexture = (bits & 64) != 0;
    for (int f = 0; f < kRenderTextureFormatCount; ++f)
        caps.supportsRenderTextureFormat[f] = (bits & 128) ? f % 3 != 2 : true;
    if (bits & 256)
        caps.msaaSampleCountsColor[0] = 1 << 2;
    RecordingGfxDeviceOptions& options = Device().Options();
    options = RecordingGfxDeviceOptions();
    options.failColorSurfaces = (bits & 512) != 0;
    options.failDepthSurfaces = (bits & 1024) != 0;
    options.nullColorSurfaces = (bits & 2048) != 0;
    options.nullDepthSurfaces = (bits & 4096) != 0;
    if (bits & 8192)
        options.configValid = [](unsigned, unsigned, RenderTextureFormat, DepthBufferFormat) { return false; };
    else if (bits & 16384)
        options.configValid = [](unsigned w, unsigned h, RenderTextureFormat, DepthBufferFormat) {
            return w <= 64 && h <= 64;
        };
}

int LiveSurfaces()
{
    int live = 0;
    for (const GfxCall& call : Device().Log().Calls())
    {
        if ((call.op == "CreateRenderColorSurface" || call.op == "CreateRenderDepthSurface") &&
            call.args.find("-> null") == std::string::npos)
            ++live;
        if (call.op == "DestroyRenderSurface")
            --live;
    }
    return live;
}

bool Read(RenderTexture& texture, const dynamic_array<uint8_t>& bytes, bool swap, bool tolerant)
{
    MemoryCacheReader cacher(bytes);
    if (tolerant)
    {
        SafeBinaryRead reader;
        reader.Init(Tree().Root(), 0, bytes.size(), swap ? kSwapByteOrderTransfer : 0)
            .InitRead(cacher, 0, bytes.size());
        texture.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        return true;
    }
    if (swap)
    {
        StreamedBinaryRead<true> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        texture.Transfer(reader);
        reader.GetCachedReader().End();
        return !reader.HasError();
    }
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    texture.Transfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        texturetest::StartTextureObjectsOnce([] {});
        Device();
        Tree();
        return true;
    }();
    (void)s_Started;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    Arrange(in.Take<uint16_t>());
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.resize_uninitialized(in.size);
    if (in.size != 0)
        std::memcpy(input.data(), in.data, in.size);

    RecordingGfxDevice& device = Device();
    device.Log().Clear();
    RenderTexture* texture = ProduceObject<RenderTexture>();
    // The dimension and volume depth are not stored: the mode byte picks them.
    texture->SetDimension(TextureDimension(2 + ((mode >> 2) & 3) % 3));
    texture->SetVolumeDepth(1 + (mode >> 4));
    Read(*texture, input, mode & 1, mode & 2);
    texture->AwakeFromLoad(AwakeFromLoadMode(0));
    const bool created = texture->Create();
    if (!created)
    {
        if (texture->IsCreated() || texture->GetResolveSurfaceHandle().IsValid() || LiveSurfaces() != 0 ||
            device.GetFrameStats().GetRenderTextureBytes() != 0 || RenderTextureMap::Size() != 0)
            __builtin_trap();
    }
    else
    {
        if (!texture->IsCreated() || device.GetFrameStats().GetRenderTextureBytes() != texture->GetMemorySize() ||
            RenderTextureMap::Query(texture->GetColorSurfaceHandle().object) != texture)
            __builtin_trap();
        if (texture->GetDimension() != kTexDim3D)
        {
            if (!RenderTexture::SetActive(texture, mode >> 4) || RenderTexture::GetActive(0) != texture)
                __builtin_trap();
            texture->GrabPixels(-3, 5, 1 << 20, 7);
            texture->DiscardContents();
        }
        texture->Release();
        if (RenderTexture::GetActive(0) != nullptr || texture->IsCreated())
            __builtin_trap();
    }
    DestroySingleObject(texture);
    if (LiveSurfaces() != 0 || device.GetFrameStats().GetRenderTextureBytes() != 0 || RenderTextureMap::Size() != 0 ||
        RenderTexture::GetLiveCount() != 0)
        __builtin_trap();
    return 0;
}
