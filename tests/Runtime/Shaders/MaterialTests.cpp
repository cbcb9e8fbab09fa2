// Materials: the saved properties through every transferer, the Material asset written with the
// content writer and read through the persistent manager, copy on write of its shared data,
// creation and instancing, pass set-up with keywords and queue, and the shader name registry.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/KorvoPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Korvo::Material;
using Vistrel::FastPropertyName;

namespace
{
const char* const kMaterialShader = R"(Shader "Test/Mat" {
Properties {
  _Color ("Color", Color) = (0.5, 0.5, 0.5, 1)
  _Glossiness ("Gloss", Float) = 0.5
  _Cull ("Cull", Float) = 2
  _MainTex ("Tex", 2D) = "white" { }
}
SubShader {
  Tags { "Queue" = "Transparent" }
  Pass {
    Cull [_Cull]
    Program "vp" { SubProgram "gles3 " { "v" } }
    Program "fp" { SubProgram "gles3 " { "f" } }
  }
}
Fallback Off
})";

const std::string kPass =
    "Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } }";

FastPropertyName N(const char* name) { return FastPropertyName(name); }

template <bool kSwap, class T>
dynamic_array<uint8_t> WriteStream(T& data, int flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags, BuildTargetSelection()).InitWrite(cacher);
    data.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <bool kSwap, class T>
bool ReadStream(T& data, const dynamic_array<uint8_t>& bytes, int flags = 0)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(flags);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    data.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

template <class T>
void ProxyTree(T& data, TypeTree& tree)
{
    ProxyTransfer proxy(tree, 0, &data, int(sizeof data));
    proxy.Transfer(data, "Base");
}

template <class T>
void SafeRead(T& data, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(data, "Base");
}

bool Same(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// Every node as "<indent>type name flags".
std::string Shape(const TypeTree& tree)
{
    std::string shape;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        char flags[16];
        std::snprintf(flags, sizeof flags, "%x", it.GetNode().m_MetaFlag);
        shape += std::string(it.GetNode().m_Level, ' ') + it.Type().c_str() + " " + it.Name() + " " + flags + "\n";
    }
    return shape;
}

// The same sheet with entries in stored order, duplicates allowed.
struct StoredSheet
{
    std::vector<std::pair<FastPropertyName, KorvoPropertySheet::KorvoTexEnv>> texEnvs;
    std::vector<std::pair<FastPropertyName, float>> floats;
    std::vector<std::pair<FastPropertyName, ColorRGBAf>> colors;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

// The float names of a little-endian stream whose texture map is empty.
std::vector<std::string> StoredFloatNames(const dynamic_array<uint8_t>& bytes)
{
    std::vector<std::string> names;
    auto word = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    size_t at = 4; // the empty texture map
    const int32_t count = word(at);
    at += 4;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t length = word(at);
        at += 4;
        names.emplace_back(reinterpret_cast<const char*>(bytes.data() + at), size_t(length));
        at += (size_t(length) + 3) & ~size_t(3);
        at += 4; // the value
    }
    return names;
}

// The stored fields of a material as another tool wrote them: two spaces between keywords.
struct StoredMaterial
{
    std::string name = "Spaced";
    PPtr<Shader> shader;
    std::string keywords;
    uint32_t lightmapFlags = 5;
    int32_t queue = -1;
    std::map<std::string, std::string> tags;
    KorvoPropertySheet saved;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(shader, "m_Shader");
        transfer.Transfer(keywords, "m_ShaderKeywords");
        transfer.Transfer(lightmapFlags, "m_LightmapFlags");
        transfer.Transfer(queue, "m_CustomRenderQueue");
        transfer.Transfer(tags, "stringTagMap");
        transfer.Transfer(saved, "m_SavedProperties");
    }
};

class CountingFunctor : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID + 1000;
    }
    std::vector<int> seen;
};
} // namespace

class MaterialTest : public ShaderAssetFixture
{
protected:
    MaterialTest() { SetManagerPtrInContext(kScriptMapper, nullptr); }
    ~MaterialTest() override { SetManagerPtrInContext(kScriptMapper, nullptr); }

    Shader* MakeShader(const std::string& source = kMaterialShader)
    {
        Shader* shader = ProduceObject<Shader>();
        EXPECT_TRUE(shader->SetScript(source));
        return shader;
    }
    static std::string NamedShader(const std::string& name)
    {
        return "Shader \"" + name + "\" { SubShader { " + kPass + " } Fallback Off }";
    }
    ScriptMapper* InstallMapper()
    {
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        return mapper;
    }
    // The material's object bytes as the streamed writer stores them in a file.
    static dynamic_array<uint8_t> ObjectBytes(Material& material)
    {
        return WriteStream<false>(material);
    }
};

