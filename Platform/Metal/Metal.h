#pragma once
// A checkable stand-in for the Metal device layer: no GPU work happens, but objects record what
// they were asked (descriptors, labels, layer settings, presents, commits and every encoder call)
// and hold real bytes. A controllable "GPU" completes committed command buffers when a test says
// so; render passes apply their load and store actions to the attachment bytes, and blits, mip
// generation and multisample resolves change bytes too. Nothing is rasterised.
//
// Implements: MTLCreateSystemDefaultDevice (null unless a device is made available, as on a
// system without Metal), the framework bundle with its descriptor classes, the device with its
// buffers, textures, samplers, libraries, pipeline and depth-stencil states, command queues,
// command buffers with render and blit encoders, CAMetalLayer with its settings and drawables.
// Objects are reference counted (RefCounted); LiveCount() per class lets tests find leaks.
// Region checks of textures report overruns through MTLLayerViolations().
//
// Messages to absent objects are dropped on Metal: code that may hold a null receiver calls the
// free functions of namespace mtl at the end of this file, which do nothing for one.

#include "Platform/Foundation/RefCounted.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CAMetalDrawable;

typedef unsigned MTLPixelFormat;
enum : unsigned
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatR32Uint = 53,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRG32Uint = 103,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Uint = 123,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

// Bytes of one block of a pixel format and the block's size in pixels (1 x 1 for plain formats);
// false for a format the layer does not know.
struct MTLPixelFormatLayout
{
    unsigned blockWidth = 1, blockHeight = 1, bytesPerBlock = 0;
    bool compressed = false;
};
bool MTLGetPixelFormatLayout(MTLPixelFormat format, MTLPixelFormatLayout& layout);

enum MTLTextureType : unsigned
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureType3D = 7,
};

struct MTLOrigin
{
    unsigned x = 0, y = 0, z = 0;
};
struct MTLSize
{
    unsigned width = 0, height = 0, depth = 0;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
    static MTLRegion Make3D(unsigned x, unsigned y, unsigned z, unsigned w, unsigned h, unsigned d)
    {
        MTLRegion r;
        r.origin = {x, y, z};
        r.size = {w, h, d};
        return r;
    }
};

// Every region check that failed (a texture overrun, a read past a buffer): tests expect none.
std::vector<std::string>& MTLLayerViolations();

// A plain value, as the descriptor of a texture.
struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    unsigned width = 1, height = 1, depth = 1;
    unsigned mipmapLevelCount = 1, arrayLength = 1, sampleCount = 1;

    static MTLTextureDescriptor Texture2D(MTLPixelFormat format, unsigned width, unsigned height, bool mipmapped);
};

class MTLTexture : public RefCounted
{
public:
    const MTLTextureDescriptor& descriptor() const { return m_Descriptor; }
    MTLPixelFormat pixelFormat() const { return m_Descriptor.pixelFormat; }
    MTLTextureType textureType() const { return m_Descriptor.textureType; }
    unsigned width() const { return m_Descriptor.width; }
    unsigned height() const { return m_Descriptor.height; }
    unsigned depth() const { return m_Descriptor.depth; }
    unsigned sampleCount() const { return m_Descriptor.sampleCount; }
    unsigned mipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    // Faces of a cube map, else the array length.
    unsigned sliceCount() const;
    std::string label;

    // Writes region of level mip of slice; rowBytes 0 (as for PVRTC) takes the data as the whole
    // level. A region outside the level is refused and reported.
    void replaceRegion(const MTLRegion& region, unsigned mip, unsigned slice, const void* bytes, unsigned rowBytes,
                       unsigned imageBytes);
    void replaceRegion(const MTLRegion& region, unsigned mip, const void* bytes, unsigned rowBytes)
    {
        replaceRegion(region, mip, 0, bytes, rowBytes, 0);
    }
    // Reads region of level mip of slice 0; refused and reported when outside the level.
    void getBytes(void* out, unsigned rowBytes, const MTLRegion& region, unsigned mip) const;

