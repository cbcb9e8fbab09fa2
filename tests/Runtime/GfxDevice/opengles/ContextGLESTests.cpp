// Per-context instances and the device state record on Mesa.

#include "Runtime/GfxDevice/opengles/ContextGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
class ContextGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
        session.reset(new glestest::GLESSession());
        ASSERT_TRUE(session->Valid());
        state.api = session->api.get();
    }
    void TearDown() override
    {
        state.constantBuffers.Clear();
        contexts.reset();
        ReleaseBufferManagerGLES();
        session.reset();
    }
    ApiGLES& Api() { return *session->api; }
    int DepthTestResets(const GLCallRecorder& recorder) const
    {
        int n = 0;
        for (const GLCall& call : recorder.Calls())
            n += call.Text() == GLCallText("glDisable", GL_DEPTH_TEST);
        return n;
    }

    std::unique_ptr<glestest::GLESSession> session;
    std::unique_ptr<GfxContextGLES> contexts{new GfxContextGLES()};
    DeviceStateGLES state;
};

void* Handle(intptr_t value) { return (void*)value; }
}

TEST_F(ContextGLESTest, EveryMakeCurrentRebuildsTheCache)
{
    GLCallRecorder recorder(Api());
    GfxContextGLES::Instance* first = contexts->MakeCurrent(Api(), Handle(0x100));
    EXPECT_EQ(DepthTestResets(recorder), 1);
    EXPECT_EQ(contexts->MakeCurrent(Api(), Handle(0x100)), first);
    EXPECT_EQ(DepthTestResets(recorder), 2) << "the same context again";
    EXPECT_TRUE(Api().cacheValid);
    EXPECT_EQ(contexts->GetInstanceCount(), 1u);
    EXPECT_EQ(contexts->GetMainInstance(), first);

    GfxContextGLES::Instance* second = contexts->MakeCurrent(Api(), Handle(0x200));
    EXPECT_NE(second, first);
    EXPECT_NE(second->defaultVertexArray, first->defaultVertexArray);
    EXPECT_EQ(contexts->GetDefaultVertexArray(), second->defaultVertexArray);
    EXPECT_EQ(Api().boundVertexArray, second->defaultVertexArray) << "the cache rebuilt for this context";
    EXPECT_EQ(contexts->MakeCurrent(Api(), GfxContextGLES::MainContextHandle()), first) << "1 is the main context";
    EXPECT_EQ(contexts->GetCurrentInstance(), first);
    EXPECT_EQ(contexts->GetFramebuffer(), &first->framebuffer);
    EXPECT_EQ(contexts->GetDefaultFBO(), 0u);

    // Surfaces go to the lists of the other contexts.
    RenderSurfaceGLES surface;
    surface.textureID = 5;
    contexts->AddRenderSurfaceToDeferredFBOInvalidateList(&surface);
    EXPECT_TRUE(first->framebuffer.GetDeferredTextureInvalidateList().empty());
    ASSERT_EQ(second->framebuffer.GetDeferredTextureInvalidateList().size(), 1u);

    // A lost context forgets the current one.
    contexts->Invalidate(Api());
    EXPECT_EQ(contexts->GetCurrentInstance(), nullptr);
    EXPECT_EQ(contexts->MakeCurrent(Api(), Handle(0x200)), second);
}

TEST_F(ContextGLESTest, HandleOneBeforeAnyContextBecomesTheMainOne)
{
    GfxContextGLES::Instance* main = contexts->MakeCurrent(Api(), GfxContextGLES::MainContextHandle());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(contexts->GetMainInstance(), main);
    EXPECT_EQ(contexts->GetInstanceCount(), 1u);
    contexts->MakeCurrent(Api(), Handle(0x300));
    EXPECT_EQ(contexts->MakeCurrent(Api(), GfxContextGLES::MainContextHandle()), main);
    EXPECT_EQ(contexts->GetInstanceCount(), 2u);
}

TEST_F(ContextGLESTest, ADefaultVertexArrayDeletedBehindTheEnginesBackIsRecreated)
{
    GfxContextGLES::Instance* instance = contexts->MakeCurrent(Api(), Handle(0x100));
    GLuint vertexArray = instance->defaultVertexArray;
    ASSERT_TRUE(Api().IsVertexArray(vertexArray));
    EXPECT_EQ(contexts->GetDefaultVertexArray(), vertexArray);
    Api().glBindVertexArray(0);
    Api().glDeleteVertexArrays(1, &vertexArray);
    const GLuint recreated = contexts->GetDefaultVertexArray();
    EXPECT_TRUE(Api().IsVertexArray(recreated));
    EXPECT_EQ(instance->defaultVertexArray, recreated);
    EXPECT_EQ(contexts->GetDefaultVertexArray(), recreated) << "made once";
}

