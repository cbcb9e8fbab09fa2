#include "Platform/Metal/Metal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

namespace
{
int s_Textures, s_Buffers, s_CommandBuffers, s_Queues, s_Devices, s_Drawables, s_Layers, s_Functions, s_Libraries,
    s_DepthStencilStates, s_Pipelines, s_Samplers, s_RenderEncoders, s_BlitEncoders;
bool s_DeviceAvailable = false;
int s_FrameworkAvailable = -1; // -1: follows the device
// A committed buffer's completion, waiting for the GPU; it outlives the buffer when the buffer's
// last reference goes first (its handlers still run).
struct PendingCompletion
{
    MTLCommandBuffer* buffer; // null once the buffer is gone
    std::vector<std::function<void(MTLCommandBuffer*)>> handlers;
};
std::deque<PendingCompletion> s_Pending;

void Violation(const std::string& text)
{
    std::fprintf(stderr, "Metal stand-in: %s\n", text.c_str());
    MTLLayerViolations().push_back(text);
}

uint16_t FloatToHalfBits(float value)
{
    uint32_t f;
    std::memcpy(&f, &value, 4);
    const uint32_t sign = (f >> 16) & 0x8000;
    const int exponent = int((f >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = f & 0x7FFFFF;
    if (exponent <= 0)
        return uint16_t(sign);
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00);
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}

// The bytes of one pixel of a plain colour format cleared to colour (unknown formats: zeros).
std::vector<uint8_t> ClearPixel(MTLPixelFormat format, const double* c, unsigned bytes)
{
    std::vector<uint8_t> px(bytes, 0);
    auto unorm = [&](int i) { return uint8_t(std::lround(std::clamp(c[i], 0.0, 1.0) * 255.0)); };
    switch (format)
    {
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        px = {unorm(0), unorm(1), unorm(2), unorm(3)};
        break;
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
        px = {unorm(2), unorm(1), unorm(0), unorm(3)};
        break;
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB:
        px = {unorm(0)};
        break;
    case MTLPixelFormatA8Unorm:
        px = {unorm(3)};
        break;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i)
        {
            const uint16_t h = FloatToHalfBits(float(c[i]));
            std::memcpy(&px[2 * i], &h, 2);
        }
        break;
    case MTLPixelFormatRGBA32Float:
        for (int i = 0; i < 4; ++i)
        {
            const float f = float(c[i]);
            std::memcpy(&px[4 * i], &f, 4);
        }
        break;
    case MTLPixelFormatR32Float:
    case MTLPixelFormatDepth32Float:
    {
        const float f = float(c[0]);
        std::memcpy(px.data(), &f, 4);
        break;
    }
    case MTLPixelFormatStencil8:
        px = {uint8_t(c[0])};
        break;
    default:
        break;
    }
    return px;
}

bool IsFloat32Format(MTLPixelFormat f)
{
    return f == MTLPixelFormatR32Float || f == MTLPixelFormatRG32Float || f == MTLPixelFormatRGBA32Float ||
           f == MTLPixelFormatDepth32Float;
}

// Averages n values of one component (bytes, or 32-bit floats).
void AverageInto(uint8_t* out, const uint8_t* const* in, int n, unsigned bytes, bool floats)
{
    if (floats)
        for (unsigned c = 0; c + 4 <= bytes; c += 4)
        {
            float sum = 0;
            for (int i = 0; i < n; ++i)
            {
                float v;
                std::memcpy(&v, in[i] + c, 4);
                sum += v;
            }
            sum /= float(n);
            std::memcpy(out + c, &sum, 4);
        }
    else
        for (unsigned c = 0; c < bytes; ++c)
        {
            unsigned sum = 0;
            for (int i = 0; i < n; ++i)
                sum += in[i][c];
            out[c] = uint8_t((sum + unsigned(n) / 2) / unsigned(n));
        }
}

struct Bundle
{
    std::set<std::string> removed;
    std::vector<std::string> lookups;
    std::map<std::string, MTLClass> classes;
};
Bundle& TheBundle()
{
    static Bundle bundle;
    return bundle;
}
} // namespace

std::vector<std::string>& MTLLayerViolations()
{
    static std::vector<std::string> violations;
    return violations;
}

