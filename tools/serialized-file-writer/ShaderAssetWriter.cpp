#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderSubProgramBlob.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <cctype>
#include <memory>

namespace
{
// The stored fields of a Shader in the order its Transfer reads them.
struct StoredShader
{
    std::string name, source, pathName;
    uint32_t decompressedSize = 0;
    dynamic_array<uint8_t> blob = dynamic_array<uint8_t>(kMemShader);
    std::vector<std::pair<int32_t, int64_t>> dependencies;
    bool baked = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(source, "m_Script");
        transfer.Transfer(pathName, "m_PathName");
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(blob, "m_SubProgramBlob");
        transfer.Align();
        int32_t count = int32_t(dependencies.size());
        transfer.Transfer(count, "size");
        for (auto& dependency : dependencies)
        {
            transfer.Transfer(dependency.first, "m_FileID");
            transfer.Transfer(dependency.second, "m_PathID");
        }
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
    }
};
// [SECTION] Baking sub-programs into entries

// The shader language's tokens as far as finding sub-program blocks needs: comments, strings
// (no escapes), words and single characters.
class BlockScanner
{
public:
    explicit BlockScanner(const std::string& text) : m_Text(text) {}

    enum Kind
    {
        kEnd,
        kWord,
        kString,
        kChar
    };
    struct Token
    {
        Kind kind;
        size_t begin, end; // the token's bytes (a string's without its quotes)
    };

    Token Next()
    {
        SkipSpaceAndComments();
        const size_t n = m_Text.size();
        if (m_At >= n)
            return {kEnd, n, n};
        const size_t begin = m_At;
        const char c = m_Text[m_At];
        if (c == '"')
        {
            const size_t close = m_Text.find('"', begin + 1);
            m_At = close == std::string::npos ? n : close + 1;
            return {kString, begin + 1, close == std::string::npos ? n : close};
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            while (m_At < n && (std::isalnum(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '_'))
                ++m_At;
            return {kWord, begin, m_At};
        }
        ++m_At;
        return {kChar, begin, m_At};
    }
    std::string Text(const Token& t) const { return m_Text.substr(t.begin, t.end - t.begin); }
    bool Is(const Token& t, const char* text) const { return Text(t) == text; }

private:
    void SkipSpaceAndComments()
    {
        const size_t n = m_Text.size();
        while (m_At < n)
        {
            if (std::isspace(static_cast<unsigned char>(m_Text[m_At])))
                ++m_At;
            else if (m_Text.compare(m_At, 2, "//") == 0)
            {
                const size_t eol = m_Text.find('\n', m_At);
                m_At = eol == std::string::npos ? n : eol;
            }
            else if (m_Text.compare(m_At, 2, "/*") == 0)
            {
                const size_t close = m_Text.find("*/", m_At + 2);
                m_At = close == std::string::npos ? n : close + 2;
            }
            else
                return;
        }
    }

    const std::string& m_Text;
    size_t m_At = 0;
};

struct SubProgramBlock
{
    std::string stage, platform;
    size_t bodyBegin, bodyEnd; // between the braces
};

std::vector<SubProgramBlock> FindSubProgramBlocks(const std::string& text)
{
    std::vector<SubProgramBlock> blocks;
    BlockScanner scanner(text);
    std::string stage;
    for (BlockScanner::Token t = scanner.Next(); t.kind != BlockScanner::kEnd; t = scanner.Next())
    {
        if (t.kind != BlockScanner::kWord)
            continue;
        if (scanner.Is(t, "Program"))
        {
            const BlockScanner::Token name = scanner.Next();
            if (name.kind == BlockScanner::kString)
                stage = scanner.Text(name);
            continue;
        }
        if (!scanner.Is(t, "SubProgram"))
            continue;
        BlockScanner::Token next = scanner.Next();
        SubProgramBlock block{stage, "", 0, 0};
        if (next.kind == BlockScanner::kString)
        {
            block.platform = scanner.Text(next);
            next = scanner.Next();
        }
        if (next.kind != BlockScanner::kChar || !scanner.Is(next, "{"))
            continue;
        block.bodyBegin = next.end;
        int depth = 1;
        BlockScanner::Token inner = scanner.Next();
        for (; inner.kind != BlockScanner::kEnd; inner = scanner.Next())
            if (inner.kind == BlockScanner::kChar && scanner.Is(inner, "{"))
                ++depth;
            else if (inner.kind == BlockScanner::kChar && scanner.Is(inner, "}") && --depth == 0)
                break;
        if (inner.kind == BlockScanner::kEnd)
            break;
        block.bodyEnd = inner.begin;
        if (!block.platform.empty())
            blocks.push_back(block);
    }
    return blocks;
}

std::vector<GpuProgramEntryWriter::Param> EntryParams(const std::vector<Vistrel::ParserSubProgram::VectorParameter>& vectors,
                                                      const std::vector<Vistrel::ParserSubProgram::MatrixParameter>& matrices)
{
    std::vector<GpuProgramEntryWriter::Param> params;
    for (const auto& v : vectors)
        params.push_back({v.name, uint32_t(v.type), 1, uint32_t(v.dim), false, uint32_t(v.index)});
    for (const auto& m : matrices)
        params.push_back({m.name, uint32_t(m.type), uint32_t(m.rowCount), 4, true, uint32_t(m.index)});
    return params;
}

std::vector<uint8_t> EntryOfSubProgram(const Vistrel::ParserSubProgram& sub, int type)
{
    GpuProgramEntryWriter writer;
    writer.Type(type).Code(std::string(sub.programData.begin(), sub.programData.end()));
    for (int id = 0; id < kMaxShaderKeywords; ++id)
        if (sub.keywords.IsEnabled(id))
            writer.Keyword(keywords::GetKeywordName(id));
    writer.ExtraChannelMask(sub.channels.channelMask);
    for (int component = 0; component < kVertexCompCount; ++component)
        if (sub.channels.sourceMap[component] >= 0)
            writer.Bind(sub.channels.sourceMap[component], component);
    writer.ConstantBuffer("", 0, EntryParams(sub.vectorParams, sub.matrixParams));
    for (const auto& cb : sub.constantBuffers)
        writer.ConstantBuffer(cb.name, uint32_t(cb.size), EntryParams(cb.vectorParams, cb.matrixParams));
    for (const auto& t : sub.textureParams)
        writer.Binding(t.name, GpuProgramEntryWriter::kTextureBinding, uint32_t(t.index),
                       (uint32_t(t.dim) & 0xFF) | ((t.samplerIndex < 0 ? 0xFFFFFFu : uint32_t(t.samplerIndex)) << 8));
    for (const auto& b : sub.constantBufferBindings)
        writer.Binding(b.name, GpuProgramEntryWriter::kConstantBufferBinding, uint32_t(b.index), 0);
    for (const auto& b : sub.bufferParams)
        writer.Binding(b.name, GpuProgramEntryWriter::kBufferBinding, uint32_t(b.index), 0);
    return writer.Finish();
}

// The one sub-program of a block's body, parsed on its own within its stage.
std::unique_ptr<Vistrel::ParserSubProgram> ParseBlock(const std::string& stage, const std::string& body)
{
    const std::string text =
        "Shader \"Bake\" { SubShader { Pass { Program \"" + stage + "\" { SubProgram { " + body + " } } } } }";
    ShaderErrors errors;
    std::unique_ptr<Vistrel::ParserShader> tree(PreParseShader(text.data(), text.size(), kGfxRendererNone, errors));
    if (!tree || errors.HasErrors() || tree->subShaders.size() != 1 || tree->subShaders[0]->passes.size() != 1 ||
        tree->subShaders[0]->passes[0]->type != Vistrel::ParserBasePass::kNormalPass)
        return nullptr;
    const Vistrel::ParserPass& pass = *static_cast<Vistrel::ParserPass*>(tree->subShaders[0]->passes[0]);
    for (const Vistrel::ParserProgram* program : pass.programs)
        if (program && program->subPrograms.size() == 1 && program->subPrograms[0])
            return std::make_unique<Vistrel::ParserSubProgram>(*program->subPrograms[0]);
    return nullptr;
}
} // namespace

