#pragma once
// A fixture that selects a rendering API with its objects, a main screen of 100x50 points at
// scale 2, and puts everything back afterwards, checking that nothing was left alive.

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <memory>
#include <vector>

// Counts the frame-resolved notifications and keeps the render target current at the last one.
namespace frameresolved
{
inline int s_ResolvedCalls = 0;
inline const KorvoRenderSurface* s_TargetAtResolve = nullptr;
inline void RecordFrameResolved()
{
    ++s_ResolvedCalls;
    s_TargetAtResolve = KorvoCurrentRenderTarget();
}
}

class DisplayFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetRenderingStateForTests();
        MTLSetDeviceAvailable(false);
        UIScreen::SetMainScreen(&m_SavedScreen);
        EXPECT_EQ(KorvoRenderSurface::LiveCount(), 0);
        EXPECT_EQ(EAGLContext::LiveCount(), 0);
        EXPECT_EQ(CAEAGLLayer::LiveCount(), 0);
        EXPECT_EQ(MTLTexture::LiveCount(), 0);
        EXPECT_EQ(MTLCommandQueue::LiveCount(), 0);
        EXPECT_EQ(MTLDevice::LiveCount(), 0);
        EXPECT_EQ(CAMetalDrawable::LiveCount(), 0);
        EXPECT_EQ(CAMetalLayer::LiveCount(), 0);
    }

    // False (after GTEST_SKIP) when OpenGL ES is unavailable.
    bool SelectGLES(int api)
    {
        std::string reason;
        if (!EAGLIsAvailable(&reason))
            return false;
        Prepare();
        EAGLContext* data = EAGLContext::Create((EAGLRenderingAPI)api);
        KorvoSetRenderingObjects(data, nullptr, nullptr);
        data->Release();
        _renderingAPI = api;
        InitRenderingGLES();
        return true;
    }

    void SelectMetal()
    {
        Prepare();
        MTLSetDeviceAvailable(true);
        MTLDevice* device = MTLCreateSystemDefaultDevice();
        KorvoSetRenderingObjects(nullptr, "Metal", device);
        device->Release();
        _renderingAPI = apiMetal;
        InitRenderingMTL();
    }

    // The main display adopting a rendering view of the main screen.
    DisplayConnection* AdoptMainView()
    {
        DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
        auto view = std::make_shared<DisplayLayerView>(UIScreen::mainScreen()->bounds, true);
        view->setContentScaleFactor(2);
        main->createWithWindow(std::make_shared<DisplayWindow>(), view);
        return main;
    }

    static RenderingSurfaceParams Params(int msaa, int width = -1, int height = -1, int noDepth = 0, int srgb = 0)
    {
        return RenderingSurfaceParams{msaa, width, height, srgb, noDepth, 0};
    }

    UIScreen m_SavedScreen;

private:
    void Prepare()
    {
        m_SavedScreen = *UIScreen::mainScreen();
        UIScreen screen;
        screen.bounds = UIRect{0, 0, 100, 50};
        screen.scale = 2;
        UIScreen::SetMainScreen(&screen);
        ResetRenderingStateForTests();
    }
};

#define SKIP_WITHOUT_GLES(api)                                                                  \
    do                                                                                         \
    {                                                                                          \
        KORVO_REQUIRE_GLES();                                                                  \
        ASSERT_TRUE(SelectGLES(api));                                                          \
    } while (0)
