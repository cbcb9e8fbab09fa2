#include "Classes/Korvo/ContextGLES.h"

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BlitGLES.h"

#include <memory>

namespace
{
EAGLContext* s_DataContext = nullptr;
EAGLContext* s_RenderingContext = nullptr;
gles::BlitFramebufferDrawQuad s_BlitQuad;
// Without a device the quad is made through an entry-point table of the shell's own.
std::unique_ptr<ApiGLES> s_ShellApi;

ApiGLES& BlitApi()
{
    if (gGL)
        return *gGL;
    if (!s_ShellApi)
    {
        s_ShellApi.reset(new ApiGLES());
        const int level = GetGraphicsCaps().gles.featureLevel;
        const GfxDeviceLevelGL load = level ? (GfxDeviceLevelGL)level
                                      : KorvoSelectedRenderingAPI() == apiOpenGLES3 ? kGfxLevelES3
                                                                                    : kGfxLevelES2;
        s_ShellApi->Load(load);
        s_ShellApi->translate->Init(GetGraphicsCaps(), load);
    }
    return *s_ShellApi;
}

void ReleaseBlitQuad()
{
    if (s_BlitQuad.program && EAGLContext::CurrentContext())
        gles::UninitializeBlitFramebuffer(BlitApi(), s_BlitQuad);
    s_BlitQuad = gles::BlitFramebufferDrawQuad();
    s_ShellApi.reset();
}

EAGLContext* MainContext()
{
    EAGLContext* context = KorvoGetMainScreenContextGLES();
    return context ? context : KorvoGetContextEAGL();
}

void Store(EAGLContext*& slot, EAGLContext* context)
{
    RetainObject(context);
    ReleaseObject(slot);
    slot = context;
}
}

namespace ContextGLES
{
bool Create(int)
{
    Store(s_DataContext, KorvoGetDataContextEAGL());
    KorvoInitMainScreenRenderingCallback();
    Store(s_RenderingContext, MainContext());
    KorvoMakeCurrentContextEAGL(s_RenderingContext);
    NotifyWindowSizeChanged(); // the cameras recompute what depends on the window's size
    ReleaseBlitQuad(); // the blit quad starts empty
    return s_DataContext != nullptr;
}

bool IsValid() { return true; }

void Destroy() { ReleaseBlitQuad(); }

const gles::BlitFramebufferDrawQuad& GetBlitFramebuffer()
{
    if (EAGLContext::CurrentContext())
        gles::InitializeBlitFramebuffer(BlitApi(), s_BlitQuad, gles::kBlitFramebufferAlphaOpaque,
                                        gles::kBlitFramebufferNoConversion);
    return s_BlitQuad;
}

bool HandleInvalidState(bool* skipFrame)
{
    if (skipFrame)
        *skipFrame = false;
    return true;
}

bool Acquire()
{
    if (!s_RenderingContext)
        Store(s_RenderingContext, MainContext());
    KorvoMakeCurrentContextEAGL(s_RenderingContext);
    return true;
}

void Release() { KorvoMakeCurrentContextEAGL(nullptr); }

void Present(const void* params) { CallGfxPresentCallback(params); }

EAGLContext* GetDataContext() { return s_DataContext; }
EAGLContext* GetRenderingContext() { return s_RenderingContext; }

void ResetForTests()
{
    s_BlitQuad = gles::BlitFramebufferDrawQuad();
    s_ShellApi.reset();
    Store(s_DataContext, nullptr);
    Store(s_RenderingContext, nullptr);
}
}

EAGLContext* KorvoGetDataContextGLES() { return s_DataContext; }

namespace gl
{
EAGLContext* GetCurrentContext() { return KorvoGetCurrentContextEAGL(); }
}
