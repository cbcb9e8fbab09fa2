// The script Material, Shader and ShaderVariantCollection as game code uses them: creation,
// properties by name and by ID, texture placement, keywords, passes for immediate drawing, global
// shader properties, and the binding conventions (dead receivers, dead arguments, UTF-16 names).

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
// Game code: a pickup's glow, made from a shader by name and pulsed through its properties.
class PickupGlow : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PickupGlow, ScriptingObject)
public:
    Ref<ScriptMaterial> material;

    bool Build(String shaderName)
    {
        Ref<ScriptShader> shader = ScriptShader::Find(shaderName);
        if (!shader)
            return false;
        material = ScriptMaterial::New(shader);
        material->set_name(String("Glow"));
        return true;
    }
    void Pulse(float strength)
    {
        material->set_color(Color(1.0f, strength, 0.0f, 1.0f));
        material->SetFloat(String("_Glossiness"), strength);
        material->SetInt(String("_Stage"), 3);
    }
};

void RegisterMaterialGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PickupGlow>("Game", "PickupGlow")
        .Field("material", &PickupGlow::material)
        .Method<&PickupGlow::Build>("Build")
        .Method<&PickupGlow::Pulse>("Pulse");
}

Korvo::Material& Native(const Ref<ScriptMaterial>& material)
{
    return *static_cast<Korvo::Material*>(static_cast<Object*>(material->GetCachedPtr()));
}

int MaterialCount()
{
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(Korvo::Material::GetClassIDStatic(), found, false);
    return int(found.size());
}

std::vector<std::string> Sorted(const Ref<ScriptRuntime::Array<String>>& strings)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < strings->GetLength(); ++i)
        out.push_back((*strings)[i].ToUTF8());
    std::sort(out.begin(), out.end());
    return out;
}

const char* const kBatchingShader =
    "Shader \"Game/NoBatch\" { SubShader { Tags { \"DisableBatching\" = \"True\" } Pass { Program \"vp\" { SubProgram "
    "\"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } } Fallback Off }";
} // namespace

class MaterialFrontTest : public RenderingApiTest
{
protected:
    void SetUp() override
    {
        RenderingApiTest::SetUp();
        if (!ScriptRuntime::FindImage("RenderingMaterialGame.dll"))
            ScriptRuntime::RegisterImage("RenderingMaterialGame.dll", &RegisterMaterialGameClasses);
        shader = MakeShader(kTwoPassShader);
        scriptShader = ScriptShader::Find(String("Game/TwoPass"));
        ASSERT_TRUE(scriptShader);
        material = ScriptMaterial::New(scriptShader);
        material->set_name(String("Glow"));
    }
    void TearDown() override
    {
        material = nullptr;
        scriptShader = nullptr;
        RenderingApiTest::TearDown();
    }

    Shader* shader = nullptr;
    Ref<ScriptShader> scriptShader;
    Ref<ScriptMaterial> material;
};

// [SECTION] Creation

TEST_F(MaterialFrontTest, GameCodeBuildsAndPulsesAMaterialFromAShaderName)
{
    Ref<PickupGlow> glow = ScriptRuntime::New<PickupGlow>();
    ASSERT_TRUE(glow->Build(String("Game/TwoPass")));
    glow->Pulse(0.5f);

    Korvo::Material& native = Native(glow->material);
    EXPECT_STREQ(native.GetName(), "Glow");
    EXPECT_EQ(native.GetShader(), shader);
    EXPECT_EQ(native.GetColor(Vistrel::FastPropertyName(ScriptMaterial::kMainColorName)), ColorRGBAf(1, 0.5f, 0, 1));
    EXPECT_EQ(native.GetFloat(Vistrel::FastPropertyName("_Glossiness")), 0.5f);
    EXPECT_EQ(glow->material->GetInt(ScriptShader::PropertyToID(String("_Stage"))), 3);
    EXPECT_FALSE(glow->Build(String("Game/NoSuchShader"))) << "Find of an unknown name is null";
}

TEST_F(MaterialFrontTest, TheCopyConstructorCopiesShaderPropertiesAndKeywords)
{
    material->SetFloat(String("_Glossiness"), 0.25f);
    material->EnableKeyword(String("GLOW_ON"));
    Ref<ScriptMaterial> copy = ScriptMaterial::New(material);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetInstanceID(), material->GetInstanceID());
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(copy->get_shader(), scriptShader));
    EXPECT_EQ(copy->GetFloat(String("_Glossiness")), 0.25f);
    EXPECT_EQ(Sorted(copy->get_shaderKeywords()), std::vector<std::string>{"GLOW_ON"});
    EXPECT_EQ(copy->get_passCount(), 2);
}

