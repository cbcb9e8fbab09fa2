#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
int s_SelectedAPI = 0;
int SelectedAPI() { return s_SelectedAPI; }

std::vector<std::string>& CreationOrder() { return GraphicsStandInTrace(); }
void FirstPreGraphicsCallback() { CreationOrder().push_back("pre 1"); }
void SecondPreGraphicsCallback()
{
    // The device does not exist yet when the pre-graphics callbacks run.
    CreationOrder().push_back(IsGfxDevice() ? "pre 2 with device" : "pre 2");
}
} // namespace

class GfxDeviceCreation : public GfxDeviceTestFixture
{
protected:
    GfxDeviceCreation()
    {
        SetGfxSelectedAPIQuery(&SelectedAPI);
        RecordingGfxDevice::InstallFactory(&options);
    }
    RecordingGfxDeviceOptions options;
};

TEST_F(GfxDeviceCreation, SelectedApiChoosesTheRendererAndAnUnknownApiInstallsNothing)
{
    struct Case
    {
        int api;
        GfxDeviceRenderer renderer;
    } cases[] = {{2, kGfxRendererGLES2}, {3, kGfxRendererGLES3}, {4, kGfxRendererMetal}, {7, kGfxRendererNone}, {0, kGfxRendererNone}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        ResetGfxDeviceGlobals();
        s_SelectedAPI = c.api;
        EXPECT_EQ(RendererForSelectedAPI(c.api), c.renderer);
        GfxDevice* device = InitializeGfxDevice(0);
        if (c.renderer == kGfxRendererNone)
        {
            EXPECT_EQ(device, nullptr);
            EXPECT_FALSE(IsGfxDevice());
            EXPECT_FALSE(TextureIdMap::IsInitialized());
            continue;
        }
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRenderer(), c.renderer);
        EXPECT_EQ(&GetGfxDevice(), device);
        EXPECT_EQ(&GetRealGfxDevice(), device);
        EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
        EXPECT_EQ(GetForcedGfxThreadingMode(), kGfxThreadingModeDirect);
    }
}

TEST_F(GfxDeviceCreation, EveryProcessorCountCreatesTheRealDeviceDirectly)
{
    static int s_Processors;
    SetGfxProcessorCountQuery([] { return s_Processors; });
    s_SelectedAPI = 3;
    for (int processors : {1, 2, 4, 8, 128})
    {
        ResetGfxDeviceGlobals();
        s_Processors = processors;
        GfxDevice* device = InitializeGfxDevice(0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect) << processors;
        EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
        EXPECT_EQ(RecordingGfxDevice::LastCreated(), device);
    }
}

TEST_F(GfxDeviceCreation, ARequestedClientModeAsksTheClientFactoryOnce)
{
    // The factory sees the creation word; Direct never reaches it. The request holds for the start-ups
    // after it.
    static std::vector<unsigned> s_Asked;
    const auto factory = [](GfxDeviceRenderer renderer, unsigned flags) {
        s_Asked.push_back(flags);
        return CreateRealGfxDevice(renderer, false);
    };
    s_SelectedAPI = 3;
    const struct
    {
        const char* name;
        GfxThreadingMode mode;
        std::vector<unsigned> asked;
    } cases[] = {{"direct", kGfxThreadingModeDirect, {}},
                 {"ThreadedClient", kGfxThreadingModeThreadedClient, {kGfxCreateThreaded}},
                 {"NONTHREADEDCLIENT", kGfxThreadingModeNonThreadedClient, {0u}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GfxThreadingMode parsed = GfxThreadingMode(-1);
        ASSERT_TRUE(ParseGfxThreadingMode(c.name, parsed));
        EXPECT_EQ(parsed, c.mode);
        s_Asked.clear();
        ResetGfxDeviceGlobals(); // the last case's device goes
        SetGfxClientDeviceFactory(factory);
        SetRequestedGfxThreadingMode(parsed);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        EXPECT_EQ(GetForcedGfxThreadingMode(), c.mode);
        EXPECT_EQ(s_Asked, c.asked);
    }
    GfxThreadingMode untouched = kGfxThreadingModeNonThreadedClient;
    for (const char* name : {"", "Threaded", "Direct "})
    {
        EXPECT_FALSE(ParseGfxThreadingMode(name, untouched)) << name;
        EXPECT_EQ(untouched, kGfxThreadingModeNonThreadedClient);
    }
}

TEST_F(GfxDeviceCreation, AFailedCreationLeavesTheCurrentDeviceAlone)
{
    s_SelectedAPI = 3;
    GfxDevice* first = InitializeGfxDevice(0);
    ASSERT_NE(first, nullptr);
    s_SelectedAPI = 7;
    EXPECT_EQ(InitializeGfxDevice(0), nullptr);
    EXPECT_EQ(&GetGfxDevice(), first);
}

TEST_F(GfxDeviceCreation, Flag32CreatesTheDeviceWithoutMakingItCurrent)
{
    s_SelectedAPI = 3;
    GfxDevice* device = InitializeGfxDevice(kGfxCreateDontSetCurrent);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetUncheckedGfxDevice(), nullptr);
    delete device;
}