// [SECTION] Saved properties

TEST_F(MaterialTest, SavedPropertiesTypeTreeNamesEveryFieldWithTheFlowFlagOnScaleAndOffset)
{
    KorvoPropertySheet sheet;
    TypeTree tree;
    ProxyTree(sheet, tree);
    const std::string shape = Shape(tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    // 8000: a child aligns (the name strings).
    EXPECT_EQ(shape.find("KorvoPropertySheet Base 8000\n"
                         " map m_TexEnvs 8000\n"
                         "  Array Array 8000\n"
                         "   int size 0\n"
                         "   pair data 8000\n"
                         "    FastPropertyName first 8000\n"
                         "     string name 8000\n"),
              0u)
        << shape;
    EXPECT_NE(shape.find("    KorvoTexEnv second 0\n"
                         "     PPtr<Texture> m_Texture 0\n"
                         "      int m_FileID 1\n"
                         "      SInt64 m_PathID 1\n"
                         "     Vector2f m_Scale 200000\n"
                         "      float x 200000\n"
                         "      float y 200000\n"
                         "     Vector2f m_Offset 200000\n"),
              std::string::npos)
        << shape;
    EXPECT_NE(shape.find(" map m_Floats 8000\n"), std::string::npos);
    EXPECT_NE(shape.find("    float second 0\n"), std::string::npos);
    EXPECT_NE(shape.find(" map m_Colors 8000\n"), std::string::npos);
    EXPECT_NE(shape.find("    ColorRGBA second 0\n     float r 0\n     float g 0\n     float b 0\n     float a 0\n"),
              std::string::npos)
        << shape;
}

TEST_F(MaterialTest, SavedPropertiesWriteSortedByNameAndReadBackThroughEveryReader)
{
    KorvoPropertySheet sheet;
    // Interned in this order, so the maps hold them _Z, _A, _a.
    sheet.m_Floats[N("_Z")] = 1.0f;
    sheet.m_Floats[N("_A")] = 2.0f;
    sheet.m_Floats[N("_a")] = 3.0f;
    EXPECT_EQ(StoredFloatNames(WriteStream<false>(sheet)), (std::vector<std::string>{"_A", "_Z", "_a"}));

    sheet.m_Colors[N("_Tint")] = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    KorvoPropertySheet::KorvoTexEnv env;
    env.m_Scale = Vector2f(2, 3);
    env.m_Offset = Vector2f(0.5f, 0.25f);
    env.m_Texture.SetInstanceID(42);
    sheet.m_TexEnvs[N("_MainTex")] = env;
    sheet.m_TexEnvs[N("_Bump")] = KorvoPropertySheet::KorvoTexEnv();

    auto expectSame = [&](const KorvoPropertySheet& back, const char* reader) {
        ASSERT_EQ(back.m_Floats, sheet.m_Floats) << reader;
        ASSERT_EQ(back.m_Colors.size(), 1u) << reader;
        EXPECT_TRUE(back.m_Colors.begin()->second == sheet.m_Colors.begin()->second) << reader;
        ASSERT_EQ(back.m_TexEnvs.size(), 2u) << reader;
        const KorvoPropertySheet::KorvoTexEnv& main = back.m_TexEnvs.at(N("_MainTex"));
        EXPECT_EQ(main.m_Scale, env.m_Scale) << reader;
        EXPECT_EQ(main.m_Offset, env.m_Offset) << reader;
        EXPECT_EQ(main.m_Texture.GetInstanceID(), 42) << reader;
        EXPECT_EQ(back.m_TexEnvs.at(N("_Bump")).m_Scale, Vector2f(1, 1)) << reader;
    };

    const dynamic_array<uint8_t> little = WriteStream<false>(sheet);
    KorvoPropertySheet fromLittle;
    fromLittle.m_Floats[N("_Stale")] = 9.0f; // readers empty each map first
    ASSERT_TRUE(ReadStream<false>(fromLittle, little));
    expectSame(fromLittle, "streamed");
    const dynamic_array<uint8_t> again = WriteStream<false>(fromLittle);
    EXPECT_TRUE(Same(again, little)) << "writing what was read gives the same bytes";

    const dynamic_array<uint8_t> big = WriteStream<true>(sheet);
    ASSERT_EQ(big.size(), little.size());
    EXPECT_NE(std::memcmp(big.data(), little.data(), big.size()), 0);
    KorvoPropertySheet fromBig;
    ASSERT_TRUE(ReadStream<true>(fromBig, big));
    expectSame(fromBig, "streamed, swapped");

    TypeTree tree;
    ProxyTree(sheet, tree);
    KorvoPropertySheet fromSafe;
    SafeRead(fromSafe, tree, little);
    expectSame(fromSafe, "safe");
}

TEST_F(MaterialTest, SavedPropertiesKeepTheFirstOfDuplicateNamesAndAnyNameLength)
{
    StoredSheet stored;
    stored.floats = {{N("_Twice"), 1.0f}, {N("_Twice"), 2.0f}};
    for (int i = 0; i < 5000; ++i)
        stored.floats.push_back({N("_Many"), float(i)});
    const std::string longName(10000, 'x');
    stored.floats.push_back({N(""), 7.0f});
    stored.floats.push_back({N(longName.c_str()), 8.0f});
    stored.colors = {{N("_C"), ColorRGBAf(1, 0, 0, 1)}, {N("_C"), ColorRGBAf(0, 1, 0, 1)}};
    const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);

    KorvoPropertySheet sheet;
    ASSERT_TRUE(ReadStream<false>(sheet, bytes));
    EXPECT_EQ(sheet.m_Floats.size(), 4u);
    EXPECT_EQ(sheet.m_Floats.at(N("_Twice")), 1.0f);
    EXPECT_EQ(sheet.m_Floats.at(N("_Many")), 0.0f);
    EXPECT_EQ(sheet.m_Floats.at(N("")), 7.0f);
    EXPECT_EQ(sheet.m_Floats.at(N(longName.c_str())), 8.0f);
    EXPECT_TRUE(sheet.m_Colors.at(N("_C")) == ColorRGBAf(1, 0, 0, 1));

    TypeTree tree;
    ProxyTree(sheet, tree);
    KorvoPropertySheet safe;
    SafeRead(safe, tree, bytes);
    EXPECT_EQ(safe.m_Floats.at(N("_Twice")), 1.0f);
    EXPECT_EQ(safe.m_Floats.size(), 4u);
}

