#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <cstdio>
#include <strings.h>

namespace Vistrel
{
const char* const kShaderPropertyFlagNames[kShaderPropertyFlagCount] = {
    "HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma",
};
const char* const kShaderPropertyFlagSynonyms[kShaderPropertyFlagCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, "sRGB",
};

ParserBindChannels::ParserBindChannels()
{
    for (int32_t& s : sourceMap)
        s = -1;
}

bool CheckChannelBinding(ShaderChannel channel, VertexComponent component, ShaderErrors* errors)
{
    const int ch = channel;
    const int comp = component;
    if ((ch == 0 && comp == 0) || comp == -1 || (comp >= 12 && comp <= 27) || (ch == 1 && comp == 2) ||
        (ch == 2 && comp == 1) || (ch >= 3 && ch <= 7 && comp >= 3 && comp <= 11))
        return true;
    if (errors)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", ch, comp);
        errors->AddShaderError(message, 0, false, false);
    }
    return false;
}

void ParserBindChannels::Bind(ShaderChannel channel, VertexComponent component, bool check, ShaderErrors* errors)
{
    if (check && !CheckChannelBinding(channel, component, errors))
        return;
    // Unchecked bindings come from sub-program text: components outside the table are not stored.
    if (component != -1 && component >= 0 && component < kVertexCompCount)
    {
        sourceMap[component] = channel;
        componentMask |= 1u << component;
    }
    if (channel >= 0 && channel < 32)
        channelMask |= 1u << channel;
}

void ParserBindChannels::MergeWith(const ParserBindChannels& other)
{
    for (int c = 0; c < kVertexCompCount; ++c)
    {
        const int32_t source = other.sourceMap[c];
        if (source == -1)
            continue;
        sourceMap[c] = source;
        componentMask |= 1u << c;
        const uint32_t channel = uint32_t(source) & 0xFFu;
        if (channel < 32)
            channelMask |= 1u << channel;
    }
}

void ParserShaderState::AddTags(const ParserTagMap& newTags)
{
    for (const auto& tag : newTags)
        tags.insert(tag);
}

void ParserGrabPass::AddTags(const ParserTagMap& newTags)
{
    for (const auto& tag : newTags)
        tags.insert(tag);
}

static FloatVal LiteralVal(float v) { return FloatVal(v, -1); }

static VectorVal LiteralColor(float r, float g, float b, float a)
{
    VectorVal c;
    c.val[0] = LiteralVal(r);
    c.val[1] = LiteralVal(g);
    c.val[2] = LiteralVal(b);
    c.val[3] = LiteralVal(a);
    c.propertyName = -1;
    return c;
}

static ParsedStencilOp DefaultStencilOp()
{
    ParsedStencilOp op;
    op.pass = op.fail = op.zFail = LiteralVal(0.0f); // Keep
    op.comp = LiteralVal(8.0f);                      // Always
    return op;
}

static FloatVal PropertyVal(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return FloatVal(0.0f, property.index);
}

void CreateDefaultShaderState(ParserShaderState& s)
{
    s.zTest = LiteralVal(4.0f);
    s.zWrite = LiteralVal(1.0f);
    s.alphaTestFunc = 0;
    s.alphaTestRef = LiteralVal(0.0f);
    s.shininess = LiteralVal(0.0f);
    s.cull = LiteralVal(2.0f);
    s.offsetFactor = LiteralVal(0.0f);
    s.offsetUnits = LiteralVal(0.0f);
    s.lighting = false;
    s.alphaToMask = LiteralVal(0.0f);
    s.srcBlend = LiteralVal(1.0f);
    s.dstBlend = LiteralVal(0.0f);
    s.srcBlendAlpha = LiteralVal(1.0f);
    s.dstBlendAlpha = LiteralVal(0.0f);
    s.blendOp = LiteralVal(0.0f);
    s.blendOpAlpha = LiteralVal(0.0f);
    s.colorMask = LiteralVal(15.0f);
    s.color = LiteralColor(0, 0, 0, 1.1f);
    s.diffuse = s.ambient = s.specular = s.emission = LiteralColor(0, 0, 0, 1);
    s.separateSpecular = false;
    s.stencilOp = s.stencilOpFront = s.stencilOpBack = DefaultStencilOp();
    s.stencilReadMask = LiteralVal(255.0f);
    s.stencilWriteMask = LiteralVal(255.0f);
    s.stencilRef = LiteralVal(0.0f);
    s.fogStart = PropertyVal("korvo_FogStart");
    s.fogEnd = PropertyVal("korvo_FogEnd");
    s.fogDensity = PropertyVal("korvo_FogDensity");
    s.fogColor = LiteralColor(0, 0, 0, 0);
    s.fogColor.propertyName = PropertyVal("korvo_FogColor").propertyName;
    s.fogMode = -1;
    s.gpuProgramID = -1;
    s.colorMaterial = 0;
    s.lod = 0;
}

