#include "Classes/Korvo/ContextGLES.h"

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
EAGLContext* s_DataContext = nullptr;
EAGLContext* s_RenderingContext = nullptr;
gles::BlitFramebufferDrawQuad s_BlitQuad;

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
    gles::UninitializeBlitFramebuffer(s_BlitQuad); // the blit quad starts empty
    return s_DataContext != nullptr;
}

bool IsValid() { return true; }

void Destroy() { gles::UninitializeBlitFramebuffer(s_BlitQuad); }

const gles::BlitFramebufferDrawQuad& GetBlitFramebuffer()
{
    gles::InitializeBlitFramebuffer(s_BlitQuad, 0, 0);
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

void Present()
{
    CallGfxPresentCallback(nullptr);
}

EAGLContext* GetDataContext() { return s_DataContext; }
EAGLContext* GetRenderingContext() { return s_RenderingContext; }

void ResetForTests()
{
    Store(s_DataContext, nullptr);
    Store(s_RenderingContext, nullptr);
}
}

EAGLContext* KorvoGetDataContextGLES() { return s_DataContext; }

namespace gl
{
EAGLContext* GetCurrentContext() { return KorvoGetCurrentContextEAGL(); }
}