TEST_F(MaterialTest, RemappingVisitsOnlyTheTextureReferences)
{
    KorvoPropertySheet sheet;
    sheet.m_Floats[N("_F")] = 1.0f;
    sheet.m_Colors[N("_C")] = ColorRGBAf(1, 1, 1, 1);
    sheet.m_TexEnvs[N("_T1")].m_Texture.SetInstanceID(5);
    sheet.m_TexEnvs[N("_T2")].m_Texture.SetInstanceID(6);
    CountingFunctor functor;
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    remap.Transfer(sheet, "m_SavedProperties");
    EXPECT_EQ(functor.seen, (std::vector<int>{5, 6}));
    EXPECT_EQ(sheet.m_TexEnvs.at(N("_T1")).m_Texture.GetInstanceID(), 1005);
}

TEST_F(MaterialTest, BuildingPutsOnlyDeclaredNamesIntoTheSheetAndCompletesTheSavedSet)
{
    SetColorSpace(kLinearColorSpace);
    Shader* shader = MakeShader();
    Material* material = ProduceObject<Material>();
    material->SetShader(shader);
    material->GetSavedProperties().m_Floats[N("_Undeclared")] = 4.0f;
    material->GetSavedProperties().m_Floats[N("_Glossiness")] = 0.75f;
    material->ClearProperties();
    material->BuildProperties();

    const ShaderPropertySheet& sheet = material->GetSharedMaterialData().properties;
    EXPECT_FALSE(sheet.HasProperty(N("_Undeclared")));
    EXPECT_EQ(material->GetFloat(N("_Glossiness")), 0.75f);
    const KorvoPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(N("_Undeclared")), 4.0f);
    EXPECT_EQ(saved.m_Floats.at(N("_Cull")), 2.0f) << "defaults the material lacked are saved";

    // The gamma colour default is stored linear and saved as typed.
    const Vector4f* stored = sheet.GetVectorAt(sheet.FindPropertyOffset(N("_Color"), ShaderPropertySheet::kVector));
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->x, 0.214f, 0.001f);
    EXPECT_EQ(stored->w, 1.0f);
    EXPECT_NEAR(saved.m_Colors.at(N("_Color")).r, 0.5f, 1e-5f);
    // Texture companions are not colours.
    for (const auto& color : saved.m_Colors)
        EXPECT_EQ(std::strstr(color.first.GetName(), "_MainTex"), nullptr) << color.first.GetName();
    EXPECT_EQ(saved.m_Colors.size(), 1u);
    EXPECT_EQ(saved.m_TexEnvs.count(N("_MainTex")), 1u);

    // The undeclared float is written again.
    KorvoPropertySheet back;
    ASSERT_TRUE(ReadStream<false>(back, WriteStream<false>(material->GetSavedProperties())));
    EXPECT_EQ(back.m_Floats.at(N("_Undeclared")), 4.0f);
}