    // [SECTION] Test access
    // The bytes of one level and slice (and of every sample, sample-major per pixel).
    std::vector<uint8_t>& Bytes(unsigned mip = 0, unsigned slice = 0);
    unsigned LevelWidth(unsigned mip) const;
    unsigned LevelHeight(unsigned mip) const;
    unsigned LevelDepth(unsigned mip) const;
    // Bytes of one row of blocks of a level (one sample).
    unsigned LevelRowBytes(unsigned mip) const;
    // How often replaceRegion wrote into the texture.
    int ReplaceCount() const { return m_Replaces; }
    static int LiveCount();

private:
    friend class MTLDevice;
    friend class CAMetalLayer;
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);
    ~MTLTexture() override;
    bool CheckRegion(const MTLRegion& region, unsigned mip, unsigned slice, const char* what) const;
    MTLTextureDescriptor m_Descriptor;
    MTLPixelFormatLayout m_Layout;
    std::vector<std::vector<uint8_t>> m_Levels; // slice * mip count + mip
    int m_Replaces = 0;
};

class MTLBuffer : public RefCounted
{
public:
    void* contents() { return m_Bytes.data(); }
    unsigned long length() const { return (unsigned long)m_Bytes.size(); }
    std::string label;
    static int LiveCount();

private:
    friend class MTLDevice;
    explicit MTLBuffer(unsigned long length);
    ~MTLBuffer() override;
    std::vector<uint8_t> m_Bytes;
};

// [SECTION] Functions, libraries and errors
class MTLError : public RefCounted
{
public:
    MTLError(std::string description, std::string reason)
        : localizedDescription(std::move(description)), localizedFailureReason(std::move(reason))
    {
    }
    std::string localizedDescription; // may be empty, as a nil description
    std::string localizedFailureReason;
};

class MTLFunction : public RefCounted
{
public:
    const std::string& name() const { return m_Name; }
    static int LiveCount();

private:
    friend class MTLLibrary;
    explicit MTLFunction(std::string name);
    ~MTLFunction() override;
    std::string m_Name;
};

class MTLLibrary : public RefCounted
{
public:
    // The registered function of the name (owned by the caller), or null.
    MTLFunction* newFunctionWithName(const std::string& name);
    const std::set<std::string>& functionNames() const { return m_Names; }
    static int LiveCount();

private:
    friend class MTLDevice;
    explicit MTLLibrary(std::set<std::string> names);
    ~MTLLibrary() override;
    std::set<std::string> m_Names;
};

// [SECTION] Descriptors and state objects (plain values; the back end makes them only when the
// bundle has their class)
enum MTLCompareFunction : unsigned
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};

struct MTLStencilDescriptor
{
    unsigned stencilCompareFunction = MTLCompareFunctionAlways;
    unsigned stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    unsigned readMask = 0xFF, writeMask = 0xFF;
};

struct MTLDepthStencilDescriptor
{
    unsigned depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    bool hasFrontFaceStencil = false, hasBackFaceStencil = false;
    MTLStencilDescriptor frontFaceStencil, backFaceStencil;
    std::string label;
};

class MTLDepthStencilState : public RefCounted
{
public:
    const MTLDepthStencilDescriptor& descriptor() const { return m_Descriptor; }
    static int LiveCount();

private:
    friend class MTLDevice;
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor);
    ~MTLDepthStencilState() override;
    MTLDepthStencilDescriptor m_Descriptor;
};

enum : unsigned
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
};
enum : unsigned
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
};

struct MTLVertexAttributeDescriptor
{
    unsigned format = MTLVertexFormatInvalid, offset = 0, bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor
{
    unsigned stride = 0, stepFunction = MTLVertexStepFunctionPerVertex, stepRate = 1;
    bool set = false;
};
struct MTLVertexDescriptor
{
    MTLVertexAttributeDescriptor attributes[31];
    MTLVertexBufferLayoutDescriptor layouts[31];
};

struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    unsigned rgbBlendOperation = 0, alphaBlendOperation = 0;
    unsigned sourceRGBBlendFactor = 1, sourceAlphaBlendFactor = 1;
    unsigned destinationRGBBlendFactor = 0, destinationAlphaBlendFactor = 0;
    unsigned writeMask = 15;
};

