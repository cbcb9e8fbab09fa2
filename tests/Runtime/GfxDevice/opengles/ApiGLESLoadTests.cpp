// Entry-point resolution and extension queries: on the real driver, and with a fake resolver for
// the lookup orders the real driver does not exercise.
#include "Runtime/GfxDevice/opengles/GetProcAddressGLES.h"
#include "Runtime/Utilities/Argv.h"
#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace
{
// A driver that knows a given set of names and offers a given extension list.
struct FakeDriver
{
    FakeDriver(std::set<std::string> n, std::vector<std::string> e) : names(std::move(n)), extensions(std::move(e)) {}
    std::set<std::string> names;
    std::vector<std::string> extensions;
    std::string extensionString;
    bool nullString = false;
};
FakeDriver* s_FakeDriver = nullptr;
std::map<std::string, char> s_FakeAddresses; // one distinct address per name

const GLubyte* FakeGetString(GLenum name)
{
    if (name != GL_EXTENSIONS || s_FakeDriver->nullString)
        return nullptr;
    return (const GLubyte*)s_FakeDriver->extensionString.c_str();
}
const GLubyte* FakeGetStringi(GLenum, GLuint index)
{
    return index < s_FakeDriver->extensions.size() ? (const GLubyte*)s_FakeDriver->extensions[index].c_str() : nullptr;
}
void FakeGetIntegerv(GLenum name, GLint* value)
{
    *value = name == GL_NUM_EXTENSIONS ? (GLint)s_FakeDriver->extensions.size() : 0;
}

void* FakeResolve(const char* name)
{
    const std::string n = name;
    if (n == "glGetString")
        return (void*)&FakeGetString;
    if (n == "glGetStringi")
        return (void*)&FakeGetStringi;
    if (n == "glGetIntegerv")
        return (void*)&FakeGetIntegerv;
    return s_FakeDriver->names.count(n) ? (void*)&s_FakeAddresses[n] : nullptr;
}
void* Address(const std::string& name) { return (void*)&s_FakeAddresses[name]; }

// Loads a fresh table from the fake driver.
std::unique_ptr<ApiGLES> LoadFake(FakeDriver& driver, GfxDeviceLevelGL level)
{
    s_FakeDriver = &driver;
    driver.extensionString.clear();
    for (const std::string& e : driver.extensions)
        driver.extensionString += (driver.extensionString.empty() ? "" : " ") + e;
    std::unique_ptr<ApiGLES> api(new ApiGLES());
    api->Load(level, &FakeResolve);
    return api;
}

class ApiGLESLoadTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override
    {
        s_FakeDriver = nullptr;
        ResetGraphicsCaps();
    }
};