// [SECTION] The Material asset

TEST_F(MaterialTest, MaterialTypeTreeHasVersionSixAndItsFieldsInOrder)
{
    Material* material = ProduceObject<Material>();
    EXPECT_EQ(material->GetLightmapFlags(), 5u);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    TypeTree tree;
    GenerateTypeTree(*material, &tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 6);
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(std::string(it.Type().c_str()) + " " + it.Name());
    EXPECT_EQ(fields, (std::vector<std::string>{"string m_Name", "PPtr<Shader> m_Shader", "string m_ShaderKeywords",
                                                "unsigned int m_LightmapFlags", "int m_CustomRenderQueue",
                                                "map stringTagMap", "KorvoPropertySheet m_SavedProperties"}));
}

TEST_F(MaterialTest, MaterialFromAFileReadsBackItsValuesAndWritesTheSameBytes)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian file" : "little-endian file");
        const std::string file = bigEndian ? "materials-be.assets" : "materials.assets";
        {
            Shader* shader = MakeShader();
            Texture* texture = ProduceObject<Texture2D>();
            Material* material = Material::CreateMaterial(*shader, 0);
            material->SetName("Painted");
            material->SetFloat(N("_Glossiness"), 0.25f);
            material->SetFloat(N("_Cull"), 1.0f);
            material->GetSavedProperties().m_Floats[N("_Extra")] = 6.0f;
            material->SetColor(N("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
            material->GetSavedProperties().m_Colors[N("_Other")] = ColorRGBAf(1, 0, 1, 1);
            material->SetTexture(N("_MainTex"), texture);
            material->SetTextureScaleAndOffset(N("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0));
            material->SetOverrideTag(shadertag::GetShaderTagID("RenderType"), shadertag::GetShaderTagID("Opaque"));
            SerializedFileWriterOptions options;
            options.bigEndian = bigEndian;
            SerializedFileWriter writer(options);
            writer.AddObject(*shader, 1);
            writer.AddObject(*texture, 2);
            writer.AddObject(*material, 3);
            ASSERT_TRUE(writer.WriteToFile(PathOf(file.c_str())));
        }
        Material* loaded = Load<Material>(file.c_str(), 3);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetShaderPPtr().Resolve(), nullptr);
        EXPECT_STREQ(loaded->GetShader()->GetName(), "Test/Mat");
        EXPECT_EQ(loaded->GetFloat(N("_Glossiness")), 0.25f);
        EXPECT_EQ(loaded->GetFloat(N("_Cull")), 1.0f);
        EXPECT_EQ(loaded->GetSavedProperties().m_Floats.at(N("_Extra")), 6.0f);
        const ColorRGBAf color = loaded->GetColor(N("_Color"));
        EXPECT_NEAR(color.g, 0.2f, 1e-6f);
        EXPECT_NEAR(color.a, 0.4f, 1e-6f);
        EXPECT_EQ(loaded->GetSavedProperties().m_Colors.size(), 2u);
        ASSERT_NE(loaded->GetTexture(N("_MainTex")), nullptr);
        EXPECT_EQ(loaded->GetTexture(N("_MainTex"))->GetInstanceID(),
                  PM().GetInstanceIDFromPathAndFileID(PathOf(file.c_str()), 2));
        const Vector4f st = loaded->GetTextureScaleAndOffset(N("_MainTex"));
        EXPECT_EQ(st.x, 2.0f);
        EXPECT_EQ(st.z, 0.5f);
        EXPECT_EQ(loaded->GetOverrideTag(shadertag::GetShaderTagID("RenderType")), shadertag::GetShaderTagID("Opaque"));

        // Written again from what was read: the same bytes.
        dynamic_array<uint8_t> first = ObjectBytes(*loaded);
        Material* copy = ProduceObject<Material>();
        ASSERT_TRUE(ReadStream<false>(*copy, first));
        copy->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(Same(ObjectBytes(*copy), first));
    }
}

TEST_F(MaterialTest, UnresolvedShaderReferenceDrawsWithTheDefaultShader)
{
    InstallBuiltinShaders(true, false);
    // A stored reference whose object does not exist.
    StoredMaterial fields;
    fields.shader = PPtr<Shader>::FromInstanceID(987654);
    ASSERT_EQ(fields.shader.Resolve(), nullptr);
    fields.saved.m_Floats[N("_Glossiness")] = 0.5f;
    Material* material = ProduceObject<Material>();
    ASSERT_TRUE(ReadStream<false>(*material, WriteStream<false>(fields)));
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(Shader::GetDefault(), nullptr);
    EXPECT_EQ(material->GetShader(), Shader::GetDefault());
    EXPECT_TRUE(material->ShaderHasErrors());
    EXPECT_TRUE(material->ArePropertiesBuilt());
    EXPECT_EQ(material->GetPassCount(), int(Shader::GetDefault()->GetParsedShader()->subShaders[0]->passes.size()));
    const uint32_t setPasses = Device().GetFrameStats().GetSetPassCalls();
    material->SetPassSlow(0, g_SharedPassContext, Shader::GetDefault()->GetActiveSubShaderIndex());
    EXPECT_EQ(Device().GetFrameStats().GetSetPassCalls(), setPasses + 1);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(N("_Glossiness")), 0.5f);
}

