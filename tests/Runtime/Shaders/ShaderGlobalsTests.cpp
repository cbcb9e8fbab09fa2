// The per-frame built-in values, the property lookup, the pass context and the program asset.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Input/TimeTestSupport.h"
#include "tests/Runtime/Shaders/ShaderValuesTestFixture.h"

#include <cmath>
#include <cstring>

using namespace Vistrel;
using shaderprops::PropertyLocation;

namespace
{
class ShaderGlobalValues : public ShaderValuesFixture
{
protected:
    ShaderGlobalValues()
    {
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
    }
    const Vector4f& Builtin(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(name, &index)) << name;
        return device->m_BuiltinParamValues.vectors[index];
    }
    RecordingGfxDevice* device;
    VirtualTimeFixture timeFixture;
};

void ExpectBits(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FloatBits(actual[i]), FloatBits(expected[i])) << what << " component " << i;
}
} // namespace

TEST_F(ShaderGlobalValues, TimeVectorsFromAnExplicitTime)
{
    UpdateGlobalShaderProperties(2.0f);
    EXPECT_EQ(Builtin("_Time"), Vector4f(2.0f * 0.05f, 2, 4, 6));
    EXPECT_EQ(Builtin("_SinTime"), Vector4f(std::sin(0.25f), std::sin(0.5f), std::sin(1.0f), std::sin(2.0f)));
    EXPECT_EQ(Builtin("_CosTime"), Vector4f(std::cos(0.25f), std::cos(0.5f), std::cos(1.0f), std::cos(2.0f)));
    const Vector4f pi = Builtin("_PiTime");
    EXPECT_EQ(pi.x, 2.0f);
    EXPECT_NEAR(pi.y, 0.858407f, 1e-6f);
    EXPECT_EQ(FloatBits(pi.y), FloatBits(std::fmod(4.0f, 3.14159274f)));
    EXPECT_EQ(FloatBits(3.14159274f), 0x40490FDBu);
}

TEST_F(ShaderGlobalValues, DeltaTimeIsClampedAndTimeComesFromTheTimeManager)
{
    for (int i = 0; i < 4; ++i) // the first frames after a reset take the default step
        timeFixture.Frame(0.001);
    ASSERT_NEAR(timeFixture.time->GetDeltaTime(), 0.001f, 1e-6f);
    UpdateGlobalShaderProperties(-1.0f);
    EXPECT_EQ(Builtin("korvo_DeltaTime").x, 0.005f);
    EXPECT_EQ(Builtin("korvo_DeltaTime").y, 1.0f / 0.005f);
    EXPECT_EQ(Builtin("_Time").y, float(timeFixture.time->GetTimeSinceSceneLoad()));

    timeFixture.time->SetMaximumTimestep(1.0f);
    timeFixture.Frame(0.5);
    ASSERT_NEAR(timeFixture.time->GetDeltaTime(), 0.5f, 1e-6f);
    UpdateGlobalShaderProperties(-1.0f);
    EXPECT_EQ(Builtin("korvo_DeltaTime").x, 0.2f);
    EXPECT_EQ(Builtin("korvo_DeltaTime").y, 1.0f / 0.2f);
}

TEST_F(ShaderGlobalValues, ColourSpaceTablesAreBitExact)
{
    UpdateGlobalShaderProperties(1.0f);
    ExpectBits(Builtin("korvo_ColorSpaceGrey"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), "gamma grey");
    ExpectBits(Builtin("korvo_ColorSpaceDouble"), Vector4f(2, 2, 2, 2), "gamma double");
    ExpectBits(Builtin("korvo_ColorSpaceDielectricSpec"),
               Vector4f(0.220916301f, 0.220916301f, 0.220916301f, 1.0f - 0.220916301f), "gamma specular");
    ExpectBits(Builtin("korvo_ColorSpaceLuminance"), Vector4f(0.22f, 0.707f, 0.071f, 0.0f), "gamma luminance");

    SetColorSpace(kLinearColorSpace);
    UpdateGlobalShaderProperties(1.0f);
    ExpectBits(Builtin("korvo_ColorSpaceGrey"), Vector4f(0.214041144f, 0.214041144f, 0.214041144f, 0.5f),
               "linear grey");
    ExpectBits(Builtin("korvo_ColorSpaceDouble"), Vector4f(4.59479380f, 4.59479380f, 4.59479380f, 2), "linear double");
    const float specular = FloatFromBits(0x3D23D70Au - 4); // 0.04 less four units in the last place
    EXPECT_EQ(specular, 0.039999984f);
    ExpectBits(Builtin("korvo_ColorSpaceDielectricSpec"), Vector4f(specular, specular, specular, 1.0f - specular), "linear specular");
    ExpectBits(Builtin("korvo_ColorSpaceLuminance"), Vector4f(0.0396819152f, 0.458021790f, 0.00609653955f, 1.0f),
               "linear luminance");
    // The grey is the sheet's own gamma-to-linear conversion of 0.5.
    EXPECT_EQ(FloatBits(std::pow((0.5f + 0.055f) / 1.055f, 2.4f)), FloatBits(0.214041144f));
}

