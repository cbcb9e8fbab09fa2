// ShaderVariantCollection: its stored form (keywords as text, pass types, stored order kept) and
// the warm-up, drawn on the recording device: one zeroed dummy chunk, the full-screen projection,
// every listed variant applied once, and the device's matrices and the shared keywords put back.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vistrel;

namespace
{
// A pass with one vertex and one fragment variant whose code is `tag`-vp / `tag`-fp, and the
// light mode given.
std::string WarmPassText(const std::string& tag, const char* lightMode)
{
    return std::string("Pass { Tags { \"LightMode\" = \"") + lightMode + "\" } Program \"vp\" { SubProgram \"gles3 \" { \"" +
           tag + "-vp\" } } Program \"fp\" { SubProgram \"gles3 \" { \"" + tag + "-fp\" } } }";
}

ShaderVariantCollection::VariantInfo Variant(const std::string& keywordText, int passType)
{
    ShaderVariantCollection::VariantInfo info;
    keywords::StringToKeywordSet(keywordText, info.keywords);
    info.passType = passType;
    return info;
}

bool Same(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

Matrix4x4f Scaled(float s)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = s;
    return m;
}
} // namespace

class ShaderVariantCollectionTest : public ShaderAssetFixture
{
protected:
    Shader* MakeShader(const std::string& name, const std::vector<std::string>& subShaders)
    {
        std::string text = "Shader \"" + name + "\" {\n";
        for (const std::string& sub : subShaders)
            text += "SubShader { " + sub + " }\n";
        text += "Fallback Off\n}";
        Shader* shader = ProduceObject<Shader>();
        shader->SetScript(text);
        EXPECT_TRUE(shader->IsSupported()) << text;
        return shader;
    }
    ShaderVariantCollection* MakeCollection(Shader* shader, std::vector<ShaderVariantCollection::VariantInfo> variants)
    {
        ShaderVariantCollection* collection = ProduceObject<ShaderVariantCollection>();
        collection->GetShaders()[PPtr<Shader>(shader)].variants = std::move(variants);
        return collection;
    }
    // The variants that reached the device, by the code of their programs' creation.
    std::vector<std::string> Created() const
    {
        std::vector<std::string> out;
        for (const std::string& line : const_cast<ShaderVariantCollectionTest*>(this)->Device().Log().Filter({"CreateGpuProgram"}).Lines())
            out.push_back(line);
        return out;
    }
};

TEST_F(ShaderVariantCollectionTest, WarmupDrawsOneZeroedChunkPerVariantAndPutsTheStateBack)
{
    const ShaderKeyword keyA = keywords::Create("KEY_A");
    const std::string vpWithA = "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Program \"vp\" { SubProgram \"gles3 \" "
                                "{ \"base-vp\" } SubProgram \"gles3 \" { Keywords { \"KEY_A\" } \"a-vp\" } } Program "
                                "\"fp\" { SubProgram \"gles3 \" { \"base-fp\" } } }";
    Shader* shader = MakeShader("Test/Warm", {vpWithA + " " + WarmPassText("add", "ForwardAdd")});
    ShaderVariantCollection* collection =
        MakeCollection(shader, {Variant("KEY_A", kPassForwardBase), Variant("", kPassForwardAdd)});

    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(Scaled(2.0f));
    device.SetViewMatrix(Scaled(3.0f));
    device.SetProjectionMatrix(Scaled(4.0f));
    ShaderKeywordSet before;
    before.Enable(5);
    g_SharedPassContext.keywords = before;
    Device().Log().Clear();

    collection->WarmupShaders();
    EXPECT_TRUE(collection->IsWarmedUp());
    // Both variants drew the same chunk: 3 vertices of 60 zero bytes each.
    const std::vector<std::string> draws = Device().Log().Filter({"DrawBuffers"}).Lines();
    ASSERT_EQ(draws.size(), 2u) << Device().Log().ToString();
    EXPECT_EQ(draws[0], draws[1]);
    const std::vector<uint8_t> zeros(180, 0);
    char zeroHash[16];
    std::snprintf(zeroHash, sizeof(zeroHash), "%08x", GfxLogHash(zeros.data(), zeros.size()));
    EXPECT_NE(Device().Log().ToString().find(std::string("180 bytes ") + zeroHash), std::string::npos)
        << Device().Log().ToString();
    // The KEY_A variant of the first pass was the one applied (and so compiled).
    bool compiledA = false;
    for (const std::string& line : Created())
        compiledA = compiledA || line.find(std::to_string(std::string("a-vp").size()) + " bytes") != std::string::npos;
    EXPECT_TRUE(compiledA) << Device().Log().ToString();
    // Inside a frame of its own, with the full-screen projection while drawing.
    const std::vector<std::string> lines = Device().Log().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "BeginFrame()");
    EXPECT_EQ(lines.back(), "EndFrame()");
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_GE(Device().Log().Count("SetProjectionMatrix"), 2u);

    EXPECT_TRUE(Same(device.GetWorldMatrix(), Scaled(2.0f)));
    EXPECT_TRUE(Same(device.GetViewMatrix(), Scaled(3.0f)));
    EXPECT_TRUE(Same(device.GetProjectionMatrix(), Scaled(4.0f)));
    EXPECT_EQ(g_SharedPassContext.keywords, before);
    EXPECT_FALSE(g_SharedPassContext.keywords.IsEnabled(keyA));

    // Once per collection.
    Device().Log().Clear();
    collection->WarmupShaders();
    EXPECT_EQ(Device().Log().Size(), 0u);
}

