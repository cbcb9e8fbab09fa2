#pragma once
// Vistrel::Pass: one rendering pass of a subshader. A normal pass applies its ShaderState; a grab
// pass copies the current target into a temporary texture and publishes it as a global texture
// ("_GrabTexture" when unnamed). Passes are reference-counted: fallback copies of a subshader
// share them.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"

#include <cstdint>
#include <map>
#include <string>

class ChannelAssigns;
class ShaderErrors;
class RenderTexture;
class Shader;
class ShaderPassContext;
class ShaderPropertySheet;

typedef int ShaderPassType;

namespace Vistrel
{
struct ParserGrabPass;
struct ParserPass;

enum : int
{
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
    kPassPrepassBase = 6,
    kPassPrepassFinal = 7,
    kPassShadowCaster = 8,
    kPassShadowCollector = 9,
    kPassDeferred = 10,
    kPassMeta = 11,
    kPassLightModeCount = 12,
};

// The light-mode words in light-mode order.
extern const char* const kPassLightModeTypeNames[kPassLightModeCount];

class Pass
{
public:
    enum PassType : int32_t
    {
        kPassNormal = 0,
        kPassUse = 1,
        kPassGrab = 2,
    };

    explicit Pass(PassType type);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // A normal pass from the parse; null when the pass is dropped (deferred shading).
    static Pass* CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors, const Shader* owner);
    static Pass* CreateFromParsedPass(const ParserGrabPass& parsed);

    void Retain() { ++m_RefCount; }
    // Destroys the pass when the last holder lets go.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    void SetupPassOptions();
    bool IsPassSupported();
    // The channel assignments of the applied vertex program, or null (grab passes included).
    const ChannelAssigns* ApplyPass(uint32_t stateKey, const ShaderPropertySheet* materialProps,
                                    ShaderPassContext& context, Shader* shader, int subShaderIndex);
    uint32_t ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* materialProps,
                                   const ShaderPropertySheet* globalProps, Shader* shader);

    PassType GetType() const { return m_Type; }
    // A number given to each pass at construction; it stands for the pass in value hashes.
    uint32_t GetSerial() const { return m_Serial; }

    ShaderState state;
    ShaderPassType lightMode = kPassAlways;
    std::string name;
    bool requiresSoftVegetation = false;
    std::map<int, int> tags;
    FastPropertyName grabTextureName;
    PropertyNamesSet propertyNames;

    // Every temporary render texture was destroyed: forget the grab textures without releasing.
    static void DidClearAllTempRenderTextures();

private:
    void ApplyGrabPass(ShaderPassContext& context);

    PassType m_Type;
    int m_RefCount = 1;
    uint32_t m_Serial;
};

// The textures grab passes took in the current render loop.
struct GrabPassState
{
    struct NamedTexture
    {
        int name;
        RenderTexture* texture;
    };
    RenderTexture* unnamedTexture = nullptr;
    dynamic_array<NamedTexture> namedTextures = dynamic_array<NamedTexture>(kMemShader);
};
extern GrabPassState s_GrabState;

// Releases the grab textures of the render loop that ended.
void ClearGrabPassFrameState();

// What grab passes need of the current camera and of the render textures, both above the shaders:
// the camera code installs it when it is linked (CurrentCamera.cpp). Unset, no camera is current
// and a grab pass does nothing.
struct GrabPassServices
{
    // The size a grab takes: the active render texture's, else the current camera's rectangle;
    // false without a current camera.
    bool (*grabSize)(unsigned& width, unsigned& height) = nullptr;
    // A temporary texture of that size in the current camera's format, named "GrabPass Temp".
    RenderTexture* (*takeTexture)(unsigned width, unsigned height) = nullptr;
    void (*releaseTexture)(RenderTexture* texture) = nullptr;
    // The end of a render loop: every texture of state goes back to the temporary textures.
    void (*releaseFrameTextures)(const GrabPassState& state) = nullptr;
    // Copies the current camera's render rectangle of the active target into the texture.
    void (*capture)(RenderTexture* texture) = nullptr;
    // Bilinear filtering, then the texture as the global texture property name.
    void (*publish)(RenderTexture* texture, const FastPropertyName& name, ShaderPassContext& context) = nullptr;
};
GrabPassServices& GetGrabPassServices();
uint32_t ComputeStateBlockValuesHash(const dynamic_array<int>& propertyNames, const ShaderPropertySheet* materialProps,
                                     const ShaderPropertySheet* globalProps);
} // namespace Vistrel
