// GPU program creation by type, renderer and feature level; parameter reflection; the prepared
// parameter buffer with its patch lists; overriding values and texture binding.

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Shaders/ShaderValuesTestFixture.h"

#include <cstring>
#include <vector>

using Vistrel::FastPropertyName;

namespace
{
class CountingProgram : public GpuProgram
{
public:
    CountingProgram(int kind, bool compiled) : GpuProgram(kind) { SetSupported(compiled); }
    void ApplyGpuProgram(const GpuProgramParameters&, const unsigned char*) override {}
};

int s_GLESConstructed = 0;
int s_MetalConstructed = 0;
bool s_CompileFails = false;

GpuProgram* FakeGLESProgram(ShaderGpuProgramType, const dynamic_array<unsigned char>&, CreateGpuProgramOutput& output)
{
    ++s_GLESConstructed;
    output.CreateParams();
    return new CountingProgram(kGpuProgramKindGLSL, !s_CompileFails);
}

GpuProgram* FakeMetalProgram(ShaderGpuProgramType, const dynamic_array<unsigned char>&, CreateGpuProgramOutput&)
{
    ++s_MetalConstructed;
    return new CountingProgram(kGpuProgramKindBase, true);
}

const char kUnrecognisedType[] = "GpuProgram creation error: shader program type is unrecognised. You might have a "
                                 "precompiled shader asset from an old Korvo version.";

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::vector<uint32_t> Words(const dynamic_array<unsigned char>& bytes, size_t from = 0)
{
    std::vector<uint32_t> words((bytes.size() - from) / 4);
    std::memcpy(words.data(), bytes.data() + from, words.size() * 4);
    return words;
}

class GpuPrograms : public ShaderValuesFixture
{
protected:
    GpuPrograms()
    {
        s_GLESConstructed = s_MetalConstructed = 0;
        s_CompileFails = false;
        SetGpuProgramConstructor(kGpuProgramBackEndGLES, &FakeGLESProgram);
        SetGpuProgramConstructor(kGpuProgramBackEndMetal, &FakeMetalProgram);
        UseDevice(kGfxRendererNone, 0);
    }
    ~GpuPrograms() override
    {
        SetGpuProgramConstructor(kGpuProgramBackEndGLES, nullptr);
        SetGpuProgramConstructor(kGpuProgramBackEndMetal, nullptr);
    }

    void UseDevice(GfxDeviceRenderer renderer, int level, bool es3 = false, bool es31 = false, int bufferBindings = 8)
    {
        GraphicsCaps caps;
        caps.gles.featureLevel = level;
        caps.gles.hasES3Compatibility = es3;
        caps.gles.hasES31Compatibility = es31;
        caps.gles.maxShaderStorageBufferBindings = bufferBindings;
        RecordingGfxDeviceOptions options;
        options.renderer = renderer;
        options.caps = &caps;
        SetGfxDevice(nullptr);
        delete device;
        device = new RecordingGfxDevice(options);
        SetGfxDevice(device);
    }

    RecordingGfxDevice* device = nullptr;
    dynamic_array<unsigned char> source = dynamic_array<unsigned char>(kMemDynamicArray);
};
} // namespace

// [SECTION] Creation