struct MTLRenderPipelineDescriptor
{
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[8];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    unsigned sampleCount = 1;
    MTLFunction* vertexFunction = nullptr; // not retained by the descriptor
    MTLFunction* fragmentFunction = nullptr;
    MTLVertexDescriptor vertexDescriptor;
    std::string label;
};

class MTLRenderPipelineState : public RefCounted
{
public:
    const MTLRenderPipelineDescriptor& descriptor() const { return m_Descriptor; }
    const std::string& label() const { return m_Descriptor.label; }
    static int LiveCount();

private:
    friend class MTLDevice;
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor);
    ~MTLRenderPipelineState() override;
    MTLRenderPipelineDescriptor m_Descriptor;
};

struct MTLSamplerDescriptor
{
    unsigned minFilter = 0, magFilter = 0, mipFilter = 0;
    unsigned maxAnisotropy = 1;
    unsigned rAddressMode = 0, sAddressMode = 0, tAddressMode = 0;
    std::string label;
};

class MTLSamplerState : public RefCounted
{
public:
    const MTLSamplerDescriptor& descriptor() const { return m_Descriptor; }
    static int LiveCount();

private:
    friend class MTLDevice;
    explicit MTLSamplerState(const MTLSamplerDescriptor& descriptor);
    ~MTLSamplerState() override;
    MTLSamplerDescriptor m_Descriptor;
};

enum : unsigned
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
};

// Attachments hold no reference: the pass descriptor lives only while an encoder is made from it.
struct MTLRenderPassAttachmentDescriptor
{
    MTLTexture* texture = nullptr;
    unsigned level = 0, slice = 0;
    unsigned loadAction = MTLLoadActionDontCare, storeAction = MTLStoreActionDontCare;
    MTLTexture* resolveTexture = nullptr;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearColor[4] = {0, 0, 0, 1};
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    unsigned clearStencil = 0;
};
struct MTLRenderPassDescriptor
{
    MTLRenderPassColorAttachmentDescriptor colorAttachments[8];
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};

// [SECTION] The framework bundle and its classes
struct MTLClass
{
    std::string name;
};
// The framework's bundle (what the shell hands the engine), with the classes the back end looks up.
const void* MTLFrameworkBundle();
// The class of the name in the framework, or null (also for a null bundle handle; any other handle,
// such as the framework's path, names the framework). Every lookup is recorded.
const MTLClass* MTLBundleClassNamed(const void* bundle, const char* name);
std::vector<std::string>& MTLBundleLookups();
// Removes a class from the bundle (tests); MTLBundleRestoreClasses puts every class back.
void MTLBundleRemoveClass(const char* name);
void MTLBundleRestoreClasses();

// [SECTION] The command log
// One encoder call with its arguments: object is the state, buffer or texture sent (or null),
// ints and floats the other arguments in the call's order.
struct MTLCommand
{
    std::string name;
    const void* encoder = nullptr;
    const void* object = nullptr;
    const void* object2 = nullptr;
    long long ints[5] = {};
    double floats[4] = {};
};
std::vector<MTLCommand>& MTLCommandLog();

class MTLCommandBuffer;

