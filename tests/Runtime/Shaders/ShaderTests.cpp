// The Shader asset: written with the content writer, loaded through the persistent manager,
// parsed with each variant's code from its blob entry; what the engine's own write stores; bad
// blobs; the default shaders; the global LOD; the broken-shader lists; shadow casters.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <memory>

using namespace Vistrel;

namespace
{
const std::string kVertexCode[2] = {"// vertex variant 0", "// vertex variant 1 with KEY_A"};
const std::string kFragmentCode = "// fragment";

// A pass whose variants all name blob entries: vertex 0 and 1 (the second with KEY_A), fragment 2.
const std::string kBlobShaderText = R"(Shader "Test/Blob" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
  Pass {
    Program "vp" {
      SubProgram "gles3 " { GpuProgramIndex 0 }
      SubProgram "gles3 " { Keywords { "KEY_A" } GpuProgramIndex 1 }
    }
    Program "fp" {
      SubProgram "gles3 " { GpuProgramIndex 2 }
    }
  }
}
})";

std::vector<std::vector<uint8_t>> BlobEntries()
{
    std::vector<std::vector<uint8_t>> entries;
    for (int i = 0; i < 2; ++i)
    {
        GpuProgramEntryWriter vertex;
        vertex.Type(5).Code(kVertexCode[i]).Bind(0, 0).ConstantBuffer("", 0, {{"_Color", 0, 1, 4, false, 3}});
        if (i == 1)
            vertex.Keyword("KEY_A");
        entries.push_back(vertex.Finish());
    }
    entries.push_back(GpuProgramEntryWriter().Type(5).Code(kFragmentCode).Finish());
    return entries;
}

std::string CodeHash(const std::string& code)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", GfxLogHash(code.data(), code.size()));
    return text;
}

// A plain pass with inline variants, optionally tagged, with a subshader LOD.
std::string PassText(const char* lightMode = nullptr)
{
    std::string tags = lightMode ? std::string("Tags { \"LightMode\" = \"") + lightMode + "\" } " : "";
    return "Pass { " + tags + "Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } }";
}

std::string ShaderText(const std::string& name, const std::vector<std::string>& subShaders)
{
    std::string text = "Shader \"" + name + "\" {\n";
    for (const std::string& sub : subShaders)
        text += "SubShader { " + sub + " }\n";
    return text + "Fallback Off\n}";
}

Shader* MakeShader(const std::string& source)
{
    Shader* shader = ProduceObject<Shader>();
    shader->SetScript(source);
    return shader;
}
} // namespace

class ShaderAssetTest : public ShaderAssetFixture
{
};

// [SECTION] Loading