TEST_F(MaterialFrontTest, ConstructorsRefuseANullOrDestroyedSourceWithoutMakingAMaterial)
{
    std::string doomedText = kBatchingShader;
    doomedText.replace(doomedText.find("Game/NoBatch"), 12, "Game/Doomed");
    Shader* doomed = MakeShader(doomedText);
    Ref<ScriptShader> deadShader = WrapperOf<ScriptShader>(doomed);
    Ref<ScriptMaterial> deadMaterial = ScriptMaterial::New(scriptShader);
    DestroySingleObject(&Native(deadMaterial));
    DestroySingleObject(doomed);
    const int before = MaterialCount();

    ExpectScriptException(kNullReference, "", [] { ScriptMaterial::New(Ref<ScriptShader>()); }, "null shader");
    ExpectScriptException(kNullReference, "", [&] { ScriptMaterial::New(deadShader); }, "destroyed shader");
    ExpectScriptException(kNullReference, "", [] { ScriptMaterial::New(Ref<ScriptMaterial>()); }, "null source");
    ExpectScriptException(kNullReference, "", [&] { ScriptMaterial::New(deadMaterial); }, "destroyed source");
    EXPECT_EQ(MaterialCount(), before);
}

// [SECTION] Properties

TEST_F(MaterialFrontTest, PropertiesByNameAndByIDReachTheSameValues)
{
    const int colorID = ScriptShader::PropertyToID(String("_Color"));
    material->set_color(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Floats(material->GetColor(colorID)), Floats(Color(0.1f, 0.2f, 0.3f, 0.4f)));
    EXPECT_EQ(Floats(material->GetColor(String("_Color"))), Floats(material->get_color()));

    // Vectors travel through the colour call.
    material->SetVector(String("_Color"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(Floats(material->GetVector(colorID)), Floats(Vector4(1, 2, 3, 4)));
    material->SetVector(colorID, Vector4(5, 6, 7, 8));
    EXPECT_EQ(Floats(material->GetColor(colorID)), Floats(Color(5, 6, 7, 8)));

    const int glossID = ScriptShader::PropertyToID(String("_Glossiness"));
    material->SetFloat(glossID, 0.75f);
    EXPECT_EQ(material->GetFloat(String("_Glossiness")), 0.75f);
    EXPECT_TRUE(material->HasProperty(String("_Glossiness")));
    EXPECT_TRUE(material->HasProperty(glossID));
    EXPECT_FALSE(material->HasProperty(String("_NotDeclared")));

    ReravUveruv::Matrix4x4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix.Data()[i] = float(i + 1);
    material->SetMatrix(String("_Warp"), matrix);
    const ShaderPropertySheet& sheet = Native(material).GetSharedMaterialData().properties;
    const float* stored = sheet.GetMatrixAt(sheet.FindPropertyOffset(Vistrel::FastPropertyName("_Warp"), ShaderPropertySheet::kMatrix));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::vector<float>(stored, stored + 16), std::vector<float>(matrix.Data(), matrix.Data() + 16));
}

TEST_F(MaterialFrontTest, GetIntRoundsTheFloatValueTowardZero)
{
    struct Case
    {
        float stored;
        int expected;
    };
    const Case cases[] = {{3.0f, 3}, {2.9f, 2}, {-2.9f, -2}, {0.5f, 0}, {-0.5f, 0}};
    const int id = ScriptShader::PropertyToID(String("_Glossiness"));
    for (const Case& c : cases)
    {
        material->SetFloat(id, c.stored);
        EXPECT_EQ(material->GetInt(id), c.expected) << c.stored;
    }
    material->SetInt(String("_Glossiness"), 3);
    EXPECT_EQ(material->GetInt(id), 3);
    EXPECT_EQ(material->GetFloat(id), 3.0f);
}

TEST_F(MaterialFrontTest, TextureOffsetKeepsTheScaleAndScaleKeepsTheOffset)
{
    Korvo::Material& native = Native(material);
    const Vistrel::FastPropertyName mainTex(ScriptMaterial::kMainTextureName);
    native.SetTextureScaleAndOffset(mainTex, Vector2f(2, 2), Vector2f(0, 1));

    material->SetTextureOffset(String("_MainTex"), Vector2(0.5f, 0));
    EXPECT_EQ(native.GetTextureScaleAndOffset(mainTex), Vector4f(2, 2, 0.5f, 0));
    material->SetTextureScale(String("_MainTex"), Vector2(3, 4));
    EXPECT_EQ(native.GetTextureScaleAndOffset(mainTex), Vector4f(3, 4, 0.5f, 0));
}

TEST_F(MaterialFrontTest, TexturesSetAndReadBackAndADestroyedTextureArrivesAsNull)
{
    Texture2D* wood = MakeTexture("Wood");
    Ref<ReravUveruv::Texture> scriptWood = WrapperOf<ReravUveruv::Texture>(wood);
    material->set_mainTexture(scriptWood);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(material->get_mainTexture(), scriptWood));
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(material->GetTexture(ScriptShader::PropertyToID(String("_MainTex"))),
                                                 scriptWood));
    EXPECT_EQ(Native(material).GetTexture(Vistrel::FastPropertyName("_MainTex")), wood);

    Texture2D* stone = MakeTexture("Stone");
    Ref<ReravUveruv::Texture> deadStone = WrapperOf<ReravUveruv::Texture>(stone);
    DestroySingleObject(stone);
    material->SetTexture(String("_MainTex"), deadStone);
    EXPECT_EQ(Native(material).GetTexture(Vistrel::FastPropertyName("_MainTex")), nullptr);
    EXPECT_FALSE(material->get_mainTexture());
}