TEST_F(GpuPrograms, CreationFollowsTypeRendererLevelAndCompatibilityFlags)
{
    enum Made
    {
        kNone,
        kGLES,
        kMetal
    };
    struct Case
    {
        int type;
        GfxDeviceRenderer renderer;
        int level;
        bool es3, es31;
        Made made;
    };
    const Case cases[] = {
        {5, kGfxRendererGLES3, 2, false, false, kGLES},  {6, kGfxRendererGLES3, 2, false, false, kNone},
        {2, kGfxRendererGLES3, 4, false, false, kGLES},  {2, kGfxRendererGLES3, 3, false, false, kNone},
        {2, kGfxRendererGLCore, 7, false, true, kGLES},  {2, kGfxRendererGLCore, 7, true, false, kNone},
        {3, kGfxRendererGLES3, 3, false, false, kGLES},  {3, kGfxRendererGLES3, 2, false, false, kNone},
        {3, kGfxRendererGLCore, 6, false, true, kGLES},  {4, kGfxRendererGLES2, 2, false, false, kGLES},
        {4, kGfxRendererGLES2, 1, false, false, kNone},  {4, kGfxRendererGLCore, 6, true, false, kGLES},
        {4, kGfxRendererGLCore, 6, false, true, kNone},  {5, kGfxRendererGLES2, 1, false, false, kGLES},
        {5, kGfxRendererGLCore, 6, false, false, kNone}, {6, kGfxRendererGLCore, 6, false, false, kGLES},
        {6, kGfxRendererGLCore, 13, false, false, kGLES}, {6, kGfxRendererGLCore, 14, false, false, kNone},
        {7, kGfxRendererGLCore, 8, false, false, kNone}, {7, kGfxRendererGLCore, 9, false, false, kGLES},
        {8, kGfxRendererGLCore, 10, false, false, kNone}, {8, kGfxRendererGLCore, 11, false, false, kGLES},
        {5, kGfxRendererMetal, 1, false, false, kNone},  {5, kGfxRendererNone, 1, false, false, kNone},
        {23, kGfxRendererMetal, 0, false, false, kMetal}, {24, kGfxRendererMetal, 0, false, false, kMetal},
        {23, kGfxRendererGLES3, 2, false, false, kNone}, {1, kGfxRendererGLES3, 2, false, false, kNone},
        {9, kGfxRendererGLES3, 2, false, false, kNone},  {22, kGfxRendererGLCore, 13, false, true, kNone},
    };
    for (const Case& c : cases)
    {
        UseDevice(c.renderer, c.level, c.es3, c.es31);
        s_GLESConstructed = s_MetalConstructed = 0;
        Messages().clear();
        CreateGpuProgramOutput output;
        GpuProgram* program = device->GfxDevice::CreateGpuProgram(c.type, source, output);
        const std::string what = "type " + std::to_string(c.type) + " renderer " + std::to_string(c.renderer) +
                                 " level " + std::to_string(c.level);
        EXPECT_EQ(program != nullptr, c.made != kNone) << what;
        EXPECT_EQ(s_GLESConstructed, c.made == kGLES ? 1 : 0) << what;
        EXPECT_EQ(s_MetalConstructed, c.made == kMetal ? 1 : 0) << what;
        EXPECT_TRUE(Messages().empty()) << what;
        if (c.made == kGLES)
        {
            EXPECT_EQ(program->GetProgramKind(), kGpuProgramKindGLSL);
            EXPECT_NE(output.params, nullptr);
        }
        delete program;
    }
}

TEST_F(GpuPrograms, UnknownTypesLogOncePerCallAndGiveNull)
{
    for (GfxDeviceRenderer renderer : {kGfxRendererGLES3, kGfxRendererMetal, kGfxRendererNone})
    {
        UseDevice(renderer, 2);
        for (int type : {30, -1, 1 << 20, 0, 25})
        {
            Messages().clear();
            CreateGpuProgramOutput output;
            EXPECT_EQ(CreateGpuProgram(type, source, output), nullptr) << type;
            ASSERT_EQ(Messages().size(), 1u) << type;
            EXPECT_EQ(Messages()[0], kUnrecognisedType);
        }
    }
    EXPECT_EQ(s_GLESConstructed + s_MetalConstructed, 0);
}

TEST_F(GpuPrograms, AProgramThatFailedToCompileIsReturnedUnsupported)
{
    UseDevice(kGfxRendererGLES3, 2);
    s_CompileFails = true;
    CreateGpuProgramOutput output;
    GpuProgram* program = CreateGpuProgram(5, source, output);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    delete program;
    // Without an installed back end nothing is constructed.
    SetGpuProgramConstructor(kGpuProgramBackEndGLES, nullptr);
    EXPECT_EQ(CreateGpuProgram(5, source, output), nullptr);
}

TEST_F(GpuPrograms, RecordingDeviceStillRecordsItsOwnPrograms)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = device->CreateGpuProgram(5, source, output);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(s_GLESConstructed, 0);
    EXPECT_EQ(device->Log().Count("CreateGpuProgram"), 1u);
    device->DestroyGpuProgram(program);
}