std::vector<MTLCommand>& MTLCommandLog()
{
    static std::vector<MTLCommand> log;
    return log;
}

bool MTLGetPixelFormatLayout(MTLPixelFormat f, MTLPixelFormatLayout& l)
{
    l = MTLPixelFormatLayout();
    auto plain = [&](unsigned bytes) {
        l.bytesPerBlock = bytes;
        return true;
    };
    auto block = [&](unsigned w, unsigned h, unsigned bytes) {
        l.blockWidth = w;
        l.blockHeight = h;
        l.bytesPerBlock = bytes;
        l.compressed = true;
        return true;
    };
    switch (f)
    {
    case 1: case 10: case 11: case 253: return plain(1);
    case 20: case 25: case 40: case 41: case 42: return plain(2);
    case 53: case 55: case 65: case 70: case 71: case 80: case 81: case 90: case 92: case 252: return plain(4);
    case 103: case 105: case 115: return plain(8);
    case 123: case 125: return plain(16);
    case 160: case 161: case 164: case 165: return block(8, 4, 8);
    case 162: case 163: case 166: case 167: return block(4, 4, 8);
    case 170: case 172: case 180: case 181: case 182: case 183: return block(4, 4, 8);
    case 174: case 176: case 178: case 179: return block(4, 4, 16);
    case 186: case 204: return block(4, 4, 16);
    case 188: case 206: return block(5, 5, 16);
    case 190: case 208: return block(6, 6, 16);
    case 194: case 212: return block(8, 8, 16);
    case 198: case 216: return block(10, 10, 16);
    case 200: case 218: return block(12, 12, 16);
    default: return false;
    }
}

MTLTextureDescriptor MTLTextureDescriptor::Texture2D(MTLPixelFormat format, unsigned width, unsigned height,
                                                     bool mipmapped)
{
    MTLTextureDescriptor d;
    d.pixelFormat = format;
    d.width = width;
    d.height = height;
    if (mipmapped)
        for (unsigned size = width > height ? width : height; size > 1; size /= 2)
            ++d.mipmapLevelCount;
    return d;
}

// [SECTION] Textures
MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor) : m_Descriptor(descriptor)
{
    ++s_Textures;
    if (!MTLGetPixelFormatLayout(m_Descriptor.pixelFormat, m_Layout))
        m_Layout.bytesPerBlock = 4;
    if (m_Descriptor.mipmapLevelCount == 0)
        m_Descriptor.mipmapLevelCount = 1;
    m_Levels.resize(size_t(sliceCount()) * m_Descriptor.mipmapLevelCount);
    for (unsigned s = 0; s < sliceCount(); ++s)
        for (unsigned m = 0; m < m_Descriptor.mipmapLevelCount; ++m)
        {
            const size_t rows = (LevelHeight(m) + m_Layout.blockHeight - 1) / m_Layout.blockHeight;
            m_Levels[size_t(s) * m_Descriptor.mipmapLevelCount + m].assign(
                size_t(LevelRowBytes(m)) * rows * LevelDepth(m) * std::max(1u, m_Descriptor.sampleCount), 0);
        }
}
MTLTexture::~MTLTexture() { --s_Textures; }
int MTLTexture::LiveCount() { return s_Textures; }

unsigned MTLTexture::sliceCount() const
{
    return m_Descriptor.textureType == MTLTextureTypeCube ? 6 : std::max(1u, m_Descriptor.arrayLength);
}
unsigned MTLTexture::LevelWidth(unsigned mip) const { return std::max(1u, m_Descriptor.width >> mip); }
unsigned MTLTexture::LevelHeight(unsigned mip) const { return std::max(1u, m_Descriptor.height >> mip); }
unsigned MTLTexture::LevelDepth(unsigned mip) const
{
    return m_Descriptor.textureType == MTLTextureType3D ? std::max(1u, m_Descriptor.depth >> mip) : 1u;
}
unsigned MTLTexture::LevelRowBytes(unsigned mip) const
{
    return (LevelWidth(mip) + m_Layout.blockWidth - 1) / m_Layout.blockWidth * m_Layout.bytesPerBlock;
}

std::vector<uint8_t>& MTLTexture::Bytes(unsigned mip, unsigned slice)
{
    static std::vector<uint8_t> s_None;
    if (mip >= m_Descriptor.mipmapLevelCount || slice >= sliceCount())
        return s_None;
    return m_Levels[size_t(slice) * m_Descriptor.mipmapLevelCount + mip];
}