TEST_F(MaterialFrontTest, SettingTheShaderToADestroyedOneClearsItAndResetsTheQueue)
{
    Shader* other = MakeShader(kBatchingShader);
    material->set_shader(WrapperOf<ScriptShader>(other));
    EXPECT_EQ(Native(material).GetShaderPPtr().Resolve(), other);
    material->set_renderQueue(3100);
    EXPECT_EQ(Native(material).GetCustomRenderQueue(), 3100);

    Ref<ScriptShader> deadOther = WrapperOf<ScriptShader>(other);
    DestroySingleObject(other);
    material->set_shader(deadOther);
    EXPECT_TRUE(Native(material).GetShaderPPtr().IsNull());
    EXPECT_EQ(Native(material).GetCustomRenderQueue(), -1);
}

TEST_F(MaterialFrontTest, KeywordsRoundTrip)
{
    material->EnableKeyword(String("GLOW_ON"));
    material->EnableKeyword(String("RIM_ON"));
    EXPECT_EQ(Sorted(material->get_shaderKeywords()), (std::vector<std::string>{"GLOW_ON", "RIM_ON"}));
    material->DisableKeyword(String("RIM_ON"));
    EXPECT_EQ(Sorted(material->get_shaderKeywords()), std::vector<std::string>{"GLOW_ON"});

    material->set_shaderKeywords(ScriptArrayOf<String>({String("B_KEY"), String("A_KEY")}));
    EXPECT_EQ(Sorted(material->get_shaderKeywords()), (std::vector<std::string>{"A_KEY", "B_KEY"}));
    EXPECT_EQ(Native(material).GetShaderKeywordText().find("GLOW_ON"), std::string::npos);
    material->set_shaderKeywords(nullptr);
    EXPECT_EQ(material->get_shaderKeywords()->GetLength(), 0u);
}

TEST_F(MaterialFrontTest, Utf16NamesReachTheEngineAsUtf8EvenWithLoneSurrogates)
{
    const char16_t units[] = {u'G', u'\u00E9', 0xD800, u'X', 0xDC00};
    const String name(std::u16string_view(units, 5));
    material->EnableKeyword(name);
    // A lone surrogate becomes U+FFFD; the rest converts as it stands.
    EXPECT_EQ(Sorted(material->get_shaderKeywords()), std::vector<std::string>{"G\xC3\xA9\xEF\xBF\xBDX\xEF\xBF\xBD"});
    EXPECT_EQ(ScriptShader::PropertyToID(name), ScriptShader::PropertyToID(name));
    EXPECT_EQ(ScriptShader::PropertyToID(name), Vistrel::FastPropertyName("G\xC3\xA9\xEF\xBF\xBDX\xEF\xBF\xBD").index);
}

// [SECTION] Passes

TEST_F(MaterialFrontTest, SetPassRefusesPassesOutsideTheMaterialAndLeavesTheScriptState)
{
    const ChannelAssigns* const kEarlier = reinterpret_cast<const ChannelAssigns*>(uintptr_t(0x40));
    s_ScriptingCurrentShader = 777;
    s_ScriptingCurrentChannels = kEarlier;
    BindingLogRecorder log;
    for (int pass : {-1, 2})
    {
        EXPECT_FALSE(material->SetPass(pass)) << pass;
        const std::string expected = "Trying to access pass " + std::to_string(pass) +
                                     ", but material 'Glow' subshader (0) has only 2 valid passes.";
        EXPECT_EQ(log.CountContaining(expected), 1) << expected;
    }
    // Pass 1 requires soft vegetation, which the default quality level does not grant.
    EXPECT_FALSE(material->SetPass(1));
    EXPECT_EQ(log.Entries().size(), 2u) << "an excluded pass is refused silently";
    EXPECT_EQ(s_ScriptingCurrentShader, 777);
    EXPECT_EQ(s_ScriptingCurrentChannels, kEarlier);

    EXPECT_TRUE(material->SetPass(0));
    EXPECT_EQ(s_ScriptingCurrentShader, shader->GetInstanceID());
    EXPECT_NE(s_ScriptingCurrentChannels, nullptr);
    EXPECT_NE(s_ScriptingCurrentChannels, kEarlier);
}