TEST_F(ShaderGlobalValues, NoDeviceNoWrite)
{
    SetGfxDevice(nullptr);
    UpdateGlobalShaderProperties(2.0f); // nothing to write into, nothing breaks
    SetGfxDevice(device);
    EXPECT_EQ(Builtin("_Time"), Vector4f());
}

TEST_F(ShaderGlobalValues, StartUpOnceAndTheParserStack)
{
    StaticDestroyVistrel(nullptr);
    StaticInitializeVistrel(nullptr);
    EXPECT_EQ(keywords::Create("SPOT"), 0);
    EXPECT_EQ(shadertag::GetShaderTagID("QUEUE"), 7);

    InitVistrel();
    EXPECT_TRUE(IsVistrelInitialized());
    g_GlobalMaximumShaderLOD = 100;
    InitVistrel(); // only the first call acts
    EXPECT_EQ(g_GlobalMaximumShaderLOD, 100);
    g_LastParsedShaderName = "Some/Shader";
    CleanupVistrel();
    EXPECT_FALSE(IsVistrelInitialized());
    EXPECT_TRUE(g_LastParsedShaderName.empty());
    InitVistrel();
    EXPECT_EQ(g_GlobalMaximumShaderLOD, 2147483647);

    ParserShaderState* a = reinterpret_cast<ParserShaderState*>(0x10);
    ParserShaderState* b = reinterpret_cast<ParserShaderState*>(0x20);
    PushParserState(a);
    PushParserState(b);
    EXPECT_EQ(ParserStateStackSize(), 2);
    EXPECT_EQ(TopParserState(), b);
    EXPECT_EQ(PopParserState(), b);
    EXPECT_EQ(PopParserState(), a);
    EXPECT_EQ(PopParserState(), nullptr);
    PushParserState(a);
    ClearParserStateStack();
    EXPECT_EQ(ParserStateStackSize(), 0);
}

// [SECTION] Lookup

namespace
{
class PropertyLookup : public ShaderValuesFixture
{
protected:
    PropertyLookup()
    {
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
    }
    RecordingGfxDevice* device;
    ShaderPropertySheet material{kMemShader};
    ShaderPropertySheet global{kMemShader};
};
} // namespace