int ShaderProgramTypeForPlatform(const std::string& platform, const std::string& stage)
{
    if (platform == "gles ")
        return 5;
    if (platform == "gles3 ")
        return 4;
    if (platform == "metal ")
        return stage == "vp" ? 23 : stage == "fp" ? 24 : 0;
    return 0;
}

bool BakeShaderPrograms(ShaderAssetContent& content)
{
    const std::vector<SubProgramBlock> blocks = FindSubProgramBlocks(content.source);
    std::vector<std::vector<uint8_t>> entries = content.entries;
    std::string baked;
    size_t copied = 0;
    for (const SubProgramBlock& block : blocks)
    {
        const int type = ShaderProgramTypeForPlatform(block.platform, block.stage);
        std::unique_ptr<Vistrel::ParserSubProgram> sub =
            type != 0 ? ParseBlock(block.stage, content.source.substr(block.bodyBegin, block.bodyEnd - block.bodyBegin))
                      : nullptr;
        if (!sub)
        {
            ErrorString("Shader asset writer: the '" + block.platform + "' sub-program of program '" + block.stage +
                        "' in '" + content.name + "' cannot be compiled.");
            return false;
        }
        baked += content.source.substr(copied, block.bodyBegin - copied);
        baked += " GpuProgramIndex " + std::to_string(entries.size()) + " ";
        copied = block.bodyEnd;
        entries.push_back(EntryOfSubProgram(*sub, type));
    }
    baked += content.source.substr(copied);
    content.source = baked;
    content.entries = std::move(entries);
    return true;
}

dynamic_array<uint8_t> WriteShaderAssetData(const ShaderAssetContent& content)
{
    StoredShader stored;
    stored.name = content.name;
    stored.source = content.source;
    stored.pathName = content.pathName;
    if (!content.entries.empty())
    {
        const std::vector<uint8_t> compressed = BuildShaderSubProgramBlob(content.entries, stored.decompressedSize);
        stored.blob.assign(compressed.data(), compressed.data() + compressed.size());
    }
    stored.dependencies = content.dependencies;
    stored.baked = content.shaderIsBaked;

    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(kSerializedFileTransfer, BuildTargetSelection()).InitWrite(cacher);
    stored.Transfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    writer.GetCachedWriter().CompleteWriting();
    bytes.resize_uninitialized(end);
    return bytes;
}

bool AddShaderAsset(SerializedFileWriter& writer, int64_t pathID, const ShaderAssetContent& content)
{
    Shader* shader = ProduceObject<Shader>();
    if (shader == nullptr)
    {
        ErrorString("Shader asset writer: the Shader class cannot be produced.");
        return false;
    }
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*shader, &tree, kSerializedFileTransfer);
    DestroySingleObject(shader);

    dynamic_array<uint8_t> bytes = WriteShaderAssetData(content);
    if (writer.GetOptions().bigEndian && !SwapObjectDataByTypeTree(tree, bytes))
    {
        ErrorString("Shader asset writer: the data of '" + content.name + "' does not follow its type tree.");
        return false;
    }
    writer.SetTypeTree(Shader::GetClassIDStatic(), tree);
    writer.AddObjectData(pathID, Shader::GetClassIDStatic(), Shader::GetClassIDStatic(), bytes);
    return true;
}