ParserProperty::ParserProperty(const std::string& n, const std::string& d, Type t,
                               const std::vector<std::string>& attrs)
    : name(n), description(d), type(t)
{
    for (const std::string& attr : attrs)
    {
        bool matched = false;
        for (int bit = 0; bit < kShaderPropertyFlagCount && !matched; ++bit)
        {
            const char* synonym = kShaderPropertyFlagSynonyms[bit];
            if (strcasecmp(attr.c_str(), kShaderPropertyFlagNames[bit]) == 0 ||
                (synonym && strcasecmp(attr.c_str(), synonym) == 0))
            {
                flags |= 1u << bit;
                matched = true;
            }
        }
        if (!matched)
            attributes.push_back(attr);
    }
}

void ParserProperties::AddColorProperty(const std::string& name, const std::string& description,
                                        const std::vector<std::string>& attributes, const Vector4f& value)
{
    properties.emplace_back(name, description, ParserProperty::kColor, attributes);
    properties.back().defaultValue = value;
}

void ParserProperties::AddVectorProperty(const std::string& name, const std::string& description,
                                         const std::vector<std::string>& attributes, const Vector4f& value)
{
    properties.emplace_back(name, description, ParserProperty::kVector, attributes);
    properties.back().defaultValue = value;
}

void ParserProperties::AddFloatProperty(const std::string& name, const std::string& description,
                                        const std::vector<std::string>& attributes, float value)
{
    properties.emplace_back(name, description, ParserProperty::kFloat, attributes);
    properties.back().defaultValue.x = value;
}

void ParserProperties::AddRangeProperty(const std::string& name, const std::string& description,
                                        const std::vector<std::string>& attributes, float value, float min,
                                        float max)
{
    properties.emplace_back(name, description, ParserProperty::kRange, attributes);
    ParserProperty& p = properties.back();
    p.defaultValue.x = value;
    p.defaultValue.y = min;
    p.defaultValue.z = max;
}

void ParserProperties::AddTextureProperty(const std::string& name, const std::string& description,
                                          const std::vector<std::string>& attributes,
                                          const ParserTextureProperty& texture)
{
    properties.emplace_back(name, description, ParserProperty::kTexture, attributes);
    ParserProperty& p = properties.back();
    p.defaultTextureName = texture.defaultTextureName;
    p.textureDimension = texture.dimension;
}

ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(keywords::Create(name.c_str()));
}

void ParserSubProgram::SetConstBuffer(const char* name, int size)
{
    ConstantBuffer cb;
    cb.name = name;
    cb.size = size;
    constantBuffers.push_back(std::move(cb));
}

void ParserSubProgram::BindCB(const char* name, int index) { constantBufferBindings.push_back({name, index}); }

void ParserSubProgram::AddVectorParam(int type, int index, int dim, const std::string& name)
{
    std::vector<VectorParameter>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back({name, type, index, dim});
}

void ParserSubProgram::AddMatrixParam(int type, int index, const std::string& name, int rowCount)
{
    std::vector<MatrixParameter>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back({name, type, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int index, const char* name, int dim, int samplerIndex)
{
    textureParams.push_back({name, index, samplerIndex, dim});
}

void ParserSubProgram::AddBufferParam(int index, const char* name) { bufferParams.push_back({name, index}); }

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* sub : subPrograms)
        delete sub;
}

ParserPass::~ParserPass()
{
    for (ParserProgram* program : programs)
        delete program;
}

ParserSubShader::~ParserSubShader()
{
    for (ParserBasePass* pass : passes)
        delete pass;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* sub : subShaders)
        delete sub;
}
} // namespace Vistrel