TEST_F(PropertyLookup, FloatAndVectorSources)
{
    material.SetFloat(Name("_M"), 1, false);
    global.SetFloat(Name("_M"), 2, false);
    global.SetFloat(Name("_G"), 3, false);
    global.SetVector(Name("_V"), Vector4f(1, 2, 3, 4), false);
    int timeIndex = -1;
    IsVectorBuiltinParam("_Time", &timeIndex);
    device->m_BuiltinParamValues.vectors[timeIndex] = Vector4f(7, 8, 9, 10);
    FastPropertyName none;

    struct Case
    {
        FastPropertyName name;
        float value;
        int offset;
        int source;
    };
    const Case cases[] = {
        {Name("_M"), 1, 0, 0},
        {Name("_G"), 3, global.FindPropertyOffset(Name("_G"), ShaderPropertySheet::kFloat), 1},
        {Name("_Unknown"), 0, -1, 4},
        {none, 0, -1, 3},
        {Name("_Time"), 7, timeIndex, 2},
    };
    for (const Case& c : cases)
    {
        PropertyLocation location;
        location.offset = 123;
        EXPECT_EQ(shaderprops::GetFloat(&material, &global, c.name, location), c.value) << c.name.GetName();
        EXPECT_EQ(location.offset, c.offset) << c.name.GetName();
        EXPECT_EQ(location.source, c.source) << c.name.GetName();
    }

    PropertyLocation location;
    EXPECT_EQ(*shaderprops::GetVector(&material, &global, Name("_V"), location), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(location.source, 1);
    EXPECT_EQ(shaderprops::GetVector(nullptr, nullptr, Name("_V"), location), &kDefaultVector);
    EXPECT_EQ(location.source, 4);
    EXPECT_EQ(*shaderprops::GetVector(nullptr, nullptr, Name("_Time"), location), Vector4f(7, 8, 9, 10));
    EXPECT_EQ(location.source, 2);
}

TEST_F(PropertyLookup, MatricesAndBuffers)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i + 1);
    material.SetMatrix(Name("_Mat"), m);
    PropertyLocation location;
    EXPECT_EQ(std::memcmp(shaderprops::GetMatrix(&material, &global, Name("_Mat"), location), m.m_Data, 64), 0);
    EXPECT_EQ(location.source, 0);
    const float* identity = shaderprops::GetMatrix(&material, &global, Name("_NoMat"), location);
    EXPECT_EQ(identity[0], 1.0f);
    EXPECT_EQ(identity[1], 0.0f);
    EXPECT_EQ(identity[15], 1.0f);
    EXPECT_EQ(location.source, 4);

    material.SetComputeBuffer(Name("_Buf"), 0); // 0 counts as absent
    global.SetComputeBuffer(Name("_Buf"), 5);
    EXPECT_EQ(*shaderprops::GetComputeBuffer(&material, &global, Name("_Buf"), location), 5u);
    EXPECT_EQ(location.source, 1);
    EXPECT_EQ(*shaderprops::GetComputeBuffer(&material, &global, Name("_NoBuf"), location), 0u);
    EXPECT_EQ(location.source, 4);
}

TEST_F(PropertyLookup, TextureSourcesAndFallbacks)
{
    Vistrel::TexEnv& white = device->m_BuiltinParamValues.texEnvs[0];
    white.textureID = 100;
    white.dimension = kTexDim2D;
    builtintex::GetDefaultTexEnv(kTexDimCUBE)->textureID = 300;

    Vistrel::TexEnv declared;
    declared.defaultTextureName = Name("white");
    material.AddTextureFromInfo(Name("_Empty"), &declared);
    material.SetTextureWithNoAuxiliaryProperties(Name("_Flat"), 7, kTexDim2D);
    global.SetTextureWithNoAuxiliaryProperties(Name("_Flat"), 8, kTexDim2D);
    global.SetTextureWithNoAuxiliaryProperties(Name("_Both"), 9, kTexDimCUBE);
    material.SetTextureWithNoAuxiliaryProperties(Name("_Both"), 10, kTexDim2D);

    struct Case
    {
        const char* name;
        TextureDimension dimension;
        TextureID id;
        int source;
    };
    const Case cases[] = {
        {"_Empty", kTexDimAny, 100, 2},    // the default texture "white" in the device
        {"_Empty", kTexDimCUBE, 300, 4},   // white is 2D: the default cube environment
        {"_Flat", kTexDim2D, 7, 0},
        {"_Flat", kTexDimAny, 7, 0},
        {"_Flat", kTexDimCUBE, 300, 4},    // 2D in both sheets
        {"_Both", kTexDimCUBE, 9, 1},      // material's is 2D: falls to the global sheet
        {"white", kTexDim2D, 100, 2},
        {"black", kTexDim2D, 0, 4},        // a built-in without a texture
        {"_Nothing", kTexDim3D, 0, 4},
    };
    for (const Case& c : cases)
    {
        PropertyLocation location;
        const Vistrel::TexEnv* env = shaderprops::GetTexEnv(&material, &global, Name(c.name), c.dimension, location);
        ASSERT_NE(env, nullptr) << c.name;
        EXPECT_EQ(env->textureID, c.id) << c.name << " " << c.dimension;
        EXPECT_EQ(location.source, c.source) << c.name << " " << c.dimension;
    }
    PropertyLocation location;
    EXPECT_EQ(shaderprops::GetTexEnv(&material, &global, Name("_Nothing"), kTexDim3D, location),
              builtintex::GetDefaultTexEnv(kTexDim3D));
    EXPECT_EQ(location.offset, -1);
}

