// GLSL programs on Mesa: compiling with the precision line and the Adreno define, attribute
// locations and channel assignments, reflection of uniforms, samplers and storage, the uniform
// cache's counted uploads, and the errors that leave a program unsupported.

#include "ProgramGLESTest.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
using glestest::Bytes;
using glestest::Prepared;
using glestest::ProgramGLESTest;
using glestest::TestProgram;

// Sources handed to glShaderSource while alive.
struct SourceCapture
{
    explicit SourceCapture(GLCallRecorder& gl)
    {
        gl.Replace<&ApiGLES::glShaderSource>([this](GLuint s, GLsizei n, const GLchar* const* text, const GLint* l) {
            sources.push_back(text[0]);
            GLCallRecorder::Original<&ApiGLES::glShaderSource>()(s, n, text, l);
        });
    }
    std::vector<std::string> sources;
};

const char* const kTwoSamplers = "#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                                 "void main() { gl_Position = _glesVertex; }\n#endif\n"
                                 "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform sampler2D _Detail;\n"
                                 "void main() { gl_FragData[0] = texture2D(_MainTex, vec2(0.5)) + "
                                 "texture2D(_Detail, vec2(0.5)); }\n#endif\n";

// [SECTION] Compiling

TEST_F(ProgramGLESTest, ColorProgramCompilesLinksAndAssignsItsChannels)
{
    GLCallRecorder gl(Api());
    SourceCapture capture(gl);
    TestProgram& p = Make(glestest::ColorProgramText());
    ASSERT_TRUE(p.program->IsSupported());
    EXPECT_NE(p.program->GetGLProgram(), 0u);
    EXPECT_EQ(p.program->GetProgramKind(), kGpuProgramKindGLSL);
    EXPECT_EQ(p.channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(p.channels.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);
    EXPECT_EQ(Api().glGetAttribLocation(p.program->GetGLProgram(), "_glesColor"), 1);
    // The fragment source got the precision line after its (empty) head, the vertex source none.
    ASSERT_EQ(capture.sources.size(), 2u);
    EXPECT_EQ(capture.sources[0].find("precision"), std::string::npos);
    EXPECT_EQ(capture.sources[1].rfind("precision ", 0), 0u) << capture.sources[1];
    EXPECT_EQ(capture.sources[0].find("KORVO_ADRENO_ES3"), std::string::npos);
    // The matrix is an instance matrix, the colour a property.
    EXPECT_GE(p.params->GetBuiltinParams().mat[0].gpuIndex, 0);
    EXPECT_EQ(p.ValueNames(), std::vector<std::string>{"_Color"});
    EXPECT_EQ(p.program->GetUniformCache().Count(), uint32_t(p.Value("_Color")->index + 1));
}

TEST_F(ProgramGLESTest, AdrenoDefineOnlyOnAdrenoAndDeclaredPrecisionKept)
{
    const std::string text = "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
                             "void main() { gl_Position = in_POSITION0; }\n#endif\n#ifdef FRAGMENT\n"
                             "precision mediump float;\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n#endif\n";
    for (bool adreno : {false, true})
    {
        SCOPED_TRACE(adreno ? "Adreno" : "other GPU");
        glestest::CapsRestore restore;
        GetGraphicsCaps().gles.isAdreno = adreno;
        GLCallRecorder gl(Api());
        SourceCapture capture(gl);
        TestProgram& p = Make(text, 4);
        ASSERT_TRUE(p.program->IsSupported());
        ASSERT_EQ(capture.sources.size(), 2u);
        for (const std::string& source : capture.sources)
        {
            EXPECT_EQ(source.find("#define KORVO_ADRENO_ES3 1\n") != std::string::npos, adreno) << source;
            if (adreno)
            {
                // After the head, right before the first line of code.
                EXPECT_EQ(source.rfind("#version 300 es\n", 0), 0u) << source;
                EXPECT_TRUE(source.find("#define KORVO_ADRENO_ES3 1\nin vec4") != std::string::npos ||
                            source.find("#define KORVO_ADRENO_ES3 1\nprecision") != std::string::npos)
                    << source;
            }
        }
        EXPECT_EQ(capture.sources[1].find("precision highp float;"), std::string::npos)
            << "the fragment declares its precision";
    }
}

TEST_F(ProgramGLESTest, AttributeLocationsAndChannelsFollowTheNamesInTheVertexSource)
{
    const std::string texcoord = "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\n"
                                 "out vec2 uv;\nvoid main() { uv = in_TEXCOORD0; gl_Position = in_POSITION0; }\n"
                                 "#endif\n#ifdef FRAGMENT\nin vec2 uv;\nout vec4 color;\n"
                                 "void main() { color = vec4(uv, 0.0, 1.0); }\n#endif\n";
    TestProgram& p = Make(texcoord, 4);
    ASSERT_TRUE(p.program->IsSupported());
    EXPECT_EQ(Api().glGetAttribLocation(p.program->GetGLProgram(), "in_TEXCOORD0"), 3);
    EXPECT_EQ(p.channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);

    // "TANGENT" once (a comment) binds no tangent; twice binds one at the first free component.
    const std::string once = "#ifdef VERTEX\n// TANGENT\nattribute vec4 _glesVertex;\n"
                             "void main() { gl_Position = _glesVertex; }\n#endif\n"
                             "#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(1.0); }\n#endif\n";
    TestProgram& one = Make(once);
    ASSERT_TRUE(one.program->IsSupported());
    EXPECT_FALSE(one.channels.GetSourceMap() & (1u << kShaderChannelTangent));
    const std::string twice = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
                              "varying vec4 t;\nvoid main() { t = _glesTANGENT; gl_Position = _glesVertex; }\n"
                              "#endif\n#ifdef FRAGMENT\nvarying highp vec4 t;\n"
                              "void main() { gl_FragData[0] = t; }\n#endif\n";
    TestProgram& two = Make(twice);
    ASSERT_TRUE(two.program->IsSupported());
    EXPECT_EQ(two.channels.GetSourceForTarget(VertexComponent(6)), kShaderChannelTangent);
    EXPECT_EQ(Api().glGetAttribLocation(two.program->GetGLProgram(), "_glesTANGENT"), 5);
}

// [SECTION] Reflection

TEST_F(ProgramGLESTest, ReflectionNamesArraysPrefixedAndBuiltinUniforms)
{
    const std::string text = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform vec4 _Colors[3];\n"
                             "uniform vec4 _Single[1];\nuniform vec4 hlslcc_zcmp_Foo;\n"
                             "uniform vec4 _glesLightSource[4];\n"
                             "void main() { gl_Position = _glesVertex + _Colors[0] + _Colors[1] + _Colors[2] + "
                             "_Single[0] + hlslcc_zcmp_Foo; }\n#endif\n"
                             "#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(gl_DepthRange.far); }\n#endif\n";
    TestProgram& p = Make(text);
    ASSERT_TRUE(p.program->IsSupported());
    std::vector<std::string> names = p.ValueNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_Colors", "_Colors0", "_Colors1", "_Colors2", "_Foo", "_Single0"}));
    EXPECT_EQ(p.Value("_Colors")->colCount, 0) << "the whole-array entry";
    const GLuint program = p.program->GetGLProgram();
    EXPECT_EQ(p.Value("_Colors2")->index, Api().glGetUniformLocation(program, "_Colors[2]"));
    EXPECT_EQ(p.Value("_Colors0")->colCount, 4);
    EXPECT_EQ(GetGLSLPropertyNameRemapGLES("_glesLightSource[2].position"), std::string("korvo_LightPosition2"));
    EXPECT_EQ(GetGLSLPropertyNameRemapGLES("_glesLightModel.ambient"), std::string("glstate_lightmodel_ambient"));
    EXPECT_EQ(GetGLSLPropertyNameRemapGLES("_Other"), nullptr);
    bool index0 = false;
    EXPECT_TRUE(IsShaderParameterArray("_A[0]", 5, 1, &index0));
    EXPECT_TRUE(index0);
    EXPECT_FALSE(IsShaderParameterArray("[0]", 3, 1, &index0));
    EXPECT_FALSE(index0);
}

TEST_F(ProgramGLESTest, ArraysAbove99AreClampedWithAnError)
{
    const std::string text = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform vec4 _Big[120];\n"
                             "void main() { gl_Position = _glesVertex + _Big[119]; }\n#endif\n"
                             "#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(1.0); }\n#endif\n";
    ConsoleCapture console;
    TestProgram& p = Make(text);
    ASSERT_TRUE(p.program->IsSupported());
    EXPECT_TRUE(console.Contains("GLSL: array sizes larger than 99 not supported"));
    EXPECT_EQ(p.params->GetValueParams().size(), 100u) << "the whole array and 99 elements";
    EXPECT_NE(p.Value("_Big98"), nullptr);
    EXPECT_EQ(p.Value("_Big99"), nullptr);
}

TEST_F(ProgramGLESTest, SamplersGetUnitsInReflectionOrderWithOneUniformCallEach)
{
    GLCallRecorder gl(Api());
    TestProgram& p = Make(kTwoSamplers);
    ASSERT_TRUE(p.program->IsSupported());
    const std::vector<GpuProgramParameters::TextureParameter>& textures = p.params->GetTextureParams();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].index, 0);
    EXPECT_EQ(textures[1].index, 1);
    EXPECT_EQ(textures[0].dimension, kTexDim2D);
    EXPECT_EQ(gl.Count("glUniform1i"), 2);
    GLint unit = -1;
    Api().glGetUniformiv(p.program->GetGLProgram(), Api().glGetUniformLocation(p.program->GetGLProgram(),
                                                                             textures[1].name.GetName()), &unit);
    EXPECT_EQ(unit, 1);
}