// [SECTION] Shader statics and variant collections

TEST_F(MaterialFrontTest, PropertyToIDInternsNames)
{
    const int first = ScriptShader::PropertyToID(String("_RenderingApiBrandNew"));
    EXPECT_EQ(ScriptShader::PropertyToID(String("_RenderingApiBrandNew")), first);
    EXPECT_NE(ScriptShader::PropertyToID(String("_RenderingApiOther")), first);
    EXPECT_EQ(first, Vistrel::FastPropertyName("_RenderingApiBrandNew").index);
    // Null names no property; using it changes no named property.
    EXPECT_EQ(ScriptShader::PropertyToID(String()), -1);
    material->SetFloat(String(), 1.0f);
    material->SetTextureOffset(String(), Vector2(1, 1));
    EXPECT_EQ(material->GetFloat(String("_Glossiness")), 0.5f);
}

TEST_F(MaterialFrontTest, GlobalPropertiesLandInTheSharedPassContext)
{
    const ShaderPropertySheet& globals = g_SharedPassContext.properties;
    ScriptShader::SetGlobalColor(String("_RimTint"), Color(0.5f, 0.25f, 1, 1));
    const Vistrel::FastPropertyName rim("_RimTint");
    EXPECT_EQ(globals.GetVectorValueInsRGBSpace(globals.FindPropertyIndex(rim, ShaderPropertySheet::kVector)),
              Vector4f(0.5f, 0.25f, 1, 1));
    ScriptShader::SetGlobalVector(String("_RimTint"), Vector4(4, 3, 2, 1));
    EXPECT_EQ(globals.GetVectorValueInsRGBSpace(globals.FindPropertyIndex(rim, ShaderPropertySheet::kVector)),
              Vector4f(4, 3, 2, 1));

    Texture2D* noise = MakeTexture("Noise");
    ScriptShader::SetGlobalTexture(String("_Noise"), WrapperOf<ReravUveruv::Texture>(noise));
    const int offset = globals.FindPropertyOffset(Vistrel::FastPropertyName("_Noise"), ShaderPropertySheet::kTexture);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(globals.GetTexturePropertyAt(offset)->texEnv.textureID, noise->GetTextureID());
    ScriptShader::SetGlobalTexture(String("_Noise"), nullptr);
    EXPECT_EQ(globals.GetTexturePropertyAt(offset)->texEnv.textureID, TextureID());
}

TEST_F(MaterialFrontTest, ShaderFlagsLodAndWarmUpReachTheEngine)
{
    EXPECT_TRUE(scriptShader->get_isSupported());
    EXPECT_FALSE(scriptShader->get_disableBatching());
    EXPECT_TRUE(WrapperOf<ScriptShader>(MakeShader(kBatchingShader))->get_disableBatching());

    ScriptShader::set_globalMaximumLOD(300);
    EXPECT_EQ(Shader::GetGlobalMaximumShaderLOD(), 300);

    ShaderVariantCollection* collection = MakeVariantCollection();
    ASSERT_FALSE(collection->IsWarmedUp());
    WrapperOf<ReravUveruv::ShaderVariantCollection>(collection)->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
}

// [SECTION] Dead receivers

TEST_F(MaterialFrontTest, ADestroyedMaterialRaisesBeforeTheEngineIsTouched)
{
    Ref<ScriptMaterial> dead = ScriptMaterial::New(scriptShader);
    DestroySingleObject(&Native(dead));
    s_ScriptingCurrentShader = 5;
    ExpectScriptException(kNullReference, "", [&] { dead->SetFloat(String("_Glossiness"), 1.0f); }, "SetFloat");
    ExpectScriptException(kNullReference, "", [&] { dead->SetPass(0); }, "SetPass");
    ExpectScriptException(kNullReference, "", [&] { dead->get_color(); }, "color");
    ExpectScriptException(kNullReference, "", [&] { dead->set_shaderKeywords(nullptr); }, "shaderKeywords");
    EXPECT_EQ(s_ScriptingCurrentShader, 5);
}
}
