#pragma once
// A Metal device on the checkable Metal stand-in: a fake MTLDevice, queue and bundle behind the
// shell hooks, the back end created through CreateMetalGfxDevice and installed as the current
// device, back-buffer records with real textures, and helpers to run frames, bind programs and
// draw. Tear-down checks that the layer saw no overrun.
//
//   MetalDeviceRig rig;            // in a test body or as a fixture member
//   rig.StartFrame();              // metal::StartFrame + BeginFrame
//   rig.device->DrawBuffers(...);
//   MTLCommandBuffer* b = rig.EndFrame();   // PresentFrame + PrepareEndFrame + commit

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#ifndef KORVO_METAL_RIG_NO_GTEST // benchmarks check nothing
#include <gtest/gtest.h>
#endif

#include <cstring>
#include <string>
#include <vector>

struct MetalDeviceRig
{
    struct Hooks
    {
        MTLDevice* device = nullptr;
        MTLCommandQueue* queue = nullptr;
        RenderSurfaceMetal color = {};
        RenderSurfaceMetal depth = {};
        bool ios81 = true;
        int startFrameRenderingCalls = 0;
    };
    static Hooks& Shell()
    {
        static Hooks hooks;
        return hooks;
    }

    GfxDeviceMetal* device = nullptr;
    MTLDevice* mtlDevice = nullptr;

    explicit MetalDeviceRig(bool create = true, int width = 64, int height = 32)
    {
        MTLLayerViolations().clear();
        MTLCommandLog().clear();
        MTLBundleLookups().clear();
        MTLSetDeviceAvailable(true);
        Hooks& h = Shell();
        h = Hooks();
        h.device = MTLCreateSystemDefaultDevice();
        h.queue = h.device->newCommandQueue();
        mtlDevice = h.device;
        MakeBackBuffer(h.color, true, width, height, MTLPixelFormatBGRA8Unorm);
        MakeBackBuffer(h.depth, false, width, height, MTLPixelFormatDepth32Float);
        h.depth.secondTexture = NewTexture(MTLPixelFormatStencil8, width, height);
        metal::ShellHooks hooks;
        hooks.device = [] { return Shell().device; };
        hooks.commandQueue = [] { return Shell().queue; };
        hooks.bundle = [] { return MTLFrameworkBundle(); };
        hooks.startFrameRendering = [] { ++Shell().startFrameRenderingCalls; };
        hooks.screenSize = [](unsigned& w, unsigned& h) {
            w = unsigned(Shell().color.width);
            h = unsigned(Shell().color.height);
        };
        hooks.backbufferColor = [] { return &Shell().color; };
        hooks.backbufferDepth = [] { return &Shell().depth; };
        hooks.ios81OrNewer = [] { return Shell().ios81; };
        metal::SetShellHooks(hooks);
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        TexturesMetal::InitializeRecordPool(); // the runtime's initialise, which tests do not run
        if (create)
            Create();
    }

    void Create()
    {
        device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
        if (device)
        {
            SetRealGfxDevice(device);
            SetGfxDevice(device);
        }
    }

    ~MetalDeviceRig()
    {
        if (TextureIdMap::IsInitialized())
            for (TextureID id : TextureIdMap::Get().Ids())
                TexturesMetal::RemoveCreatedTexture(id);
        metal::ResetGlobalsForTests(); // ends any open encoder before the device goes
        SetRealGfxDevice(nullptr);
        ResetGfxDeviceGlobals();       // deletes the current device
        MTLFakeGPU::Reset();
        Hooks& h = Shell();
        for (RenderSurfaceMetal* s : {&h.color, &h.depth})
        {
            ReleaseObject(s->texture);
            ReleaseObject(s->secondTexture);
        }
        ReleaseObject(h.queue);
        ReleaseObject(h.device);
        MTLSetDeviceAvailable(false);
        MTLBundleRestoreClasses();
#ifndef KORVO_METAL_RIG_NO_GTEST
        EXPECT_TRUE(MTLLayerViolations().empty()) << MTLLayerViolations().front();
#endif
        MTLLayerViolations().clear();
    }

