#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderBuildTestFixture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace Vistrel;

namespace
{
const std::string kBuilderPrograms = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

std::string BuilderPass(const std::string& body) { return "Pass { " + body + " " + kBuilderPrograms + " } "; }

std::string BuilderShader(const std::string& name, const std::string& subShaderBody, const std::string& tail = "")
{
    return "Shader \"" + name + "\" { SubShader { " + subShaderBody + " } " + tail + " }";
}

bool HasMessage(const std::vector<std::string>& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

std::string CodeOf(const SubProgram* sp)
{
    const dynamic_array<unsigned char>& data = sp->GetProgramData();
    return std::string(data.begin(), data.end());
}
} // namespace

class ShaderBuilderTest : public ShaderBuildFixture
{
};

TEST_F(ShaderBuilderTest, FallbackToItsOwnNameWarnsAndBuildsTheRest)
{
    IntShader* shader = BuildKept(BuilderShader("Self", BuilderPass(""), "Fallback \"Self\""));
    ASSERT_TRUE(shader);
    EXPECT_TRUE(shader->fallbackName.empty());
    EXPECT_EQ(shader->subShaders.size(), 1u);
    ASSERT_EQ(ErrorMessages(), (std::vector<std::string>{"can't fallback to the same shader name 'Self'"}));
    EXPECT_EQ(errors.begin()->line, 0);

    IntShader* other = BuildKept(BuilderShader("Other", BuilderPass(""), "Fallback \"Self\" CustomEditor \"Ed\""));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->fallbackName, "Self");
    EXPECT_EQ(other->customEditorName, "Ed");
}

TEST_F(ShaderBuilderTest, UsePassResolution)
{
    Register("A/B", BuilderShader("A/B", BuilderPass("Name \"pass\"") + BuilderPass("Name \"other\"")));
    ASSERT_TRUE(s_Named["A/B"]);
    Pass* named = s_Named["A/B"]->subShaders[0]->passes[0];
    ASSERT_EQ(named->name, "PASS");
    const std::string longName(256, 'n');
    const std::string longestName(255, 'n');
    Register(longestName + "x", BuilderShader("L", BuilderPass("Name \"p\"")));
    const std::string second = " SubShader { " + BuilderPass("Name \"second\"") + " }";
    struct Case
    {
        std::string use;
        bool found;
        bool splitError;
    } cases[] = {
        {"A/B/PASS", true, false},
        {"A/B/NOPE", false, false},
        {"Missing/PASS", false, false},
        {"NOSLASH", false, true},
        {"/PASS", false, true},
        {longName + "/P", false, true},
        {longestName + "/P", false, false},
    };
    for (const Case& c : cases)
    {
        const int refs = named->GetRefCount();
        const std::string text = "Shader \"U\" { SubShader { " + BuilderPass("Name \"own\"") + " UsePass \"" + c.use +
                                 "\" }" + second + " }";
        IntShader* built = BuildKept(text);
        ASSERT_TRUE(built) << c.use;
        ASSERT_EQ(built->subShaders.size(), c.found ? 2u : 1u) << c.use;
        if (c.found)
        {
            ASSERT_EQ(built->subShaders[0]->passes.size(), 2u);
            EXPECT_EQ(built->subShaders[0]->passes[1], named) << "the pass is shared";
            EXPECT_EQ(named->GetRefCount(), refs + 1);
        }
        else
            EXPECT_EQ(built->subShaders[0]->passes[0]->name, "SECOND") << c.use;
        const std::string splitMessage = "UsePass: unable to separate shader/passname part in '" + c.use + "'";
        EXPECT_EQ(HasMessage(ErrorMessages(), splitMessage), c.splitError) << c.use;
        if (!c.splitError)
            EXPECT_TRUE(ErrorMessages().empty()) << c.use << ": no message";
        else
            EXPECT_EQ(errors.begin()->line, -1);
    }
}

