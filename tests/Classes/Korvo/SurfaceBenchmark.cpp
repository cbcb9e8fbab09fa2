// One 1136x640 frame through the display's surface path (clear a 4x multisampled half-size
// target, resolve, scale it onto the screen, present) against a bare EGL/GLES loop doing the same
// clear, resolve and scaling blit on its own objects. SurfaceOverBare runs both alternately in
// one run and reports the time ratio.

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
const int kWidth = 1136, kHeight = 640, kTargetWidth = 568, kTargetHeight = 320, kSamples = 4;

struct SurfacePath
{
    DisplayConnection* main = nullptr;
    bool ok = false;

    SurfacePath()
    {
        if (!EAGLIsAvailable())
            return;
        UIScreen screen;
        screen.bounds = UIRect{0, 0, kWidth / 2, kHeight / 2};
        screen.scale = 2;
        UIScreen::SetMainScreen(&screen);
        ResetRenderingStateForTests();
        EAGLContext* data = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        KorvoSetRenderingObjects(data, nullptr, nullptr);
        data->Release();
        _renderingAPI = apiOpenGLES3;
        InitRenderingGLES();
        main = DisplayManager::Instance()->mainDisplay();
        auto view = std::make_shared<DisplayLayerView>(screen.bounds, true);
        view->setContentScaleFactor(2);
        main->createWithWindow(std::make_shared<DisplayWindow>(), view);
        main->recreateSurface(RenderingSurfaceParams{kSamples, kTargetWidth, kTargetHeight, 0, 0, 0});
        ok = main->surfaceGLES()->systemFramebuffer != 0;
    }
    ~SurfacePath() { ResetRenderingStateForTests(); }

    void Frame()
    {
        KorvoDisplaySurfaceGLES* s = main->surfaceGLES();
        EAGLContextSetCurrentAutoRestore autorestore(s);
        KorvoSetRenderTarget(s->korvoColorBuffer, s->korvoDepthBuffer);
        glClearColor(0.25f, 0.5f, 0.75f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        DisplayManager::Instance()->present();
        glFinish();
    }
};

// The same work on objects made by hand.
struct BarePath
{
    EAGLContext* context = nullptr;
    GLuint msaaFB = 0, msaaColor = 0, depth = 0, targetFB = 0, targetTexture = 0, screenFB = 0, screenColor = 0;
    GLuint program = 0, quad = 0;
    bool ok = false;

    BarePath()
    {
        if (!EAGLIsAvailable())
            return;
        context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        EAGLContext::SetCurrentContext(context);
        glGenRenderbuffers(1, &screenColor);
        glBindRenderbuffer(GL_RENDERBUFFER, screenColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenFramebuffers(1, &screenFB);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFB);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor);

        glGenTextures(1, &targetTexture);
        glBindTexture(GL_TEXTURE_2D, targetTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTargetWidth, kTargetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &targetFB);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFB);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);

        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, kTargetWidth, kTargetHeight);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH24_STENCIL8, kTargetWidth, kTargetHeight);
        glGenFramebuffers(1, &msaaFB);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFB);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);

        const char* vs = "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }";
        const char* fs = "precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }";
        program = glCreateProgram();
        for (GLenum type : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER})
        {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, type == GL_VERTEX_SHADER ? &vs : &fs, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &quad);
        glBindBuffer(GL_ARRAY_BUFFER, quad);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        EAGLContext::SetCurrentContext(nullptr);
    }
    ~BarePath()
    {
        if (context)
            context->Release();
    }

    void Frame()
    {
        EAGLContext::SetCurrentContext(context);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFB);
        glViewport(0, 0, kTargetWidth, kTargetHeight);
        glClearColor(0.25f, 0.5f, 0.75f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFB);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFB);
        glBlitFramebuffer(0, 0, kTargetWidth, kTargetHeight, 0, 0, kTargetWidth, kTargetHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFB);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, targetTexture);
        glBindBuffer(GL_ARRAY_BUFFER, quad);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFlush();
        glFinish();
        EAGLContext::SetCurrentContext(nullptr);
    }
};

void SurfacePathFrame(benchmark::State& state)
{
    SurfacePath path;
    if (!path.ok)
        return state.SkipWithError("no OpenGL ES on this machine");
    for (auto _ : state)
        path.Frame();
}
BENCHMARK(SurfacePathFrame)->Unit(benchmark::kMicrosecond);

void BareEGLFrame(benchmark::State& state)
{
    BarePath bare;
    if (!bare.ok)
        return state.SkipWithError("no OpenGL ES on this machine");
    for (auto _ : state)
        bare.Frame();
}
BENCHMARK(BareEGLFrame)->Unit(benchmark::kMicrosecond);

void SurfaceOverBare(benchmark::State& state)
{
    SurfacePath path;
    BarePath bare;
    if (!path.ok || !bare.ok)
        return state.SkipWithError("no OpenGL ES on this machine");
    using Clock = std::chrono::steady_clock;
    Clock::duration surfaceTime{}, bareTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        path.Frame();
        const auto t1 = Clock::now();
        bare.Frame();
        surfaceTime += t1 - t0;
        bareTime += Clock::now() - t1;
    }
    state.counters["ratio"] = bareTime.count() ? (double)surfaceTime.count() / (double)bareTime.count() : 0.0;
}
BENCHMARK(SurfaceOverBare)->Unit(benchmark::kMicrosecond);
}