TEST_F(PropertyLookup, AnUninternedTextureNameMatchesNoSheetEntry)
{
    // Two names made while no registry existed both read -1; neither may find the other's texture.
    FastPropertyName first, second;
    material.SetTextureWithNoAuxiliaryProperties(first, 7, kTexDim2D);
    global.SetTextureWithNoAuxiliaryProperties(first, 8, kTexDim2D);
    PropertyLocation location;
    EXPECT_EQ(shaderprops::GetTexEnv(&material, &global, second, kTexDim2D, location),
              builtintex::GetDefaultTexEnv(kTexDim2D));
    EXPECT_EQ(location.source, 3);
    EXPECT_EQ(location.offset, -1);
}

TEST_F(PropertyLookup, TexEnvPreparesTheDefaultTextureWhenEmpty)
{
    builtintex::SetDefaultTextureForTests(kTexDim2D, 55);
    Vistrel::TexEnv env;
    env.dimension = kTexDim2D;
    GfxTextureParam out{};
    env.PrepareData(3, 4, &out);
    EXPECT_EQ(out.nameIndex, 3);
    EXPECT_EQ(out.samplerUnit, 4);
    EXPECT_EQ(out.textureID, 55);
    env.textureID = 9;
    env.PrepareData(3, 4, &out);
    EXPECT_EQ(out.textureID, 9);
    EXPECT_STREQ(Vistrel::TextureDimensionName(4), "cubemap");
    EXPECT_STREQ(Vistrel::TextureDimensionName(17), "unknown");
}

// [SECTION] Pass context

namespace
{
class PassContext : public ShaderValuesFixture
{
};
} // namespace

TEST_F(PassContext, CopyFromCopiesKeywordsAndPropertiesButNotTheStencilFlag)
{
    ShaderPassContext source;
    EXPECT_TRUE(source.applyStencil);
    EXPECT_EQ(source.leadingWord, 0u);
    EXPECT_EQ(source.properties.GetRefCount(), 1);
    source.keywords.Enable(7);
    source.leadingWord = 5;
    for (int i = 0; i < 12; ++i)
        source.properties.SetFloat(Name(("_P" + std::to_string(i)).c_str()), float(i), false);

    ShaderPassContext dest;
    dest.applyStencil = false;
    dest.CopyFrom(source);
    EXPECT_EQ(dest.keywords, source.keywords);
    EXPECT_EQ(dest.leadingWord, 5u);
    EXPECT_EQ(dest.properties.GetPropertyCount(), 12);
    EXPECT_FALSE(dest.applyStencil);
    EXPECT_TRUE(source.applyStencil);
    const size_t grown = dest.properties.GetNamesCapacity();
    EXPECT_GE(grown, 12u);

    ShaderPassContext small;
    small.properties.SetFloat(Name("_Only"), 1, false);
    dest.CopyFrom(small);
    EXPECT_EQ(dest.properties.GetPropertyCount(), 1);
    EXPECT_EQ(dest.properties.GetNamesCapacity(), grown);
    EXPECT_EQ(source.properties.GetPropertyCount(), 12);
}

TEST_F(PassContext, TheSharedContextLivesInItsHolder)
{
    g_SharedPassContext.keywords.Enable(3);
    EXPECT_EQ(&g_SharedPassContext, g_SharedPassContextHolder.Get());
    EXPECT_TRUE(g_SharedPassContext.keywords.IsEnabled(3));
    EXPECT_EQ(g_SharedPassContextHolder.GetLabel(), kMemShader);
    ResetSharedPassContextForTests();
    EXPECT_FALSE(g_SharedPassContext.keywords.IsEnabled(3));
}