TEST_F(ShaderBuilderTest, PassTagsAndDroppedDeferredPasses)
{
    IntShader* shader = BuildKept(BuilderShader(
        "T", BuilderPass("Name \"deferred\" Tags { \"LightMode\" = \"deferred\" }") + BuilderPass("Name \"lit\" Lighting On") +
                 BuilderPass("Name \"own\" Lighting On Tags { \"LightMode\" = \"ForwardBase\" }") +
                 BuilderPass("Name \"plain\"")));
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->subShaders.size(), 1u);
    const std::vector<Pass*>& passes = shader->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0]->name, "LIT");
    EXPECT_EQ(passes[0]->tags.at(shadertag::kLightMode), shadertag::kVertex);
    EXPECT_EQ(passes[1]->tags.at(shadertag::kLightMode), shadertag::GetShaderTagID("ForwardBase"));
    EXPECT_EQ(passes[2]->tags.count(shadertag::kLightMode), 0u);
    EXPECT_TRUE(ErrorMessages().empty());
}

TEST_F(ShaderBuilderTest, SubShaderTagBlocksSetTheQueueAndNeverDropPasses)
{
    // The canvas shader's four-tag block: its queue and projector tag reach the shader.
    std::ifstream in(korvotest::BuiltinShadersDir() + "/UI-Default.shader", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GetGraphicsCaps().gles.shaderTargetTags[0] = "gles3 ";
    GetGraphicsCaps().gles.shaderTargetTagCount = 1;
    IntShader* ui = BuildKept(text);
    ASSERT_TRUE(ui) << (ErrorMessages().empty() ? "" : ErrorMessages()[0]);
    ASSERT_EQ(ui->subShaders.size(), 1u);
    EXPECT_EQ(ui->subShaders[0]->passes.size(), 1u);
    ui->PostLoad();
    EXPECT_EQ(ui->GetRenderQueue(0), 3000);
    EXPECT_TRUE(ui->ignoreProjector);
    EXPECT_EQ(ui->GetTag(shadertag::GetShaderTagID("RenderType"), true), shadertag::GetShaderTagID("Transparent"));
    EXPECT_EQ(ui->GetTag(shadertag::GetShaderTagID("PreviewType"), true), shadertag::GetShaderTagID("Plane"));

    // Without the tag registry no word has an id: the tags are left out instead of all reading
    // as one another (which matched the deferred-pass check and removed every pass).
    shadertag::Cleanup();
    IntShader* untagged = BuildKept(BuilderShader(
        "U", "Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"Transparent\" } " +
                 BuilderPass("Name \"plain\" Tags { \"LightMode\" = \"Always\" }")));
    shadertag::ResetForTests();
    ASSERT_TRUE(untagged);
    ASSERT_EQ(untagged->subShaders.size(), 1u);
    ASSERT_EQ(untagged->subShaders[0]->passes.size(), 1u);
    EXPECT_TRUE(untagged->subShaders[0]->tags.empty());
    EXPECT_TRUE(untagged->subShaders[0]->passes[0]->tags.empty());
}

TEST_F(ShaderBuilderTest, ShadowCasterUnitOffsetsAreCleared)
{
    struct Case
    {
        const char* offset;
        const char* lightMode;
        float factor, units;
    } cases[] = {
        {"Offset 1, 1", "ShadowCaster", 0.0f, 0.0f},
        {"Offset 1, 2", "ShadowCaster", 1.0f, 2.0f},
        {"Offset 1, 1", "ForwardBase", 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        IntShader* shader = BuildKept(BuilderShader(
            "S", BuilderPass(std::string(c.offset) + " Tags { \"LightMode\" = \"" + c.lightMode + "\" }")));
        ASSERT_TRUE(shader && !shader->subShaders.empty()) << c.offset;
        const ShaderState& state = shader->subShaders[0]->passes[0]->state;
        EXPECT_EQ(state.raster.slopeDepthBias.value, c.factor) << c.offset << " " << c.lightMode;
        EXPECT_EQ(state.raster.depthBias.value, c.units) << c.offset << " " << c.lightMode;
        EXPECT_EQ(state.GetDeviceStates().size(), 1u) << "key 0 is built";
    }
}

TEST_F(ShaderBuilderTest, DefaultPropertiesMarkGammaOnColoursAndGammaVectors)
{
    IntShader* shader = BuildKept("Shader \"G\" { Properties { _C (\"c\", Color) = (1, 0.5, 0, 1) "
                                  "[Gamma] _V (\"v\", Vector) = (1, 2, 3, 4) _F (\"f\", Float) = 0.25 "
                                  "_R (\"r\", Range(0, 1)) = 0.5 _T (\"t\", 2D) = \"white\" { } } SubShader { " +
                                  BuilderPass("") + " } }");
    ASSERT_TRUE(shader);
    const ShaderPropertySheet& sheet = *shader->defaultProperties;
    const struct
    {
        const char* name;
        ShaderPropertySheet::PropertyType type;
        bool gamma;
    } expected[] = {
        {"_C", ShaderPropertySheet::kVector, true},
        {"_V", ShaderPropertySheet::kVector, true},
        {"_F", ShaderPropertySheet::kFloat, false},
        {"_R", ShaderPropertySheet::kFloat, false},
    };
    for (const auto& e : expected)
    {
        const int index = sheet.FindPropertyIndex(Name(e.name), e.type);
        ASSERT_GE(index, 0) << e.name;
        EXPECT_EQ((sheet.GetFlags()[index] & ShaderPropertySheet::kGammaColorFlag) != 0, e.gamma) << e.name;
    }
    const float* f = sheet.GetFloatAt(sheet.FindPropertyOffset(Name("_F"), ShaderPropertySheet::kFloat));
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, 0.25f);
    const int tex = sheet.FindPropertyOffset(Name("_T"), ShaderPropertySheet::kTexture);
    ASSERT_GE(tex, 0);
    EXPECT_EQ(sheet.GetTexturePropertyAt(tex)->texEnv.declaredDimension, kTexDim2D);
}

TEST_F(ShaderBuilderTest, ConstantBuffersRoundTheirSizesAndBindByName)
{
    IntShader* shader = BuildKept(BuilderShader(
        "CB", "Pass { Program \"vp\" { SubProgram { ConstBuffer \"First\" 20 Vector 0 [_A] ConstBuffer \"Second\" 64 "
              "Vector 0 [_B] ConstBuffer \"Third\" 0 BindCB \"Second\" 3 Vector 1 [_Plain] \"v\" } } "
              "Program \"fp\" { SubProgram { \"f\" } } }"));
    ASSERT_TRUE(shader && !shader->subShaders.empty());
    SubProgram* sp = shader->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex)->GetSubProgram(0);
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = sp->GetParameters().GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[0].size, 32);
    EXPECT_EQ(buffers[1].size, 64);
    EXPECT_EQ(buffers[2].size, 0);
    EXPECT_EQ(buffers[0].bindIndex, -1);
    EXPECT_EQ(buffers[1].bindIndex, 3);
    EXPECT_EQ(buffers[2].bindIndex, -1);
    EXPECT_EQ(buffers[0].valueParams.size(), 1u);
    EXPECT_EQ(Device().Log().Count("SetConstantBufferInfo"), 3u);
}