bool MTLTexture::CheckRegion(const MTLRegion& r, unsigned mip, unsigned slice, const char* what) const
{
    char text[256];
    if (mip >= m_Descriptor.mipmapLevelCount || slice >= sliceCount())
    {
        std::snprintf(text, sizeof(text), "%s: level %u slice %u of a texture with %u levels and %u slices", what, mip,
                      slice, m_Descriptor.mipmapLevelCount, sliceCount());
        Violation(text);
        return false;
    }
    const uint64_t right = uint64_t(r.origin.x) + r.size.width, bottom = uint64_t(r.origin.y) + r.size.height,
                   back = uint64_t(r.origin.z) + r.size.depth;
    if (right > LevelWidth(mip) || bottom > LevelHeight(mip) || back > LevelDepth(mip))
    {
        std::snprintf(text, sizeof(text), "%s: region (%u,%u,%u)+(%u,%u,%u) outside level %u of %ux%ux%u '%s'", what,
                      r.origin.x, r.origin.y, r.origin.z, r.size.width, r.size.height, r.size.depth, mip,
                      LevelWidth(mip), LevelHeight(mip), LevelDepth(mip), label.c_str());
        Violation(text);
        return false;
    }
    return true;
}

void MTLTexture::replaceRegion(const MTLRegion& r, unsigned mip, unsigned slice, const void* bytes, unsigned rowBytes,
                               unsigned)
{
    if (!bytes || !CheckRegion(r, mip, slice, "replaceRegion"))
        return;
    ++m_Replaces;
    std::vector<uint8_t>& level = Bytes(mip, slice);
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    if (rowBytes == 0)
    {
        // Whole levels only (PVRTC): the data is the level.
        std::memcpy(level.data(), src, level.size());
        return;
    }
    const unsigned bw = m_Layout.blockWidth, bh = m_Layout.blockHeight;
    const size_t levelRow = LevelRowBytes(mip), levelRows = (LevelHeight(mip) + bh - 1) / bh;
    const size_t copy = size_t((r.size.width + bw - 1) / bw) * m_Layout.bytesPerBlock;
    const unsigned rows = (r.size.height + bh - 1) / bh;
    for (unsigned z = 0; z < std::max(1u, r.size.depth); ++z)
        for (unsigned row = 0; row < rows; ++row)
        {
            const size_t at = ((r.origin.z + z) * levelRows + r.origin.y / bh + row) * levelRow +
                              size_t(r.origin.x / bw) * m_Layout.bytesPerBlock;
            if (at + copy <= level.size())
                std::memcpy(&level[at], src + size_t(row) * rowBytes, copy);
        }
}

void MTLTexture::getBytes(void* out, unsigned rowBytes, const MTLRegion& r, unsigned mip) const
{
    if (!out || !CheckRegion(r, mip, 0, "getBytes"))
        return;
    const std::vector<uint8_t>& level = m_Levels[mip];
    const size_t levelRow = LevelRowBytes(mip);
    const size_t copy = size_t(r.size.width) * m_Layout.bytesPerBlock;
    for (unsigned row = 0; row < r.size.height; ++row)
        std::memcpy(static_cast<uint8_t*>(out) + size_t(row) * rowBytes,
                    &level[(r.origin.y + row) * levelRow + size_t(r.origin.x) * m_Layout.bytesPerBlock], copy);
}

// [SECTION] Buffers, functions, libraries, states
MTLBuffer::MTLBuffer(unsigned long length) : m_Bytes(length, 0) { ++s_Buffers; }
MTLBuffer::~MTLBuffer() { --s_Buffers; }
int MTLBuffer::LiveCount() { return s_Buffers; }

MTLFunction::MTLFunction(std::string name) : m_Name(std::move(name)) { ++s_Functions; }
MTLFunction::~MTLFunction() { --s_Functions; }
int MTLFunction::LiveCount() { return s_Functions; }

MTLLibrary::MTLLibrary(std::set<std::string> names) : m_Names(std::move(names)) { ++s_Libraries; }
MTLLibrary::~MTLLibrary() { --s_Libraries; }
int MTLLibrary::LiveCount() { return s_Libraries; }
MTLFunction* MTLLibrary::newFunctionWithName(const std::string& name)
{
    return m_Names.count(name) ? new MTLFunction(name) : nullptr;
}