TEST_F(ProgramGLESTest, NamesLongerThanTheBufferAreCutWhateverLengthTheDriverReports)
{
    TestProgram& p = Make(glestest::ColorProgramText());
    ASSERT_TRUE(p.program->IsSupported());
    GLCallRecorder gl(Api());
    // A driver that fills the whole buffer, reports a longer length and no terminator.
    gl.Replace<&ApiGLES::glGetActiveUniform>(
        [](GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count, GLenum* type, GLchar* name) {
            std::memset(name, 'a', (size_t)size);
            *length = size * 4;
            *count = 1;
            *type = GL_FLOAT_VEC4;
        });
    GpuProgramParameters params;
    Api().BindProgram(p.program->GetGLProgram());
    FillParamsBaseGLES(p.program->GetGLProgram(), params, nullptr);
    ASSERT_FALSE(params.GetValueParams().empty());
    EXPECT_EQ(std::strlen(params.GetValueParams()[0].name.GetName()), 1023u);
}

// Storage blocks and atomic counters need compute: a device made for the test at level 3 (ES 3.1),
// reflecting compute programs.
class StorageReflectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        m_Session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 100, 50, true, 4));
        ASSERT_TRUE(m_Session->Valid());
        ASSERT_EQ(GetGraphicsCaps().gles.featureLevel, 3);
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShader);
    }
    void TearDown() override { m_Session.reset(); }

    GpuProgramParameters Reflect(const std::string& source)
    {
        ApiGLES& api = m_Session->Api();
        GLuint shader = api.CreateShader(gl::kComputeShaderStage, source.c_str());
        EXPECT_TRUE(api.CheckShader(shader));
        GLuint program = api.CreateComputeProgram(shader);
        EXPECT_TRUE(api.CheckProgram(program));
        api.BindProgram(program);
        GpuProgramParameters params;
        FillParamsBaseGLES(program, params, nullptr);
        api.DeleteProgram(program);
        api.DeleteShader(shader);
        return params;
    }
    static std::vector<const GpuProgramParameters::BufferParameter*> Real(const GpuProgramParameters& params)
    {
        std::vector<const GpuProgramParameters::BufferParameter*> out;
        for (const GpuProgramParameters::BufferParameter& b : params.GetBufferParams())
            if (b.name.index != -1)
                out.push_back(&b);
        return out;
    }
    std::unique_ptr<glestest::GLESDeviceSession> m_Session;
};