TEST_F(ShaderBuilderTest, NativeShadowVariantsNeedNativeShadowMapsOrTheNullDevice)
{
    const std::string text = BuilderShader(
        "N", "Pass { Program \"vp\" { SubProgram { \"plain\" } SubProgram { Keywords { \"SHADOWS_NATIVE\" } \"native\" } "
             "} Program \"fp\" { SubProgram { \"f\" } } }");
    IntShader* gles = BuildKept(text);
    ASSERT_TRUE(gles && !gles->subShaders.empty());
    EXPECT_EQ(gles->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex)->GetSubProgramCount(), 1);

    GetGraphicsCaps().hasNativeShadowMap = true;
    IntShader* native = BuildKept(text);
    EXPECT_EQ(native->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex)->GetSubProgramCount(), 2);

    GetGraphicsCaps().hasNativeShadowMap = false;
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererNone;
    std::unique_ptr<RecordingGfxDevice> nullDevice(new RecordingGfxDevice(options));
    GfxDevice* fixtureDevice = &GetGfxDevice();
    SetGfxDevice(nullDevice.get());
    {
        std::unique_ptr<IntShader> onNull(Build(text, kGfxRendererNone));
        ASSERT_TRUE(onNull && !onNull->subShaders.empty());
        EXPECT_EQ(onNull->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex)->GetSubProgramCount(), 2);
    }
    SetGfxDevice(fixtureDevice);
}