TEST_F(ShaderAssetTest, LoadedShaderTakesEachVariantsCodeFromItsEntryAndDrops_TheBlob)
{
    WriteShaders("shaders.assets", {{2, Content("Blob", kBlobShaderText, BlobEntries())}});
    Shader* shader = Load("shaders.assets", 2);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsPersistent());
    EXPECT_FALSE(shader->GetNeedsParse());
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Test/Blob");
    EXPECT_EQ(shader->GetScriptClassName(), "Test/Blob");
    EXPECT_TRUE(shader->GetSubProgramBlob().IsEmpty()) << "the blob is dropped once parsed";
    const unsigned char* data = nullptr;
    unsigned size = 7;
    EXPECT_FALSE(shader->GetBlobData(0, data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    IntShader* parsed = shader->GetParsedShader();
    ASSERT_EQ(parsed->subShaders.size(), 1u);
    Pass* pass = parsed->subShaders[0]->passes[0];
    Program* vertex = pass->state.GetProgram(kShaderVertex);
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->GetSubProgramCount(), 2);
    EXPECT_TRUE(vertex->GetSubProgram(1)->GetKeywords().IsEnabled(keywords::Create("KEY_A")));
    EXPECT_EQ(vertex->GetSubProgram(0)->GetParameters().GetValueParams().size(), 1u);
    // Only the first variant of each program is compiled while building: from its entry's code.
    const std::vector<std::string> created = Device().Log().Filter({"CreateGpuProgram"}).Lines();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_NE(created[0].find("5, " + std::to_string(kVertexCode[0].size()) + " bytes " + CodeHash(kVertexCode[0])),
              std::string::npos)
        << created[0];
    EXPECT_NE(created[1].find(CodeHash(kFragmentCode)), std::string::npos) << created[1];
    // The second variant's code came from entry 1 and is compiled when first drawn.
    EXPECT_EQ(std::string(vertex->GetSubProgram(1)->GetProgramData().begin(),
                          vertex->GetSubProgram(1)->GetProgramData().end()),
              kVertexCode[1]);

    // Drawing the pass with KEY_A binds the second variant's program.
    Device().Log().Clear();
    g_SharedPassContext.keywords.Enable(keywords::Create("KEY_A"));
    EXPECT_NE(pass->ApplyPass(0, parsed->defaultProperties, g_SharedPassContext, shader, 0), nullptr);
    const std::vector<std::string> drawn = Device().Log().Filter({"CreateGpuProgram"}).Lines();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find(CodeHash(kVertexCode[1])), std::string::npos) << drawn[0];
    EXPECT_EQ(Device().Log().Count("SetShadersThreadable"), 1u);
}