    MTLTexture* NewTexture(MTLPixelFormat format, int width, int height, int samples = 1, int mips = 1)
    {
        MTLTextureDescriptor d = MTLTextureDescriptor::Texture2D(format, unsigned(width), unsigned(height), false);
        d.sampleCount = unsigned(samples);
        d.mipmapLevelCount = unsigned(mips);
        d.textureType = samples > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
        return mtlDevice->newTexture(d);
    }

    void MakeBackBuffer(RenderSurfaceMetal& s, bool color, int width, int height, MTLPixelFormat format)
    {
        metal::ResetSurface(s);
        s.width = width;
        s.height = height;
        s.colorSurface = color;
        s.backBuffer = true;
        s.texture = NewTexture(format, width, height);
    }

    // metal::StartFrame with the shell's surfaces, then BeginFrame.
    void StartFrame()
    {
        metal::StartFrame(&Shell().color, &Shell().depth);
        device->BeginFrame();
    }

    // EndFrame, PresentFrame, PrepareEndFrame; the buffer is committed and released (the GPU keeps it).
    void EndFrame()
    {
        device->EndFrame();
        device->PresentFrame();
        MTLCommandBuffer* buffer = metal::PrepareEndFrame();
        mtl::Commit(buffer);
        ReleaseObject(buffer);
    }

    // A declaration with a float3 position in stream 0 (and the given channels), cached by the device.
    VertexDeclaration* Declaration(int extraChannel = -1, ChannelInfo extra = ChannelInfo())
    {
        VertexChannelsInfo info = {};
        info.channels[0].dimension = 3;
        if (extraChannel >= 0)
            info.channels[extraChannel] = extra;
        return device->GetVertexDeclaration(info);
    }
    // A vertex buffer of bytes bytes (mode 0), owned by the device's lists; delete with DeleteBuffer.
    GfxBuffer* VertexBuffer(unsigned long bytes, GfxBufferMode mode = kGfxBufferModeImmutable)
    {
        GfxBuffer* buffer = device->CreateVertexBuffer();
        std::vector<uint8_t> data(bytes, 0x11);
        device->UpdateBuffer(buffer, mode, kGfxBufferLabelDefault, bytes, data.data(), 0);
        return buffer;
    }
    // One draw of a triangle list through a fresh stream of stride 12.
    void Draw(GfxBuffer* stream, const DrawBuffersRange* ranges = nullptr, int rangeCount = 1,
              VertexDeclaration* declaration = nullptr, const ChannelAssigns* channels = nullptr,
              GfxBuffer* indices = nullptr, int streamCount = 1, uint32_t stride = 12)
    {
        DrawBuffersRange range;
        range.vertexCount = 3;
        VertexStreamSource streams[4];
        for (VertexStreamSource& s : streams)
        {
            s.buffer = stream;
            s.stride = stride;
        }
        ChannelAssigns none;
        device->DrawBuffers(indices, streams, streamCount, ranges ? ranges : &range, rangeCount,
                            declaration ? declaration : Declaration(), channels ? *channels : none);
    }

    // The log entries of one call name.
    static std::vector<MTLCommand> Commands(const char* name)
    {
        std::vector<MTLCommand> out;
        for (const MTLCommand& c : MTLCommandLog())
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const MTLCommand& c : MTLCommandLog())
            out.push_back(c.name);
        return out;
    }

    // A program from source text (compiled by the stand-in), with a reflection of one constant
    // buffer of bufferBytes; owned by the caller.
    static GpuProgramMetal* Program(ShaderGpuProgramType type, const char* source = "xlatMtlMain")
    {
        dynamic_array<unsigned char> text(kMemDynamicArray);
        text.assign(reinterpret_cast<const unsigned char*>(source),
                    reinterpret_cast<const unsigned char*>(source) + std::strlen(source));
        return static_cast<GpuProgramMetal*>(CreateMetalShaderVistrel(type, text));
    }
};
