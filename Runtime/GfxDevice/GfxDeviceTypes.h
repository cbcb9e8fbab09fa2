#pragma once
// The values and records that cross the graphics device interface: renderers, threading modes,
// shader stages, texture and surface enumerations, the render-state descriptions and their state
// objects, render surfaces, buffers and the ids of textures and compute buffers.

#include "Runtime/GfxDevice/TransformType.h"
#include "Runtime/Interfaces/AsyncFence.h"

#include <cstddef>
#include <cstdint>
#include <string>

// [SECTION] Renderers and threading
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNone = 4,
    kGfxRendererGLES2 = 8,
    kGfxRendererGLES3 = 11,
    kGfxRendererMetal = 16,
    kGfxRendererGLCore = 17,
};

enum GfxThreadingMode : int32_t
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreadedClient = 1,
    kGfxThreadingModeNonThreadedClient = 2,
};

// Flags of CreateClientGfxDevice and InitializeGfxDevice.
enum GfxCreateDeviceFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateForwardedFlag = 2,
    kGfxCreateDirect = 4,
    kGfxCreateClientWithoutWorker = 8,
    kGfxCreateWorkerFlag = 16,
    kGfxCreateDontSetCurrent = 32,
};

// [SECTION] Enumerations
enum ShaderType : int32_t
{
    kShaderNone = -1,
    kShaderVertex = 0,
    kShaderFragment = 1,
    kShaderGeometry = 2,
    kShaderHull = 3,
    kShaderDomain = 4,
    kShaderTypeCount = 6,
};

enum TextureDimension : int32_t
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimDeprecated1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
};

typedef int32_t TextureFormat;
typedef int32_t RenderTextureFormat;
typedef int32_t TextureFilterMode;
typedef int32_t TextureWrapMode;
typedef int32_t TextureColorSpace;
typedef int32_t TextureUsageMode;
typedef int32_t ShadowSamplingMode;
typedef int32_t StereoscopicEye;
typedef int32_t ShaderGpuProgramType;
typedef uint32_t GfxTransformVerticesFlags;
typedef uint32_t UniqueSmallID;

enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

enum CubemapFace : int32_t
{
    kCubeFaceUnknown = -1,
};

enum CullMode : int32_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};


enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

enum GfxBufferMode : int32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeCircular = 2,
    kGfxBufferModeStreamOut = 3,
};

enum GfxBufferLabel : int32_t
{
    kGfxBufferLabelDefault = 0,
    kGfxBufferLabelInternal = 1,
};

enum GfxBufferTarget : int32_t
{
    kGfxBufferTargetVertex = 0,
    kGfxBufferTargetIndex = 1,
};

enum GfxDefaultVertexBufferType : int32_t
{
    kDefaultVertexBufferBlackNoAlpha = 0, // FF FF FF FF 00 00 00 00 per vertex
    kDefaultVertexBufferRedBlue = 1,      // 00 00 FF 00 FF 00 00 00 per vertex
    kDefaultVertexBufferTypeCount = 2,
};

// [SECTION] Ids
typedef int32_t TextureID;       // 0: none
typedef int32_t ComputeBufferID; // 0: none

// [SECTION] Render-state descriptions
// Zero-filled before their fields are set and compared as whole records.
struct GfxBlendState
{
    uint32_t colorWriteMask; // red 8, green 4, blue 2, alpha 1
    uint8_t sourceBlend;
    uint8_t destinationBlend;
    uint8_t sourceBlendAlpha;
    uint8_t destinationBlendAlpha;
    uint8_t blendOperation;
    uint8_t blendOperationAlpha;
    bool alphaToMask;
    // Fills what would be padding: state caches compare descriptions as bytes, and a padding byte
    // holds whatever a description made on the stack had there.
    uint8_t reserved = 0;
};

struct GfxDepthState
{
    bool writeDepth;
    uint8_t compareFunction;
};

struct GfxStencilFace
{
    uint8_t compare;
    uint8_t pass;
    uint8_t fail;
    uint8_t depthFail;
};

struct GfxStencilState
{
    bool enabled;
    uint8_t readMask;
    uint8_t writeMask;
    GfxStencilFace front;
    GfxStencilFace back;
};

struct GfxRasterState
{
    int32_t cullMode;
    int32_t depthBiasUnits;
    float slopeDepthBias;
};