TEST_F(ShaderBuilderTest, OnlyTheFirstVariantIsCompiledWhileBuilding)
{
    IntShader* shader = BuildKept(BuilderShader(
        "V", "Pass { Program \"vp\" { SubProgram { \"v0\" } SubProgram { Keywords { \"A\" } \"v1\" } "
             "SubProgram { Keywords { \"B\" } \"v2\" } } Program \"fp\" { SubProgram { \"f\" } } }"));
    ASSERT_TRUE(shader && !shader->subShaders.empty());
    Program* vp = shader->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex);
    ASSERT_EQ(vp->GetSubProgramCount(), 3);
    EXPECT_TRUE(vp->GetSubProgram(0)->GetGpuProgram());
    EXPECT_FALSE(vp->GetSubProgram(1)->GetGpuProgram());
    EXPECT_FALSE(vp->GetSubProgram(2)->GetGpuProgram());
    EXPECT_EQ(CodeOf(vp->GetSubProgram(1)), "v1") << "kept until first use";
    EXPECT_EQ(Device().created, 2) << "one vertex and one fragment variant";
}

TEST_F(ShaderBuilderTest, VariantCodeFromTheOwnersBinaryEntries)
{
    const std::string text = BuilderShader(
        "B", "Pass { Program \"vp\" { SubProgram { GpuProgramIndex 1 Keywords { \"K\" } \"parsed\" } } "
             "Program \"fp\" { SubProgram { \"f\" } } }");
    struct Case
    {
        bool haveBlob;
        bool readerLoads;
        ShaderGpuProgramType entryType;
        int variants;
        std::string code;
        std::string message;
    } cases[] = {
        {false, true, 0, 1, "parsed", "Failed to find expected binary shader data in 'Owner/Shader'."},
        {true, true, 0, 1, "from-entry", ""},
        {true, false, 0, 1, "parsed", "Failed to load GpuProgram from binary shader data in 'Owner/Shader'."},
        {true, true, 23, 0, "", ""},
    };
    for (const Case& c : cases)
    {
        s_Blob.clear();
        if (c.haveBlob)
            s_Blob = {"zero", "entry"};
        static ShaderGpuProgramType s_Type;
        static bool s_Loads;
        s_Type = c.entryType;
        s_Loads = c.readerLoads;
        GpuProgramEntryReader reader;
        reader.programType = [](const uint8_t*, size_t) { return s_Type; };
        reader.load = [](const uint8_t* data, size_t size, ParserSubProgram& out) {
            if (!s_Loads || std::string(reinterpret_cast<const char*>(data), size) != "entry")
                return false;
            const std::string code = "from-entry";
            out.programData.assign(code.begin(), code.end());
            return true;
        };
        SetGpuProgramEntryReader(reader);
        Messages().clear();
        Device().Log().Clear();
        IntShader* shader = BuildKept(text, kGfxRendererGLES3, Owner());
        const bool expectMessage = !c.message.empty();
        EXPECT_EQ(HasMessage(Messages(), c.message), expectMessage) << c.code << " " << c.message;
        if (c.variants == 0)
        {
            EXPECT_FALSE(shader) << "an unusable entry type drops the pass's only vertex variant";
            continue;
        }
        ASSERT_TRUE(shader && !shader->subShaders.empty());
        Program* vp = shader->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex);
        ASSERT_EQ(vp->GetSubProgramCount(), c.variants);
        ASSERT_TRUE(vp->GetSubProgram(0)->GetGpuProgram());
        EXPECT_TRUE(vp->GetSubProgram(0)->GetKeywords().IsEnabled(keywords::Create("K")) == (c.code == "parsed"))
            << "an entry's record carries its own keywords";
        std::string createdCode;
        for (const GfxCall& call : Device().Log().Calls())
            if (call.op == "CreateGpuProgram" && call.args.find(", " + std::to_string(c.code.size()) + " bytes") != std::string::npos)
                createdCode = c.code;
        EXPECT_EQ(createdCode, c.code) << "the compiled variant's code";
        Device().Log().Clear();
    }
}