TEST_F(MaterialTest, TagMapWordsAreInternedAndKeywordTextIsKeptUntilAKeywordChanges)
{
    Shader* shader = MakeShader();
    StoredMaterial fields;
    const std::string text = "KEY_B  KEY_A";
    fields.shader = shader;
    fields.keywords = text;
    fields.tags["NeverSeenTagWord"] = "AnotherNewWord";

    Material* spaced = ProduceObject<Material>();
    ASSERT_TRUE(ReadStream<false>(*spaced, WriteStream<false>(fields)));
    spaced->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(spaced->GetShader(), shader);
    EXPECT_TRUE(spaced->GetShaderKeywords().IsEnabled(keywords::Create("KEY_A")));
    EXPECT_TRUE(spaced->GetShaderKeywords().IsEnabled(keywords::Create("KEY_B")));
    EXPECT_EQ(spaced->GetShaderKeywordText(), text);
    const int tag = spaced->GetOverrideTag(shadertag::GetShaderTagID("NeverSeenTagWord"));
    EXPECT_EQ(shadertag::GetShaderTagName(tag), "AnotherNewWord");
    spaced->EnableKeyword("KEY_A");
    EXPECT_EQ(spaced->GetShaderKeywordText(), text) << "enabling an enabled keyword changes nothing";
    spaced->EnableKeyword("KEY_C");
    EXPECT_EQ(spaced->GetShaderKeywordText(), "KEY_A KEY_B KEY_C");
}

// [SECTION] Copy on write and accessors

TEST_F(MaterialTest, SettingAFloatWhileARendererHoldsTheDataGivesTheMaterialAPrivateCopy)
{
    Shader* shader = MakeShader();
    Material* material = Material::CreateMaterial(*shader, 0);
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    const int glossOffset = held->properties.FindPropertyOffset(N("_Glossiness"), ShaderPropertySheet::kFloat);
    material->SetFloat(N("_Glossiness"), 0.9f);
    EXPECT_EQ(*held->properties.GetFloatAt(glossOffset), 0.5f) << "the renderer's data is unchanged";
    EXPECT_NE(&material->GetSharedMaterialData(), held);
    EXPECT_EQ(material->GetFloat(N("_Glossiness")), 0.9f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(N("_Glossiness")), 0.9f);
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();

    // Unheld data is changed in place.
    SharedMaterialData* own = &material->GetSharedMaterialData();
    material->SetFloat(N("_Glossiness"), 0.1f);
    EXPECT_EQ(&material->GetSharedMaterialData(), own);
}

