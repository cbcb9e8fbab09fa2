#pragma once
// The OpenGL ES device on the shell's real surfaces, for tests and benchmarks: a main screen of
// the given size in points at scale 2, the shell's data context and main display, the device made
// by CreateGLESGfxDevice and installed as the current device, with the display's framebuffer as
// its back buffer. Everything is put back afterwards. Valid() is false without surfaceless EGL.

#include "Classes/Korvo/ContextGLES.h"
#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "tests/Shared/ConsoleCapture.h"

namespace glestest
{
struct PresentLog
{
    static inline int presents = 0;
    static inline const void* lastParams = nullptr;
};

class GLESDeviceSession
{
public:
    // api: apiOpenGLES2 or apiOpenGLES3; renderer 11 reads the selected version from `selected`,
    // which is api unless selectedVersion names another (4: ES 3.1, feature level 3).
    explicit GLESDeviceSession(int api = apiOpenGLES3, GfxDeviceRenderer renderer = kGfxRendererGLES3,
                               float widthPoints = 100, float heightPoints = 50, bool quiet = true,
                               int selectedVersion = 0)
    {
        if (!EAGLIsAvailable())
            return;
        m_Started = true;
        m_SavedScreen = *UIScreen::mainScreen();
        UIScreen screen;
        screen.bounds = UIRect{0, 0, widthPoints, heightPoints};
        screen.scale = 2;
        UIScreen::SetMainScreen(&screen);
        ResetRenderingStateForTests();
        ResetGraphicsCaps();
        EAGLContext* data = EAGLContext::Create((EAGLRenderingAPI)api);
        KorvoSetRenderingObjects(data, nullptr, nullptr);
        data->Release();
        _renderingAPI = api;
        InitRenderingGLES();

        KorvoShellCallbacks callbacks;
        callbacks.selectedRenderingAPI = [] { return s_Selected; };
        callbacks.present = [](const void* params) {
            ++PresentLog::presents;
            PresentLog::lastParams = params;
            DisplayManager::Instance()->present();
        };
        s_Selected = selectedVersion ? selectedVersion : api;
        KorvoSetShellCallbacks(callbacks);

        DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
        auto view = std::make_shared<DisplayLayerView>(UIScreen::mainScreen()->bounds, true);
        view->setContentScaleFactor(2);
        main->createWithWindow(std::make_shared<DisplayWindow>(), view);

        TextureIdMap::Initialize();
        {
            ConsoleCapture capture;
            device = CreateGLESGfxDevice(renderer);
            console = capture.Lines();
        }
        if (!device)
            return;
        SetGfxDevice(device);
        // The derived capabilities, as the engine's device setup makes them once the record is filled.
        GetGraphicsCaps().SharedCapsPostInitialize();
        main->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
        // The shell made its surfaces with GL calls of its own.
        device->InvalidateState();
        AdoptBackBuffer();
    }

    ~GLESDeviceSession()
    {
        if (!m_Started)
            return;
        SetGfxDevice(nullptr);
        if (device)
        {
            // Textures a test left go with the device, as the engine's go before it shuts down.
            for (TextureID id : TextureIdMap::Get().Ids())
                device->DeleteTexture(id);
            KORVO_DELETE(device, kMemGfxDevice);
        }
        TextureIdMap::Cleanup();
        ResetRenderingStateForTests();
        KorvoSetShellCallbacks(KorvoShellCallbacks());
        UIScreen::SetMainScreen(&m_SavedScreen);
        ResetGraphicsCaps();
    }
    GLESDeviceSession(const GLESDeviceSession&) = delete;
    GLESDeviceSession& operator=(const GLESDeviceSession&) = delete;

    bool Valid() const { return device != nullptr; }
    KorvoDisplaySurfaceGLES* Surface() const { return DisplayManager::Instance()->mainDisplay()->surfaceGLES(); }
    // The shell's frame start: the display's framebuffer becomes the back buffer.
    void AdoptBackBuffer()
    {
        KorvoDisplaySurfaceGLES* s = Surface();
        if (!s)
            return;
        GfxDeviceGLESAdoptShellTarget(s->korvoColorBuffer, s->korvoDepthBuffer);
    }
    GLuint BackBufferFBO() const { return device->GetFramebuffer().GetDefaultFBO(); }
    int Width() const { return Surface()->korvoColorBuffer->width; }
    int Height() const { return Surface()->korvoColorBuffer->height; }
    ApiGLES& Api() { return device->GetApi(); }

    // The version the shell reports as selected (2 or 3, or anything for renderer 11's mapping).
    static inline int s_Selected = 3;

    GfxDeviceGLES* device = nullptr;
    std::vector<std::string> console;

private:
    UIScreen m_SavedScreen;
    bool m_Started = false;
};
}
