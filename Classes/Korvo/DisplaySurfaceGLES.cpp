// The OpenGL ES surfaces of a display: the screen's framebuffer over the layer, the optional
// intermediate target and multisampled framebuffer, the shared depth buffer, the engine surfaces
// over them, and the end-of-frame resolve, blit, discards and present.

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Classes/Korvo/PNGImage.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/ReplayKit/ScreenRecorder.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <EGL/egl.h>
#include <cstdlib>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

bool _supportsMSAA, _supportsDiscard, _supportsPackedDepthStencil;

namespace
{
typedef void (*RenderbufferStorageMultisampleAPPLE)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
typedef void (*ResolveMultisampleFramebufferAPPLE)();

bool IsES3(const KorvoDisplaySurfaceGLES* s) { return s->api == apiOpenGLES3; }

// Discards attachments of the framebuffer bound to target (GL_READ_FRAMEBUFFER or GL_DRAW_FRAMEBUFFER).
void Discard(const KorvoDisplaySurfaceGLES* s, GLenum target, const GLenum* attachments, int count)
{
    if (IsES3(s))
        GLESCHK(glInvalidateFramebuffer(target, count, attachments));
    else if (_supportsDiscard)
    {
        static auto discard = (PFNGLDISCARDFRAMEBUFFEREXTPROC)eglGetProcAddress("glDiscardFramebufferEXT");
        if (discard)
            GLESCHK(discard(target == GL_READ_FRAMEBUFFER ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER, count, attachments));
    }
}

// Multisampled renderbuffer storage for the bound renderbuffer (ES 3 core, ES 2 the APPLE call).
void MultisampleStorage(const KorvoDisplaySurfaceGLES* s, GLenum format)
{
    if (IsES3(s))
        GLESCHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, s->msaaSampleCount, format, (GLsizei)s->targetWidth,
                                                 (GLsizei)s->targetHeight));
    else if (_supportsDiscard)
    {
        static auto storage =
            (RenderbufferStorageMultisampleAPPLE)eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE");
        if (storage)
            GLESCHK(storage(GL_RENDERBUFFER, s->msaaSampleCount, format, (GLsizei)s->targetWidth,
                            (GLsizei)s->targetHeight));
    }
}

bool UsesMSAA(const KorvoDisplaySurfaceBase* s) { return _supportsMSAA && s->msaaSampleCount >= 2; }

KorvoRenderBufferDesc TargetDesc(const KorvoDisplaySurfaceBase* s)
{
    KorvoRenderBufferDesc d;
    d.width = (int)s->targetWidth;
    d.height = (int)s->targetHeight;
    d.samples = s->msaaSampleCount;
    d.backbuffer = true;
    return d;
}

KorvoRenderBufferDesc SystemDesc(const KorvoDisplaySurfaceBase* s)
{
    KorvoRenderBufferDesc d;
    d.width = (int)s->systemWidth;
    d.height = (int)s->systemHeight;
    d.samples = 1;
    d.backbuffer = true;
    return d;
}

void DestroySurface(KorvoRenderSurface*& surface)
{
    KorvoDestroyExternalSurface(surface);
    surface = nullptr;
}
}

bool CheckGLESError(const char* file, int line)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    printf_console("OpenGLES error 0x%04X in %s:%i\n", (unsigned)error, file, line);
    return false;
}

void InitRenderingGLES()
{
    const int api = KorvoSelectedRenderingAPI();
    PlatformAssert(api == apiOpenGLES2 || api == apiOpenGLES3, "api == apiOpenGLES2 || api == apiOpenGLES3");
    if (api == apiOpenGLES3)
    {
        _supportsDiscard = _supportsMSAA = _supportsPackedDepthStencil = true;
        return;
    }
    EAGLContextSetCurrentAutoRestore autorestore(KorvoGetDataContextEAGL());
    _supportsDiscard = KorvoHasRenderingAPIExtension("GL_EXT_discard_framebuffer");
    // The ES 2 multisample storage call is made only alongside discard; without it multisampled
    // buffers would get no storage, so multisampling counts as unsupported.
    _supportsMSAA = _supportsDiscard && KorvoHasRenderingAPIExtension("GL_APPLE_framebuffer_multisample");
    _supportsPackedDepthStencil = KorvoHasRenderingAPIExtension("GL_OES_packed_depth_stencil");
}

// [SECTION] EAGL helpers
bool AllocateRenderBufferStorageFromEAGLLayer(EAGLContext* context, CAEAGLLayer* layer)
{
    return context && context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer);
}

void DeallocateRenderBufferStorageFromEAGLLayer(EAGLContext* context)
{
    if (context)
        context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
}

EAGLContext* KorvoCreateContextEAGL(EAGLContext* parent, int api)
{
    if (parent)
        return EAGLContext::Create(parent->API(), parent->sharegroup());
    return EAGLContext::Create((EAGLRenderingAPI)api);
}