TEST_F(MaterialTest, SettersOnUndeclaredNamesGammaColoursAndShaderChanges)
{
    SetColorSpace(kLinearColorSpace);
    Shader* shader = MakeShader();
    Material* material = Material::CreateMaterial(*shader, 0);

    material->SetFloat(N("_RuntimeOnly"), 3.0f);
    EXPECT_EQ(material->GetFloat(N("_RuntimeOnly")), 3.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(N("_RuntimeOnly")), 0u);

    material->SetColor(N("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const ShaderPropertySheet& sheet = material->GetSharedMaterialData().properties;
    EXPECT_NEAR(sheet.GetVectorAt(sheet.FindPropertyOffset(N("_Color"), ShaderPropertySheet::kVector))->x, 0.214f,
                0.001f);
    EXPECT_NEAR(material->GetColor(N("_Color")).r, 0.5f, 1e-5f);

    // Absent names give the documented empty values and log nothing.
    const size_t messages = Messages().size();
    EXPECT_EQ(material->GetFloat(N("_Absent")), 0.0f);
    EXPECT_TRUE(material->GetColor(N("_Absent")) == ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(material->GetTexture(N("_Absent")), nullptr);
    const Vector4f st = material->GetTextureScaleAndOffset(N("_Absent"));
    EXPECT_TRUE(st.x == 1 && st.y == 1 && st.z == 0 && st.w == 0);
    EXPECT_EQ(Messages().size(), messages);

    material->SetCustomRenderQueue(3000);
    material->SetShader(shader);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
}

// [SECTION] Creation and instancing

TEST_F(MaterialTest, InstancesDefaultsAndResetWithoutShaders)
{
    Shader* shader = MakeShader();
    Material* shared = Material::CreateMaterial(*shader, 0);
    EXPECT_STREQ(shared->GetName(), "Test/Mat");
    shared->SetName("Shared");
    shared->EnableKeyword("KEY_I");
    shared->SetCustomRenderQueue(2450);
    Object* owner = ProduceObject<Texture2D>();

    Material* instance = Material::GetInstantiatedMaterial(shared, *owner, true);
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Shared (Instance)");
    EXPECT_EQ(instance->GetOwner(), owner->GetInstanceID());
    EXPECT_EQ(instance->GetCustomRenderQueue(), 2450);
    EXPECT_EQ(instance->GetShaderKeywordText(), "KEY_I");
    EXPECT_TRUE(instance->GetShaderKeywords().IsEnabled(keywords::Create("KEY_I")));
    EXPECT_NE(&instance->GetSharedMaterialData(), &shared->GetSharedMaterialData());
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, *owner, true), instance);
    Material* another = Material::GetInstantiatedMaterial(shared, *owner, true);
    EXPECT_NE(another, instance);
    EXPECT_NE(another, shared);

    // The player's world is always playing: no edit-mode message.
    EXPECT_NE(Material::GetInstantiatedMaterial(shared, *owner, false), nullptr);
    EXPECT_EQ(CountMessages("Instantiating material due to calling renderer.material during edit mode."), 0);

    Material* first = Material::GetDefault();
    EXPECT_EQ(Material::GetDefault(), first);
    EXPECT_EQ(first->GetHideFlags(), 61);

    // The default diffuse material uses "Standard" when the name registry has it.
    ScriptMapper* mapper = InstallMapper();
    Shader* standard = MakeShader(NamedShader("Standard"));
    mapper->GetShaders().Add(standard, "Standard");
    Material* diffuse = Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetShader(), standard);
    EXPECT_EQ(diffuse->GetHideFlags(), 61);

    // Without a shader and a default shader there is nothing to build.
    Material* bare = ProduceObject<Material>();
    bare->Reset();
    EXPECT_FALSE(bare->ArePropertiesBuilt());
    EXPECT_EQ(bare->GetSharedMaterialData().properties.GetPropertyCount(), 0);
}

// [SECTION] Passes

TEST_F(MaterialTest, SetPassFastMergesAndRestoresKeywordsAndRebuildsLazily)
{
    Shader* shader = MakeShader();
    Material* material = Material::CreateMaterial(*shader, 0);
    material->EnableKeyword("MAT_KEY");
    material->EnableKeyword("BOTH_KEY");
    ShaderPassContext context;
    context.keywords = Keys({"BOTH_KEY", "CTX_KEY"});
    const ShaderKeywordSet before = context.keywords;
    Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];

    const int setPasses = Device().GetFrameStats().GetSetPassCalls();
    EXPECT_NE(material->SetPassFast(pass, context, shader, 0), nullptr);
    EXPECT_TRUE(context.keywords == before);
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("BOTH_KEY")));
    EXPECT_EQ(Device().GetFrameStats().GetSetPassCalls(), setPasses + 1);
    EXPECT_NE(material->SetPassSlow(0, context, 0), nullptr);
    EXPECT_EQ(Device().GetFrameStats().GetSetPassCalls(), setPasses + 2);

    // A float that render state reads dirties the state key once; it is rebuilt at the next set-up.
    const uint32_t key = material->GetSharedMaterialData().stateKey;
    material->SetFloat(N("_Cull"), 1.0f);
    EXPECT_TRUE(material->GetSharedMaterialData().Has(SharedMaterialData::kHashesDirty));
    EXPECT_TRUE(material->GetSharedMaterialData().Has(SharedMaterialData::kDisplayListsStale));
    material->SetPassFast(pass, context, shader, 0);
    EXPECT_FALSE(material->GetSharedMaterialData().Has(SharedMaterialData::kHashesDirty));
    EXPECT_FALSE(material->GetSharedMaterialData().Has(SharedMaterialData::kDisplayListsStale));
    EXPECT_NE(material->GetSharedMaterialData().stateKey, key);
    // A float no state reads leaves the hashes clean.
    material->SetFloat(N("_Glossiness"), 0.2f);
    EXPECT_FALSE(material->GetSharedMaterialData().Has(SharedMaterialData::kHashesDirty));
}