TEST_F(ContextGLESTest, OneBindPerTextureUntilTheStateIsInvalidated)
{
    contexts->MakeCurrent(Api(), Handle(0x100));
    gles::Invalidate(*contexts, state);
    const GLuint texture = Api().CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 1, 4, 4, 1);
    GLCallRecorder recorder(Api());
    gles::SetTexture(state, texture, kTexDim2D, 3, kSamplerNone);
    gles::SetTexture(state, texture, kTexDim2D, 3, kSamplerNone);
    EXPECT_EQ(recorder.Count("glBindTexture"), 1);
    EXPECT_EQ(recorder.Count("glActiveTexture"), 1);
    EXPECT_EQ(state.usedTextureUnits, 4);
    EXPECT_EQ(state.textureUnits[3].texture, texture);
    EXPECT_EQ(state.textureUnits[3].dimension, kTexDim2D);

    gles::Invalidate(*contexts, state);
    EXPECT_EQ(state.usedTextureUnits, 0);
    EXPECT_EQ(state.activeTextureUnit, -1);
    EXPECT_EQ(state.textureUnits[3].texture, 0xFFFFFFFFu);
    recorder.Clear();
    gles::SetTexture(state, texture, kTexDim2D, 3, kSamplerNone);
    EXPECT_EQ(recorder.Count("glBindTexture"), 1) << "bound again after the invalidation";
    gles::SetTexture(state, texture, kTexDim2D, 40, kSamplerNone); // no such unit
    EXPECT_EQ(recorder.Count("glBindTexture"), 1);
    GLuint name = texture;
    Api().DeleteTexture(name);
}

TEST_F(ContextGLESTest, BuiltinSamplersAreMadeOnceAndBoundOnce)
{
    contexts->MakeCurrent(Api(), Handle(0x100));
    gles::Invalidate(*contexts, state);
    GLCallRecorder recorder(Api());
    gles::SetTexture(state, 0, kTexDim2D, 0, kSamplerLinearClamp);
    gles::SetTexture(state, 0, kTexDim2D, 0, kSamplerLinearClamp);
    EXPECT_EQ(recorder.Count("glGenSamplers"), 1);
    EXPECT_EQ(recorder.Count("glBindSampler"), 1);
    const GLuint sampler = state.builtinSamplers[kSamplerLinearClamp];
    ASSERT_NE(sampler, 0u);
    EXPECT_TRUE(recorder.InOrder({GLCallText("glSamplerParameteri", sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
                                  GLCallText("glSamplerParameteri", sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR)}));
    EXPECT_EQ(Api().samplerBinding[0], sampler);

    // Point with repeat is another object; "none" unbinds.
    gles::SetTexture(state, 0, kTexDim2D, 0, kSamplerPointRepeat);
    EXPECT_EQ(recorder.Count("glGenSamplers"), 2);
    EXPECT_NE(recorder.Find(GLCallText("glSamplerParameteri", state.builtinSamplers[kSamplerPointRepeat],
                                       GL_TEXTURE_WRAP_S, GL_REPEAT)),
              -1);
    gles::SetTexture(state, 0, kTexDim2D, 0, kSamplerNone);
    EXPECT_EQ(Api().samplerBinding[0], 0u);
    for (GLuint& s : state.builtinSamplers)
        if (s)
            Api().DeleteSampler(s);
}

TEST_F(ContextGLESTest, ProgramsMarkTheMatricesDirty)
{
    contexts->MakeCurrent(Api(), Handle(0x100));
    GLCallRecorder recorder(Api());
    state.transformDirtyFlags = 0;
    gles::UseGLSLProgram(state, 0, false, 0);
    EXPECT_EQ(state.transformDirtyFlags, 7u);
    EXPECT_EQ(recorder.Count("glUseProgram"), 0) << "already bound";
}

TEST_F(ContextGLESTest, PipelineStatesReturnToWhatTheAPIInvalidationLeaves)
{
    RecordingGfxDevice device;
    state.stateObjectSource = &device;
    const GfxDepthState depth = {true, 4};
    state.defaultDepthState = device.CreateDepthState(depth);
    state.statesChangedBehindDevice = true;
    contexts->MakeCurrent(Api(), Handle(0x100));
    gles::InvalidatePipelineStates(*contexts, state);
    EXPECT_EQ(state.depthState, state.defaultDepthState);
    ASSERT_NE(state.blendState, nullptr);
    const GfxBlendState& blend = state.blendState->sourceState;
    EXPECT_EQ(blend.colorWriteMask, 15u);
    EXPECT_EQ(blend.sourceBlend, 1);
    EXPECT_EQ(blend.destinationBlend, 0);
    EXPECT_EQ(blend.sourceBlendAlpha, 1);
    EXPECT_EQ(blend.destinationBlendAlpha, 0);
    EXPECT_FALSE(blend.alphaToMask);
    ASSERT_NE(state.stencilState, nullptr);
    EXPECT_FALSE(state.stencilState->sourceState.enabled);
    EXPECT_EQ(state.stencilState->sourceState.readMask, 255);
    EXPECT_EQ(state.stencilState->sourceState.front.compare, 8);
    ASSERT_NE(state.rasterState, nullptr);
    EXPECT_EQ(state.rasterState->sourceState.cullMode, kCullBack);
    EXPECT_FALSE(state.statesChangedBehindDevice);
    const DeviceBlendState* again = state.blendState;
    gles::InvalidatePipelineStates(*contexts, state);
    EXPECT_EQ(state.blendState, again) << "one object per description";
}