TEST_F(ShaderBuilderTest, InstalledEntryReaderSuppliesCodeAndBindings)
{
    InstallGpuProgramEntryReader();
    const std::vector<uint8_t> entry = GpuProgramEntryWriter()
                                           .Code("entry-code")
                                           .Bind(3, 4)
                                           .ConstantBuffer("", 0, {{"_Tint", 0, 1, 4, false, 2}})
                                           .Binding("_MainTex", GpuProgramEntryWriter::kTextureBinding, 0, 0x302)
                                           .Finish();
    s_Blob = {std::string(entry.begin(), entry.end())};
    IntShader* shader = BuildKept(BuilderShader("E", "Pass { Program \"vp\" { SubProgram { GpuProgramIndex 0 \"x\" } } "
                                                     "Program \"fp\" { SubProgram { \"f\" } } }"),
                                  kGfxRendererGLES3, Owner());
    ASSERT_TRUE(shader && !shader->subShaders.empty());
    SubProgram* sp = shader->subShaders[0]->passes[0]->state.GetProgram(kShaderVertex)->GetSubProgram(0);
    EXPECT_EQ(sp->GetChannels().GetSourceForTarget(VertexComponent(4)), ShaderChannel(3));
    ASSERT_EQ(sp->GetParameters().GetTextureParams().size(), 1u);
    EXPECT_EQ(sp->GetParameters().GetTextureParams()[0].samplerIndex, 3);
    EXPECT_EQ(sp->GetParameters().GetValueParams().size(), 1u);
    EXPECT_EQ(Device().Log().Count("CreateGpuProgram"), 2u);
}

TEST_F(ShaderBuilderTest, BuiltinErrorAndClearShadersBuildOnEveryRenderer)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        const char* tag; // null: the renderer keeps every sub-program
    } cases[] = {{kGfxRendererGLES2, "gles "}, {kGfxRendererGLES3, "gles3 "}, {kGfxRendererMetal, nullptr}};
    for (const char* file : {"Internal-ErrorShader.shader", "Internal-Clear.shader"})
    {
        std::ifstream in(korvotest::BuiltinShadersDir() + "/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const Case& c : cases)
        {
            GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
            gles.shaderTargetTags[0] = c.tag;
            gles.shaderTargetTagCount = c.tag ? 1 : 0;
            IntShader* shader = BuildKept(text, c.renderer);
            ASSERT_TRUE(shader) << file << " " << c.renderer << ": " << (ErrorMessages().empty() ? "" : ErrorMessages()[0]);
            ASSERT_EQ(shader->subShaders.size(), 1u);
            const ShaderState& state = shader->subShaders[0]->passes[0]->state;
            const int expected = c.tag ? 1 : 3;
            EXPECT_EQ(state.GetProgram(kShaderVertex)->GetSubProgramCount(), expected) << file << " " << c.renderer;
            EXPECT_EQ(state.GetProgram(kShaderFragment)->GetSubProgramCount(), expected) << file << " " << c.renderer;
            EXPECT_FALSE(errors.HasErrors()) << file;
        }
    }
}