TEST_F(ApiGLESLoadTest, FallbacksAndReplacementsFollowTheirOrder)
{
    struct Case
    {
        const char* what;
        std::set<std::string> names;
        std::vector<std::string> extensions;
        GfxDeviceLevelGL level;
        std::function<void*(ApiGLES&)> slot;
        const char* expected; // null: the slot stays empty
    } cases[] = {
        {"multisample storage: IMG before APPLE and NV",
         {"glRenderbufferStorageMultisampleIMG", "glRenderbufferStorageMultisampleAPPLE",
          "glRenderbufferStorageMultisampleNV"},
         {}, kGfxLevelES2, [](ApiGLES& a) { return (void*)a.glRenderbufferStorageMultisample; },
         "glRenderbufferStorageMultisampleIMG"},
        {"multisample storage: APPLE before NV",
         {"glRenderbufferStorageMultisampleAPPLE", "glRenderbufferStorageMultisampleNV"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glRenderbufferStorageMultisample; }, "glRenderbufferStorageMultisampleAPPLE"},
        {"multisample storage: NV last", {"glRenderbufferStorageMultisampleNV"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glRenderbufferStorageMultisample; }, "glRenderbufferStorageMultisampleNV"},
        {"multisample storage: core kept without the render-to-texture extension",
         {"glRenderbufferStorageMultisample", "glRenderbufferStorageMultisampleEXT"}, {}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glRenderbufferStorageMultisample; }, "glRenderbufferStorageMultisample"},
        {"multisample storage: EXT replaces core with its extension",
         {"glRenderbufferStorageMultisample", "glRenderbufferStorageMultisampleEXT",
          "glRenderbufferStorageMultisampleIMG"},
         {"GL_EXT_multisampled_render_to_texture"}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glRenderbufferStorageMultisample; }, "glRenderbufferStorageMultisampleEXT"},
        {"render to texture: EXT before IMG",
         {"glFramebufferTexture2DMultisampleEXT", "glFramebufferTexture2DMultisampleIMG"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glFramebufferTexture2DMultisample; }, "glFramebufferTexture2DMultisampleEXT"},
        {"render to texture: IMG", {"glFramebufferTexture2DMultisampleIMG"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glFramebufferTexture2DMultisample; }, "glFramebufferTexture2DMultisampleIMG"},
        {"patch parameter: core first", {"glPatchParameteri", "glPatchParameteriOES"}, {}, kGfxLevelES31,
         [](ApiGLES& a) { return (void*)a.glPatchParameteri; }, "glPatchParameteri"},
        {"patch parameter: OES before EXT", {"glPatchParameteriOES", "glPatchParameteriEXT"}, {}, kGfxLevelES31,
         [](ApiGLES& a) { return (void*)a.glPatchParameteri; }, "glPatchParameteriOES"},
        {"buffer storage: EXT", {"glBufferStorageEXT"}, {}, kGfxLevelES31,
         [](ApiGLES& a) { return (void*)a.glBufferStorage; }, "glBufferStorageEXT"},
        {"debug: KHR names on ES levels", {"glObjectLabelKHR", "glObjectLabel"}, {}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glObjectLabel; }, "glObjectLabelKHR"},
        {"debug: unsuffixed names on desktop levels", {"glObjectLabelKHR", "glObjectLabel"}, {}, kGfxLevelCore45,
         [](ApiGLES& a) { return (void*)a.glObjectLabel; }, "glObjectLabel"},
        {"debug: ARB message calls while empty", {"glDebugMessageInsertARB"}, {}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glDebugMessageInsert; }, "glDebugMessageInsertARB"},
        {"debug: KHR before ARB", {"glDebugMessageInsertKHR", "glDebugMessageInsertARB"}, {}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glDebugMessageInsert; }, "glDebugMessageInsertKHR"},
        {"queries: EXT while empty", {"glGenQueriesEXT"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glGenQueries; }, "glGenQueriesEXT"},
        {"queries: NV timer last", {"glQueryCounterNV"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glQueryCounter; }, "glQueryCounterNV"},
        {"queries: EXT timer before NV", {"glQueryCounterEXT", "glQueryCounterNV"}, {}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glQueryCounter; }, "glQueryCounterEXT"},
        {"vertex arrays: OES replaces core with its extension", {"glBindVertexArray", "glBindVertexArrayOES"},
         {"GL_OES_vertex_array_object"}, kGfxLevelES2, [](ApiGLES& a) { return (void*)a.glBindVertexArray; },
         "glBindVertexArrayOES"},
        {"vertex arrays: no replacement without the extension", {"glBindVertexArray", "glBindVertexArrayOES"}, {},
         kGfxLevelES2, [](ApiGLES& a) { return (void*)a.glBindVertexArray; }, "glBindVertexArray"},
        {"draw buffers: EXT before NV", {"glDrawBuffersEXT", "glDrawBuffersNV"},
         {"GL_NV_draw_buffers", "GL_EXT_draw_buffers"}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glDrawBuffers; }, "glDrawBuffersEXT"},
        {"draw buffers: NV", {"glDrawBuffersNV"}, {"GL_NV_draw_buffers"}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glDrawBuffers; }, "glDrawBuffersNV"},
        {"discard takes the invalidate slot", {"glInvalidateFramebuffer", "glDiscardFramebufferEXT"},
         {"GL_EXT_discard_framebuffer"}, kGfxLevelES3, [](ApiGLES& a) { return (void*)a.glInvalidateFramebuffer; },
         "glDiscardFramebufferEXT"},
        {"unmap: OES while empty", {"glUnmapBufferOES", "glUnmapBufferEXT"}, {"GL_EXT_map_buffer_range"},
         kGfxLevelES2, [](ApiGLES& a) { return (void*)a.glUnmapBuffer; }, "glUnmapBufferOES"},
        {"unmap: EXT after OES", {"glUnmapBufferEXT"}, {"GL_EXT_map_buffer_range"}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glUnmapBuffer; }, "glUnmapBufferEXT"},
        {"unmap: a working core unmap is kept", {"glUnmapBuffer", "glUnmapBufferOES", "glUnmapBufferEXT"},
         {"GL_EXT_map_buffer_range"}, kGfxLevelES2, [](ApiGLES& a) { return (void*)a.glUnmapBuffer; },
         "glUnmapBuffer"},
        {"map buffer: OES", {"glMapBufferOES"}, {"GL_OES_mapbuffer"}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glMapBuffer; }, "glMapBufferOES"},
        {"base vertex: core kept, OES fills", {"glDrawElementsBaseVertex", "glDrawElementsBaseVertexOES"},
         {"GL_OES_draw_elements_base_vertex"}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glDrawElementsBaseVertex; }, "glDrawElementsBaseVertex"},
        {"base vertex: OES instanced replaces", {"glDrawElementsInstancedBaseVertex", "glDrawElementsInstancedBaseVertexOES"},
         {"GL_OES_draw_elements_base_vertex"}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glDrawElementsInstancedBaseVertex; }, "glDrawElementsInstancedBaseVertexOES"},
        {"base vertex: EXT when OES is absent", {"glDrawElementsBaseVertexOES", "glDrawElementsBaseVertexEXT"},
         {"GL_EXT_draw_elements_base_vertex"}, kGfxLevelES3,
         [](ApiGLES& a) { return (void*)a.glDrawElementsBaseVertex; }, "glDrawElementsBaseVertexEXT"},
        {"sparse: ARB before EXT", {"glTexPageCommitmentARB", "glTexPageCommitmentEXT"},
         {"GL_EXT_sparse_texture", "GL_ARB_sparse_texture"}, kGfxLevelCore45,
         [](ApiGLES& a) { return (void*)a.glTexPageCommitment; }, "glTexPageCommitmentARB"},
        {"blend barrier: NV", {"glBlendBarrierKHR", "glBlendBarrierNV"}, {"GL_NV_blend_equation_advanced"},
         kGfxLevelES3, [](ApiGLES& a) { return (void*)a.glBlendBarrier; }, "glBlendBarrierNV"},
        {"texture storage: EXT replaces", {"glTexStorage2D", "glTexStorage2DEXT"}, {"GL_EXT_texture_storage"},
         kGfxLevelES2, [](ApiGLES& a) { return (void*)a.glTexStorage2D; }, "glTexStorage2DEXT"},
        {"a missing function stays empty", {}, {"GL_OES_texture_3D"}, kGfxLevelES2,
         [](ApiGLES& a) { return (void*)a.glTexImage3D; }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeDriver driver{c.names, c.extensions};
        std::unique_ptr<ApiGLES> api = LoadFake(driver, c.level);
        EXPECT_EQ(c.slot(*api), c.expected ? Address(c.expected) : nullptr);
    }
}