TEST_F(GfxDeviceCreation, PreGraphicsCallbacksRunFirstThenTheSharedStartUpSteps)
{
    GlobalCallbacks::Get().beforeGfxDeviceInitialize.Register(&FirstPreGraphicsCallback);
    GlobalCallbacks::Get().beforeGfxDeviceInitialize.Register(&SecondPreGraphicsCallback);
    GraphicsCaps caps;
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = caps.hasRenderTargetStencil = caps.hasTwoSidedStencil = true;
    caps.supportsRenderTextureFormat[1] = true;
    options.caps = &caps;
    RecordingGfxDevice::InstallFactory(&options);
    SetGraphicsCapsPhysicalMemoryQuery([] { return 0; });
    s_SelectedAPI = 3;

    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    GlobalCallbacks::Get().beforeGfxDeviceInitialize.Clear();
    EXPECT_EQ(CreationOrder(), (std::vector<std::string>{"pre 1", "pre 2"}));
    // The surface map exists, and the back buffer is bound with the whole screen as the viewport.
    EXPECT_EQ(RenderTextureMap::BucketCount(), 32u);
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    RecordingGfxDevice* device = RecordingGfxDevice::LastCreated();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Log().Filter({"SetRenderTargets", "SetViewport", "SetInvertProjectionMatrix"}).Lines(),
              (std::vector<std::string>{"SetRenderTargets([#1], #2, 0, -1, 0)", "SetViewport((0, 0, 0, 0))",
                                        "SetInvertProjectionMatrix(false)"}));
    EXPECT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop); // post-initialised after the back end filled the record
    EXPECT_TRUE(TextureIdMap::IsInitialized());
    EXPECT_EQ(TextureIdMap::Get().Size(), 0u);
}

TEST_F(GfxDeviceCreation, TheRendererTableServesOnlyTheRenderersOfThisSystem)
{
    RecordingGfxDevice::InstallFactory(nullptr);
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererMetal, false), nullptr); // the Metal back end is not built
    EXPECT_EQ(CreateRealGfxDevice(GfxDeviceRenderer(0), false), nullptr);
    EXPECT_FALSE(SetGfxRendererCreateFunction(GfxDeviceRenderer(12), nullptr));
    EXPECT_STREQ(GetGfxRendererName(kGfxRendererGLES3), "OpenGL ES 3");

    // The OpenGL ES renderers are served once the shell installs their back end; until then (a
    // process without the shell) none is made.
    for (GfxDeviceRenderer renderer : {kGfxRendererGLES2, kGfxRendererGLES3, kGfxRendererGLCore})
        EXPECT_EQ(CreateRealGfxDevice(renderer, false), nullptr) << renderer;
    static int s_Made;
    s_Made = 0;
    auto create = [](GfxDeviceRenderer renderer) -> GfxDevice* {
        ++s_Made;
        RecordingGfxDeviceOptions options;
        options.renderer = renderer;
        return new RecordingGfxDevice(options);
    };
    for (GfxDeviceRenderer renderer : {kGfxRendererGLES2, kGfxRendererGLES3, kGfxRendererGLCore})
    {
        ASSERT_TRUE(SetGfxRendererCreateFunction(renderer, create));
        GfxDevice* device = CreateRealGfxDevice(renderer, false);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRenderer(), renderer);
        delete device;
        SetGfxRendererCreateFunction(renderer, nullptr);
    }
    EXPECT_EQ(s_Made, 3);
}

TEST_F(GfxDeviceCreation, RealDeviceOwnershipFallsBackToTheCurrentDevice)
{
    s_SelectedAPI = 4;
    GfxDevice* device = InitializeGfxDevice(0);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(GetUncheckedRealGfxDevice(), device);
    RecordingGfxDevice other;
    SetRealGfxDevice(&other);
    EXPECT_EQ(&GetRealGfxDevice(), &other);
    bool ownerElsewhere = true;
    std::thread([&] { ownerElsewhere = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_FALSE(ownerElsewhere);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    SetRealGfxDevice(nullptr);
}