MTLDepthStencilState::MTLDepthStencilState(const MTLDepthStencilDescriptor& d) : m_Descriptor(d) { ++s_DepthStencilStates; }
MTLDepthStencilState::~MTLDepthStencilState() { --s_DepthStencilStates; }
int MTLDepthStencilState::LiveCount() { return s_DepthStencilStates; }

MTLRenderPipelineState::MTLRenderPipelineState(const MTLRenderPipelineDescriptor& d) : m_Descriptor(d) { ++s_Pipelines; }
MTLRenderPipelineState::~MTLRenderPipelineState() { --s_Pipelines; }
int MTLRenderPipelineState::LiveCount() { return s_Pipelines; }

MTLSamplerState::MTLSamplerState(const MTLSamplerDescriptor& d) : m_Descriptor(d) { ++s_Samplers; }
MTLSamplerState::~MTLSamplerState() { --s_Samplers; }
int MTLSamplerState::LiveCount() { return s_Samplers; }

// [SECTION] The bundle
const void* MTLFrameworkBundle() { return &TheBundle(); }

const MTLClass* MTLBundleClassNamed(const void* bundle, const char* name)
{
    if (!bundle || !name)
        return nullptr;
    Bundle& b = TheBundle(); // any handle the shell loaded names the one framework
    b.lookups.push_back(name);
    if (b.removed.count(name) || std::strncmp(name, "MTL", 3) != 0)
        return nullptr;
    MTLClass& c = b.classes[name];
    c.name = name;
    return &c;
}
std::vector<std::string>& MTLBundleLookups() { return TheBundle().lookups; }
void MTLBundleRemoveClass(const char* name) { TheBundle().removed.insert(name); }
void MTLBundleRestoreClasses() { TheBundle().removed.clear(); }

// [SECTION] Render encoders
namespace
{
void FillLevel(MTLTexture* texture, unsigned level, unsigned slice, const std::vector<uint8_t>& pixel)
{
    if (!texture || pixel.empty())
        return;
    std::vector<uint8_t>& bytes = texture->Bytes(level, slice);
    for (size_t at = 0; at + pixel.size() <= bytes.size(); at += pixel.size())
        std::memcpy(&bytes[at], pixel.data(), pixel.size());
}

unsigned PixelBytes(const MTLTexture* t)
{
    MTLPixelFormatLayout l;
    return MTLGetPixelFormatLayout(t->pixelFormat(), l) && !l.compressed ? l.bytesPerBlock : 0;
}

void ApplyLoad(const MTLRenderPassAttachmentDescriptor& a, const double* clear)
{
    if (!a.texture || a.loadAction != MTLLoadActionClear)
        return;
    const unsigned bytes = PixelBytes(a.texture);
    if (bytes)
        FillLevel(a.texture, a.level, a.slice, ClearPixel(a.texture->pixelFormat(), clear, bytes));
}

void Resolve(MTLTexture* source, MTLTexture* target, unsigned level, unsigned slice)
{
    const unsigned bytes = PixelBytes(source);
    if (!target || !bytes || PixelBytes(target) != bytes)
        return;
    const int samples = int(std::max(1u, source->sampleCount()));
    const std::vector<uint8_t>& in = source->Bytes(level, 0);
    std::vector<uint8_t>& out = target->Bytes(level, slice);
    const size_t pixels = std::min(in.size() / (size_t(bytes) * samples), out.size() / bytes);
    std::vector<const uint8_t*> parts(static_cast<size_t>(samples));
    for (size_t p = 0; p < pixels; ++p)
    {
        for (int s = 0; s < samples; ++s)
            parts[size_t(s)] = &in[(p * samples + s) * bytes];
        AverageInto(&out[p * bytes], parts.data(), samples, bytes, IsFloat32Format(source->pixelFormat()));
    }
}

void ApplyStore(const MTLRenderPassAttachmentDescriptor& a)
{
    if (!a.texture)
        return;
    if (a.storeAction == MTLStoreActionDontCare)
        FillLevel(a.texture, a.level, a.slice, std::vector<uint8_t>(1, 0xDD));
    else if (a.storeAction == MTLStoreActionMultisampleResolve)
        Resolve(a.texture, a.resolveTexture, a.level, a.slice);
}
} // namespace