// Members of a uniform block are recorded at their byte offsets (std140), arrays element by
// element; the block keeps them all.
TEST_F(StorageReflectionTest, UniformBlockMembersAtTheirOffsets)
{
    const GpuProgramParameters params =
        Reflect("#version 310 es\nlayout(local_size_x = 1) in;\n"
                "layout(std140) uniform Params { vec4 _Tint; mat4 _Bones[2]; vec4 _Scales[2]; float _Gain; };\n"
                "layout(std430, binding = 0) buffer data { vec4 v[]; };\n"
                "void main() { v[0] = _Tint + _Bones[1][0] + _Scales[1] * _Gain; }\n");
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::ConstantBuffer& block = params.GetConstantBuffers()[0];
    EXPECT_STREQ(block.name.GetName(), "Params");
    EXPECT_GE(block.size, 180); // 180 bytes of members, rounded up as the driver lays the block out
    std::map<std::string, int> offsets;
    for (const GpuProgramParameters::ValueParameter& v : block.valueParams)
        offsets[v.name.GetName()] = v.index;
    EXPECT_EQ(offsets, (std::map<std::string, int>{{"_Tint", 0}, {"_Bones0", 16}, {"_Bones1", 80}, {"_Scales", 144},
                                                  {"_Scales0", 144}, {"_Scales1", 160}, {"_Gain", 176}}));
}

