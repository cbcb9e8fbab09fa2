#pragma once
// The parser records: the plain tree the shader grammar fills, rooted in a ParserShader, that the
// builder turns into a run-time shader. Records own their children from the root down; render
// state numbers are FloatVals, a literal or the name of the material property that supplies it.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FloatVal.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

namespace Vistrel
{
// The value of a colour in the text: the bracket text (empty for a literal) and the colour.
struct ParserColorValue
{
    std::string text;
    VectorVal value;
};

struct ParsedStencilOp
{
    FloatVal pass, fail, zFail, comp;
};

typedef std::map<int, int> ParserTagMap;

// Vertex input bindings: the shader channel feeding each vertex component.
struct ParserBindChannels
{
    int32_t sourceMap[kVertexCompCount];
    uint32_t componentMask = 0;
    uint32_t channelMask = 0;

    ParserBindChannels();
    void Bind(ShaderChannel channel, VertexComponent component, bool check, ShaderErrors* errors);
    // Copies every component other binds; components it leaves unbound stay as they are.
    void MergeWith(const ParserBindChannels& other);
};

// Whether the channel may feed the component; adds "Invalid channel binding (%d to %d)" when not.
bool CheckChannelBinding(ShaderChannel channel, VertexComponent component, ShaderErrors* errors);

struct ParserShaderState
{
    std::string name;
    FloatVal zTest;
    FloatVal zWrite;
    int alphaTestFunc = 0;
    FloatVal alphaTestRef;
    FloatVal shininess;
    FloatVal cull;
    FloatVal offsetFactor;
    FloatVal offsetUnits;
    bool lighting = false;
    FloatVal alphaToMask;
    FloatVal srcBlend;
    FloatVal dstBlend;
    FloatVal srcBlendAlpha;
    FloatVal dstBlendAlpha;
    FloatVal blendOp;
    FloatVal blendOpAlpha;
    FloatVal colorMask;
    VectorVal color;
    VectorVal diffuse;
    VectorVal ambient;
    VectorVal specular;
    VectorVal emission;
    bool separateSpecular = false;
    ParsedStencilOp stencilOp;
    ParsedStencilOp stencilOpFront;
    ParsedStencilOp stencilOpBack;
    FloatVal stencilReadMask;
    FloatVal stencilWriteMask;
    FloatVal stencilRef;
    FloatVal fogStart;
    FloatVal fogEnd;
    FloatVal fogDensity;
    VectorVal fogColor;
    int fogMode = 0;
    int gpuProgramID = 0;
    int colorMaterial = 0;
    ParserBindChannels channels;
    ParserTagMap tags;
    int lod = 0;

    // Inserts each tag whose id is not present yet.
    void AddTags(const ParserTagMap& newTags);
};

// The defaults of the bottom state of every parse (the fog values name the built-in fog
// properties).
void CreateDefaultShaderState(ParserShaderState& state);

struct ParserTextureProperty
{
    std::string defaultTextureName;
    int dimension = kTexDimAny;
};

enum
{
    kShaderPropertyFlagCount = 6,
};
extern const char* const kShaderPropertyFlagNames[kShaderPropertyFlagCount];
extern const char* const kShaderPropertyFlagSynonyms[kShaderPropertyFlagCount];

struct ParserProperty
{
    enum Type : int32_t
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4,
    };

    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    Type type = kColor;
    uint32_t flags = 0;
    Vector4f defaultValue;
    std::string defaultTextureName;
    int textureDimension = kTexDimAny;

    ParserProperty() = default;
    // Flag attributes set their bits; the others are kept in order.
    ParserProperty(const std::string& name, const std::string& description, Type type,
                   const std::vector<std::string>& attributes);
};

struct ParserProperties
{
    std::vector<ParserProperty> properties;

    void AddColorProperty(const std::string& name, const std::string& description,
                          const std::vector<std::string>& attributes, const Vector4f& value);
    void AddVectorProperty(const std::string& name, const std::string& description,
                           const std::vector<std::string>& attributes, const Vector4f& value);
    void AddFloatProperty(const std::string& name, const std::string& description,
                          const std::vector<std::string>& attributes, float value);
    void AddRangeProperty(const std::string& name, const std::string& description,
                          const std::vector<std::string>& attributes, float value, float min, float max);
    void AddTextureProperty(const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, const ParserTextureProperty& texture);
};

struct ParserSetTexture
{
    int textureName = -1;
    uint32_t colorCombiner = 0x01010000u;
    uint32_t alphaCombiner = 0x01050004u;
    VectorVal constantColor;
    bool hasConstantColor = false;
    bool useLightmapMatrix = false;
};

struct ParserSubProgram
{
    struct VectorParameter
    {
        std::string name;
        int type;
        int index;
        int dim;
    };
    struct MatrixParameter
    {
        std::string name;
        int type;
        int index;
        int rowCount;
    };
    struct TextureParameter
    {
        std::string name;
        int index;
        int samplerIndex;
        int dim;
    };
    struct BufferBinding
    {
        std::string name;
        int index;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::vector<MatrixParameter> matrixParams;
        std::vector<VectorParameter> vectorParams;
        int size;
    };

    ShaderGpuProgramType programType = 0;
    std::vector<uint8_t> programData;
    uint32_t gpuProgramIndex = 0xFFFFFFFFu;
    ParserBindChannels channels;
    ShaderKeywordSet keywords;
    std::vector<VectorParameter> vectorParams;
    std::vector<MatrixParameter> matrixParams;
    std::vector<TextureParameter> textureParams;
    std::vector<BufferBinding> bufferParams;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<BufferBinding> constantBufferBindings;

    ParserSubProgram();
    void SetKeywords(const std::vector<std::string>& names);
    void SetConstBuffer(const char* name, int size);
    void BindCB(const char* name, int index);
    // Into the last declared constant buffer when there is one, else the program's own list.
    void AddVectorParam(int type, int index, int dim, const std::string& name);
    void AddMatrixParam(int type, int index, const std::string& name, int rowCount);
    void AddTextureParam(int index, const char* name, int dim, int samplerIndex);
    void AddBufferParam(int index, const char* name);
};

struct ParserProgram
{
    std::vector<ParserSubProgram*> subPrograms;

    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

enum
{
    kParserProgramSlotCount = 6, // slot 0 unused; 1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp"
};

struct ParserBasePass
{
    enum Type : int32_t
    {
        kNormalPass = 0,
        kUsePass = 1,
        kGrabPass = 2,
    };
    Type type;

    explicit ParserBasePass(Type t) : type(t) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;
};

struct ParserPass : ParserBasePass
{
    ParserShaderState state;
    std::vector<ParserSetTexture> textureStages;
    ParserProgram* programs[kParserProgramSlotCount] = {};

    explicit ParserPass(const ParserShaderState& s) : ParserBasePass(kNormalPass), state(s) {}
    ~ParserPass() override;
};

struct ParserUsePass : ParserBasePass
{
    std::string name;

    explicit ParserUsePass(const std::string& n) : ParserBasePass(kUsePass), name(n) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string name;
    std::string textureName;
    ParserTagMap tags;

    ParserGrabPass() : ParserBasePass(kGrabPass) {}
    void AddTags(const ParserTagMap& newTags);
};

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int lod = 0;

    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

struct ParserShader
{
    ParserProperties properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();
};
} // namespace Vistrel