MTLRenderCommandEncoder::MTLRenderCommandEncoder(const MTLRenderPassDescriptor& pass) : m_Pass(pass)
{
    ++s_RenderEncoders;
    for (const MTLRenderPassColorAttachmentDescriptor& c : m_Pass.colorAttachments)
    {
        RetainObject(c.texture);
        RetainObject(c.resolveTexture);
        ApplyLoad(c, c.clearColor);
    }
    const double depth[4] = {m_Pass.depthAttachment.clearDepth, 0, 0, 0};
    const double stencil[4] = {double(m_Pass.stencilAttachment.clearStencil), 0, 0, 0};
    RetainObject(m_Pass.depthAttachment.texture);
    RetainObject(m_Pass.stencilAttachment.texture);
    ApplyLoad(m_Pass.depthAttachment, depth);
    ApplyLoad(m_Pass.stencilAttachment, stencil);
    Log("begin").object = m_Pass.colorAttachments[0].texture;
}

MTLRenderCommandEncoder::~MTLRenderCommandEncoder()
{
    for (MTLRenderPassColorAttachmentDescriptor& c : m_Pass.colorAttachments)
    {
        ReleaseObject(c.texture);
        ReleaseObject(c.resolveTexture);
    }
    ReleaseObject(m_Pass.depthAttachment.texture);
    ReleaseObject(m_Pass.stencilAttachment.texture);
    --s_RenderEncoders;
}
int MTLRenderCommandEncoder::LiveCount() { return s_RenderEncoders; }

MTLCommand& MTLRenderCommandEncoder::Log(const char* name)
{
    if (m_Ended)
        Violation(std::string("render encoder call after endEncoding: ") + name);
    MTLCommand c;
    c.name = name;
    c.encoder = this;
    MTLCommandLog().push_back(c);
    return MTLCommandLog().back();
}

void MTLRenderCommandEncoder::LogBinding(const char* name, const void* object, unsigned index)
{
    MTLCommand& l = Log(name);
    l.object = object;
    l.ints[0] = index;
}

void MTLRenderCommandEncoder::setRenderPipelineState(MTLRenderPipelineState* s) { Log("setRenderPipelineState").object = s; }
void MTLRenderCommandEncoder::setDepthStencilState(MTLDepthStencilState* s) { Log("setDepthStencilState").object = s; }
void MTLRenderCommandEncoder::setStencilReferenceValue(unsigned v) { Log("setStencilReferenceValue").ints[0] = v; }
void MTLRenderCommandEncoder::setCullMode(unsigned m) { Log("setCullMode").ints[0] = m; }
void MTLRenderCommandEncoder::setFrontFacingWinding(unsigned w) { Log("setFrontFacingWinding").ints[0] = w; }
void MTLRenderCommandEncoder::setDepthBias(float b, float s, float c)
{
    MTLCommand& l = Log("setDepthBias");
    l.floats[0] = b;
    l.floats[1] = s;
    l.floats[2] = c;
}
void MTLRenderCommandEncoder::setTriangleFillMode(unsigned m) { Log("setTriangleFillMode").ints[0] = m; }
void MTLRenderCommandEncoder::setViewport(double x, double y, double w, double h, double n, double f)
{
    MTLCommand& l = Log("setViewport");
    l.floats[0] = x;
    l.floats[1] = y;
    l.floats[2] = w;
    l.floats[3] = h;
    (void)n;
    (void)f;
}
void MTLRenderCommandEncoder::setScissorRect(unsigned x, unsigned y, unsigned w, unsigned h)
{
    MTLCommand& l = Log("setScissorRect");
    l.ints[0] = x;
    l.ints[1] = y;
    l.ints[2] = w;
    l.ints[3] = h;
}
void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* b, unsigned long o, unsigned i)
{
    MTLCommand& l = Log("setVertexBuffer");
    l.object = b;
    l.ints[0] = (long long)o;
    l.ints[1] = i;
}
void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* b, unsigned long o, unsigned i)
{
    MTLCommand& l = Log("setFragmentBuffer");
    l.object = b;
    l.ints[0] = (long long)o;
    l.ints[1] = i;
}
void MTLRenderCommandEncoder::setVertexTexture(MTLTexture* t, unsigned i) { LogBinding("setVertexTexture", t, i); }
void MTLRenderCommandEncoder::setFragmentTexture(MTLTexture* t, unsigned i) { LogBinding("setFragmentTexture", t, i); }
void MTLRenderCommandEncoder::setVertexSamplerState(MTLSamplerState* s, unsigned i) { LogBinding("setVertexSamplerState", s, i); }
void MTLRenderCommandEncoder::setFragmentSamplerState(MTLSamplerState* s, unsigned i) { LogBinding("setFragmentSamplerState", s, i); }
void MTLRenderCommandEncoder::drawPrimitives(unsigned type, unsigned long start, unsigned long count)
{
    MTLCommand& l = Log("drawPrimitives");
    l.ints[0] = type;
    l.ints[1] = (long long)start;
    l.ints[2] = (long long)count;
}
void MTLRenderCommandEncoder::drawIndexedPrimitives(unsigned type, unsigned long n, unsigned indexType, MTLBuffer* b,
                                                    unsigned long offset)
{
    MTLCommand& l = Log("drawIndexedPrimitives");
    l.object = b;
    l.ints[0] = type;
    l.ints[1] = (long long)n;
    l.ints[2] = indexType;
    l.ints[3] = (long long)offset;
    if (b && offset + n * (indexType == 0 ? 2 : 4) > b->length())
        Violation("drawIndexedPrimitives reads past its index buffer");
}

void MTLRenderCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    Log("endEncoding");
    m_Ended = true;
    for (const MTLRenderPassColorAttachmentDescriptor& c : m_Pass.colorAttachments)
        ApplyStore(c);
    ApplyStore(m_Pass.depthAttachment);
    ApplyStore(m_Pass.stencilAttachment);
}

// [SECTION] Blit encoders
MTLBlitCommandEncoder::MTLBlitCommandEncoder() { ++s_BlitEncoders; }
MTLBlitCommandEncoder::~MTLBlitCommandEncoder() { --s_BlitEncoders; }
int MTLBlitCommandEncoder::LiveCount() { return s_BlitEncoders; }

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* src, unsigned srcSlice, unsigned srcLevel, MTLOrigin so,
                                            MTLSize size, MTLTexture* dst, unsigned dstSlice, unsigned dstLevel,
                                            MTLOrigin dstOrigin)
{
    MTLCommand c;
    c.name = "copyFromTexture";
    c.encoder = this;
    c.object = src;
    c.object2 = dst;
    c.ints[0] = so.x;
    c.ints[1] = so.y;
    c.ints[2] = size.width;
    c.ints[3] = size.height;
    MTLCommandLog().push_back(c);
    if (!src || !dst)
        return;
    const unsigned bytes = PixelBytes(src);
    if (!bytes || PixelBytes(dst) != bytes)
    {
        Violation("copyFromTexture between formats of different sizes");
        return;
    }
    std::vector<uint8_t> rows(size_t(size.width) * size.height * bytes);
    const MTLRegion from = MTLRegion::Make3D(so.x, so.y, 0, size.width, size.height, 1);
    if (srcSlice != 0)
        Violation("copyFromTexture reads slice 0 only in this stand-in");
    src->getBytes(rows.data(), size.width * bytes, from, srcLevel);
    dst->replaceRegion(MTLRegion::Make3D(dstOrigin.x, dstOrigin.y, 0, size.width, size.height, 1), dstLevel, dstSlice,
                       rows.data(), size.width * bytes, 0);
}

