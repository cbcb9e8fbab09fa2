#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

// [SECTION] Pixel formats
namespace metal
{
MTLPixelFormat PixelFormat(TextureFormat format, bool sRGB, TextureFormat* uploadFormat)
{
    struct Entry
    {
        MTLPixelFormat linear, srgb;
        TextureFormat convertTo; // 0: none
    };
    static const Entry kTable[60] = {
        {0, 0, 0},       {1, 1, 0},       {42, 42, 13},    {70, 71, 4},     {70, 71, 0},     {70, 71, 4},
        {125, 125, 0},   {40, 40, 0},     {70, 71, 4},     {20, 20, 0},     {0, 0, 0},       {0, 0, 0},
        {0, 0, 0},       {42, 42, 0},     {80, 81, 0},     {25, 25, 0},     {65, 65, 0},     {115, 115, 0},
        {55, 55, 0},     {105, 105, 0},   {125, 125, 0},   {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
        {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
        {160, 161, 0},   {164, 165, 0},   {162, 163, 0},   {166, 167, 0},   {0, 0, 0},       {0, 0, 0},
        {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {170, 170, 0},
        {172, 172, 0},   {174, 174, 0},   {176, 176, 0},   {180, 181, 0},   {182, 183, 0},   {178, 179, 0},
        {204, 186, 0},   {206, 188, 0},   {208, 190, 0},   {212, 194, 0},   {216, 198, 0},   {218, 200, 0},
        {204, 186, 0},   {206, 188, 0},   {208, 190, 0},   {212, 194, 0},   {216, 198, 0},   {218, 200, 0},
    };
    const Entry e = format >= 0 && format < 60 ? kTable[format] : Entry{0, 0, 0};
    if (uploadFormat)
        *uploadFormat = e.convertTo ? e.convertTo : format;
    return sRGB ? e.srgb : e.linear;
}

MTLPixelFormat PixelFormat(RenderTextureFormat format, bool sRGB)
{
    static const MTLPixelFormat kMetalRTFormats[22] = {80, 0, 115, 0, 40, 42, 41, 70, 90, 92, 0,
                                                       125, 105, 65, 55, 25, 10, 123, 103, 53, 80, 0};
    if (format < 0 || format >= 22)
        return 0;
    if (sRGB)
        switch (format)
        {
        case 0: case 20: return 81;
        case 7: return 71;
        case 16: return 11;
        default: break;
        }
    return kMetalRTFormats[format];
}

MTLPixelFormat DepthPixelFormat(DepthBufferFormat format)
{
    return format == kDepthFormat16 || format == kDepthFormat24 ? MTLPixelFormatDepth32Float : 0;
}
MTLPixelFormat StencilPixelFormat(DepthBufferFormat format) { return format == kDepthFormat24 ? MTLPixelFormatStencil8 : 0; }

TextureFormat KorvoTextureFormat(MTLPixelFormat format)
{
    switch (format)
    {
    case 70: case 71: return 4;
    case 115: return 17;
    case 125: return 20;
    default: return 14;
    }
}
} // namespace metal

// [SECTION] Records
namespace
{
// Records are blocks of one pool of the device's label, made and freed with the runtime. The live
// records are kept by id so a clean-up can take them out of the texture id map before the pool goes.
MemoryPool* s_RecordPool = nullptr;
std::unordered_map<TextureID, TexturesMetal::Record*>& LiveRecords()
{
    static std::unordered_map<TextureID, TexturesMetal::Record*> s_Live;
    return s_Live;
}

TexturesMetal::Record* NewRecord(TextureID id)
{
    if (!s_RecordPool)
    {
        ErrorString("Metal: texture record requested while the runtime is not initialised");
        return nullptr;
    }
    void* block = s_RecordPool->Allocate();
    if (!block)
        return nullptr;
    TexturesMetal::Record* r = new (block) TexturesMetal::Record();
    LiveRecords()[id] = r;
    return r;
}
void FreeRecord(TextureID id, TexturesMetal::Record* r)
{
    ReleaseObject(r->texture);
    r->~Record();
    auto it = LiveRecords().find(id);
    if (it != LiveRecords().end() && it->second == r)
        LiveRecords().erase(it);
    if (s_RecordPool)
        s_RecordPool->Deallocate(r);
}

void InitializeRecordPoolCallback(void*) { TexturesMetal::InitializeRecordPool(); }
void CleanupRecordPoolCallback(void*) { TexturesMetal::CleanupRecordPool(); }
RegisterRuntimeInitializeAndCleanup s_RecordPoolRegistrar(&InitializeRecordPoolCallback, &CleanupRecordPoolCallback);
} // namespace

void TexturesMetal::InitializeRecordPool()
{
    if (!s_RecordPool)
        s_RecordPool = KORVO_NEW(MemoryPool, kMemGfxDevice)(false, "TexturesMetal", int(sizeof(Record)), 4096,
                                                            kMemGfxDevice);
}

void TexturesMetal::CleanupRecordPool()
{
    // Every record still registered leaves the id map (its texture released) before its block goes.
    std::unordered_map<TextureID, Record*> live;
    live.swap(LiveRecords());
    for (const auto& [id, r] : live)
    {
        if (TextureIdMap::IsInitialized() && TextureIdMap::Get().Find(id) == reinterpret_cast<intptr_t>(r))
            TextureIdMap::Get().Erase(id);
        FreeRecord(id, r);
    }
    KORVO_DELETE(s_RecordPool, kMemGfxDevice);
}

bool TexturesMetal::HasRecordPool() { return s_RecordPool != nullptr; }

bool TexturesMetal::MetalSampler::operator<(const MetalSampler& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }

TexturesMetal::Record* TexturesMetal::Find(TextureID id)
{
    if (!TextureIdMap::IsInitialized())
        return nullptr;
    return reinterpret_cast<Record*>(TextureIdMap::Get().Find(id));
}

void TexturesMetal::AddCreatedTexture(TextureID id, MTLTexture* texture, bool flag)
{
    if (!TextureIdMap::IsInitialized())
        TextureIdMap::Initialize();
    if (Record* r = Find(id))
    {
        mtl::Assign(r->texture, texture);
        return;
    }
    Record* r = NewRecord(id);
    if (!r)
        return;
    r->texture = RetainObject(texture);
    r->sampler.flags = flag ? 2 : 0;
    if (!TextureIdMap::Get().Insert(id, reinterpret_cast<intptr_t>(r)))
        FreeRecord(id, r);
}

void TexturesMetal::RemoveCreatedTexture(TextureID id)
{
    if (Record* r = Find(id))
        FreeRecord(id, r);
    if (TextureIdMap::IsInitialized())
        TextureIdMap::Get().Erase(id);
}

void TexturesMetal::DeleteTexture(TextureID id) { RemoveCreatedTexture(id); }

MTLTexture* TexturesMetal::GetNativeTexture(TextureID id)
{
    Record* r = Find(id);
    return r ? r->texture : nullptr;
}

void TexturesMetal::SetTextureParams(TextureID id, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                                     bool hasMipMap)
{
    Record* r = Find(id);
    if (!r)
        return;
    r->sampler.filter = uint8_t(filter);
    r->sampler.wrap = uint8_t(wrap);
    r->sampler.anisotropy = uint8_t(aniso & 0xFF);
    r->sampler.flags = uint8_t((r->sampler.flags & ~1u) | (hasMipMap ? 1u : 0u));
}

MTLSamplerState* TexturesMetal::GetSampler(const MetalSampler& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    static const unsigned kMetalFilters[3] = {0, 1, 1};
    static const unsigned kMetalFiltersMip[3] = {1, 1, 2};
    static const unsigned kMetalWrapModes[2] = {2, 0};
    MTLSamplerDescriptor d;
    const unsigned filter = std::min<unsigned>(key.filter, 2), wrap = std::min<unsigned>(key.wrap, 1);
    d.minFilter = d.magFilter = kMetalFilters[filter];
    d.mipFilter = kMetalFiltersMip[filter];
    if (key.anisotropy != 0)
        d.maxAnisotropy = std::min<unsigned>(key.anisotropy, 16);
    d.rAddressMode = d.sAddressMode = d.tAddressMode = kMetalWrapModes[wrap];
    d.label = Format("Sampler_flt%i_wrap%i", int(key.filter), int(key.wrap));
    MTLSamplerState* sampler =
        metal::g_Device && metal::g_Classes.sampler ? metal::g_Device->newSamplerStateWithDescriptor(d) : nullptr;
    m_Samplers.emplace(key, sampler);
    return sampler;
}

bool TexturesMetal::SetTexture(ShaderType stage, int textureIndex, int samplerIndex, TextureID id)
{
    Record* r = Find(id);
    if (!r)
        return false;
    MTLSamplerState* sampler = GetSampler(r->sampler);
    if (stage == kShaderFragment)
    {
        mtl::SetFragmentTexture(metal::g_CurrentEncoder, r->texture, unsigned(textureIndex));
        mtl::SetFragmentSamplerState(metal::g_CurrentEncoder, sampler, unsigned(samplerIndex));
    }
    else if (stage == kShaderVertex)
    {
        mtl::SetVertexTexture(metal::g_CurrentEncoder, r->texture, unsigned(textureIndex));
        mtl::SetVertexSamplerState(metal::g_CurrentEncoder, sampler, unsigned(samplerIndex));
    }
    return true;
}

void TexturesMetal::ClearTextureResources()
{
    for (auto& entry : m_Samplers)
        ReleaseObject(entry.second);
    m_Samplers.clear();
}

void TexturesMetal::RegisterDummyTexture2D(TextureID id)
{
    static MTLTexture* s_DummyTexture2D = nullptr;
    if (!s_DummyTexture2D && metal::g_Device)
        s_DummyTexture2D = metal::g_Device->newTexture(MTLTextureDescriptor::Texture2D(MTLPixelFormatRGBA8Unorm, 4, 4, false));
    AddCreatedTexture(id, s_DummyTexture2D, false);
    SetTextureParams(id, 1, 1, 1, false);
}

extern "C" void Metal_RegisterDummyTexture2D(TextureID id)
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->GetTextures().RegisterDummyTexture2D(id);
}
extern "C" void Metal_UpdateNativeTexture(TextureID id, MTLTexture* texture)
{
    TexturesMetal::AddCreatedTexture(id, texture, false);
}

// [SECTION] Uploads
void TexturesMetal::UploadTexture(TextureID id, TextureDimension dimension, TextureFormat format, const uint8_t* data,
                                  size_t dataSize, size_t faceBytes, int width, int height, int depth, int mipCount,
                                  TextureColorSpace colorSpace)
{
    if (width <= 0 || height <= 0 || depth <= 0 || !data)
        return;
    const bool sRGB = colorSpace == 1;
    TextureFormat uploadFormat = format;
    MTLPixelFormat pixelFormat;
    if (NeedToDecompressTextureFormat(format))
    {
        PrintWarningAboutDecompressingTexture(format);
        uploadFormat = 4;
        pixelFormat = MTLPixelFormatRGBA8Unorm;
    }
    else
        pixelFormat = metal::PixelFormat(format, sRGB, &uploadFormat);
    const int minimum = dimension == kTexDimCUBE && (uploadFormat == 32 || uploadFormat == 33)
                            ? 16
                            : GetMinimumTextureMipSizeForFormat(uploadFormat);
    const int k = CalculateMipMapCount3D(minimum, minimum, 1);
    const int levels = mipCount > k - 1 ? mipCount - (k - 1) : 1;

    MTLTexture* texture = GetNativeTexture(id);
    if (!texture)
    {
        MTLTextureDescriptor d;
        d.width = unsigned(width);
        d.height = unsigned(height);
        d.depth = unsigned(depth);
        d.pixelFormat = pixelFormat;
        d.arrayLength = 1;
        d.mipmapLevelCount = unsigned(levels);
        d.textureType = dimension == kTexDim3D ? MTLTextureType3D : dimension == kTexDimCUBE ? MTLTextureTypeCube
                                                                                          : MTLTextureType2D;
        texture = metal::g_Device && metal::g_Classes.texture ? metal::g_Device->newTexture(d) : nullptr;
        RemoveCreatedTexture(id);
        if (!texture)
            return;
        AddCreatedTexture(id, texture, false);
        texture->Release(); // the record holds it
    }
    // An existing texture keeps its size and format: every level and slice is clipped to it. Data
    // laid out for pixels of another size would be read past its end, so it is refused.
    MTLPixelFormatLayout have, want;
    if (texture->pixelFormat() != pixelFormat &&
        (!MTLGetPixelFormatLayout(texture->pixelFormat(), have) || !MTLGetPixelFormatLayout(pixelFormat, want) ||
         have.bytesPerBlock != want.bytesPerBlock || have.blockWidth != want.blockWidth ||
         have.blockHeight != want.blockHeight))
    {
        WarningString(Format("Texture %d keeps its pixel format %u: data of format %d does not fit it; nothing uploaded",
                             int(id), unsigned(texture->pixelFormat()), int(format)));
        return;
    }
    const int faces = dimension == kTexDimCUBE ? 6 : 1;
    const bool converting = uploadFormat != format;
    const bool pvrtc = uploadFormat >= 30 && uploadFormat <= 33;
    const uint8_t* end = data + dataSize;
    std::vector<uint8_t> buffer;
    for (int f = 0; f < faces && unsigned(f) < texture->sliceCount(); ++f)
    {
        if (converting)
            buffer.assign(size_t(CalculateImageSize(width, height, uploadFormat)), 0); // refused decodes upload zeros
        const uint8_t* source = data + size_t(f) * faceBytes;
        for (int m = 0; m < levels; ++m)
        {
            const int w = std::max(1, width >> m), h = std::max(1, height >> m), d = std::max(1, depth >> m);
            const int rowBytes = pvrtc ? 0 : CalculateImageSize(w, 1, uploadFormat);
            const int imageBytes = pvrtc ? 0 : CalculateImageSize(w, h, uploadFormat);
            const size_t sourceBytes = size_t(CalculateImageSize(w, h, format));
            for (int z = 0; z < d; ++z, source += sourceBytes)
            {
                if (source + sourceBytes > end)
                    return; // the data ends early
                const uint8_t* bytes = source;
                if (converting)
                {
                    std::fill(buffer.begin(), buffer.begin() + std::min<size_t>(buffer.size(), size_t(imageBytes)), 0);
                    if ((format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59))
                        DecompressNativeTextureFormat(format, w, h, source, w, h, buffer.data());
                    else
                    {
                        ImageReference from(w, h, GetRowBytesFromWidthAndFormat(w, format), format, const_cast<uint8_t*>(source));
                        ImageReference to(w, h, rowBytes, uploadFormat, buffer.data());
                        to.BlitImage(from, ImageReference::kBlitCopy);
                    }
                    bytes = buffer.data();
                }
                if (unsigned(m) >= texture->mipmapLevelCount())
                    continue;
                const unsigned cw = std::min<unsigned>(unsigned(w), texture->LevelWidth(unsigned(m)));
                const unsigned ch = std::min<unsigned>(unsigned(h), texture->LevelHeight(unsigned(m)));
                if (unsigned(z) >= texture->LevelDepth(unsigned(m)))
                    continue;
                if (pvrtc && (cw != unsigned(w) || ch != unsigned(h)))
                    continue; // whole PVRTC levels only: a level of another size is not written
                texture->replaceRegion(MTLRegion::Make3D(0, 0, unsigned(z), cw, ch, 1), unsigned(m), unsigned(f), bytes,
                                       unsigned(rowBytes), unsigned(imageBytes));
            }
        }
    }
}

void TexturesMetal::UploadTextureSubData2D(TextureID id, const uint8_t* data, size_t dataSize, int mip, int x, int y,
                                           int width, int height, TextureFormat format)
{
    MTLTexture* texture = GetNativeTexture(id);
    if (!texture || !data || mip < 0 || unsigned(mip) >= texture->mipmapLevelCount())
        return;
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int levelW = int(texture->LevelWidth(unsigned(mip))), levelH = int(texture->LevelHeight(unsigned(mip)));
    // Clip to the level; the data's own rows stay where they are.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(levelW, x + width), y1 = std::min(levelH, y + height);
    if (x1 <= x0 || y1 <= y0 || rowBytes <= 0 || size_t(rowBytes) * size_t(height) > dataSize)
    {
        WarningString(Format("Texture sub-image (%d, %d, %d x %d) lies outside level %d; nothing uploaded", x, y,
                             width, height, mip));
        return;
    }
    const int pixel = GetBytesForOnePixel(format);
    MTLPixelFormatLayout layout;
    if (!MTLGetPixelFormatLayout(texture->pixelFormat(), layout) || layout.compressed ||
        int(layout.bytesPerBlock) != pixel)
    {
        // No conversion is made: pixels of another size would be read past the data.
        WarningString(Format("Texture sub-image of format %d does not fit the texture's pixels; nothing uploaded",
                             int(format)));
        return;
    }
    const uint8_t* start = data + size_t(y0 - y) * rowBytes + size_t(x0 - x) * pixel;
    texture->replaceRegion(MTLRegion::Make3D(unsigned(x0), unsigned(y0), 0, unsigned(x1 - x0), unsigned(y1 - y0), 1),
                           unsigned(mip), start, unsigned(rowBytes));
}

// [SECTION] Device texture slots
void GfxDeviceMetal::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    if (stage < 0 || stage >= kShaderTypeCount || !textures)
        return;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& p = textures[i];
        if (p.nameIndex < 0 || p.nameIndex >= 32)
            continue;
        if (m_BoundTextures[stage][p.nameIndex] != p.textureID &&
            m_Textures.SetTexture(stage, p.nameIndex, p.samplerUnit, p.textureID))
            m_BoundTextures[stage][p.nameIndex] = p.textureID;
    }
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, TextureFilterMode filter,
                                      TextureWrapMode wrap, int anisoLevel, float, bool hasMipMap, TextureColorSpace,
                                      ShadowSamplingMode)
{
    m_Textures.SetTextureParams(texture, filter, wrap, anisoLevel, hasMipMap);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension)
{
    TexturesMetal::AddCreatedTexture(texture, reinterpret_cast<MTLTexture*>(native), false);
}
void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture) { TexturesMetal::RemoveCreatedTexture(texture); }

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize,
                                     int width, int height, TextureFormat format, int mipCount, unsigned,
                                     TextureUsageMode, TextureColorSpace colorSpace)
{
    if (width == 0 || height == 0)
        return;
    m_Textures.UploadTexture(texture, dim, format, data, size_t(std::max(0, dataSize)), 0, width, height, 1, mipCount,
                             colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize, int mipLevel,
                                            int x, int y, int width, int height, TextureFormat format,
                                            TextureColorSpace)
{
    m_Textures.UploadTextureSubData2D(texture, data, size_t(std::max(0, dataSize)), mipLevel, x, y, width, height,
                                      format);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize, int faceDataSize,
                                       int size, TextureFormat format, int mipCount, unsigned,
                                       TextureColorSpace colorSpace)
{
    m_Textures.UploadTexture(texture, kTexDimCUBE, format, data, size_t(std::max(0, dataSize)),
                             size_t(std::max(0, faceDataSize)), size, size, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width, int height,
                                     int depth, TextureFormat format, int mipCount, unsigned)
{
    m_Textures.UploadTexture(texture, kTexDim3D, format, data, size_t(std::max(0, dataSize)), 0, width, height, depth,
                             mipCount, 0);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture) { TexturesMetal::DeleteTexture(texture); }

intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return reinterpret_cast<intptr_t>(TexturesMetal::GetNativeTexture(texture));
}

// [SECTION] Read-back
namespace
{
void ResetLoadActions()
{
    if (RenderSurfaceMetal* d = metal::ActiveDepthSurface())
        d->loadAction = 0;
    if (RenderSurfaceMetal* c = metal::ActiveColorSurface(0))
        c->loadAction = 0;
    metal::g_KorvoFBO.depthLoadAction = 0;
    metal::g_KorvoFBO.colorLoadAction[0] = 0;
}

void EndEncoder()
{
    mtl::EndEncoding(metal::g_CurrentEncoder);
    ReleaseObject(metal::g_CurrentEncoder);
}

// Clips (x, y, width, height) to the surface; false (with a warning) when nothing remains.
bool ClipToSurface(int& x, int& y, int& width, int& height, int surfaceWidth, int surfaceHeight, const char* what)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(surfaceWidth, x + width), y1 = std::min(surfaceHeight, y + height);
    if (x1 <= x0 || y1 <= y0)
    {
        WarningString(Format("%s: the rectangle (%d, %d, %d x %d) lies outside the surface", what, x, y, width, height));
        return false;
    }
    x = x0;
    y = y0;
    width = x1 - x0;
    height = y1 - y0;
    return true;
}

// Reads the region of the surface (y counted from the bottom) into memory that the caller frees.
bool ReadPixelsToImage(std::vector<uint8_t>& memory, ImageReference& out, RenderSurfaceMetal* surface, int x, int y,
                       int width, int height)
{
    ResetLoadActions();
    EndEncoder();
    MTLTexture* texture = surface ? (surface->secondTexture ? surface->secondTexture : surface->texture) : nullptr;
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->SyncBuffers();
    mtl::Commit(metal::g_CurrentCommandBuffer);
    mtl::WaitUntilCompleted(metal::g_CurrentCommandBuffer);
    if (!texture)
        return false;
    const TextureFormat format = metal::KorvoTextureFormat(texture->pixelFormat());
    const int surfaceHeight = int(texture->height());
    if (!ClipToSurface(x, y, width, height, int(texture->width()), surfaceHeight, "ReadPixels"))
        return false;
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    memory.assign(size_t(rowBytes) * size_t(height), 0);
    texture->getBytes(memory.data(), unsigned(rowBytes),
                      MTLRegion::Make3D(unsigned(x), unsigned(surfaceHeight - y - height), 0, unsigned(width),
                                        unsigned(height), 1),
                      0);
    out = ImageReference(width, height, rowBytes, format, memory.data());
    return true;
}
} // namespace

bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba)
{
    std::vector<uint8_t> memory;
    ImageReference image;
    const bool read = ReadPixelsToImage(memory, image, &metal::g_BackBufferColorSurface, x, y, width, height);
    if (read && rgba)
    {
        image.FlipImageY();
        ImageReference target(image.GetWidth(), image.GetHeight(), image.GetWidth() * 4, 4, rgba);
        target.BlitImage(image);
    }
    metal::RenewCommandBuffer();
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                   int destY)
{
    ResetLoadActions();
    std::vector<uint8_t> memory;
    ImageReference read;
    // The destination bounds the rectangle as well as the source does.
    const int fitW = std::min(width, image.GetWidth() - destX), fitH = std::min(height, image.GetHeight() - destY);
    if (destX >= 0 && destY >= 0 && fitW > 0 && fitH > 0 &&
        ReadPixelsToImage(memory, read, metal::ActiveColorSurface(0), left, bottom, fitW, fitH))
    {
        read.FlipImageY();
        image.BlitImage(destX, destY, read);
    }
    else if (destX < 0 || destY < 0 || fitW <= 0 || fitH <= 0)
        WarningString("ReadPixels: the destination rectangle lies outside the image");
    metal::RenewCommandBuffer();
    metal::g_KorvoFBOActivated = false;
    InvalidateState();
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    if (!metal::g_CurrentEncoder)
        return;
    RenderSurfaceMetal* active = metal::ActiveColorSurface(0);
    RenderSurfaceMetal* target = static_cast<RenderSurfaceMetal*>(color.object);
    MTLTexture* source = active ? (active->secondTexture ? active->secondTexture : active->texture) : nullptr;
    MTLTexture* destination = target ? target->texture : nullptr;
    ResetLoadActions();
    if (source && destination && source->pixelFormat() == destination->pixelFormat())
    {
        EndEncoder();
        // Clipped to both textures: the copy counts y from the top.
        int w = std::min(width, int(destination->width())), h = std::min(height, int(destination->height()));
        int sx = x, sy = y;
        if (ClipToSurface(sx, sy, w, h, int(source->width()), int(source->height()), "GrabIntoRenderTexture"))
        {
            MTLBlitCommandEncoder* blit = mtl::NewBlitEncoder(metal::g_CurrentCommandBuffer);
            if (blit)
                blit->copyFromTexture(source, 0, 0, {unsigned(sx), unsigned(sy), 0}, {unsigned(w), unsigned(h), 1},
                                      destination, 0, 0, {0, 0, 0});
            mtl::EndEncoding(blit);
            ReleaseObject(blit);
        }
    }
    else if (destination)
    {
        std::vector<uint8_t> memory;
        ImageReference read;
        const int w = std::min(width, int(destination->width())), h = std::min(height, int(destination->height()));
        if (w > 0 && h > 0 && ReadPixelsToImage(memory, read, active, x, y, w, h))
        {
            std::vector<uint8_t> converted(size_t(read.GetWidth()) * read.GetHeight() * 8);
            ImageReference half(read.GetWidth(), read.GetHeight(), read.GetWidth() * 8, 17, converted.data());
            half.BlitImage(read);
            if (MTLPixelFormatLayout l; MTLGetPixelFormatLayout(destination->pixelFormat(), l) && l.bytesPerBlock == 8)
                destination->replaceRegion(MTLRegion::Make3D(0, 0, 0, unsigned(read.GetWidth()), unsigned(read.GetHeight()), 1),
                                           0, 0, converted.data(), unsigned(read.GetWidth() * 8), 0);
        }
        metal::RenewCommandBuffer();
    }
    metal::g_KorvoFBOActivated = false;
    InvalidateState();
}