TEST_F(ShaderAssetTest, LoadingMarksForParseOnTheLoadingThreadAndParsesOnAwake)
{
    Shader* shader = ProduceObject<Shader>(0, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(shader, nullptr);
    shader->SetScriptDontDirty(ShaderText("Test/Threaded", {PassText()}));
    EXPECT_EQ(shader->GetParsedShader(), gDefaultVistrelShader);
    shader->AwakeFromLoadThreaded();
    EXPECT_TRUE(shader->GetNeedsParse());
    EXPECT_EQ(shader->GetParsedShader(), nullptr);
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(shader->GetNeedsParse());
    ASSERT_NE(shader->GetParsedShader(), nullptr);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Test/Threaded");
    // Awakening again with nothing to parse keeps the parsed shader.
    IntShader* parsed = shader->GetParsedShader();
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(shader->GetParsedShader(), parsed);
    DestroySingleObject(shader);
}

TEST_F(ShaderAssetTest, BigEndianFileLoadsLikeALittleEndianOne)
{
    SerializedFileWriterOptions options;
    options.bigEndian = true;
    ShaderAssetContent content = Content("Blob", kBlobShaderText, BlobEntries());
    content.dependencies = {{0, 3}};
    WriteShaders("big.assets", {{2, content}, {3, Content("Dep", ShaderText("Test/Dep", {PassText()}))}}, options);
    Shader* shader = Load("big.assets", 2);
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_EQ(Device().Log().Count("CreateGpuProgram"), 2u);
    ASSERT_EQ(shader->GetDependencies().size(), 1u);
    EXPECT_EQ(shader->GetDependencies()[0].GetInstanceID(), PM().GetInstanceIDFromPathAndFileID(PathOf("big.assets"), 3));
    EXPECT_TRUE(shader->GetShaderIsBaked());
}

// [SECTION] The serialized form

TEST_F(ShaderAssetTest, ReadingDecodesTheBlobAtOnceAndTheEntryCountBoundsLookups)
{
    const std::vector<std::vector<uint8_t>> entries = BlobEntries();
    const dynamic_array<uint8_t> bytes = WriteShaderAssetData(Content("Read", kBlobShaderText, entries));
    Shader* shader = ProduceObject<Shader>(0, kMemBaseObject, kCreateObjectFromNonMainThread);
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    shader->Transfer(reader);
    reader.GetCachedReader().End();
    ASSERT_FALSE(reader.HasError());
    EXPECT_EQ(shader->GetScript(), kBlobShaderText);
    EXPECT_EQ(shader->GetSubProgramBlob().Bytes(), LayOutShaderSubProgramBlob(entries));
    for (unsigned i = 0; i < 3; ++i)
    {
        const unsigned char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(shader->GetBlobData(i, data, size)) << i;
        EXPECT_EQ(std::vector<uint8_t>(data, data + size), entries[i]) << i;
    }
    const unsigned char* data = nullptr;
    unsigned size = 0;
    EXPECT_FALSE(shader->GetBlobData(3, data, size)) << "the entry count is not an entry";
    shader->AwakeFromLoadThreaded();
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_TRUE(shader->GetSubProgramBlob().IsEmpty());
    // Re-parsing later finds no compiled code: the variants report it and use the text's records.
    Messages().clear();
    shader->SetScript(kBlobShaderText);
    EXPECT_EQ(CountMessages("Failed to find expected binary shader data in 'Test/Blob'."), 3);
    DestroySingleObject(shader);
}

TEST_F(ShaderAssetTest, EngineWriteStoresNoBlobAndTheBakedFlag)
{
    // A loaded shader still holding its blob is written back: size 0, no blob, baked true.
    Shader* shader = ProduceObject<Shader>(0, kMemBaseObject, kCreateObjectFromNonMainThread);
    shader->SetName("Written");
    shader->SetScriptDontDirty("Shader \"W\" { }");
    ASSERT_TRUE(shader->GetSubProgramBlob().IsEmpty());
    dynamic_array<uint8_t> engineBytes(kMemSerialization);
    {
        MemoryCacheWriter cacher(engineBytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        shader->VirtualRedirectTransfer(writer);
        const size_t end = writer.GetCachedWriter().GetPosition();
        writer.GetCachedWriter().CompleteWriting();
        engineBytes.resize_uninitialized(end);
    }
    ShaderAssetContent expected = Content("Written", "Shader \"W\" { }");
    const dynamic_array<uint8_t> contentBytes = WriteShaderAssetData(expected);
    EXPECT_EQ(std::vector<uint8_t>(engineBytes.begin(), engineBytes.end()),
              std::vector<uint8_t>(contentBytes.begin(), contentBytes.end()));
    // The tail: "decompressedSize" 0, an empty blob, no dependencies, baked (then padding).
    ASSERT_GE(engineBytes.size(), 16u);
    const uint8_t tail[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(engineBytes.end() - 16, engineBytes.end()), std::vector<uint8_t>(tail, tail + 16));
    DestroySingleObject(shader);

    // Through the file writer and back: the baked flag reads true.
    Shader* unbaked = ProduceObject<Shader>();
    unbaked->SetScriptDontDirty(ShaderText("Test/Unbaked", {PassText()}));
    SerializedFileWriter writer;
    writer.AddObject(*unbaked, 4);
    ASSERT_TRUE(writer.WriteToFile(PathOf("engine.assets")));
    DestroySingleObject(unbaked);
    Shader* read = Load("engine.assets", 4);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetShaderIsBaked());
    EXPECT_TRUE(read->IsSupported());
}

TEST_F(ShaderAssetTest, ZeroDecompressedSizeLoadsWithoutABlobAndVariantsReportTheMissingData)
{
    // The compressed bytes are there, but "decompressedSize" 0 means no blob.
    std::vector<uint8_t> layout = LayOutShaderSubProgramBlob(BlobEntries());
    uint32_t size = 0;
    std::vector<uint8_t> compressed = BuildShaderSubProgramBlob(BlobEntries(), size);
    ASSERT_EQ(size, layout.size());
    ShaderSubProgramBlob blob;
    EXPECT_FALSE(blob.Decompress(compressed.data(), compressed.size(), 0, "x", 0));
    EXPECT_TRUE(blob.IsEmpty());

    WriteShaders("noblob.assets", {{2, Content("NoBlob", kBlobShaderText)}});
    Messages().clear();
    Shader* shader = Load("noblob.assets", 2);
    ASSERT_NE(shader, nullptr);
    // Each variant names an entry that is not there: the parsed record is used as written.
    EXPECT_EQ(CountMessages("Failed to find expected binary shader data in 'NoBlob'."), 3);
    EXPECT_TRUE(shader->GetSubProgramBlob().IsEmpty());
}

TEST_F(ShaderAssetTest, CorruptOrOversizedBlobLoadsEmptyWithAnError)
{
    uint32_t size = 0;
    std::vector<uint8_t> good = BuildShaderSubProgramBlob(BlobEntries(), size);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t decompressedSize;
        const char* message;
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    std::vector<uint8_t> garbage(good.size(), 0xFF);
    const Case cases[] = {
        {"truncated block", truncated, size, "does not decompress"},
        {"garbage block", garbage, size, "does not decompress"},
        {"size too small", good, size - 1, "does not decompress"},
        {"size too large", good, size + 16, "does not decompress"},
        {"size over the limit", good, ShaderSubProgramBlob::kMaxDecompressedSize + 1, "over the limit"},
    };
    for (const Case& c : cases)
    {
        ShaderSubProgramBlob blob;
        Messages().clear();
        EXPECT_FALSE(blob.Decompress(c.bytes.data(), c.bytes.size(), c.decompressedSize, "Bad", 0)) << c.what;
        EXPECT_TRUE(blob.IsEmpty()) << c.what;
        EXPECT_EQ(CountMessages(c.message), 1) << c.what;
    }
}

TEST_F(ShaderAssetTest, BakedBuiltinsBuildLikeTheirTextWithTypedEntries)
{
    for (const char* name : {"Internal-ErrorShader", "Internal-Clear", "Internal-BlitCopy"})
    {
        const std::string text = BuiltinText((std::string(name) + ".shader").c_str());
        ShaderAssetContent baked = BakedBuiltin(name);
        // Three platforms in each of two programs.
        ASSERT_EQ(baked.entries.size(), 6u) << name;
        const int expectedTypes[6] = {5, 4, 23, 5, 4, 24};
        for (size_t i = 0; i < baked.entries.size(); ++i)
            EXPECT_EQ(GetGpuProgramTypeFromData(baked.entries[i].data(), baked.entries[i].data() + baked.entries[i].size()),
                      expectedTypes[i])
                << name << " " << i;
        EXPECT_EQ(baked.source.find("#ifdef"), std::string::npos) << "the code moved into the entries";

        // Built from the text and from the baked asset: the same variants, parameters and code.
        Shader* fromText = MakeShader(text);
        WriteShaders((std::string(name) + ".assets").c_str(), {{1, baked}});
        Device().Log().Clear();
        Shader* fromAsset = Load((std::string(name) + ".assets").c_str(), 1);
        ASSERT_NE(fromAsset, nullptr);
        ASSERT_TRUE(fromAsset->IsSupported()) << name;
        const std::vector<std::string> created = Device().Log().Filter({"CreateGpuProgram"}).Lines();
        ASSERT_EQ(created.size(), 2u) << name;
        EXPECT_EQ(created[0].rfind("CreateGpuProgram(4, ", 0), 0u) << created[0];
        const ShaderState& a = fromText->GetParsedShader()->subShaders[0]->passes[0]->state;
        const ShaderState& b = fromAsset->GetParsedShader()->subShaders[0]->passes[0]->state;
        for (ShaderType stage : {kShaderVertex, kShaderFragment})
        {
            ASSERT_EQ(a.GetProgram(stage)->GetSubProgramCount(), 1);
            ASSERT_EQ(b.GetProgram(stage)->GetSubProgramCount(), 1);
            const SubProgram& x = *a.GetProgram(stage)->GetSubProgram(0);
            const SubProgram& y = *b.GetProgram(stage)->GetSubProgram(0);
            EXPECT_EQ(x.GetChannels(), y.GetChannels()) << name;
            EXPECT_EQ(x.GetParameters().GetValueParams().size(), y.GetParameters().GetValueParams().size()) << name;
            EXPECT_EQ(x.GetParameters().GetConstantBuffers().size(), y.GetParameters().GetConstantBuffers().size());
        }
        DestroySingleObject(fromText);
    }
    // A platform without a program type is refused, and the content stays as it was.
    ShaderAssetContent unknown =
        Content("Unknown", "Shader \"U\" { SubShader { Pass { Program \"vp\" { SubProgram \"d3d9 \" { \"x\" } } } } }");
    const std::string before = unknown.source;
    EXPECT_FALSE(BakeShaderPrograms(unknown));
    EXPECT_EQ(unknown.source, before);
    EXPECT_TRUE(unknown.entries.empty());
}

// [SECTION] Parse failures and the default shader

TEST_F(ShaderAssetTest, UnparsableOrEmptyShadersDrawWithTheErrorShader)
{
    InstallBuiltinShaders();
    Shader* error = Shader::GetDefault();
    ASSERT_NE(error, nullptr);
    ASSERT_NE(gDefaultVistrelShader, nullptr);
    EXPECT_EQ(error->GetParsedShader(), gDefaultVistrelShader);
    EXPECT_STREQ(error->GetName(), "Hidden/InternalErrorShader");
    EXPECT_EQ(Shader::GetDefault(), error);

    const struct
    {
        const char* what;
        std::string text;
        const char* name;
    } cases[] = {
        {"syntax error", "Shader \"Test/Broken\" { SubShader { Pass { Cull ! } } }", "Test/Broken"},
        {"only properties", "Shader \"Test/Props\" { Properties { _A (\"a\", Float) = 1 } }", "Test/Props"},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        Shader* shader = MakeShader(c.text);
        EXPECT_FALSE(shader->IsSupported()) << c.what;
        EXPECT_EQ(shader->GetParsedShader(), gDefaultVistrelShader) << c.what;
        EXPECT_STREQ(shader->GetName(), c.name);
        EXPECT_TRUE(console.Contains(std::string("WARNING: Shader Unsupported: '") + c.name +
                                     "' - Setting to default shader.\n"))
            << c.what << ": " << console.Text();
        EXPECT_FALSE(shader->SetScript(c.text));
        DestroySingleObject(shader);
        EXPECT_NE(gDefaultVistrelShader, nullptr) << "the shared shader is not the broken one's to destroy";
    }

    // A failing shader's state falls back to the error shader's programs when drawn.
    Shader* good = MakeShader(ShaderText("Test/Good", {PassText()}));
    EXPECT_TRUE(good->IsSupported());
    EXPECT_TRUE(good->SetScript("Shader \"Test/Good\" { SubShader { Pass { Cull ! } } }") == false);
    EXPECT_EQ(good->GetParsedShader(), gDefaultVistrelShader);
}

TEST_F(ShaderAssetTest, DefaultAndClearShadersComeFromTheBuiltinResources)
{
    // Without the built-in file's shaders there is no default: null, and callers cope.
    InstallBuiltinShaders(false, false);
    EXPECT_EQ(Shader::GetDefault(), nullptr);
    EXPECT_EQ(Shader::GetScreenClearShader(), nullptr);
    EXPECT_EQ(gDefaultVistrelShader, nullptr);
    Shader* broken = MakeShader("Shader \"Test/Broken\" { SubShader { Pass { Cull ! } } }");
    EXPECT_EQ(broken->GetParsedShader(), nullptr);
    EXPECT_FALSE(broken->IsSupported());
}

TEST_F(ShaderAssetTest, ScreenClearShaderIsLookedUpOnceAndForgottenWhenDestroyed)
{
    InstallBuiltinShaders();
    Shader* clear = Shader::GetScreenClearShader();
    ASSERT_NE(clear, nullptr);
    EXPECT_STREQ(clear->GetName(), "Hidden/Internal-Clear");
    EXPECT_TRUE(clear->IsSupported());
    EXPECT_EQ(Shader::GetScreenClearShader(), clear);
    const int clearID = clear->GetInstanceID();
    DestroySingleObject(clear);
    // A destroyed clear shader is never handed out: it is looked up again (and is gone).
    Shader* again = Shader::GetScreenClearShader();
    EXPECT_EQ(again, Object::IDToPointer(clearID));
}

TEST_F(ShaderAssetTest, DeletingTheSharedErrorShaderLeavesNoShaderPointingAtIt)
{
    InstallBuiltinShaders();
    Shader* error = Shader::GetDefault();
    ASSERT_NE(error, nullptr);
    Shader* broken = MakeShader("Shader \"Test/Broken\" { SubShader { Pass { Cull ! } } }");
    ASSERT_EQ(broken->GetParsedShader(), gDefaultVistrelShader);
    Shader::DeleteDefaultVistrelShader();
    EXPECT_EQ(gDefaultVistrelShader, nullptr);
    EXPECT_EQ(error->GetParsedShader(), nullptr);
    EXPECT_EQ(broken->GetParsedShader(), nullptr);
    DestroySingleObject(broken); // must not destroy the deleted shader a second time
}

TEST_F(ShaderAssetTest, ReloadedErrorShaderReplacesTheSharedParsedShaderEverywhere)
{
    InstallBuiltinShaders();
    Shader* error = Shader::GetDefault();
    ASSERT_NE(error, nullptr);
    const int errorID = error->GetInstanceID();
    Shader* broken = MakeShader("Shader \"Test/Broken\" { SubShader { Pass { Cull ! } } }");
    IntShader* first = gDefaultVistrelShader;
    ASSERT_EQ(broken->GetParsedShader(), first);
    // Unloaded, then loaded again from its file: it parses anew, and the broken shader follows.
    UnloadObject(error);
    Shader* reloaded = Shader::GetDefault();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetInstanceID(), errorID);
    EXPECT_EQ(reloaded->GetParsedShader(), gDefaultVistrelShader);
    EXPECT_EQ(broken->GetParsedShader(), gDefaultVistrelShader);
    EXPECT_FALSE(broken->IsSupported());
    DestroySingleObject(broken);
}