void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture* t)
{
    MTLCommand c;
    c.name = "generateMipmapsForTexture";
    c.encoder = this;
    c.object = t;
    MTLCommandLog().push_back(c);
    const unsigned bytes = t ? PixelBytes(t) : 0;
    if (!bytes)
        return;
    const bool floats = IsFloat32Format(t->pixelFormat());
    for (unsigned slice = 0; slice < t->sliceCount(); ++slice)
        for (unsigned m = 1; m < t->mipmapLevelCount(); ++m)
        {
            const std::vector<uint8_t>& up = t->Bytes(m - 1, slice);
            std::vector<uint8_t>& down = t->Bytes(m, slice);
            const unsigned uw = t->LevelWidth(m - 1), uh = t->LevelHeight(m - 1);
            for (unsigned y = 0; y < t->LevelHeight(m); ++y)
                for (unsigned x = 0; x < t->LevelWidth(m); ++x)
                {
                    const unsigned x0 = std::min(2 * x, uw - 1), x1 = std::min(2 * x + 1, uw - 1);
                    const unsigned y0 = std::min(2 * y, uh - 1), y1 = std::min(2 * y + 1, uh - 1);
                    const uint8_t* parts[4] = {&up[(y0 * uw + x0) * bytes], &up[(y0 * uw + x1) * bytes],
                                               &up[(y1 * uw + x0) * bytes], &up[(y1 * uw + x1) * bytes]};
                    AverageInto(&down[(y * t->LevelWidth(m) + x) * bytes], parts, 4, bytes, floats);
                }
        }
}

void MTLBlitCommandEncoder::endEncoding()
{
    MTLCommand c;
    c.name = "endBlitEncoding";
    c.encoder = this;
    MTLCommandLog().push_back(c);
}

// [SECTION] Command buffers and the GPU
MTLCommandBuffer::MTLCommandBuffer() { ++s_CommandBuffers; }
MTLCommandBuffer::~MTLCommandBuffer()
{
    for (PendingCompletion& pending : s_Pending)
        if (pending.buffer == this)
            pending.buffer = nullptr;
    for (CAMetalDrawable* drawable : m_Drawables)
        drawable->Release();
    --s_CommandBuffers;
}
int MTLCommandBuffer::LiveCount() { return s_CommandBuffers; }

void MTLCommandBuffer::presentDrawable(CAMetalDrawable* drawable)
{
    if (!drawable || m_Committed)
        return;
    drawable->Retain();
    m_Drawables.push_back(drawable);
}

void MTLCommandBuffer::commit()
{
    if (m_Committed)
        return;
    m_Committed = true;
    m_Status = kStatusCommitted;
    for (CAMetalDrawable* drawable : m_Drawables)
        if (!drawable->m_Presented)
        {
            drawable->m_Presented = true;
            ++drawable->m_Layer->m_Presents;
        }
    s_Pending.push_back({this, std::move(m_Handlers)});
    m_Handlers.clear();
}

void MTLCommandBuffer::addCompletedHandler(std::function<void(MTLCommandBuffer*)> handler)
{
    if (m_Committed)
        Violation("addCompletedHandler after commit");
    else
        m_Handlers.push_back(std::move(handler));
    ++m_HandlerCount;
}

void MTLCommandBuffer::Complete() { m_Status = kStatusCompleted; }

void MTLCommandBuffer::waitUntilCompleted()
{
    if (!m_Committed || m_Status == kStatusCompleted)
        return;
    size_t n = 0;
    while (n < s_Pending.size() && s_Pending[n].buffer != this)
        ++n;
    MTLFakeGPU::Complete(n + 1);
}

MTLRenderCommandEncoder* MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass)
{
    if (m_Committed)
        Violation("render encoder made on a committed command buffer");
    return new MTLRenderCommandEncoder(pass);
}

MTLBlitCommandEncoder* MTLCommandBuffer::blitCommandEncoder()
{
    if (m_Committed)
        Violation("blit encoder made on a committed command buffer");
    return new MTLBlitCommandEncoder();
}

size_t MTLFakeGPU::PendingCount() { return s_Pending.size(); }
void MTLFakeGPU::CompleteAll() { Complete(s_Pending.size()); }
void MTLFakeGPU::Complete(size_t count)
{
    for (; count > 0 && !s_Pending.empty(); --count)
    {
        PendingCompletion pending = std::move(s_Pending.front());
        s_Pending.pop_front();
        if (pending.buffer)
            pending.buffer->Complete();
        for (std::function<void(MTLCommandBuffer*)>& handler : pending.handlers)
            handler(pending.buffer);
    }
}
void MTLFakeGPU::Reset() { s_Pending.clear(); }

MTLCommandQueue::MTLCommandQueue() { ++s_Queues; }
MTLCommandQueue::~MTLCommandQueue() { --s_Queues; }
int MTLCommandQueue::LiveCount() { return s_Queues; }

