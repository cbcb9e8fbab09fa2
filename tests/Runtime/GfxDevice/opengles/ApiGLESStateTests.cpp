// The state cache, by counted GL calls on the real driver: redundant calls are dropped, Invalidate
// resends a known state, and with the cache invalid every call reaches GL.
#include "tests/Runtime/GfxDevice/opengles/ApiGLESTest.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ApiGLESStateTest : public glestest::SessionTest
{
};

TEST_F(ApiGLESStateTest, RedundantBindsAreDroppedUntilInvalidate)
{
    GLuint texture = api().GenTexture();
    GLCallRecorder gl(api());
    api().BindTexture(3, texture, kTexDim2D);
    api().BindTexture(3, texture, kTexDim2D);
    EXPECT_EQ(gl.Count("glBindTexture"), 1);
    EXPECT_EQ(gl.Count("glActiveTexture"), 1);
    api().BindTexture(4, texture, kTexDim2D);
    EXPECT_EQ(gl.Count("glBindTexture"), 2) << "another unit is another binding";

    api().Invalidate(session->context);
    EXPECT_TRUE(api().cacheValid);
    gl.Clear();
    api().BindTexture(3, texture, kTexDim2D);
    api().BindTexture(3, texture, kTexDim2D);
    EXPECT_EQ(gl.Count("glBindTexture"), 1) << "the first bind after Invalidate reaches GL";

    // Enables, buffers, programs, samplers and vertex arrays follow the same rule.
    gl.Clear();
    GLuint buffer = api().CreateBuffer(gl::kArrayBuffer, 64, nullptr, GL_STATIC_DRAW);
    gl.Clear();
    for (int i = 0; i < 3; ++i)
    {
        api().Enable(gl::kBlend);
        api().BindElementArrayBuffer(buffer);
        api().BindUniformBuffer(2, buffer);
        api().BindSampler(1, 0);
        api().BindProgram(0);
        api().BindVertexArray(session->context.GetDefaultVertexArray());
        api().SetCullMode(kCullFront);
    }
    EXPECT_EQ(gl.Count("glEnable"), 1) << "blend once; culling stays enabled from Invalidate";
    EXPECT_EQ(gl.Count("glBindBuffer"), 1);
    EXPECT_EQ(gl.Count("glBindBufferBase"), 1);
    EXPECT_EQ(gl.Count("glBindSampler"), 0) << "Invalidate left unit 1 without a sampler";
    EXPECT_EQ(gl.Count("glUseProgram"), 0);
    EXPECT_EQ(gl.Count("glBindVertexArray"), 0);
    EXPECT_EQ(gl.Count("glCullFace"), 1);
    EXPECT_TRUE(api().IsEnabled(gl::kBlend));
    api().Disable(gl::kBlend);
    api().Disable(gl::kBlend);
    EXPECT_EQ(gl.Count("glDisable"), 1);
    api().DeleteBuffer(buffer);
    api().DeleteTexture(texture);
}