TEST_F(MaterialTest, QueueTagsAndKeywordNames)
{
    Shader* shader = MakeShader();
    Material* material = Material::CreateMaterial(*shader, 0);
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(material->GetActualRenderQueue(), 0);
    material->SetCustomRenderQueue(-1);
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
    EXPECT_EQ(material->GetOverrideTag(shadertag::GetShaderTagID("RenderType")), -1);

    material->EnableKeyword("_EMISSION");
    material->GetSharedMaterialData().Set(SharedMaterialData::kHashesDirty, false);
    const std::string text = material->GetShaderKeywordText();
    material->EnableKeyword("_EMISSION");
    EXPECT_EQ(material->GetShaderKeywordText(), text);
    EXPECT_FALSE(material->GetSharedMaterialData().Has(SharedMaterialData::kHashesDirty));

    for (const auto& names : {std::vector<std::string>{"_EMISSION", "FOG_EXP"}, {"FOG_EXP", "_EMISSION"}})
    {
        material->SetShaderKeywordNames(names);
        EXPECT_EQ(material->GetShaderKeywordText(), "FOG_EXP _EMISSION");
        std::vector<std::string> back;
        material->GetShaderKeywordNames(back);
        EXPECT_EQ(back, (std::vector<std::string>{"FOG_EXP", "_EMISSION"}));
    }
    material->DisableKeyword("FOG_EXP");
    EXPECT_EQ(material->GetShaderKeywordText(), "_EMISSION");
}

TEST_F(MaterialTest, ScriptedPassSetUpAndDrawLogTheCallSequence)
{
    Shader* shader = MakeShader();
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetFloat(N("_Cull"), 1.0f);
    material->SetPassSlow(0, g_SharedPassContext, 0); // programs are created on first use
    Device().Log().Clear();
    material->SetFloat(N("_Cull"), 2.0f);
    ASSERT_NE(material->SetPassSlow(0, g_SharedPassContext, 0), nullptr);
    // One set-pass statistic, the programs, then the state objects: the raster state is the one
    // made for the new cull value when the state key was rebuilt; the blend, depth and stencil
    // states equal ones made before, so those are shared.
    EXPECT_EQ(Device().Log().Lines(),
              (std::vector<std::string>{
                  "AddSetPassStat()",
                  "SetShadersThreadable([#7 #8 null null null null], {0: 12 bytes caddf36d 1: 12 bytes caddf36d})",
                  "SetBlendState(#3)", "SetDepthState(#4)", "SetRasterState(#9)", "SetStencilState(#6, 0)"}));
    Device().Log().Clear();
    material->SetPassSlow(0, g_SharedPassContext, 0);
    EXPECT_EQ(Device().Log().Count("SetRasterState"), 1u);
    EXPECT_EQ(Device().Log().Count("AddSetPassStat"), 1u);
}

TEST_F(MaterialTest, PassSetUpThenDrawLogsTheWholeSequence)
{
    Device().params = {"_Color"}; // every program reflects the colour
    Shader* shader = MakeShader();
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetColor(N("_Color"), ColorRGBAf(1, 0, 0, 1));
    material->SetPassSlow(0, g_SharedPassContext, 0); // programs are created on first use
    RecordingGfxDevice& device = Device();
    GfxBuffer* vertices = device.CreateVertexBuffer();
    GfxBuffer* indices = device.CreateIndexBuffer();
    const float positions[9] = {-1, -1, 0, 0, 1, 0, 1, -1, 0};
    const uint16_t triangle[3] = {0, 1, 2};
    device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof positions, positions, 0);
    device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof triangle, triangle, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    device.Log().Clear();

    // A renderer's draw: the pass set-up, then one draw with the channels the pass returned.
    Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
    const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
    ASSERT_NE(channels, nullptr);
    VertexStreamSource stream{vertices, 12};
    DrawBuffersRange range;
    range.indexCount = 3;
    range.vertexCount = 3;
    device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, *channels);
    // The prepared values carry the colour (position, 16 bytes, end; no textures; no buffers); the
    // draw gets the buffers, the declaration and the vertex channel the pass binds.
    EXPECT_EQ(device.Log().Lines(),
              (std::vector<std::string>{
                  "AddSetPassStat()",
                  "SetShadersThreadable([#7 #8 null null null null], {0: 32 bytes d37a478d 1: 32 bytes d37a478d})",
                  "SetBlendState(#3)", "SetDepthState(#4)", "SetRasterState(#9)", "SetStencilState(#6, 0)",
                  "DrawBuffers(#11, [#10/12], [0:0+3 v0/0+3], #12, {targets 00000001 sources 00000001})"}));

    // Another colour changes the prepared values only.
    device.Log().Clear();
    material->SetColor(N("_Color"), ColorRGBAf(0, 1, 0, 1));
    material->SetPassFast(pass, g_SharedPassContext, shader, 0);
    device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, *channels);
    const std::vector<std::string> again = device.Log().Lines();
    ASSERT_EQ(again.size(), 7u);
    EXPECT_NE(again[1], "SetShadersThreadable([#7 #8 null null null null], {0: 32 bytes d37a478d 1: 32 bytes d37a478d})");
    EXPECT_EQ(again[1].rfind("SetShadersThreadable([#7 #8 null null null null], {0: 32 bytes ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(again.begin() + 2, again.end()),
              (std::vector<std::string>{"SetBlendState(#3)", "SetDepthState(#4)", "SetRasterState(#9)",
                                        "SetStencilState(#6, 0)",
                                        "DrawBuffers(#11, [#10/12], [0:0+3 v0/0+3], #12, {targets 00000001 sources "
                                        "00000001})"}));
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
}