// [SECTION] The device
MTLDevice::MTLDevice() { ++s_Devices; }
MTLDevice::~MTLDevice() { --s_Devices; }
int MTLDevice::LiveCount() { return s_Devices; }

MTLTexture* MTLDevice::newTexture(const MTLTextureDescriptor& d)
{
    const bool multisampled = d.textureType == MTLTextureType2DMultisample;
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.sampleCount == 0 || multisampled != (d.sampleCount > 1))
        return nullptr;
    return new MTLTexture(d);
}

MTLBuffer* MTLDevice::newBufferWithLength(unsigned long length, unsigned)
{
    if (failingBufferAllocations > 0)
    {
        --failingBufferAllocations;
        return nullptr;
    }
    return new MTLBuffer(length);
}

MTLBuffer* MTLDevice::newBufferWithBytes(const void* bytes, unsigned long length, unsigned options)
{
    MTLBuffer* buffer = newBufferWithLength(length, options);
    if (buffer && bytes && length)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTLSamplerState* MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& d) { return new MTLSamplerState(d); }

MTLLibrary* MTLDevice::newLibraryWithSource(const std::string& source, const void*, MTLError** error)
{
    if (error)
        *error = nullptr;
    const bool fails = source.find("#error") != std::string::npos;
    const bool warns = source.find("#warning") != std::string::npos;
    if ((fails || warns) && error)
        *error = new MTLError(fails ? "compilation failed" : "compiled with warnings",
                             fails ? "program_source: error" : "program_source: warning");
    if (fails)
        return nullptr;
    std::set<std::string> names;
    for (const std::string& name : functionNamesToFind)
        if (source.find(name) != std::string::npos)
            names.insert(name);
    return new MTLLibrary(std::move(names));
}

MTLRenderPipelineState* MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& d,
                                                                        MTLError** error)
{
    if (error)
        *error = nullptr;
    if (d.label == failingPipelineLabel)
    {
        if (error)
            *error = new MTLError("pipeline failed", "a chosen failure");
        return nullptr;
    }
    ++pipelinesCreated;
    return new MTLRenderPipelineState(d);
}

MTLDepthStencilState* MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& d)
{
    return new MTLDepthStencilState(d);
}

bool MTLDevice::respondsToSelector(const char* selector) const
{
    return selector && std::strcmp(selector, "supportsTextureSampleCount:") == 0 && answersSampleCountQuery;
}

MTLDevice* MTLCreateSystemDefaultDevice() { return s_DeviceAvailable ? new MTLDevice() : nullptr; }
void MTLSetDeviceAvailable(bool available) { s_DeviceAvailable = available; }
bool MTLFrameworkAvailable() { return s_FrameworkAvailable < 0 ? s_DeviceAvailable : s_FrameworkAvailable != 0; }
void MTLSetFrameworkAvailable(bool available) { s_FrameworkAvailable = available ? 1 : 0; }

CAMetalDrawable::CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture) : m_Layer(layer), m_Texture(texture)
{
    layer->Retain();
    ++s_Drawables;
}
CAMetalDrawable::~CAMetalDrawable()
{
    ReleaseObject(m_Texture);
    m_Layer->Release();
    --s_Drawables;
}
int CAMetalDrawable::LiveCount() { return s_Drawables; }

CAMetalLayer::CAMetalLayer() { ++s_Layers; }
CAMetalLayer::~CAMetalLayer()
{
    ReleaseObject(m_Device);
    --s_Layers;
}
int CAMetalLayer::LiveCount() { return s_Layers; }

void CAMetalLayer::setDevice(MTLDevice* device)
{
    RetainObject(device);
    ReleaseObject(m_Device);
    m_Device = device;
}

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    const long width = std::lround(boundsWidth * contentsScale), height = std::lround(boundsHeight * contentsScale);
    if (!m_Device || width <= 0 || height <= 0 || drawablesAvailable <= 0)
        return nullptr;
    --drawablesAvailable;
    MTLTexture* texture = nullptr;
    if (!drawablesWithoutTexture)
    {
        texture = new MTLTexture(MTLTextureDescriptor::Texture2D(pixelFormat, (unsigned)width, (unsigned)height, false));
        texture->label = "drawable";
    }
    return new CAMetalDrawable(this, texture);
}