void KorvoMakeCurrentContextEAGL(EAGLContext* context) { EAGLContext::SetCurrentContext(context); }
EAGLContext* KorvoGetCurrentContextEAGL() { return EAGLContext::CurrentContext(); }

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(EAGLContext* context) { Enter(context); }

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(const KorvoDisplaySurfaceBase* surface)
{
    if (surface && surface->api != apiMetal)
        Enter(static_cast<const KorvoDisplaySurfaceGLES*>(surface)->context);
}

void EAGLContextSetCurrentAutoRestore::Enter(EAGLContext* context)
{
    m_Old = RetainObject(EAGLContext::CurrentContext());
    m_New = RetainObject(context);
    if (m_Old != m_New)
        EAGLContext::SetCurrentContext(m_New);
}

EAGLContextSetCurrentAutoRestore::~EAGLContextSetCurrentAutoRestore()
{
    if (m_Old != m_New)
        EAGLContext::SetCurrentContext(m_Old);
    ReleaseObject(m_Old);
    ReleaseObject(m_New);
}

// [SECTION] System surface
void CreateSystemRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* s)
{
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    DestroySystemRenderingSurfaceGLES(s);
    if (!s->layer)
        return;
    s->layer->opaque = true;
    s->layer->retainedBacking = false;
    s->layer->colorFormat = kEAGLColorFormatRGBA8;
    s->colorFormat = GL_RGBA8_OES;

    GLESCHK(glGenRenderbuffers(1, &s->systemColorRenderbuffer));
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, s->systemColorRenderbuffer));
    if (!AllocateRenderBufferStorageFromEAGLLayer(s->context, s->layer))
    {
        // A renderbuffer without storage would show nothing, silently: say so, and keep none.
        ErrorString(Format("Render surface: the layer refused renderbuffer storage (%dx%d pixels)",
                           s->layer->PixelWidth(), s->layer->PixelHeight()));
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        GLESCHK(glDeleteRenderbuffers(1, &s->systemColorRenderbuffer));
        s->systemColorRenderbuffer = 0;
        return;
    }
    GLESCHK(glGenFramebuffers(1, &s->systemFramebuffer));
    KorvoBindFramebuffer(0, s->systemFramebuffer);
    GLESCHK(glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      s->systemColorRenderbuffer));
}

void DestroySystemRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* s)
{
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    KorvoBindFramebuffer(0, 0);
    if (s->systemColorRenderbuffer)
    {
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, s->systemColorRenderbuffer));
        DeallocateRenderBufferStorageFromEAGLLayer(s->context);
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        GLESCHK(glDeleteRenderbuffers(1, &s->systemColorRenderbuffer));
        s->systemColorRenderbuffer = 0;
    }
    // The depth buffer was attached to the system framebuffer when nothing else exists.
    if (!s->targetFramebuffer && !s->msaaFramebuffer && s->depthRenderbuffer)
    {
        GLESCHK(glDeleteRenderbuffers(1, &s->depthRenderbuffer));
        s->depthRenderbuffer = 0;
    }
    if (s->systemFramebuffer)
        GLESCHK(glDeleteFramebuffers(1, &s->systemFramebuffer));
    s->systemFramebuffer = 0;
}

// [SECTION] Rendering surface
void CreateRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* s)
{
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    DestroyRenderingSurfaceGLES(s);

    const bool needTarget =
        s->targetWidth != s->systemWidth || s->targetHeight != s->systemHeight || s->useCVTextureCache;
    if (needTarget)
    {
        if (s->useCVTextureCache)
            s->cvTextureCache = CreateCVRenderTargetCache();
        if (s->cvTextureCache)
        {
            s->cvTexture = CreateReadableRTFromCVTextureCache(s->cvTextureCache, s->targetWidth, s->targetHeight,
                                                              &s->cvPixelBuffer);
            s->targetColorRT = s->cvTexture ? GetGLTextureFromCVTextureCache(s->cvTexture) : 0;
        }
        else
            GLESCHK(glGenTextures(1, &s->targetColorRT));

        GLint previous = 0;
        GLESCHK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, s->targetColorRT));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        if (!s->cvTextureCache)
            GLESCHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei)s->targetWidth, (GLsizei)s->targetHeight, 0,
                                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        GLESCHK(glGenFramebuffers(1, &s->targetFramebuffer));
        KorvoBindFramebuffer(0, s->targetFramebuffer);
        GLESCHK(glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->targetColorRT, 0));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, (GLuint)previous));
    }

    if (UsesMSAA(s))
    {
        GLESCHK(glGenRenderbuffers(1, &s->msaaColorRenderbuffer));
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, s->msaaColorRenderbuffer));
        GLESCHK(glGenFramebuffers(1, &s->msaaFramebuffer));
        KorvoBindFramebuffer(0, s->msaaFramebuffer);
        MultisampleStorage(s, s->colorFormat);
        GLESCHK(glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                          s->msaaColorRenderbuffer));
    }
}

void DestroyRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* s)
{
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    if (s->targetColorRT && !s->cvTextureCache)
        GLESCHK(glDeleteTextures(1, &s->targetColorRT));
    s->targetColorRT = 0;
    KorvoBindFramebuffer(0, 0);
    KorvoBindFramebuffer(1, 0);
    ReleaseCVObject(s->cvTexture);
    ReleaseCVObject(s->cvPixelBuffer);
    ReleaseCVObject(s->cvTextureCache);
    s->cvTexture = s->cvPixelBuffer = s->cvTextureCache = nullptr;
    if (s->targetFramebuffer)
        GLESCHK(glDeleteFramebuffers(1, &s->targetFramebuffer));
    if (s->msaaColorRenderbuffer)
        GLESCHK(glDeleteRenderbuffers(1, &s->msaaColorRenderbuffer));
    if (s->msaaFramebuffer)
        GLESCHK(glDeleteFramebuffers(1, &s->msaaFramebuffer));
    s->targetFramebuffer = s->msaaColorRenderbuffer = s->msaaFramebuffer = 0;
}

// [SECTION] Shared depth buffer
void CreateSharedDepthbufferGLES(KorvoDisplaySurfaceGLES* s)
{
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    DestroySharedDepthbufferGLES(s);
    if (s->disableDepthAndStencil)
        return;
    s->depthFormat = _supportsPackedDepthStencil ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    GLESCHK(glGenRenderbuffers(1, &s->depthRenderbuffer));
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, s->depthRenderbuffer));
    if (UsesMSAA(s))
        MultisampleStorage(s, s->depthFormat);
    else
        GLESCHK(glRenderbufferStorage(GL_RENDERBUFFER, s->depthFormat, (GLsizei)s->targetWidth,
                                      (GLsizei)s->targetHeight));
    const GLuint framebuffer = s->msaaFramebuffer    ? s->msaaFramebuffer
                               : s->targetFramebuffer ? s->targetFramebuffer
                                                      : s->systemFramebuffer;
    KorvoBindFramebuffer(0, framebuffer);
    GLESCHK(glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s->depthRenderbuffer));
    if (_supportsPackedDepthStencil)
        GLESCHK(glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          s->depthRenderbuffer));
}

void DestroySharedDepthbufferGLES(KorvoDisplaySurfaceGLES* s)
{
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    if (s->depthRenderbuffer)
        GLESCHK(glDeleteRenderbuffers(1, &s->depthRenderbuffer));
    s->depthRenderbuffer = 0;
}

// [SECTION] Engine surfaces
void CreateKorvoRenderBuffersGLES(KorvoDisplaySurfaceGLES* s)
{
    const KorvoRenderBufferDesc target = TargetDesc(s), system = SystemDesc(s);
    GLuint framebuffer, texture = 0, renderbuffer = 0;
    if (s->msaaFramebuffer)
        framebuffer = s->msaaFramebuffer, renderbuffer = s->msaaColorRenderbuffer;
    else if (s->targetFramebuffer)
        framebuffer = s->targetFramebuffer, texture = s->targetColorRT;
    else
        framebuffer = s->systemFramebuffer, renderbuffer = s->systemColorRenderbuffer;

    s->korvoColorBuffer = KorvoCreateExternalSurfaceGLES(s->korvoColorBuffer, true, texture, renderbuffer,
                                                         s->colorFormat, target);
    if (s->depthRenderbuffer)
        s->korvoDepthBuffer =
            KorvoCreateExternalSurfaceGLES(s->korvoDepthBuffer, false, 0, s->depthRenderbuffer, s->depthFormat, target);
    else
        s->korvoDepthBuffer = KorvoCreateDummySurface(s->korvoDepthBuffer, false, target);
    KorvoRegisterFBO(s->korvoColorBuffer, s->korvoDepthBuffer, framebuffer);

    // Surfaces made anew here replace their predecessors, which are released first.
    DestroySurface(s->systemColorBuffer);
    DestroySurface(s->systemDepthBuffer);
    DestroySurface(s->resolvedTargetBuffer);
    if (s->msaaFramebuffer || s->targetFramebuffer)
    {
        s->systemColorBuffer =
            KorvoCreateExternalSurfaceGLES(nullptr, true, 0, s->systemColorRenderbuffer, s->colorFormat, system);
        s->systemDepthBuffer = KorvoCreateDummySurface(nullptr, false, system);
        KorvoRegisterFBO(s->systemColorBuffer, s->systemDepthBuffer, s->systemFramebuffer);
        if (s->msaaFramebuffer && s->targetFramebuffer)
            s->resolvedTargetBuffer =
                KorvoCreateExternalSurfaceGLES(nullptr, true, s->targetColorRT, 0, s->colorFormat, target);
    }
}