class MTLRenderCommandEncoder : public RefCounted
{
public:
    void setRenderPipelineState(MTLRenderPipelineState* state);
    void setDepthStencilState(MTLDepthStencilState* state);
    void setStencilReferenceValue(unsigned value);
    void setCullMode(unsigned mode);
    void setFrontFacingWinding(unsigned winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(unsigned mode);
    void setViewport(double x, double y, double width, double height, double znear, double zfar);
    void setScissorRect(unsigned x, unsigned y, unsigned width, unsigned height);
    void setVertexBuffer(MTLBuffer* buffer, unsigned long offset, unsigned index);
    void setFragmentBuffer(MTLBuffer* buffer, unsigned long offset, unsigned index);
    void setVertexTexture(MTLTexture* texture, unsigned index);
    void setFragmentTexture(MTLTexture* texture, unsigned index);
    void setVertexSamplerState(MTLSamplerState* sampler, unsigned index);
    void setFragmentSamplerState(MTLSamplerState* sampler, unsigned index);
    void drawPrimitives(unsigned type, unsigned long start, unsigned long count);
    void drawIndexedPrimitives(unsigned type, unsigned long indexCount, unsigned indexType, MTLBuffer* indexBuffer,
                               unsigned long indexOffset);
    // Applies the store actions of the pass (don't care: the pattern 0xDD; resolve: the average
    // of the samples into the resolve texture).
    void endEncoding();
    bool ended() const { return m_Ended; }
    const MTLRenderPassDescriptor& pass() const { return m_Pass; }
    static int LiveCount();

private:
    friend class MTLCommandBuffer;
    explicit MTLRenderCommandEncoder(const MTLRenderPassDescriptor& pass);
    ~MTLRenderCommandEncoder() override;
    MTLCommand& Log(const char* name);
    void LogBinding(const char* name, const void* object, unsigned index);
    MTLRenderPassDescriptor m_Pass;
    bool m_Ended = false;
};

class MTLBlitCommandEncoder : public RefCounted
{
public:
    void copyFromTexture(MTLTexture* source, unsigned sourceSlice, unsigned sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize size, MTLTexture* destination, unsigned destinationSlice, unsigned destinationLevel,
                         MTLOrigin destinationOrigin);
    // Box-filters every level from the one above it.
    void generateMipmapsForTexture(MTLTexture* texture);
    void endEncoding();
    static int LiveCount();

private:
    friend class MTLCommandBuffer;
    MTLBlitCommandEncoder();
    ~MTLBlitCommandEncoder() override;
};

class MTLCommandBuffer : public RefCounted
{
public:
    enum Status
    {
        kStatusNotEnqueued = 0,
        kStatusCommitted = 2,
        kStatusCompleted = 4,
    };
    // Schedules the drawable's presentation for when the buffer completes (retains it until then).
    void presentDrawable(CAMetalDrawable* drawable);
    // Commits once: the scheduled drawables are presented and the buffer waits on the GPU queue.
    void commit();
    bool committed() const { return m_Committed; }
    Status status() const { return m_Status; }
    // Completes this buffer (and those committed before it) at once.
    void waitUntilCompleted();
    void addCompletedHandler(std::function<void(MTLCommandBuffer*)> handler);
    size_t completedHandlerCount() const { return m_HandlerCount; }
    // A render encoder (owned by the caller) with the pass's load actions applied to its
    // attachments: clear fills, load keeps, don't care leaves the bytes alone.
    MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass);
    MTLBlitCommandEncoder* blitCommandEncoder(); // owned by the caller
    const std::vector<CAMetalDrawable*>& scheduledDrawables() const { return m_Drawables; }
    static int LiveCount();

private:
    friend class MTLCommandQueue;
    friend struct MTLFakeGPU;
    MTLCommandBuffer();
    ~MTLCommandBuffer() override;
    void Complete();
    std::vector<CAMetalDrawable*> m_Drawables;
    std::vector<std::function<void(MTLCommandBuffer*)>> m_Handlers;
    size_t m_HandlerCount = 0;
    bool m_Committed = false;
    Status m_Status = kStatusNotEnqueued;
};

// The controllable GPU: committed buffers wait until a test completes them, in commit order; their
// completion handlers run then (also when the buffer itself was released meanwhile; the handler is
// then given null).
struct MTLFakeGPU
{
    static size_t PendingCount();
    static void CompleteAll();
    // Completes the oldest count buffers.
    static void Complete(size_t count);
    // Drops every pending buffer without completing it (test tear-down).
    static void Reset();
};

class MTLCommandQueue : public RefCounted
{
public:
    MTLCommandBuffer* commandBuffer() { return new MTLCommandBuffer(); } // owned by the caller
    static int LiveCount();

private:
    friend class MTLDevice;
    MTLCommandQueue();
    ~MTLCommandQueue() override;
};

class MTLDevice : public RefCounted
{
public:
    std::string name = "Korvo Stand-in GPU";