TEST_F(ApiGLESStateTest, WithTheCacheInvalidEveryCallReachesGLButTheStencilState)
{
    GfxStencilState stencil = {};
    stencil.enabled = true;
    stencil.readMask = 0xF0;
    stencil.writeMask = 0x0F;
    stencil.front = {3, 2, 0, 0}; // equal; replace
    stencil.back = {1, 0, 1, 0};
    GLuint texture = api().GenTexture();

    GLCallRecorder gl(api());
    api().BindStencilState(&stencil, 7);
    EXPECT_TRUE(gl.InOrder({GLCallText("glEnable", GL_STENCIL_TEST),
                            GLCallText("glStencilFuncSeparate", GL_FRONT, GL_EQUAL, 7, 0xF0),
                            GLCallText("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_REPLACE),
                            GLCallText("glStencilFuncSeparate", GL_BACK, GL_NEVER, 7, 0xF0),
                            GLCallText("glStencilMask", 0x0F)}));

    api().cacheValid = false;
    gl.Clear();
    for (int i = 0; i < 2; ++i)
    {
        api().BindTexture(0, texture, kTexDim2D);
        api().Enable(gl::kDepthTest);
        api().BindFramebuffer(gl::kDrawFramebuffer, 0);
        api().BindMemoryBuffer(0, gl::kArrayBuffer);
        api().BindProgram(0);
        api().BindStencilState(&stencil, 7);
    }
    EXPECT_EQ(gl.Count("glBindTexture"), 2);
    EXPECT_EQ(gl.Count("glActiveTexture"), 2);
    EXPECT_EQ(gl.Count("glEnable"), 2);
    EXPECT_EQ(gl.Count("glBindFramebuffer"), 2);
    EXPECT_EQ(gl.Count("glBindBuffer"), 2);
    EXPECT_EQ(gl.Count("glUseProgram"), 2);
    EXPECT_EQ(gl.Count("glStencilMask"), 0) << "the stencil state always compares";
    api().BindStencilState(&stencil, 8);
    EXPECT_EQ(gl.Count("glStencilMask"), 1) << "a new reference value is applied";
    api().DeleteTexture(texture);
}

TEST_F(ApiGLESStateTest, InvalidateResendsTheKnownState)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLCallRecorder gl(api());
    api().Invalidate(session->context);
    EXPECT_TRUE(api().cacheValid);
    EXPECT_TRUE(gl.InOrder({
        GLCallText("glDisable", GL_DEPTH_TEST),
        GLCallText("glDisable", GL_BLEND),
        GLCallText("glDisable", GL_STENCIL_TEST),
        GLCallText("glDisable", GL_POLYGON_OFFSET_FILL),
        GLCallText("glDisable", GL_SCISSOR_TEST),
        GLCallText("glDisable", GL_FRAMEBUFFER_SRGB_EXT),
        GLCallText("glEnable", GL_DITHER),
        GLCallText("glDepthFunc", GL_NEVER),
        GLCallText("glDepthMask", 0),
        GLCallText("glColorMask", 1, 1, 1, 1),
        GLCallText("glBlendFuncSeparate", GL_ONE, GL_ZERO, GL_ONE, GL_ZERO),
        GLCallText("glBlendEquationSeparate", GL_FUNC_ADD, GL_FUNC_ADD),
        GLCallText("glStencilFuncSeparate", GL_FRONT, GL_ALWAYS, 0, 255),
        GLCallText("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP),
        GLCallText("glStencilFuncSeparate", GL_BACK, GL_ALWAYS, 0, 255),
        GLCallText("glStencilOpSeparate", GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP),
        GLCallText("glStencilMask", 255),
        GLCallText("glCullFace", GL_BACK),
        GLCallText("glEnable", GL_CULL_FACE),
        GLCallText("glFrontFace", GL_CW),
        GLCallText("glBindSampler", 0, 0),
        GLCallText("glBindSampler", caps.maxTexUnits - 1, 0),
        GLCallText("glBindBuffer", GL_ARRAY_BUFFER, 0),
        GLCallText("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0),
        GLCallText("glBindBuffer", GL_DRAW_INDIRECT_BUFFER, 0),
        GLCallText("glBindBuffer", GL_COPY_READ_BUFFER, 0),
        GLCallText("glBindBuffer", GL_COPY_WRITE_BUFFER, 0),
        GLCallText("glBindBufferBase", GL_UNIFORM_BUFFER, 0, 0),
        GLCallText("glBindBufferBase", GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0),
        GLCallText("glBindBufferBase", GL_SHADER_STORAGE_BUFFER, 0, 0),
        GLCallText("glBindBufferBase", GL_ATOMIC_COUNTER_BUFFER, 0, 0),
        GLCallText("glBindBuffer", GL_DISPATCH_INDIRECT_BUFFER, 0),
        GLCallText("glUseProgram", 0),
        GLCallText("glActiveTexture", GL_TEXTURE0 + caps.maxTexUnits - 1),
        GLCallText("glBindTexture", GL_TEXTURE_2D, 0),
        GLCallText("glActiveTexture", GL_TEXTURE0),
        GLCallText("glBindTexture", GL_TEXTURE_2D, 0),
        GLCallText("glPixelStorei", GL_UNPACK_ROW_LENGTH, 0),
        GLCallText("glPixelStorei", GL_PACK_ALIGNMENT, 1),
        GLCallText("glPixelStorei", GL_UNPACK_ALIGNMENT, 1),
        GLCallText("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 0),
        GLCallText("glBindFramebuffer", GL_READ_FRAMEBUFFER, 0),
        GLCallText("glBindVertexArray", session->context.GetDefaultVertexArray()),
        GLCallText("glDisableVertexAttribArray", 0),
        GLCallText("glDisableVertexAttribArray", GetGraphicsCaps().gles.maxVertexAttribs - 1),
    })) << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(gl.Count("glBindSampler"), caps.maxTexUnits);
    EXPECT_EQ(gl.Count("glBindBufferBase"), GetGraphicsCaps().gles.maxUniformBufferBindings +
                                                GetGraphicsCaps().gles.maxTransformFeedbackBuffers +
                                                GetGraphicsCaps().gles.maxShaderStorageBufferBindings +
                                                GetGraphicsCaps().gles.maxAtomicCounterBufferBindings);
    EXPECT_EQ(gl.Count("glPolygonMode"), 0) << "no polygon modes on ES";
    EXPECT_EQ(api().bufferBinding[gl::kArrayBuffer], gl::kInvalidName);
    EXPECT_EQ(api().uniformBufferBinding[0], gl::kInvalidName);
    EXPECT_EQ(api().samplerBinding[0], 0u);
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ApiGLESStateTest, FramebufferBindingsFollowTheTranslatedTarget)
{
    GLuint a = api().CreateFramebuffer(), b = api().CreateFramebuffer();
    GLCallRecorder gl(api());
    api().BindFramebuffer(gl::kDrawFramebuffer, a);
    EXPECT_EQ(api().GetFramebufferBinding(gl::kDrawFramebuffer), a);
    EXPECT_EQ(api().GetFramebufferBinding(gl::kReadFramebuffer), 0u) << "separate targets: only the draw entry";

    // Without separate read and draw targets both entries take the one GL_FRAMEBUFFER binding.
    GetGraphicsCaps().gles.hasReadDrawFramebuffers = false;
    session->Reinitialise();
    gl.Clear();
    api().BindFramebuffer(gl::kDrawFramebuffer, b);
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glBindFramebuffer", GL_FRAMEBUFFER, b)});
    EXPECT_EQ(api().GetFramebufferBinding(gl::kReadFramebuffer), b);
    api().BindFramebuffer(gl::kReadFramebuffer, b);
    EXPECT_EQ(gl.Count("glBindFramebuffer"), 1);

    // Deleting a bound framebuffer binds the fallback in its place (0 when it is the fallback).
    api().DeleteFramebuffer(b, b);
    EXPECT_EQ(b, gl::kInvalidName);
    EXPECT_EQ(api().GetFramebufferBinding(gl::kDrawFramebuffer), 0u);
    api().DeleteFramebuffer(a, 0);
}

TEST_F(ApiGLESStateTest, ClearSendsOnlyWhatItsMaskNames)
{
    GLCallRecorder gl(api());
    api().Clear(0, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_TRUE(gl.Calls().empty()) << "an empty mask makes no call";
    api().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, ColorRGBAf(1, 0, 0, 1), 1.0f, 3);
    EXPECT_EQ(gl.Count("glClearColor"), 1);
    EXPECT_EQ(gl.Count("glClearDepthf"), 1);
    EXPECT_EQ(gl.Count("glClearStencil"), 0);
    EXPECT_EQ(gl.Count("glClear"), 1);
}

TEST_F(ApiGLESStateTest, DrawsPickTheirEntryPointFromTheCaps)
{
    GLCallRecorder gl(api());
    // No program is bound; the driver is never asked to draw.
    gl.Replace<&ApiGLES::glDrawArrays>([](GLenum, GLint, GLsizei) {});
    gl.Replace<&ApiGLES::glDrawArraysInstanced>([](GLenum, GLint, GLsizei, GLsizei) {});
    gl.Replace<&ApiGLES::glDrawElements>([](GLenum, GLsizei, GLenum, const void*) {});
    gl.Replace<&ApiGLES::glDrawElementsInstanced>([](GLenum, GLsizei, GLenum, const void*, GLsizei) {});
    gl.Replace<&ApiGLES::glDrawElementsBaseVertex>([](GLenum, GLsizei, GLenum, const void*, GLint) {});
    gl.Replace<&ApiGLES::glDrawElementsInstancedBaseVertex>(
        [](GLenum, GLsizei, GLenum, const void*, GLsizei, GLint) {});

    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        bool baseVertexCaps, instancingCaps;
        int baseVertex, instances;
        std::string expected;
    } cases[] = {
        {true, true, 5, 1, GLCallText("glDrawElementsBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0, 5)},
        {true, true, 5, 3, GLCallText("glDrawElementsInstancedBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0, 3, 5)},
        {true, false, 5, 3, GLCallText("glDrawElementsBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0, 5)},
        {false, true, 5, 1, GLCallText("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0)},
        {false, true, 5, 3, GLCallText("glDrawElementsInstanced", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0, 3)},
        {true, true, 0, 1, GLCallText("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0)},
        {false, false, 5, 3, GLCallText("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        caps.gles.hasDrawElementsBaseVertex = c.baseVertexCaps;
        caps.hasInstancing = c.instancingCaps;
        gl.Clear();
        api().DrawElements(kPrimitiveTriangles, nullptr, 6, c.baseVertex, c.instances);
        EXPECT_EQ(gl.Texts(), std::vector<std::string>{c.expected});
    }
    caps.hasInstancing = false;
    gl.Clear();
    api().DrawArrays(kPrimitiveLines, 2, 4, 3);
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glDrawArrays", GL_LINES, 2, 4)});
    caps.hasInstancing = true;
    gl.Clear();
    api().DrawArrays(kPrimitivePoints, 0, 4, 3);
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glDrawArraysInstanced", GL_POINTS, 0, 4, 3)});
    // A program with tessellation draws patches.
    api().boundProgramHasTessellation = true;
    gl.Clear();
    api().DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    EXPECT_EQ(gl.Texts(), std::vector<std::string>{GLCallText("glDrawArrays", GL_PATCHES, 0, 3)});
    api().boundProgramHasTessellation = false;
}

TEST_F(ApiGLESStateTest, VertexAttributesAreSetOnlyWhenTheirRecordChanges)
{
    GLuint buffer = api().CreateBuffer(gl::kArrayBuffer, 256, nullptr, GL_STATIC_DRAW);
    GLCallRecorder gl(api());
    for (int i = 0; i < 2; ++i)
        api().EnableVertexArrayAttrib(2, buffer, gl::kVertexArrayAttribNormalized, 4, gl::kVertexFormatUNorm8, 16,
                                      (const void*)8);
    EXPECT_EQ(gl.Count("glEnableVertexAttribArray"), 1);
    EXPECT_EQ(gl.Count("glVertexAttribPointer"), 1);
    EXPECT_EQ(gl.Find(GLCallText("glVertexAttribPointer", 2, 4, GL_UNSIGNED_BYTE, 1, 16, 8)), (int)gl.Calls().size() - 1);
    api().EnableVertexArrayAttrib(2, buffer, gl::kVertexArrayAttribInteger, 1, gl::kVertexFormatUInt32, 16,
                                  (const void*)8);
    EXPECT_EQ(gl.Count("glVertexAttribIPointer"), 1);
    api().EnableVertexArrayAttrib(11, buffer, gl::kVertexArrayAttribNormalized, 4, gl::kVertexFormatFloat, 16,
                                  nullptr);
    api().EnableVertexArrayAttrib(1, buffer, gl::kVertexArrayAttribNormalized, 5, gl::kVertexFormatFloat, 16,
                                  nullptr);
    EXPECT_EQ(gl.Count("glEnableVertexAttribArray"), 1) << "out-of-range index and size are ignored";
    api().DisableVertexArrayAttrib(2);
    api().DisableVertexArrayAttrib(2);
    EXPECT_EQ(gl.Count("glDisableVertexAttribArray"), 1);
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
    api().DeleteBuffer(buffer);
}
}