TEST_F(GpuPrograms, UsabilityByTypeAndRenderer)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int level;
        bool es31;
        std::vector<std::pair<int, int>> answers; // type, answer
    };
    const Case cases[] = {
        {kGfxRendererGLES3, 2, false, {{2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 1}, {1, 1}, {9, 1}, {22, 1}, {23, 1}, {30, 0}, {0, 0}}},
        // Compatibility flags are not considered.
        {kGfxRendererGLCore, 6, true, {{2, 1}, {3, 1}, {4, 1}, {6, 0}, {7, 1}, {24, 1}}},
        {kGfxRendererMetal, 0, false, {{23, 0}, {24, 0}, {5, 1}, {1, 1}, {30, 0}}},
    };
    for (const Case& c : cases)
    {
        UseDevice(c.renderer, c.level, false, c.es31);
        for (const auto& [type, answer] : c.answers)
            EXPECT_EQ(CheckGpuProgramUsable(type), answer) << "renderer " << c.renderer << " type " << type;
    }
    UseDevice(kGfxRendererNone, 0);
    for (int type = -2; type <= 30; ++type)
        EXPECT_EQ(CheckGpuProgramUsable(type), 0) << type;
}

// [SECTION] Reflection

TEST_F(GpuPrograms, ReflectionRecordsUserNamesAndKeepsInstanceMatricesOut)
{
    GpuProgramParameters params;
    PropertyNamesSet names;
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusEmpty);
    params.AddTextureParam(0, -1, "_MainTex", kTexDim2D, &names);
    params.AddVectorParam(3, kShaderParamFloat, 4, "korvo_FogColor", -1, &names);
    params.AddMatrixParam(7, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, &names);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusChanged);
    EXPECT_TRUE(names.Contains(Name("_MainTex").index));
    EXPECT_FALSE(names.Contains(Name("korvo_FogColor").index));

    ASSERT_EQ(params.GetValueParams().size(), 1u);
    EXPECT_EQ(params.GetValueParams()[0].name, Name("korvo_FogColor"));
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusReady);
    const BuiltinShaderParamIndices::MatrixParam& mvp = params.GetBuiltinParams().mat[0];
    EXPECT_EQ(mvp.gpuIndex, 7);
    EXPECT_EQ(mvp.rows, 4);
    EXPECT_EQ(mvp.cols, 4);
    EXPECT_EQ(mvp.arraySize, 0);

    // Inside a constant buffer the key is the buffer's name OR its size shifted by 16.
    const int cb = params.AddConstantBuffer("PerDraw", 256, 1);
    params.AddMatrixParam(64, kShaderParamFloat, "_Object2World", 4, 4, cb, &names);
    EXPECT_EQ(params.GetBuiltinParams().mat[2].gpuIndex, 64);
    EXPECT_EQ(params.GetBuiltinParams().mat[2].arraySize, Name("PerDraw").index | (256 << 16));
    EXPECT_TRUE(params.GetConstantBuffers()[0].valueParams.empty());

    // A parameter naming a buffer the program lacks is logged and skipped.
    Messages().clear();
    params.AddVectorParam(0, kShaderParamFloat, 4, "_Tint", 5, &names);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(params.GetValueParams().size(), 1u);
}

TEST_F(GpuPrograms, BufferParametersAreIndexedByBindingOnTheGLESRenderers)
{
    for (GfxDeviceRenderer renderer : {kGfxRendererGLES2, kGfxRendererGLES3, kGfxRendererGLCore})
    {
        UseDevice(renderer, 3);
        GpuProgramParameters params;
        params.AddBufferParam(3, "_Particles", nullptr, 5, 4);
        EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusEmpty);
        const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
        ASSERT_EQ(buffers.size(), 4u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(buffers[i].name.index, -1);
            EXPECT_EQ(buffers[i].index, 0);
            EXPECT_EQ(buffers[i].counterIndex, -1);
            EXPECT_EQ(buffers[i].counterOffset, -1);
        }
        EXPECT_EQ(buffers[3].name, Name("_Particles"));
        EXPECT_EQ(buffers[3].index, 3);
        EXPECT_EQ(buffers[3].counterIndex, 5);
        EXPECT_EQ(buffers[3].counterOffset, 4);
        params.AddBufferParam(1, "_Lights", nullptr, -1, -1); // overwrites the placeholder
        EXPECT_EQ(buffers.size(), 4u);
        EXPECT_EQ(buffers[1].name, Name("_Lights"));
        params.AddBufferParam(-1, "_Counter", nullptr, 2, 0); // a counter without buffer is appended
        EXPECT_EQ(buffers.size(), 5u);

        // Bindings from a bad blob are capped at the device's limit.
        Messages().clear();
        params.AddBufferParam(1 << 30, "_Huge", nullptr, -1, -1);
        params.AddBufferParam(8, "_JustPast", nullptr, -1, -1);
        EXPECT_EQ(buffers.size(), 5u);
        EXPECT_EQ(Messages().size(), 2u);
    }
    UseDevice(kGfxRendererMetal, 0);
    GpuProgramParameters params;
    params.AddBufferParam(3, "_Particles", nullptr, -1, -1);
    ASSERT_EQ(params.GetBufferParams().size(), 1u);
    EXPECT_EQ(params.GetBufferParams()[0].index, 3);
}

