#pragma once
// Vistrel::ShaderState: a pass's blend, depth, raster and stencil settings as written in the
// source (each a literal or a material property), its programs per stage, and the device state
// objects made for each set of property values (one cache entry per 32-bit key). Applying it
// picks the variants for the context's keywords, binds them with their prepared values and sets
// the four state objects; when no variant can run, the default shader's programs draw instead.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderImpl/FloatVal.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>

class ChannelAssigns;
class PropertyNamesSet;
class Shader;
class ShaderPassContext;
class ShaderPropertySheet;

namespace Vistrel
{
class Pass;
class Program;
class SubProgram;
struct ParserShaderState;

// The value of a setting: the literal, or the property's value (material, global, then default).
float ReadFloatVal(const FloatVal& v, const ShaderPropertySheet* materialProps, const ShaderPropertySheet* globalProps);
// Truncated toward zero and clamped to [lo, hi]; NaN gives lo.
int FloatToClampedInt(float value, int lo, int hi);
// Truncated toward zero, saturated at the int range; NaN gives 0.
int FloatToSaturatedInt(float value);

struct ShaderBlendStateDesc
{
    FloatVal srcBlend{1.0f, -1};
    FloatVal dstBlend{0.0f, -1};
    FloatVal srcBlendAlpha{1.0f, -1};
    FloatVal dstBlendAlpha{0.0f, -1};
    FloatVal blendOp{0.0f, -1};
    FloatVal blendOpAlpha{0.0f, -1};
    FloatVal colorWriteMask{15.0f, -1};
    FloatVal alphaToMask{0.0f, -1};

    void ToGfxBlendState(const ShaderPropertySheet* materialProps, const ShaderPropertySheet* globalProps,
                         GfxBlendState& out) const;
};

struct ShaderDepthStateDesc
{
    FloatVal depthWrite{1.0f, -1};
    FloatVal depthFunc{4.0f, -1};

    void ToGfxDepthState(const ShaderPropertySheet* materialProps, const ShaderPropertySheet* globalProps,
                         GfxDepthState& out) const;
};

struct ShaderRasterStateDesc
{
    FloatVal cullMode{2.0f, -1};
    FloatVal depthBias{0.0f, -1};
    FloatVal slopeDepthBias{0.0f, -1};

    void ToGfxRasterState(const ShaderPropertySheet* materialProps, const ShaderPropertySheet* globalProps,
                          GfxRasterState& out) const;
};

struct ShaderStencilStateDesc
{
    struct OpDesc
    {
        FloatVal comp{8.0f, -1};
        FloatVal pass{0.0f, -1};
        FloatVal fail{0.0f, -1};
        FloatVal zFail{0.0f, -1};

        bool IsDefault() const;
    };

    FloatVal readMask{255.0f, -1};
    FloatVal writeMask{255.0f, -1};
    OpDesc opBoth;
    OpDesc opFront;
    OpDesc opBack;

    void ToGfxStencilState(const ShaderPropertySheet* materialProps, const ShaderPropertySheet* globalProps,
                           const GfxRasterState& raster, GfxStencilState& out) const;
};

class ShaderState
{
public:
    struct DeviceStates
    {
        uint32_t key;
        DeviceBlendState* blendState;
        DeviceDepthState* depthState;
        DeviceRasterState* rasterState;
        DeviceStencilState* stencilState;
    };

    // Refusals after which the search for a variant stops restarting.
    enum { kMaxVariantRefusals = 10 };

    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // Copies the blend, depth, raster and stencil settings and the program id of the parse, then
    // builds the device states for key 0.
    void FromParsedShaderState(const ParserShaderState& parsed, PropertyNamesSet* names);

    // Stores and retains a supported program; an unsupported one only sets the flag.
    void SetProgram(ShaderType type, Program* program, const Shader* shader);
    void RemoveUnsupportedPrograms(const Shader* shader);
    void FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<int>& shaderNames);
    const DeviceStates& BuildDeviceStates(uint32_t key, const ShaderPropertySheet* materialProps,
                                          const ShaderPropertySheet* globalProps);
    bool IsShaderStateSupported() const;
    void FindSubProgramsToUse(Shader* shader, Pass* pass, SubProgram** out, const ShaderPassContext& context);
    const ChannelAssigns* ApplyShaderState(uint32_t key, const ShaderPropertySheet* materialProps,
                                           const ShaderPassContext& context, Shader* shader, Pass* pass);
    bool GetSupportsFullForwardShadows() const;

    Program* GetProgram(ShaderType type) const { return m_Programs[type]; }
    const dynamic_array<DeviceStates>& GetDeviceStates() const { return m_DeviceStates; }
    const dynamic_array<int>& GetPropsAffectingState() const { return m_PropsAffectingState; }
    bool UsesUndeclaredProps() const { return m_UsesUndeclaredProps; }
    bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedVariants() const { return m_UnsupportedVariants; }

    FloatVal stencilRef{0.0f, -1};
    ShaderBlendStateDesc blend;
    ShaderDepthStateDesc depth;
    ShaderRasterStateDesc raster;
    ShaderStencilStateDesc stencil;
    int32_t gpuProgramID = -1;

private:
    bool UseDefaultShaderPrograms(SubProgram** out) const;
    void AppendUnsupportedVariants(const Program& program);

    dynamic_array<DeviceStates> m_DeviceStates = dynamic_array<DeviceStates>(kMemShader);
    Program* m_Programs[kShaderTypeCount] = {};
    dynamic_array<ShaderKeywordSet> m_UnsupportedVariants = dynamic_array<ShaderKeywordSet>(kMemShader);
    bool m_HasUnsupportedProgram = false;
    dynamic_array<int> m_PropsAffectingState = dynamic_array<int>(kMemShader);
    bool m_UsesUndeclaredProps = false;
};
} // namespace Vistrel