TEST_F(ApiGLESLoadTest, LoadReportsTheCoreNamesItCouldNotResolve)
{
    FakeDriver driver{{"glBindTexture"}, {}};
    s_FakeDriver = &driver;
    ApiGLES api;
    const std::vector<std::string> missing = api.Load(kGfxLevelES3, &FakeResolve);
    auto has = [&](const char* name) { return std::find(missing.begin(), missing.end(), name) != missing.end(); };
    EXPECT_FALSE(has("glBindTexture"));
    EXPECT_FALSE(has("glGetString"));
    EXPECT_TRUE(has("glActiveTexture"));
    EXPECT_TRUE(has("glClearBufferSubData"));
    EXPECT_FALSE(has("glPatchParameteri")) << "only core names are reported";
}

TEST_F(ApiGLESLoadTest, ExtensionQueriesCompareWholeNames)
{
    // ES 2.0 reads one string; a name that prefixes an earlier one must not hide the later exact one.
    FakeDriver driver{{}, {"GL_OES_texture_float_linear", "GL_OES_texture_float", "GL_EXT_x"}};
    std::unique_ptr<ApiGLES> es2 = LoadFake(driver, kGfxLevelES2);
    EXPECT_TRUE(es2->QueryExtension("GL_OES_texture_float"));
    EXPECT_TRUE(es2->QueryExtension("GL_OES_texture_float_linear"));
    EXPECT_TRUE(es2->QueryExtension("GL_EXT_x"));
    EXPECT_FALSE(es2->QueryExtension("GL_OES_texture"));
    EXPECT_FALSE(es2->QueryExtension("texture_float"));
    EXPECT_FALSE(es2->QueryExtension(""));
    EXPECT_FALSE(es2->QueryExtension(nullptr));
    EXPECT_EQ(es2->GetExtensionString(), "GL_OES_texture_float_linear GL_OES_texture_float GL_EXT_x");
    driver.nullString = true;
    EXPECT_FALSE(es2->QueryExtension("GL_OES_texture_float")) << "a null extension string has no extensions";
    EXPECT_EQ(es2->GetExtensionString(), "");
    EXPECT_EQ(es2->GetDriverString(gl::kDriverQueryRenderer), "");
    driver.nullString = false;

    // Later levels compare with each indexed name exactly.
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES3;
    EXPECT_TRUE(es2->QueryExtension("GL_OES_texture_float"));
    EXPECT_FALSE(es2->QueryExtension("GL_OES_texture"));
    EXPECT_EQ(es2->GetExtensionString(), " GL_OES_texture_float_linear GL_OES_texture_float GL_EXT_x");

    // "-no-extensions" hides every extension.
    const std::vector<std::string> saved = GetArgv();
    const char* argv[] = {"player", "-no-extensions"};
    SetupArgv(2, argv);
    EXPECT_FALSE(es2->QueryExtension("GL_OES_texture_float"));
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES2;
    EXPECT_FALSE(es2->QueryExtension("GL_OES_texture_float"));
    std::vector<const char*> restore;
    for (const std::string& a : saved)
        restore.push_back(a.c_str());
    SetupArgv((int)restore.size(), restore.data());
}