TEST_F(GpuPrograms, MakeReadySortsBySignedNameAndBuildsTheNameIndex)
{
    const FastPropertyName a = Name("_A"), b = Name("_B"), c = Name("_C");
    const FastPropertyName fog = Name("korvo_FogColor"); // built-in vector: above 0x3FFFFFFF
    const FastPropertyName view = Name("korvo_MatrixV");  // built-in matrix: negative
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_C", -1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 4, "korvo_FogColor", -1, nullptr);
    params.AddMatrixParam(2, kShaderParamFloat, "korvo_MatrixV", 4, 4, -1, nullptr);
    params.AddVectorParam(3, kShaderParamFloat, 4, "_A", -1, nullptr);
    const int cb = params.AddConstantBuffer("CB", 32, 0);
    params.AddVectorParam(16, kShaderParamFloat, 4, "_B", cb, nullptr);
    params.AddVectorParam(0, kShaderParamFloat, 4, "_A", cb, nullptr);
    params.MakeReady();

    std::vector<int32_t> order;
    for (const auto& p : params.GetValueParams())
        order.push_back(p.name.index);
    EXPECT_EQ(order, (std::vector<int32_t>{view.index, a.index, c.index, fog.index}));
    EXPECT_EQ(params.GetConstantBuffers()[0].valueParams[0].name, a);

    std::vector<std::pair<int32_t, uint32_t>> index;
    for (const auto& e : params.GetNameIndex())
        index.push_back({e.name, e.index});
    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {view.index, 0xFFFF | (0u << 16)}, {a.index, 0xFFFF | (1u << 16)}, {a.index, 0 | (0u << 16)},
        {b.index, 0 | (1u << 16)},         {c.index, 0xFFFF | (2u << 16)}, {fog.index, 0xFFFF | (3u << 16)},
    };
    EXPECT_EQ(index, expected);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusReady);
}

// [SECTION] Preparation

TEST_F(GpuPrograms, AProgramWithoutParametersPreparesThreeWords)
{
    GpuProgramParameters params;
    dynamic_array<unsigned char> out;
    params.PrepareValues(nullptr, nullptr, out, 0, nullptr, nullptr);
    EXPECT_EQ(Words(out), (std::vector<uint32_t>{0xFFFFFFFFu, 0, 0xFFFFFFFFu}));
    EXPECT_EQ(params.GetPreparedSize(), 12u);
}

namespace
{
// Two floats, a matrix, one constant buffer holding a vector, two textures and one buffer.
class PreparedProgram : public GpuPrograms
{
protected:
    PreparedProgram()
    {
        params.AddVectorParam(10, kShaderParamFloat, 1, "_F1", -1, nullptr);
        params.AddVectorParam(11, kShaderParamFloat, 1, "_F2", -1, nullptr);
        params.AddMatrixParam(12, kShaderParamFloat, "_M", 4, 4, -1, nullptr);
        const int cb = params.AddConstantBuffer("CB", 16, 0);
        params.AddVectorParam(0, kShaderParamFloat, 4, "_V", cb, nullptr);
        params.AddTextureParam(0, -1, "_TexA", kTexDim2D, nullptr);
        params.AddTextureParam(1, 1, "_TexB", kTexDim2D, nullptr);
        params.AddBufferParam(2, "_Buf", nullptr, -1, -1);

        builtintex::SetDefaultTextureForTests(kTexDim2D, 55);
        local.SetFloat(Name("_F1"), 1.5f, false);
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m.m_Data[i] = 0.0f;
        m.m_Data[0] = 1.0f;
        m.m_Data[5] = 2.0f;
        m.m_Data[10] = 3.0f;
        m.m_Data[15] = 4.0f;
        local.SetMatrix(Name("_M"), m);
        local.SetTextureWithNoAuxiliaryProperties(Name("_TexA"), 7, kTexDim2D);
        global.SetFloat(Name("_F2"), 2.5f, false);
        global.SetVector(Name("_V"), Vector4f(1, 2, 3, 4), false);
        global.SetComputeBuffer(Name("_Buf"), 9);
    }

