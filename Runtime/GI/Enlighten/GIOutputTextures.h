#pragma once
// The host side of the kit's output: AtlasedSystem, whose outputs are rectangles of the runtime
// manager's atlas textures; the kit's texture, updater and allocator interfaces (the updater only
// points into the atlas, the allocator makes nothing); and BuildSystemTexture, which makes the
// engine textures the atlases and overlays use. The kit's workers write through the CPU pointers;
// everything else runs on the main thread.

#include "Platform/GIKit/EnlightenUpdateManager.h"

#include <cstdint>

class Texture2D;
class Cubemap;
struct DynamicOutputTextures;

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem() = default;
    ~AtlasedSystem() override;
    void Release() override;
    Enlighten::IGpuTexture* AllocateSolutionSpace(Enlighten::IGpuTextureAllocator* allocator,
                                                  Enlighten::OutputTextureType kind,
                                                  Enlighten::TextureFormat format) override;
    void UpdateGpuTexture() override;

    DynamicOutputTextures* m_Atlas = nullptr;
};

class KorvoGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    static KorvoGPUTextureUpdater* Create(Enlighten::TextureFormat format, int32_t rowPitch, void* cpuPointer,
                                          int32_t width, int32_t height, int colourSpace, int rgbmRanges,
                                          Enlighten::OutputTextureType kind);
    void Release() override;
    void* GetCpuAccessiblePointer(int32_t) override { return m_CpuPointer; }
    int32_t GetRowPitch() const override { return m_RowPitch; }
    int32_t GetSlicePitch() const override { return 0; }
    int32_t GetNumMipLevels() const override { return 1; }
    void Update() override {}
    void Update(const Enlighten::UpdateSubSection&) override {}
    void UpdateOnWorkerThread() override {}
    void UpdateOnWorkerThread(const Enlighten::UpdateSubSection&) override {}
    bool IsFormat(Enlighten::TextureFormat format) const override { return format == m_Format; }

    Enlighten::TextureFormat m_Format = Enlighten::TextureFormat_A8R8G8B8;
    int32_t m_RowPitch = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    void* m_CpuPointer = nullptr;
    int m_ColourSpace = 0;
    int m_RGBMRanges = 5;
    Enlighten::OutputTextureType m_Kind = Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE;
};

class KorvoGPUTexture : public Enlighten::IGpuTexture
{
public:
    // Null for a null updater; the texture owns the updater.
    static KorvoGPUTexture* Create(KorvoGPUTextureUpdater* updater);
    void Release() override;
    ~KorvoGPUTexture() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

    KorvoGPUTextureUpdater* m_Updater = nullptr;
};

// Every request yields null; a cube map that cannot be built is reported.
class KorvoGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* CreateRenderable(int32_t, int32_t, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create(int32_t, int32_t, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* CreateCubeMap(int32_t size, Enlighten::TextureFormat format) override;
    Enlighten::IGpuTexture* Create3D(int32_t, int32_t, int32_t, Enlighten::TextureFormat) override { return nullptr; }
};

// RGBA32, no mipmaps, zeroed and uploaded, hide flags 61; usage and colour space by GI kind.
Texture2D* BuildSystemTexture(int width, int height, int kind, const char* name);
Cubemap* BuildSystemTexture(int size, bool mipmaps);
