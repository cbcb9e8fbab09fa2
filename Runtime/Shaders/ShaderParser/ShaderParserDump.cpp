#include "Runtime/Shaders/ShaderParser/ShaderParserDump.h"

#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

#include <cstdio>

namespace Vistrel
{
namespace
{
std::string DumpNumber(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

std::string DumpVal(const FloatVal& v)
{
    if (v.propertyName == -1)
        return DumpNumber(v.value);
    return DumpNumber(v.value) + "@" + std::to_string(v.propertyName);
}

std::string DumpVector(const VectorVal& v)
{
    std::string s = "(" + DumpVal(v.val[0]) + "," + DumpVal(v.val[1]) + "," + DumpVal(v.val[2]) + "," +
                    DumpVal(v.val[3]) + ")";
    if (v.propertyName != -1)
        s += "@" + std::to_string(v.propertyName);
    return s;
}

std::string DumpStencil(const ParsedStencilOp& op)
{
    return "(" + DumpVal(op.pass) + "," + DumpVal(op.fail) + "," + DumpVal(op.zFail) + "," + DumpVal(op.comp) + ")";
}

std::string DumpTags(const ParserTagMap& tags)
{
    std::string s = "{";
    for (const auto& tag : tags)
    {
        if (s.size() > 1)
            s += ",";
        s += shadertag::GetShaderTagName(tag.first) + "=" + shadertag::GetShaderTagName(tag.second);
    }
    return s + "}";
}

std::string DumpChannels(const ParserBindChannels& channels)
{
    std::string s = "{";
    for (int c = 0; c < kVertexCompCount; ++c)
    {
        if (channels.sourceMap[c] == -1)
            continue;
        if (s.size() > 1)
            s += ",";
        s += std::to_string(channels.sourceMap[c]) + ">" + std::to_string(c);
    }
    char masks[48];
    std::snprintf(masks, sizeof(masks), "} comp=0x%x chan=0x%x", channels.componentMask, channels.channelMask);
    return s + masks;
}

class StateDiff
{
public:
    std::string text;

    void Add(const char* field, const std::string& value, const std::string& defaultValue)
    {
        if (value == defaultValue)
            return;
        if (!text.empty())
            text += " ";
        text += std::string(field) + "=" + value;
    }
};

std::string DumpSubProgram(const ParserSubProgram& p)
{
    std::string s = "        subprogram";
    if (!p.programData.empty())
        s += " data=\"" + std::string(p.programData.begin(), p.programData.end()) + "\"";
    if (p.gpuProgramIndex != 0xFFFFFFFFu)
        s += " index=" + std::to_string(p.gpuProgramIndex);
    if (p.keywords.CountEnabled() != 0)
    {
        char bits[48];
        std::snprintf(bits, sizeof(bits), " keywords=%08x%08x%08x%08x", p.keywords.GetWord(3), p.keywords.GetWord(2),
                      p.keywords.GetWord(1), p.keywords.GetWord(0));
        s += bits;
    }
    if (p.channels.componentMask != 0)
        s += " channels=" + DumpChannels(p.channels);
    auto vectors = [](const std::vector<ParserSubProgram::VectorParameter>& list) {
        std::string v;
        for (const auto& e : list)
            v += " vec(" + e.name + " t" + std::to_string(e.type) + " i" + std::to_string(e.index) + " d" +
                 std::to_string(e.dim) + ")";
        return v;
    };
    auto matrices = [](const std::vector<ParserSubProgram::MatrixParameter>& list) {
        std::string v;
        for (const auto& e : list)
            v += " mat(" + e.name + " t" + std::to_string(e.type) + " i" + std::to_string(e.index) + " r" +
                 std::to_string(e.rowCount) + ")";
        return v;
    };
    s += vectors(p.vectorParams) + matrices(p.matrixParams);
    for (const auto& t : p.textureParams)
        s += " tex(" + t.name + " i" + std::to_string(t.index) + " s" + std::to_string(t.samplerIndex) + " d" +
             std::to_string(t.dim) + ")";
    for (const auto& b : p.bufferParams)
        s += " buf(" + b.name + " i" + std::to_string(b.index) + ")";
    for (const auto& cb : p.constantBuffers)
        s += " cb(" + cb.name + " size" + std::to_string(cb.size) + vectors(cb.vectorParams) +
             matrices(cb.matrixParams) + ")";
    for (const auto& b : p.constantBufferBindings)
        s += " bindcb(" + b.name + " i" + std::to_string(b.index) + ")";
    return s + "\n";
}

const char* const kPropertyTypeNames[] = {"Color", "Vector", "Float", "Range", "Texture"};
} // namespace

std::string DumpParserShaderStateChanges(const ParserShaderState& s)
{
    ParserShaderState d;
    CreateDefaultShaderState(d);
    StateDiff diff;
    diff.Add("name", "\"" + s.name + "\"", "\"" + d.name + "\"");
    diff.Add("zTest", DumpVal(s.zTest), DumpVal(d.zTest));
    diff.Add("zWrite", DumpVal(s.zWrite), DumpVal(d.zWrite));
    diff.Add("alphaTestFunc", std::to_string(s.alphaTestFunc), std::to_string(d.alphaTestFunc));
    diff.Add("alphaTestRef", DumpVal(s.alphaTestRef), DumpVal(d.alphaTestRef));
    diff.Add("shininess", DumpVal(s.shininess), DumpVal(d.shininess));
    diff.Add("cull", DumpVal(s.cull), DumpVal(d.cull));
    diff.Add("offsetFactor", DumpVal(s.offsetFactor), DumpVal(d.offsetFactor));
    diff.Add("offsetUnits", DumpVal(s.offsetUnits), DumpVal(d.offsetUnits));
    diff.Add("lighting", std::to_string(s.lighting), std::to_string(d.lighting));
    diff.Add("alphaToMask", DumpVal(s.alphaToMask), DumpVal(d.alphaToMask));
    diff.Add("srcBlend", DumpVal(s.srcBlend), DumpVal(d.srcBlend));
    diff.Add("dstBlend", DumpVal(s.dstBlend), DumpVal(d.dstBlend));
    diff.Add("srcBlendAlpha", DumpVal(s.srcBlendAlpha), DumpVal(d.srcBlendAlpha));
    diff.Add("dstBlendAlpha", DumpVal(s.dstBlendAlpha), DumpVal(d.dstBlendAlpha));
    diff.Add("blendOp", DumpVal(s.blendOp), DumpVal(d.blendOp));
    diff.Add("blendOpAlpha", DumpVal(s.blendOpAlpha), DumpVal(d.blendOpAlpha));
    diff.Add("colorMask", DumpVal(s.colorMask), DumpVal(d.colorMask));
    diff.Add("color", DumpVector(s.color), DumpVector(d.color));
    diff.Add("diffuse", DumpVector(s.diffuse), DumpVector(d.diffuse));
    diff.Add("ambient", DumpVector(s.ambient), DumpVector(d.ambient));
    diff.Add("specular", DumpVector(s.specular), DumpVector(d.specular));
    diff.Add("emission", DumpVector(s.emission), DumpVector(d.emission));
    diff.Add("separateSpecular", std::to_string(s.separateSpecular), std::to_string(d.separateSpecular));
    diff.Add("stencilOp", DumpStencil(s.stencilOp), DumpStencil(d.stencilOp));
    diff.Add("stencilOpFront", DumpStencil(s.stencilOpFront), DumpStencil(d.stencilOpFront));
    diff.Add("stencilOpBack", DumpStencil(s.stencilOpBack), DumpStencil(d.stencilOpBack));
    diff.Add("stencilReadMask", DumpVal(s.stencilReadMask), DumpVal(d.stencilReadMask));
    diff.Add("stencilWriteMask", DumpVal(s.stencilWriteMask), DumpVal(d.stencilWriteMask));
    diff.Add("stencilRef", DumpVal(s.stencilRef), DumpVal(d.stencilRef));
    diff.Add("fogStart", DumpVal(s.fogStart), DumpVal(d.fogStart));
    diff.Add("fogEnd", DumpVal(s.fogEnd), DumpVal(d.fogEnd));
    diff.Add("fogDensity", DumpVal(s.fogDensity), DumpVal(d.fogDensity));
    diff.Add("fogColor", DumpVector(s.fogColor), DumpVector(d.fogColor));
    diff.Add("fogMode", std::to_string(s.fogMode), std::to_string(d.fogMode));
    diff.Add("gpuProgramID", std::to_string(s.gpuProgramID), std::to_string(d.gpuProgramID));
    diff.Add("colorMaterial", std::to_string(s.colorMaterial), std::to_string(d.colorMaterial));
    diff.Add("channels", DumpChannels(s.channels), DumpChannels(d.channels));
    diff.Add("tags", DumpTags(s.tags), DumpTags(d.tags));
    diff.Add("lod", std::to_string(s.lod), std::to_string(d.lod));
    return diff.text;
}

std::string DumpParserShader(const ParserShader& shader)
{
    std::string out = "shader \"" + shader.name + "\"\n";
    if (!shader.fallbackName.empty() || shader.fallbackOff)
        out += "  fallback \"" + shader.fallbackName + "\"" + (shader.fallbackOff ? " off" : "") + "\n";
    if (!shader.customEditor.empty())
        out += "  customEditor \"" + shader.customEditor + "\"\n";
    for (const auto& dependency : shader.dependencies)
        out += "  dependency \"" + dependency.first + "\" = \"" + dependency.second + "\"\n";
    for (const ParserProperty& p : shader.properties.properties)
    {
        char flags[16];
        std::snprintf(flags, sizeof(flags), "0x%x", p.flags);
        out += "  property " + std::string(kPropertyTypeNames[p.type]) + " " + p.name + " \"" + p.description +
               "\" flags=" + flags;
        if (!p.attributes.empty())
        {
            out += " attributes=[";
            for (size_t i = 0; i < p.attributes.size(); ++i)
                out += (i ? "|" : "") + p.attributes[i];
            out += "]";
        }
        const Vector4f& v = p.defaultValue;
        out += " default=(" + DumpNumber(v.x) + "," + DumpNumber(v.y) + "," + DumpNumber(v.z) + "," +
               DumpNumber(v.w) + ")";
        if (p.type == ParserProperty::kTexture)
            out += " texture=\"" + p.defaultTextureName + "\" dim=" + std::to_string(p.textureDimension);
        out += "\n";
    }
    for (const ParserSubShader* sub : shader.subShaders)
    {
        out += "  subshader lod=" + std::to_string(sub->lod) + " tags=" + DumpTags(sub->tags) + "\n";
        for (const ParserBasePass* base : sub->passes)
        {
            if (base->type == ParserBasePass::kUsePass)
            {
                out += "    usepass \"" + static_cast<const ParserUsePass*>(base)->name + "\"\n";
                continue;
            }
            if (base->type == ParserBasePass::kGrabPass)
            {
                const ParserGrabPass* grab = static_cast<const ParserGrabPass*>(base);
                out += "    grabpass name=\"" + grab->name + "\" texture=\"" + grab->textureName +
                       "\" tags=" + DumpTags(grab->tags) + "\n";
                continue;
            }
            const ParserPass* pass = static_cast<const ParserPass*>(base);
            out += "    pass " + DumpParserShaderStateChanges(pass->state) + "\n";
            for (const ParserSetTexture& stage : pass->textureStages)
            {
                char words[64];
                std::snprintf(words, sizeof(words), " color=0x%08x alpha=0x%08x", stage.colorCombiner,
                              stage.alphaCombiner);
                out += "      stage " + std::to_string(stage.textureName) + words;
                if (stage.hasConstantColor)
                    out += " constant=" + DumpVector(stage.constantColor);
                if (stage.useLightmapMatrix)
                    out += " lightmapMatrix";
                out += "\n";
            }
            for (int slot = 1; slot < kParserProgramSlotCount; ++slot)
                if (pass->programs[slot])
                {
                    out += "      program " + std::to_string(slot) + " subprograms=" +
                           std::to_string(pass->programs[slot]->subPrograms.size()) + "\n";
                    for (const ParserSubProgram* sub : pass->programs[slot]->subPrograms)
                        out += DumpSubProgram(*sub);
                }
        }
    }
    return out;
}
} // namespace Vistrel