    GpuProgramParameters params;
    ShaderPropertySheet local{kMemShader}, global{kMemShader};
};

const uint32_t kEnd = 0xFFFFFFFFu;
const uint32_t kOne = 0x3F800000u, kTwo = 0x40000000u, kThree = 0x40400000u, kFour = 0x40800000u;
} // namespace

TEST_F(PreparedProgram, PreparedBufferMatchesTheGoldenDump)
{
    dynamic_array<unsigned char> out;
    GfxPatchInfo patches;
    bool usesDefault = false;
    params.PrepareValues(&local, &global, out, 1000, &patches, &usesDefault);
    const std::vector<uint32_t> golden = {
        0, 0x3FC00000u, 0, 0, 0,                         // _F1 = 1.5 (local)
        1, 0x40200000u, 0, 0, 0,                         // _F2 = 2.5 (global)
        2, kOne, 0, 0, 0, 0, kTwo, 0, 0, 0, 0, kThree, 0, 0, 0, 0, kFour, // _M (local)
        kEnd,
        0, kOne, kTwo, kThree, kFour,                    // CB._V (global)
        kEnd,
        2,                                               // texture count
        0, kEnd, 7,                                      // _TexA: unit 0, own sampler, texture 7
        1, 1, 55,                                        // _TexB: not set, the 2D default
        0, 9,                                            // _Buf (global)
        kEnd,
    };
    EXPECT_EQ(Words(out), golden);
    EXPECT_EQ(out.size(), params.GetPreparedSize());
    EXPECT_TRUE(usesDefault);

    const auto& floats = patches.patches[GfxPatchInfo::kFloat];
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(floats[0].source, global.FindPropertyOffset(Name("_F2"), ShaderPropertySheet::kFloat));
    EXPECT_EQ(floats[0].name, Name("_F2").index);
    EXPECT_EQ(floats[0].offset, 1000u + 24);
    const auto& vectors = patches.patches[GfxPatchInfo::kVector];
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_EQ(vectors[0].name, Name("_V").index);
    EXPECT_EQ(vectors[0].offset, 1000u + 116);
    EXPECT_TRUE(patches.patches[GfxPatchInfo::kMatrix].empty());
    EXPECT_TRUE(patches.patches[GfxPatchInfo::kTexture].empty());
    const auto& buffers = patches.patches[GfxPatchInfo::kBuffer];
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].source, global.FindPropertyOffset(Name("_Buf"), ShaderPropertySheet::kBuffer));
    EXPECT_EQ(buffers[0].offset, 1000u + 168);

    // Appending keeps what the array held; offsets count from its start.
    GfxPatchInfo more;
    params.PrepareValues(&local, &global, out, 0, &more, nullptr);
    EXPECT_EQ(Words(out, golden.size() * 4), golden);
    EXPECT_EQ(more.patches[GfxPatchInfo::kFloat][0].offset, golden.size() * 4 + 24);
}