void DestroyKorvoRenderBuffersGLES(KorvoDisplaySurfaceGLES* s)
{
    DestroySurface(s->korvoColorBuffer);
    DestroySurface(s->systemColorBuffer);
    DestroySurface(s->korvoDepthBuffer);
    DestroySurface(s->systemDepthBuffer);
    DestroySurface(s->resolvedTargetBuffer);
}

// [SECTION] Frame
void StartFrameRenderingGLES(KorvoDisplaySurfaceGLES*) {}
void EndFrameRenderingGLES(KorvoDisplaySurfaceGLES*) {}

void PreparePresentGLES(KorvoDisplaySurfaceGLES* s)
{
    {
        EAGLContextSetCurrentAutoRestore autorestore(s->context);
        if (UsesMSAA(s) && s->msaaFramebuffer)
        {
            KorvoBindFramebuffer(1, s->msaaFramebuffer);
            KorvoBindFramebuffer(0, s->targetFramebuffer ? s->targetFramebuffer : s->systemFramebuffer);
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            Discard(s, GL_READ_FRAMEBUFFER, depthStencil, 2);
            if (IsES3(s))
                GLESCHK(glBlitFramebuffer(0, 0, (GLint)s->targetWidth, (GLint)s->targetHeight, 0, 0,
                                          (GLint)s->targetWidth, (GLint)s->targetHeight, GL_COLOR_BUFFER_BIT,
                                          GL_NEAREST));
            else if (auto resolve = (ResolveMultisampleFramebufferAPPLE)eglGetProcAddress(
                         "glResolveMultisampleFramebufferAPPLE"))
                GLESCHK(resolve());
        }
        // A render thread leaves the screenshot to the main thread (it asks the device for it).
        if (s->allowScreenshot && !KorvoHasRenderThread() && KorvoIsCaptureScreenshotRequested())
        {
            KorvoBindFramebuffer(1, s->targetFramebuffer ? s->targetFramebuffer : s->systemFramebuffer);
            KorvoCaptureScreenshot();
        }
    }
    KorvoSendFrameResolved();

    if (s->targetColorRT)
    {
        EAGLContextSetCurrentAutoRestore autorestore(KorvoGetMainScreenContextGLES());
        PlatformAssert(s->systemColorBuffer != 0 && s->systemDepthBuffer != 0,
                       "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        KorvoBlitToBackbuffer(s->resolvedTargetBuffer ? s->resolvedTargetBuffer : s->korvoColorBuffer,
                              s->systemColorBuffer, s->systemDepthBuffer);
    }

    if (_supportsDiscard)
    {
        EAGLContextSetCurrentAutoRestore autorestore(s->context);
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (s->msaaFramebuffer)
        {
            KorvoBindFramebuffer(1, s->msaaFramebuffer);
            Discard(s, GL_READ_FRAMEBUFFER, all, 3);
        }
        if (s->targetFramebuffer)
        {
            KorvoBindFramebuffer(0, s->targetFramebuffer);
            Discard(s, GL_DRAW_FRAMEBUFFER, all, 3);
        }
        if (s->systemFramebuffer)
        {
            KorvoBindFramebuffer(0, s->systemFramebuffer);
            Discard(s, GL_DRAW_FRAMEBUFFER, all + 1, 2);
        }
    }
}

namespace
{
const char* const kFrameReadBackFailed = "The screen recording stopped: a presented frame could not be read back.";
}

void PresentGLES(KorvoDisplaySurfaceGLES* s)
{
    if (!s->context || !s->systemColorRenderbuffer)
        return;
    EAGLContextSetCurrentAutoRestore autorestore(s->context);
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, s->systemColorRenderbuffer));
    s->context->PresentRenderbuffer(GL_RENDERBUFFER);
    const bool mainSurface = s->layer && DisplayManager::Instance()->mainDisplay() &&
                             s == DisplayManager::Instance()->mainDisplay()->surfaceGLES();
    if (!mainSurface)
        return;
    const bool recording = ScreenRecorder::WantsFrames();
    if (getenv("KORVO_DUMP_FRAMES") || recording)
    {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        const bool read = s->layer->ReadPixels(pixels, width, height);
        if (read && getenv("KORVO_DUMP_FRAMES"))
            KorvoDumpPresentedFrame(pixels, width, height);
        if (recording)
        {
            if (read)
                ScreenRecorder::AddFrame(pixels.data(), width, height);
            else
                ScreenRecorder::FrameFailed(kFrameReadBackFailed);
        }
    }
}