TEST_F(StorageReflectionTest, StorageBlocksByBindingAndCountersByName)
{
    {
        SCOPED_TRACE("a block at binding 2 alone");
        const GpuProgramParameters params =
            Reflect("#version 310 es\nlayout(local_size_x = 1) in;\n"
                    "layout(std430, binding = 2) buffer data { uint v[]; };\nvoid main() { v[0] = 1u; }\n");
        const auto buffers = Real(params);
        ASSERT_EQ(buffers.size(), 1u);
        EXPECT_STREQ(buffers[0]->name.GetName(), "data");
        EXPECT_EQ(buffers[0]->index, 2);
        EXPECT_EQ(buffers[0]->counterIndex, -1);
    }
    {
        SCOPED_TRACE("a counter named after a block, and one alone");
        const GpuProgramParameters params = Reflect(
            "#version 310 es\nlayout(local_size_x = 1) in;\n"
            "layout(std430, binding = 0) buffer data { uint v[]; };\n"
            "layout(binding = 0, offset = 4) uniform atomic_uint data_counter;\n"
            "layout(binding = 1, offset = 0) uniform atomic_uint other_counter;\n"
            "void main() { v[0] = atomicCounterIncrement(data_counter) + atomicCounterIncrement(other_counter); }\n");
        const auto buffers = Real(params);
        ASSERT_EQ(buffers.size(), 2u);
        EXPECT_STREQ(buffers[0]->name.GetName(), "data");
        EXPECT_EQ(buffers[0]->index, 0);
        EXPECT_EQ(buffers[0]->counterIndex, 0);
        EXPECT_EQ(buffers[0]->counterOffset, 4);
        EXPECT_STREQ(buffers[1]->name.GetName(), "other");
        EXPECT_EQ(buffers[1]->index, -1);
        EXPECT_EQ(buffers[1]->counterIndex, 1);
        EXPECT_EQ(params.GetAtomicCounterBuffers().size(), 2u);
    }
}

// [SECTION] Uniform cache