TEST_F(PreparedProgram, BuiltinAndMissingValuesArePatchedWithTheirSources)
{
    GpuProgramParameters p;
    p.AddVectorParam(0, kShaderParamFloat, 4, "korvo_FogColor", -1, nullptr);
    p.AddVectorParam(1, kShaderParamFloat, 1, "_Missing", -1, nullptr);
    p.AddTextureParam(0, 0, "white", kTexDim2D, nullptr);
    p.AddTextureParam(1, 1, "_TexA", kTexDim2D, nullptr);
    int fogIndex = -1, whiteIndex = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("korvo_FogColor", &fogIndex));
    ASSERT_TRUE(IsTexEnvBuiltinParam("white", &whiteIndex));
    device->m_BuiltinParamValues.vectors[fogIndex] = Vector4f(0.25f, 0.5f, 0.75f, 1.0f);
    device->m_BuiltinParamValues.texEnvs[whiteIndex].textureID = 33;
    device->m_BuiltinParamValues.texEnvs[whiteIndex].dimension = kTexDim2D;

    dynamic_array<unsigned char> out;
    GfxPatchInfo patches;
    bool usesDefault = true;
    // _TexA comes from the global sheet here.
    p.PrepareValues(nullptr, &local, out, 8, &patches, &usesDefault);
    EXPECT_FALSE(usesDefault);
    const std::vector<uint32_t> words = Words(out);
    // The missing float sorts first (user names are below built-ins): its value is zero.
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 10),
              (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, Bits(0.25f), Bits(0.5f), Bits(0.75f), Bits(1.0f)}));

    const auto& floats = patches.patches[GfxPatchInfo::kFloat];
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(floats[0].source, -1);
    EXPECT_EQ(floats[0].name, Name("_Missing").index);
    EXPECT_EQ(floats[0].offset, 8u + 4);
    const auto& vectors = patches.patches[GfxPatchInfo::kVector];
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_EQ(vectors[0].source, fogIndex);
    EXPECT_EQ(vectors[0].name, Name("korvo_FogColor").index);
    EXPECT_EQ(vectors[0].offset, 8u + 24);
    const auto& textures = patches.patches[GfxPatchInfo::kTexture];
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].source, whiteIndex);
    EXPECT_EQ(uint32_t(textures[0].name), uint32_t(whiteIndex) | 0xC0000000u);
    EXPECT_EQ(textures[0].offset, 8u + 48);
    EXPECT_EQ(textures[0].textureIndex, 0);
    EXPECT_EQ(textures[1].source, local.FindPropertyOffset(Name("_TexA"), ShaderPropertySheet::kTexture));
    EXPECT_EQ(textures[1].name, Name("_TexA").index);
    EXPECT_EQ(textures[1].offset, 8u + 60);
    EXPECT_EQ(textures[1].samplerIndex, 1);
}

TEST_F(PreparedProgram, OverridingValuesHoldOnlyTheSheetsValues)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(Name("_F2"), 2.5f, false);
    sheet.SetVector(Name("_V"), Vector4f(1, 2, 3, 4), false);
    sheet.SetTextureWithNoAuxiliaryProperties(Name("_TexA"), 7, kTexDim2D);
    sheet.SetTextureWithNoAuxiliaryProperties(Name("_TexB"), 8, kTexDim3D); // wrong dimension
    sheet.SetComputeBuffer(Name("_Buf"), 9);                                  // buffers are not overridden
    dynamic_array<unsigned char> out;
    params.PrepareOverridingValues(sheet, out);
    EXPECT_EQ(Words(out), (std::vector<uint32_t>{1, 0x40200000u, 0, 0, 0, kEnd, 0, kOne, kTwo, kThree, kFour, kEnd,
                                                 1, 0, kEnd, 7, kEnd}));

    ShaderPropertySheet empty(kMemShader);
    out.clear();
    params.PrepareOverridingValues(empty, out);
    EXPECT_EQ(Words(out), (std::vector<uint32_t>{kEnd, kEnd, 0, kEnd}));
}

TEST_F(PreparedProgram, TexturesAreSetOnTheDeviceOnlyForANonZeroCount)
{
    dynamic_array<unsigned char> out;
    params.PrepareValues(&local, &global, out, 0, nullptr, nullptr);
    const unsigned char* section = out.data() + 136;
    device->Log().Clear();
    const unsigned char* next = SetTextureParametersOnGfxDevice(section, *device, kShaderFragment, params);
    EXPECT_EQ(next, section + 4 + 24);
    EXPECT_EQ(device->Log().Lines(), (std::vector<std::string>{"SetTextures(1, 2, [-1:7 1:55])"}));

    GpuProgramParameters none;
    dynamic_array<unsigned char> empty;
    none.PrepareValues(nullptr, nullptr, empty, 0, nullptr, nullptr);
    device->Log().Clear();
    EXPECT_EQ(SetTextureParametersOnGfxDevice(empty.data() + 4, *device, kShaderVertex, none), empty.data() + 8);
    EXPECT_EQ(device->Log().Size(), 0u);
}