TEST_F(ApiGLESLoadTest, TheDriverResolvesEveryCoreNameAndTheExtensionsThroughEGL)
{
    KORVO_REQUIRE_GLES();
    glestest::GLESSession session;
    ASSERT_TRUE(session.Valid());
    ApiGLES& api = *session.api;
    std::string missing;
    for (const std::string& name : session.missing)
        missing += name + " ";
    // Desktop-only names resolve to EGL's entries too; none is left empty.
    EXPECT_TRUE(session.missing.empty()) << missing;

    // The process does not export these; EGL does.
    for (const char* name : {"glDrawElementsBaseVertexOES", "glLabelObjectEXT", "glObjectLabelKHR",
                             "glDebugMessageControlKHR", "glPushDebugGroupKHR"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(gles::GetProcAddressProcess(name), nullptr);
        EXPECT_NE(gles::GetProcAddress(name), nullptr);
    }
    EXPECT_EQ(gles::GetProcAddress_core("glBindTexture"), gles::GetProcAddressProcess("glBindTexture"));
    EXPECT_NE(api.glLabelObjectEXT, nullptr);
    EXPECT_NE(api.glGetObjectLabelEXT, nullptr);
    EXPECT_EQ((void*)api.glObjectLabel, gles::GetProcAddress("glObjectLabelKHR"));
    EXPECT_EQ((void*)api.glDebugMessageControl, gles::GetProcAddress("glDebugMessageControlKHR"));
    EXPECT_EQ((void*)api.glDrawElementsInstancedBaseVertex,
              gles::GetProcAddress("glDrawElementsInstancedBaseVertexOES"));
    EXPECT_EQ((void*)api.glRenderbufferStorageMultisample,
              gles::GetProcAddressProcess("glRenderbufferStorageMultisample"))
        << "without its extension the EXT name does not replace the core function";

    // Labels round-trip through the EXT entry points.
    GLuint buffer = api.CreateBuffer(gl::kArrayBuffer, 16, nullptr, GL_STATIC_DRAW);
    api.DebugLabel(gl::kBuffer, buffer, 0, "vertices"); // 0: terminated text
    char label[32] = {};
    GLsizei length = 0;
    api.GetDebugLabel(gl::kBuffer, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "vertices");
    api.DeleteBuffer(buffer);

    EXPECT_TRUE(api.QueryExtension("GL_KHR_debug"));
    EXPECT_FALSE(api.QueryExtension("GL_KHR"));
    EXPECT_NE(api.GetDriverString(gl::kDriverQueryVersion).find("OpenGL ES"), std::string::npos);
    EXPECT_EQ(api.glGetError(), (GLenum)GL_NO_ERROR);
}
}

namespace
{
TEST_F(ApiGLESLoadTest, AnES2ContextAnswersFromItsExtensionString)
{
    KORVO_REQUIRE_GLES();
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    {
        ApiGLES api;
        api.Load(kGfxLevelES2);
        const std::string extensions = api.GetExtensionString();
        EXPECT_NE(extensions.find("GL_OES_texture_float"), std::string::npos);
        EXPECT_EQ(extensions.front(), 'G') << "the driver's own string, not the indexed list";
        EXPECT_TRUE(api.QueryExtension("GL_OES_texture_float"));
        EXPECT_TRUE(api.QueryExtension("GL_OES_texture_float_linear"));
        EXPECT_FALSE(api.QueryExtension("GL_OES_texture_floa"));
    }
    EAGLContext::SetCurrentContext(nullptr);
    context->Release();
}
}