// State caches compare descriptions as bytes (DeviceStateCache), so no description has padding.
static_assert(sizeof(GfxBlendState) == sizeof(uint32_t) + 8, "no padding in a blend description");
static_assert(sizeof(GfxDepthState) == 2, "no padding in a depth description");
static_assert(sizeof(GfxStencilState) == 3 + 2 * sizeof(GfxStencilFace), "no padding in a stencil description");
static_assert(sizeof(GfxRasterState) == 12, "no padding in a raster description");

// Opaque state objects: a back end derives its own from these and hands out one per description.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// [SECTION] Render surfaces
// The part of a render surface that every back end shares; back ends append their own fields and
// report the full size through RenderSurfaceStructMemorySize.
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags; // creation flags; kSurfaceCreateFailed when the platform surface could not be made
    TextureDimension dim;
    uint8_t loadAction;  // 0 load, 1 clear, 2 contents need not be kept
    uint8_t storeAction; // 0 store, 1 contents not needed afterwards
    bool colorSurface;
    bool backBuffer;
};

// A render surface's creation flags that the back ends read.
enum : uint32_t
{
    kSurfaceHasMipMaps = 0x02,
    kSurfaceSRGB = 0x04,
    kSurfaceNoStorage = 0x40, // a placeholder without storage of its own
    kSurfaceAutoGenerateMips = 0x80, // with kSurfaceHasMipMaps: the mip chain is made after rendering
    kSurfaceCreateFailed = kSurfaceNoStorage,
};

// The shell's description of a surface it made (shared by the back ends' shell entry points).
struct RenderSurfaceDesc
{
    int32_t width = 0, height = 0, depth = 1, samples = 1;
    bool backBuffer = false;
};

struct RenderSurface_Tag;

// A pointer-sized handle; null means no surface.
template <typename Tag, typename T>
struct ObjectHandle
{
    T object = nullptr;

    ObjectHandle() = default;
    explicit ObjectHandle(T o) : object(o) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const ObjectHandle& o) const { return object == o.object; }
    bool operator!=(const ObjectHandle& o) const { return object != o.object; }
};
typedef ObjectHandle<RenderSurface_Tag, RenderSurfaceBase*> RenderSurfaceHandle;

enum
{
    kMaxSupportedRenderTargets = 8,
};

struct GfxRenderTargetSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    CubemapFace cubemapFace = kCubeFaceUnknown;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// [SECTION] Buffers
class GfxBuffer
{
public:
    virtual ~GfxBuffer() {}

    GfxBufferTarget GetTarget() const { return m_Target; }
    GfxBufferMode GetMode() const { return m_Mode; }
    GfxBufferLabel GetLabel() const { return m_Label; }
    size_t GetSize() const { return m_Size; }
    bool IsInList() const { return m_Prev != nullptr; }

protected:
    explicit GfxBuffer(GfxBufferTarget target) : m_Target(target) {}
    void SetContents(GfxBufferMode mode, GfxBufferLabel label, size_t size)
    {
        m_Mode = mode;
        m_Label = label;
        m_Size = size;
    }

private:
    friend class GfxDevice;
    friend class GfxBufferList;
    GfxBuffer* m_Prev = nullptr; // the device's buffer list of this target
    GfxBuffer* m_Next = nullptr;
    GfxBufferTarget m_Target;
    GfxBufferMode m_Mode = kGfxBufferModeImmutable;
    GfxBufferLabel m_Label = kGfxBufferLabelDefault;
    size_t m_Size = 0;
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct DrawBuffersRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
};

// One texture binding of a shader stage (three words, also the unit of a prepared buffer's
// texture section): texture index, sampler index, texture.
struct GfxTextureParam
{
    int32_t nameIndex;
    int32_t samplerUnit;
    TextureID textureID;
};

// [SECTION] Compute handles (no compute on the back ends so far)
struct ComputeProgramHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};
// One value parameter of a compute kernel: base type 0 float, 1 int, anything else unsigned.
struct ComputeShaderParam
{
    std::string name;
    int32_t type = 0;
    int32_t location = -1;
    int32_t arraySize = 1;
    int32_t columns = 1;
    int32_t rows = 1;
};
struct ConstantBufferHandle
{
    void* object = nullptr;
};