TEST_F(PreparedProgram, SteadyStatePreparationAllocatesNothing)
{
    dynamic_array<unsigned char> out;
    GfxPatchInfo patches;
    bool usesDefault = false;
    params.PrepareValues(&local, &global, out, 0, &patches, &usesDefault); // the first draw sizes the arrays
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDynamicArray);
    ASSERT_NE(allocator, nullptr);
    const int allocations = allocator->GetNumberOfAllocations();
    const size_t bytes = allocator->GetAllocatedMemorySize();
    const void* block = out.data();
    for (int draw = 0; draw < 100; ++draw)
    {
        out.clear_dealloc_none();
        patches.Clear();
        params.PrepareValues(&local, &global, out, 0, &patches, &usesDefault);
    }
    EXPECT_EQ(allocator->GetNumberOfAllocations(), allocations);
    EXPECT_EQ(allocator->GetAllocatedMemorySize(), bytes);
    EXPECT_EQ(out.data(), block);
}

TEST_F(GpuPrograms, BadReflectionValuesPrepareWithinTheBuffer)
{
    GpuProgramParameters params;
    params.AddTextureParam(-7, -3, "_Tex", TextureDimension(99), nullptr);
    params.AddVectorParam(-1, ShaderParamType(77), 200, "_V", -1, nullptr);
    params.AddMatrixParam(-5, kShaderParamFloat, "_M", 300, -2, -1, nullptr);
    dynamic_array<unsigned char> out;
    params.PrepareValues(nullptr, nullptr, out, 0, nullptr, nullptr);
    EXPECT_EQ(out.size(), params.GetPreparedSize());
    const std::vector<uint32_t> words = Words(out);
    EXPECT_EQ(words[words.size() - 5], 1u);            // one texture
    EXPECT_EQ(int32_t(words[words.size() - 4]), -7);   // its unit, kept for the back end to bound
}

// A constant buffer with a member outside its bytes is dropped with an error once reflection is
// complete; one whose members fit, to the last byte, stays.
TEST_F(GpuPrograms, ConstantBuffersWithAMemberPastTheirSizeAreDropped)
{
    const struct
    {
        const char* name;
        int size;
        int offset;
        int rows, columns; // columns 0: a vector of `rows` components
        bool kept;
    } kCases[] = {
        {"vec4 ending at the last byte", 32, 16, 4, 0, true},
        {"vec4 four bytes past", 32, 20, 4, 0, false},
        {"float ending at the last byte", 20, 16, 1, 0, true},
        {"negative offset", 32, -4, 1, 0, false},
        {"4x4 matrix filling it", 64, 0, 4, 4, true},
        {"4x4 matrix one column past", 64, 16, 4, 4, false},
        {"3x3 matrix, last column of 12 bytes", 64, 20, 3, 3, true},
        {"negative size", -16, 0, 1, 0, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GpuProgramParameters params;
        params.AddConstantBuffer("Before", 16, 0);
        const int block = params.AddConstantBuffer("Block", c.size, 1);
        params.AddVectorParam(0, kShaderParamFloat, 4, "_Fits", 0, nullptr);
        if (c.columns == 0)
            params.AddVectorParam(c.offset, kShaderParamFloat, c.rows, "_Member", block, nullptr);
        else
            params.AddMatrixParam(c.offset, kShaderParamFloat, "_Member", c.rows, c.columns, block, nullptr);
        Messages().clear();
        EXPECT_EQ(params.DropConstantBuffersPastTheirSize(), c.kept ? 0 : 1);
        ASSERT_EQ(params.GetConstantBuffers().size(), c.kept ? 2u : 1u);
        EXPECT_STREQ(params.GetConstantBuffers()[0].name.GetName(), "Before");
        EXPECT_EQ(Messages().size(), c.kept ? 0u : 1u);
        if (!c.kept)
            EXPECT_NE(Messages()[0].find("'Block'"), std::string::npos) << Messages()[0];
        // What is left prepares and indexes as usual.
        dynamic_array<unsigned char> out;
        params.PrepareValues(nullptr, nullptr, out, 0, nullptr, nullptr);
        EXPECT_EQ(out.size(), params.GetPreparedSize());
        EXPECT_EQ(params.GetNameIndex().size(), c.kept ? 2u : 1u);
    }
}