TEST_F(ProgramGLESTest, UniformCacheDropsRepeatedUploadsPerProgram)
{
    TestProgram& a = Make(glestest::ColorProgramText());
    TestProgram& b = Make(glestest::ColorProgramText());
    ASSERT_TRUE(a.program->IsSupported() && b.program->IsSupported());
    GLCallRecorder gl(Api());
    UseColor(a, 0.25f, 0.5f, 0.75f, 1);
    UseColor(a, 0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(gl.Count("glUniform4fv"), 1) << "the same vector twice on one program";
    UseColor(b, 0, 0, 0, 1);
    UseColor(a, 0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(gl.Count("glUniform4fv"), 2) << "A's value again on A after B: the cache belongs to A";

    // All-ones bits match the cleared slots: not uploaded the first time.
    TestProgram& c = Make(glestest::ColorProgramText());
    gl.Clear();
    Use(c, Prepared().Bits(c.Position("_Color"), 0xFFFFFFFFu).Done());
    EXPECT_EQ(gl.Count("glUniform4fv"), 0);
}

TEST_F(ProgramGLESTest, IntegerUniformsAreTruncatedAndCachedByTheirFloatBits)
{
    const std::string text = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform int _Count;\n"
                             "void main() { gl_Position = _glesVertex * float(_Count); }\n#endif\n"
                             "#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(1.0); }\n#endif\n";
    TestProgram& p = Make(text);
    ASSERT_TRUE(p.program->IsSupported());
    ASSERT_EQ(p.Value("_Count")->type, kShaderParamInt);
    GLCallRecorder gl(Api());
    std::vector<int> sent;
    gl.Replace<&ApiGLES::glUniform1iv>([&](GLint location, GLsizei count, const GLint* v) {
        sent.push_back(v[0]);
        GLCallRecorder::Original<&ApiGLES::glUniform1iv>()(location, count, v);
    });
    Use(p, Prepared().Vector(p.Position("_Count"), 2.7f).Done());
    Use(p, Prepared().Vector(p.Position("_Count"), 2.9f).Done());
    Use(p, Prepared().Vector(p.Position("_Count"), 2.9f).Done());
    EXPECT_EQ(sent, (std::vector<int>{2, 2}));
    GLint value = 0;
    Api().glGetUniformiv(p.program->GetGLProgram(), p.Value("_Count")->index, &value);
    EXPECT_EQ(value, 2);
}

// [SECTION] Errors

TEST_F(ProgramGLESTest, ProgramThatDoesNotCompileIsUnsupportedAndDrawsNothing)
{
    const std::string name = "Test/Broken";
    ConsoleCapture console;
    TestProgram& broken = Make("#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                               "#endif\n#ifdef FRAGMENT\nvoid main() { not glsl }\n#endif\n",
                               5, &name);
    EXPECT_FALSE(broken.program->IsSupported());
    EXPECT_EQ(broken.program->GetGLProgram(), 0u);
    const std::vector<std::string>& lines = console.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "-------- Shader compilation failed\n");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "void main() { not glsl }\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "-------- failed compiling:\n"), lines.end());
    EXPECT_EQ(lines.back(), "Note: Creation of internal variant of shader 'Test/Broken' failed.\n");

    // Drawn after a red rectangle, the broken program leaves the pixels red and counts no draw.
    RenderSurfaceGLES* color = Color(8, 8);
    Activate(color);
    IdentityTransforms();
    TestProgram& red = Make(glestest::ColorProgramText());
    UseColor(red, 1, 0, 0, 1);
    DrawRect(-1, -1, 1, 1, 0);
    Use(broken, {});
    const uint32_t calls = device->GetFrameStats().GetDrawStats().calls;
    DrawRect(-1, -1, 1, 1, 0, 0, 255, 0);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, calls);
    EXPECT_TRUE(glestest::Near(At(4, 4), {255, 0, 0, 255}));
}

TEST_F(ProgramGLESTest, TooManySamplersAndVertexTexturesLeaveTheProgramUnsupported)
{
    glestest::CapsRestore restore;
    {
        GetGraphicsCaps().maxTexUnits = 1;
        const std::string name = "Test/Samplers";
        ConsoleCapture console;
        TestProgram& p = Make(kTwoSamplers, 5, &name);
        EXPECT_FALSE(p.program->IsSupported());
        EXPECT_TRUE(console.Contains(
            "Warning: Shader 'Test/Samplers' exceeds the number of texture image units, marking as unsupported.\n"));
        GetGraphicsCaps().maxTexUnits = 8;
        TestProgram& unnamed = Make(kTwoSamplers);
        EXPECT_TRUE(unnamed.program->IsSupported());
    }
    {
        GetGraphicsCaps().gles.hasVertexTextureUnits = 0;
        ConsoleCapture console;
        TestProgram& p = Make("#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform sampler2D _Height;\n"
                              "void main() { gl_Position = _glesVertex + texture2D(_Height, vec2(0.0)); }\n#endif\n"
                              "#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(1.0); }\n#endif\n");
        EXPECT_FALSE(p.program->IsSupported());
        EXPECT_TRUE(console.Contains("GLES20: vprog textures are used, but not supported.\n"));
        EXPECT_TRUE(console.Contains("Note: Creation of internal variant of shader '<unknown>' failed.\n"));
    }
}
} // namespace