    MTLCommandQueue* newCommandQueue() { return new MTLCommandQueue(); } // owned by the caller
    // Null for an invalid descriptor (zero size, a multisampled type with one sample or the reverse).
    MTLTexture* newTexture(const MTLTextureDescriptor& descriptor);
    // Zero-filled (owned by the caller); null while allocations are made to fail.
    MTLBuffer* newBufferWithLength(unsigned long length, unsigned options);
    MTLBuffer* newBufferWithBytes(const void* bytes, unsigned long length, unsigned options);
    MTLSamplerState* newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor);
    // Registers each function named in the text ("vprog", "fshader", "xlatMtlMain" or any name in
    // functionNamesToFind). "#error" returns an error and no library, "#warning" an error with one.
    MTLLibrary* newLibraryWithSource(const std::string& source, const void* options, MTLError** error);
    // Null with an error for a descriptor whose label is failingPipelineLabel.
    MTLRenderPipelineState* newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                 MTLError** error);
    MTLDepthStencilState* newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor);
    bool respondsToSelector(const char* selector) const;
    bool supportsTextureSampleCount(unsigned count) const { return (supportedSampleCountMask >> count) & 1; }

    // [SECTION] Test controls
    bool answersSampleCountQuery = true;
    unsigned supportedSampleCountMask = (1u << 1) | (1u << 2) | (1u << 4);
    std::string failingPipelineLabel = "\x01none";
    int failingBufferAllocations = 0; // the next n buffer allocations fail
    std::vector<std::string> functionNamesToFind = {"xlatMtlMain", "vprog", "fshader"};
    int pipelinesCreated = 0;
    static int LiveCount();

private:
    friend MTLDevice* MTLCreateSystemDefaultDevice();
    MTLDevice();
    ~MTLDevice() override;
};

// The system's default device (owned by the caller), or null when Metal is unavailable, which is
// the case unless MTLSetDeviceAvailable(true) was called (tests of the Metal code paths).
MTLDevice* MTLCreateSystemDefaultDevice();
void MTLSetDeviceAvailable(bool available);
// Whether the Metal framework can be loaded at all; follows MTLSetDeviceAvailable unless set.
bool MTLFrameworkAvailable();
void MTLSetFrameworkAvailable(bool available);

class CAMetalLayer;

class CAMetalDrawable : public RefCounted
{
public:
    MTLTexture* texture() const { return m_Texture; }
    CAMetalLayer* layer() const { return m_Layer; }
    bool presented() const { return m_Presented; }
    static int LiveCount();

private:
    friend class CAMetalLayer;
    friend class MTLCommandBuffer;
    CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture);
    ~CAMetalDrawable() override;
    CAMetalLayer* m_Layer;
    MTLTexture* m_Texture;
    bool m_Presented = false;
};

class CAMetalLayer : public RefCounted
{
public:
    static CAMetalLayer* Create() { return new CAMetalLayer(); }

    // Bounds in points and pixels per point; drawables are their product in size, rounded.
    float boundsWidth = 0, boundsHeight = 0;
    float contentsScale = 1.0f;
    bool presentsWithTransaction = true, drawsAsynchronously = false, framebufferOnly = true, opaque = false;
    float backgroundColor[4] = {0, 0, 0, 0};
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    void setDevice(MTLDevice* device);
    MTLDevice* device() const { return m_Device; }

    // The next drawable (owned by the caller), or null: without a device, with a zero size, or when
    // drawablesAvailable is exhausted. drawablesWithoutTexture makes the next ones carry no texture.
    CAMetalDrawable* nextDrawable();
    int drawablesAvailable = 1 << 30;
    bool drawablesWithoutTexture = false;
    int PresentCount() const { return m_Presents; }
    static int LiveCount();

private:
    friend class MTLCommandBuffer;
    CAMetalLayer();
    ~CAMetalLayer() override;
    MTLDevice* m_Device = nullptr;
    int m_Presents = 0;
};