// [SECTION] Shader name registry

TEST_F(MaterialTest, FindShaderByNameAndByOldName)
{
    ScriptMapper* mapper = InstallMapper();
    Shader* legacy = MakeShader(NamedShader("Legacy Shaders/Diffuse"));
    mapper->GetShaders().Add(legacy, "Legacy Shaders/Diffuse");
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {{"Legacy Shaders/Diffuse", true}, {"Diffuse", true}, {" Diffuse", true}, {"diffuse", false},
                 {"Nothing", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ScriptMapper::FindShader(c.name), c.found ? legacy : nullptr) << c.name;
    EXPECT_STREQ(GetNonLegacyShaderName(" Decal"), "Legacy Shaders/Decal");
    EXPECT_EQ(GetNonLegacyShaderName("Legacy Shaders/Decal"), nullptr);
}

TEST_F(MaterialTest, VisibleShaderWinsOverHiddenOfTheSameName)
{
    for (int hidden : {61, 63})
        for (bool hiddenFirst : {true, false})
        {
            SCOPED_TRACE(std::to_string(hidden) + (hiddenFirst ? " hidden first" : " visible first"));
            ScriptMapper* mapper = InstallMapper();
            Shader* a = MakeShader(NamedShader("Same"));
            Shader* b = MakeShader(NamedShader("Same"));
            Shader* hiddenShader = hiddenFirst ? a : b;
            Shader* visible = hiddenFirst ? b : a;
            hiddenShader->SetHideFlags(hidden);
            mapper->GetShaders().Add(a, "Same");
            mapper->GetShaders().Add(b, "Same");
            EXPECT_EQ(ScriptMapper::FindShader("Same"), visible);
        }
}

TEST_F(MaterialTest, FindVistrelShaderKeepsTheParsedNameAndAppendsADependencyOnce)
{
    ScriptMapper* mapper = InstallMapper();
    Shader* other = ProduceObject<Shader>();
    other->SetScript(NamedShader("Other"));
    mapper->GetShaders().Add(other, "Other");
    g_LastParsedShaderName = "Being/Parsed";
    std::vector<PPtr<Shader>> dependencies;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FindVistrelShader("Other", dependencies, false), other);
    EXPECT_EQ(dependencies.size(), 1u);
    EXPECT_EQ(g_LastParsedShaderName, "Being/Parsed");
    EXPECT_EQ(FindVistrelShader("Other", dependencies, true), other);
    EXPECT_EQ(FindVistrelShader("Missing", dependencies, true), nullptr);
    EXPECT_EQ(g_LastParsedShaderName, "Being/Parsed");

    // The loader's fallback lookup goes through the registry.
    Shader* falling = MakeShader("Shader \"Falls\" { SubShader { " + kPass + " } Fallback \"Other\" }");
    EXPECT_NE(falling->GetParsedShader(), nullptr);
    EXPECT_EQ(CountMessages("fallback shader 'Other' not found"), 0);
}

TEST_F(MaterialTest, ScriptMapperReadsBackAndSkipsShadersForABuildWithoutPreload)
{
    ScriptMapper* mapper = InstallMapper();
    Shader* a = MakeShader(NamedShader("A"));
    mapper->GetShaders().Add(a, "A");
    const dynamic_array<uint8_t> bytes = WriteStream<false>(*mapper);
    ScriptMapper* back = ProduceObject<ScriptMapper>();
    ASSERT_TRUE(ReadStream<false>(*back, bytes));
    EXPECT_EQ(back->FindShaderInstance("A"), a);
    const dynamic_array<uint8_t> forBuild = WriteStream<false>(*mapper, kTransferSerializeForBuildFlag);
    EXPECT_LT(forBuild.size(), bytes.size());
    mapper->SetPreloadShaders(true);
    EXPECT_EQ(WriteStream<false>(*mapper, kTransferSerializeForBuildFlag).size(), bytes.size());
}