// [SECTION] Queries

TEST_F(ShaderAssetTest, ShadowCasterOfASubshaderIsItsOwnElseTheShaderWideOne)
{
    // Subshader 0 has no caster; subshader 1 has one at pass index 1; subshader 2 casts none.
    Shader* shader = MakeShader(ShaderText(
        "Test/Shadows", {PassText(), PassText() + " " + PassText("ShadowCaster"),
                         "Tags { \"ForceNoShadowCasting\" = \"True\" } " + PassText()}));
    ASSERT_TRUE(shader->IsSupported());
    IntShader* parsed = shader->GetParsedShader();
    ASSERT_EQ(parsed->subShaders.size(), 3u);
    Pass* caster = parsed->subShaders[1]->passes[1];
    EXPECT_EQ(shader->GetShadowCasterPass(), caster);
    EXPECT_EQ(shader->GetShadowCasterPassIndex(), 1);

    int index = -1;
    EXPECT_EQ(shader->GetShadowCasterPassToUse(0, index), caster);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(shader->GetShadowCasterPassToUse(1, index), caster);
    EXPECT_EQ(index, 1);
    index = -1;
    EXPECT_EQ(shader->GetShadowCasterPassToUse(2, index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(shader->GetShadowCasterPassToUse(3, index), nullptr);
    EXPECT_EQ(shader->GetShadowCasterPassToUse(-1, index), nullptr);
}

TEST_F(ShaderAssetTest, SubshaderWithTagValueAndBatchingModes)
{
    Shader* shader = MakeShader(ShaderText(
        "Test/Tags", {"Tags { \"RenderType\" = \"Opaque\" } " + PassText(),
                      "Tags { \"RenderType\" = \"Transparent\" \"DisableBatching\" = \"LodFading\" } " + PassText()}));
    const int renderType = shadertag::GetShaderTagID("RenderType");
    EXPECT_EQ(shader->GetSubShaderWithTagValue(renderType, shadertag::GetShaderTagID("Transparent")), 1);
    EXPECT_EQ(shader->GetSubShaderWithTagValue(renderType, shadertag::GetShaderTagID("Opaque")), 0);
    EXPECT_EQ(shader->GetSubShaderWithTagValue(renderType, shadertag::GetShaderTagID("Nothing")), -1);

    IntShader* parsed = shader->GetParsedShader();
    const struct
    {
        uint8_t mode;
        float lodFade;
        bool disables;
    } cases[] = {{0, 0.0f, false}, {0, 0.5f, false}, {1, 0.0f, true}, {1, 0.5f, true}, {2, 0.0f, false}, {2, 0.5f, true}};
    for (const auto& c : cases)
    {
        parsed->disableBatching = c.mode;
        EXPECT_EQ(ShaderDisablesBatching(shader, c.lodFade), c.disables) << int(c.mode) << " " << c.lodFade;
    }
    EXPECT_FALSE(ShaderDisablesBatching(nullptr, 1.0f));
}

// [SECTION] Global LOD

TEST_F(ShaderAssetTest, GlobalLODRechoosesActiveSubshadersOnlyWhenItChanges)
{
    Shader* a = MakeShader(ShaderText("Test/LodA", {"LOD 300 " + PassText(), "LOD 100 " + PassText()}));
    Shader* b = MakeShader(ShaderText("Test/LodB", {"LOD 200 " + PassText(), "LOD 150 " + PassText()}));
    EXPECT_EQ(a->GetActiveSubShaderIndex(), 0);
    Shader::SetGlobalMaximumShaderLOD(250);
    EXPECT_EQ(Shader::GetGlobalMaximumShaderLOD(), 250);
    EXPECT_EQ(a->GetActiveSubShaderIndex(), 1);
    EXPECT_EQ(b->GetActiveSubShaderIndex(), 0);

    // The same value does nothing: a hand-set index stays.
    a->GetParsedShader()->activeSubShaderIndex = 0;
    Shader::SetGlobalMaximumShaderLOD(250);
    EXPECT_EQ(a->GetActiveSubShaderIndex(), 0);

    // Below every subshader's LOD: subshader 0 everywhere.
    Shader::SetGlobalMaximumShaderLOD(50);
    EXPECT_EQ(a->GetActiveSubShaderIndex(), 0);
    EXPECT_EQ(b->GetActiveSubShaderIndex(), 0);
    Shader::SetGlobalMaximumShaderLOD(160);
    EXPECT_EQ(b->GetActiveSubShaderIndex(), 1);
    Shader::SetGlobalMaximumShaderLOD(2147483647);
}

// [SECTION] Broken shaders

namespace
{
// The device refuses the first pass's vertex program once it is drawn: the state marks the
// shader as not supported.
void RefuseWhenDrawn(Shader& shader)
{
    Pass* pass = shader.GetParsedShader()->subShaders[0]->passes[0];
    pass->state.GetProgram(kShaderVertex)->GetSubProgram(0)->GetGpuProgram()->SetSupported(false);
    pass->ApplyPass(0, nullptr, g_SharedPassContext, &shader, 0);
}
} // namespace

TEST_F(ShaderAssetTest, MarkedShadersAreReducedOrResetOnceAFrame)
{
    InstallBuiltinShaders();
    ASSERT_NE(Shader::GetDefault(), nullptr);
    // Subshader 0 (its first pass will be refused) holds the shader-wide caster; subshader 1 has
    // one of its own.
    Shader* reduced = MakeShader(
        ShaderText("Test/Reduced", {PassText() + " " + PassText("ShadowCaster"), PassText("ShadowCaster")}));
    Shader* emptied = MakeShader(ShaderText("Test/Emptied", {PassText()}));
    Shader* errors = MakeShader(ShaderText("Test/Errors", {PassText("ShadowCaster")}));
    Shader* gone = MakeShader(ShaderText("Test/Gone", {PassText()}));
    for (Shader* s : {reduced, emptied, errors, gone})
        ASSERT_TRUE(s->IsSupported());
    ASSERT_EQ(reduced->GetShadowCasterPass(), reduced->GetParsedShader()->subShaders[0]->passes[1]);
    Pass* laterCaster = reduced->GetParsedShader()->subShaders[1]->passes[0];

    RefuseWhenDrawn(*reduced);
    RefuseWhenDrawn(*emptied);
    EXPECT_EQ(Shader::GetShadersWithUnsupportedStatesCount(), 2u);
    Shader::MarkShaderHasErrors(errors);
    Shader::MarkShaderHasErrors(gone);
    Shader::MarkShaderHasErrors(nullptr);
    EXPECT_EQ(Shader::GetShadersWithErrorsCount(), 3u);
    const int goneID = gone->GetInstanceID();
    DestroySingleObject(gone);
    EXPECT_EQ(Object::IDToPointer(goneID), nullptr);

    Shader::HandleShadersWithErrors();
    EXPECT_EQ(Shader::GetShadersWithErrorsCount(), 0u);
    EXPECT_EQ(Shader::GetShadersWithUnsupportedStatesCount(), 0u);
    // The reduced shader keeps its runnable subshader and finds its caster there.
    ASSERT_TRUE(reduced->IsSupported());
    ASSERT_EQ(reduced->GetParsedShader()->subShaders.size(), 1u);
    EXPECT_EQ(reduced->GetShadowCasterPass(), laterCaster);
    EXPECT_EQ(reduced->GetShadowCasterPassIndex(), 0);
    // Errors, and unsupported states that left nothing: the error shader, no caster.
    EXPECT_EQ(emptied->GetParsedShader(), gDefaultVistrelShader);
    EXPECT_EQ(errors->GetParsedShader(), gDefaultVistrelShader);
    EXPECT_EQ(errors->GetShadowCasterPass(), nullptr);

    // Nothing marked: nothing happens; a mark on a shader already at the default changes nothing.
    Shader::MarkShaderHasErrors(errors);
    Shader::HandleShadersWithErrors();
    EXPECT_EQ(errors->GetParsedShader(), gDefaultVistrelShader);
    EXPECT_NE(gDefaultVistrelShader, nullptr);
}

TEST_F(ShaderAssetTest, CleanupClearsTheScriptChannelsOfTheCurrentShader)
{
    Shader* shader = MakeShader(ShaderText("Test/Current", {PassText()}));
    ChannelAssigns channels;
    s_ScriptingCurrentShader = shader->GetInstanceID();
    s_ScriptingCurrentChannels = &channels;
    shader->SetScript(ShaderText("Test/Current", {PassText()}));
    EXPECT_EQ(s_ScriptingCurrentChannels, nullptr) << "re-parsing drops the parsed shader the channels came from";
    s_ScriptingCurrentChannels = &channels;
    Shader* other = MakeShader(ShaderText("Test/Other", {PassText()}));
    DestroySingleObject(other);
    EXPECT_EQ(s_ScriptingCurrentChannels, &channels);
    DestroySingleObject(shader);
    EXPECT_EQ(s_ScriptingCurrentChannels, nullptr);
    s_ScriptingCurrentShader = 0;
}