TEST_F(ShaderVariantCollectionTest, FirstMatchingPassDecidesAndOnlyNormalPassesWarm)
{
    // ForwardBase first matches subshader 0's grab pass: nothing is warmed and subshader 1's
    // normal ForwardBase pass is not searched. Vertex skips subshader 2 (over the LOD limit) and
    // warms subshader 3's pass. Pass types outside 0..11 are skipped.
    Shader* shader = MakeShader(
        "Test/Grab", {"LOD 100 GrabPass { Tags { \"LightMode\" = \"ForwardBase\" } } " + WarmPassText("s0", "Always"),
                      "LOD 100 " + WarmPassText("s1", "ForwardBase"),
                      "LOD 900 " + WarmPassText("high", "Vertex"), "LOD 100 " + WarmPassText("low", "Vertex")});
    Shader::SetGlobalMaximumShaderLOD(500);
    ShaderVariantCollection* collection = MakeCollection(
        shader, {Variant("", kPassForwardBase), Variant("", kPassVertex), Variant("", 12), Variant("", -1)});
    Device().Log().Clear();
    collection->WarmupShaders();
    Shader::SetGlobalMaximumShaderLOD(2147483647);
    // Only the Vertex variant warmed, in the subshader within the LOD: one draw of "low".
    EXPECT_EQ(Device().Log().Count("DrawBuffers"), 1u) << Device().Log().ToString();
    EXPECT_EQ(Device().Log().Count("SetShadersThreadable"), 1u);
}

TEST_F(ShaderVariantCollectionTest, NullDeviceAppliesButDrawsNothingAndInvalidStateStopsAtOnce)
{
    Shader* shader = MakeShader("Test/Null", {WarmPassText("n", "ForwardBase")});
    {
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererNone;
        RecordingGfxDevice* nullDevice = new RecordingGfxDevice(options);
        SetGfxDevice(nullDevice);
        ShaderVariantCollection* collection = MakeCollection(shader, {Variant("", kPassForwardBase)});
        collection->WarmupShaders();
        EXPECT_EQ(nullDevice->Log().Count("DrawBuffers"), 0u);
        EXPECT_EQ(nullDevice->Log().Count("CreateDynamicVBO"), 0u);
        EXPECT_EQ(nullDevice->Log().Count("SetShadersThreadable"), 1u);
        SetGfxDevice(&Device());
        delete nullDevice;
    }
    {
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        options.validState = false;
        RecordingGfxDevice* invalid = new RecordingGfxDevice(options);
        SetGfxDevice(invalid);
        ShaderVariantCollection* collection = MakeCollection(shader, {Variant("", kPassForwardBase)});
        collection->WarmupShaders();
        EXPECT_EQ(invalid->Log().Lines(), (std::vector<std::string>{"BeginFrame()", "EndFrame()"}));
        EXPECT_TRUE(collection->IsWarmedUp());
        SetGfxDevice(&Device());
        delete invalid;
    }
    // Inside a frame already: no frame of its own; a collection with nothing does nothing.
    Device().BeginFrame();
    Device().Log().Clear();
    ShaderVariantCollection* inFrame = MakeCollection(shader, {Variant("", kPassForwardBase)});
    inFrame->WarmupShaders();
    EXPECT_EQ(Device().Log().Count("BeginFrame"), 0u);
    EXPECT_EQ(Device().Log().Count("EndFrame"), 0u);
    EXPECT_EQ(Device().Log().Count("DrawBuffers"), 1u);
    ShaderVariantCollection* empty = ProduceObject<ShaderVariantCollection>();
    Device().Log().Clear();
    empty->WarmupShaders();
    EXPECT_EQ(Device().Log().Size(), 0u);
    EXPECT_TRUE(empty->IsWarmedUp());
    Device().EndFrame();
}

TEST_F(ShaderVariantCollectionTest, StoredFormKeepsKeywordTextPassTypesAndStoredOrder)
{
    WriteShaders("shaders.assets", {{2, Content("A", "Shader \"Test/A\" { SubShader { " + WarmPassText("a", "Always") +
                                                         " } Fallback Off }")}});
    Shader* shader = Load("shaders.assets", 2);
    ASSERT_NE(shader, nullptr);
    ShaderVariantCollection* collection = ProduceObject<ShaderVariantCollection>();
    collection->SetName("Warm");
    // Stored out of sorted order on purpose: a read keeps it.
    collection->GetShaders()[PPtr<Shader>(shader)].variants = {Variant("ZED KEY_A", 5), Variant("", 1)};
    collection->GetShaders()[PPtr<Shader>()].variants = {Variant("KEY_B", 4)};
    SerializedFileWriter writer;
    const int shaders = writer.AddExternal(FileIdentifier{PathOf("shaders.assets"), {}, 0});
    writer.MapExternalObject(shader->GetInstanceID(), shaders, 2);
    writer.AddObject(*collection, 1);
    ASSERT_TRUE(writer.WriteToFile(PathOf("collection.asset")));
    DestroySingleObject(collection);

    ShaderVariantCollection* read = Load<ShaderVariantCollection>("collection.asset", 1);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetName(), "Warm");
    EXPECT_FALSE(read->IsWarmedUp());
    ASSERT_EQ(read->GetShaders().size(), 2u);
    const auto& found = read->GetShaders().find(PPtr<Shader>(shader));
    ASSERT_NE(found, read->GetShaders().end());
    const std::vector<ShaderVariantCollection::VariantInfo>& variants = found->second.variants;
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].passType, 5);
    EXPECT_EQ(variants[1].passType, 1);
    std::string text;
    keywords::KeywordSetToString(variants[0].keywords, text);
    EXPECT_EQ(text, "KEY_A ZED");
    EXPECT_EQ(variants[1].keywords.CountEnabled(), 0);
    EXPECT_EQ(read->GetShaders().begin()->first.GetInstanceID(), 0) << "the null reference sorts first";
}