// [SECTION] Messages that may go to absent objects (dropped for a null receiver)
namespace mtl
{
template <class T> inline void Assign(T*& slot, T* object) // retains object, releases the old one
{
    RetainObject(object);
    ReleaseObject(slot);
    slot = object;
}
inline void SetRenderPipelineState(MTLRenderCommandEncoder* e, MTLRenderPipelineState* s) { if (e) e->setRenderPipelineState(s); }
inline void SetDepthStencilState(MTLRenderCommandEncoder* e, MTLDepthStencilState* s) { if (e) e->setDepthStencilState(s); }
inline void SetStencilReferenceValue(MTLRenderCommandEncoder* e, unsigned v) { if (e) e->setStencilReferenceValue(v); }
inline void SetCullMode(MTLRenderCommandEncoder* e, unsigned m) { if (e) e->setCullMode(m); }
inline void SetFrontFacingWinding(MTLRenderCommandEncoder* e, unsigned w) { if (e) e->setFrontFacingWinding(w); }
inline void SetDepthBias(MTLRenderCommandEncoder* e, float b, float s, float c) { if (e) e->setDepthBias(b, s, c); }
inline void SetTriangleFillMode(MTLRenderCommandEncoder* e, unsigned m) { if (e) e->setTriangleFillMode(m); }
inline void SetViewport(MTLRenderCommandEncoder* e, double x, double y, double w, double h)
{
    if (e)
        e->setViewport(x, y, w, h, 0.0, 1.0);
}
inline void SetScissorRect(MTLRenderCommandEncoder* e, int x, int y, int w, int h)
{
    if (e)
        e->setScissorRect(unsigned(x < 0 ? 0 : x), unsigned(y < 0 ? 0 : y), unsigned(w < 0 ? 0 : w), unsigned(h < 0 ? 0 : h));
}
inline void SetVertexBuffer(MTLRenderCommandEncoder* e, MTLBuffer* b, unsigned long o, unsigned i) { if (e) e->setVertexBuffer(b, o, i); }
inline void SetFragmentBuffer(MTLRenderCommandEncoder* e, MTLBuffer* b, unsigned long o, unsigned i) { if (e) e->setFragmentBuffer(b, o, i); }
inline void SetVertexTexture(MTLRenderCommandEncoder* e, MTLTexture* t, unsigned i) { if (e) e->setVertexTexture(t, i); }
inline void SetFragmentTexture(MTLRenderCommandEncoder* e, MTLTexture* t, unsigned i) { if (e) e->setFragmentTexture(t, i); }
inline void SetVertexSamplerState(MTLRenderCommandEncoder* e, MTLSamplerState* s, unsigned i) { if (e) e->setVertexSamplerState(s, i); }
inline void SetFragmentSamplerState(MTLRenderCommandEncoder* e, MTLSamplerState* s, unsigned i) { if (e) e->setFragmentSamplerState(s, i); }
inline void DrawPrimitives(MTLRenderCommandEncoder* e, unsigned t, unsigned long s, unsigned long c) { if (e) e->drawPrimitives(t, s, c); }
inline void DrawIndexedPrimitives(MTLRenderCommandEncoder* e, unsigned t, unsigned long n, unsigned it, MTLBuffer* b, unsigned long o)
{
    if (e)
        e->drawIndexedPrimitives(t, n, it, b, o);
}
inline void EndEncoding(MTLRenderCommandEncoder* e) { if (e) e->endEncoding(); }
inline void EndEncoding(MTLBlitCommandEncoder* e) { if (e) e->endEncoding(); }
inline void Commit(MTLCommandBuffer* b) { if (b) b->commit(); }
inline void WaitUntilCompleted(MTLCommandBuffer* b) { if (b) b->waitUntilCompleted(); }
inline MTLCommandBuffer* NewCommandBuffer(MTLCommandQueue* q) { return q ? q->commandBuffer() : nullptr; }
inline MTLRenderCommandEncoder* NewRenderEncoder(MTLCommandBuffer* b, const MTLRenderPassDescriptor& p)
{
    return b ? b->renderCommandEncoderWithDescriptor(p) : nullptr;
}
inline MTLBlitCommandEncoder* NewBlitEncoder(MTLCommandBuffer* b) { return b ? b->blitCommandEncoder() : nullptr; }
inline void SetLabel(MTLTexture* t, const std::string& l) { if (t) t->label = l; }
inline void SetLabel(MTLBuffer* b, const std::string& l) { if (b) b->label = l; }
inline void* Contents(MTLBuffer* b) { return b ? b->contents() : nullptr; }
inline unsigned long Length(const MTLBuffer* b) { return b ? b->length() : 0; }
inline MTLPixelFormat PixelFormatOf(const MTLTexture* t) { return t ? t->pixelFormat() : MTLPixelFormatInvalid; }
} // namespace mtl
