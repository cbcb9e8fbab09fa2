// The audio module: its interface in slot order, set-up and clean-up installing it, the operations
// without an audio manager, clips made from downloads, and the frame loop and scene loading
// reaching audio through it.

#include "tests/Runtime/Audio/FakeDownload.h"
#include "tests/Runtime/Audio/sound/SoundTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/HeadlessFrameLoop.h"

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The virtual-table slot of a virtual member function (Itanium: 1 + its offset in bytes).
template <class F>
ptrdiff_t Slot(F function)
{
    ptrdiff_t value = 0;
    std::memcpy(&value, &function, sizeof(value));
    return (value - 1) / ptrdiff_t(sizeof(void*));
}

TEST(AudioModuleInterface, OperationsInSlotOrder)
{
    // After the two destructors.
    const ptrdiff_t slots[] = {
        Slot(&IAudio::SetListenerPause),       Slot(&IAudio::SetApplicationPause),
        Slot(&IAudio::FixedUpdate),            Slot(&IAudio::Update),
        Slot(&IAudio::StopVideoTextures),      Slot(&IAudio::UpdateVideoTextures),
        Slot(&IAudio::PauseVideoTextures),     Slot(&IAudio::SuspendVideoTextures),
        Slot(&IAudio::ResumeVideoTextures),    Slot(&IAudio::CreateAudioClipFromWWW),
        Slot(&IAudio::IsFormatSupportedByPlatform), Slot(&IAudio::GetOrCreateDSPFromCustomFilter),
        Slot(&IAudio::CreateAudioCustomFilter), Slot(&IAudio::DeleteAudioCustomFilter),
        Slot(&IAudio::GetDSPFromAudioCustomFilter), Slot(&IAudio::SetBypassOnDSP),
        Slot(&IAudio::AudioManagerAwakeFromLoad), Slot(&IAudio::SetActiveOutputDriver),
        Slot(&IAudio::SetDefaultMicrophoneDriver), Slot(&IAudio::GetNumDevices),
    };
    for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i)
        EXPECT_EQ(ptrdiff_t(i) + 2, slots[i]) << "operation " << i + 1;
}

TEST(AudioModuleInterface, SetUpInstallsAndCleanUpRemovesTheModule)
{
    InitializeObjectModelWithAudio();
    const StaticModule* module = nullptr;
    for (const StaticModule& entry : kStaticModules)
        if (std::strcmp(entry.name, "Audio") == 0)
            module = &entry;
    ASSERT_NE(nullptr, module);
    LinkAudioModule(); // as when the library loads
    ASSERT_EQ(nullptr, GetIAudio());
    module->setup();
    EXPECT_NE(nullptr, dynamic_cast<AudioModule*>(GetIAudio()));
    module->cleanup();
    EXPECT_EQ(nullptr, GetIAudio());

    // Without an audio manager: no devices, no driver, nothing else happens.
    ASSERT_EQ(nullptr, GetAudioManagerPtr());
    AudioModule audio;
    EXPECT_EQ(0, audio.GetNumDevices());
    FMOD_GUID guid = {1, 2, 3, {4}};
    EXPECT_FALSE(audio.SetActiveOutputDriver(&guid));
    audio.SetDefaultMicrophoneDriver(&guid);
    audio.Update();
    audio.FixedUpdate();
    audio.SetApplicationPause(true);
    audio.DeleteAudioCustomFilter(nullptr);
    EXPECT_EQ(nullptr, audio.GetDSPFromAudioCustomFilter(nullptr));
    EXPECT_TRUE(audio.IsFormatSupportedByPlatform("wav"));
    EXPECT_FALSE(audio.IsFormatSupportedByPlatform("ogg"));
}

int ClipCount()
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(AudioClip::GetClassIDStatic(), clips, false);
    return int(clips.size());
}

TEST_F(SoundTest, ModuleMakesClipsFromDownloads)
{
    AudioModule module;
    EXPECT_EQ(1, module.GetNumDevices());
    const int before = ClipCount();

    FakeDownload* download = new FakeDownload("http://host/clip.wav");
    download->securityPolicy = 0;
    AudioClip* clip = module.CreateAudioClipFromWWW(*download, true, false, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_FALSE(clip->GetDataAccess());
    EXPECT_NE(0, clip->GetInstanceID());
    DestroySingleObject(clip);
    download->Release();

    ConsoleCapture console;
    for (const char* url : {"http://host/clip", "http://host/clip.ogg"})
    {
        FakeDownload* failing = new FakeDownload(url);
        EXPECT_EQ(nullptr, module.CreateAudioClipFromWWW(*failing, false, false, 0)) << url;
        failing->Release();
    }
    EXPECT_EQ(before, ClipCount());
}

// The module with its frame-loop operations counted.
class CountingAudio : public AudioModule
{
public:
    void FixedUpdate() override
    {
        ++fixedUpdates;
        AudioModule::FixedUpdate();
    }
    void Update() override
    {
        ++updates;
        AudioModule::Update();
    }
    void UpdateVideoTextures() override { ++videoUpdates; }
    void PauseVideoTextures() override { ++videoPauses; }
    int fixedUpdates = 0, updates = 0, videoUpdates = 0, videoPauses = 0;
};

TEST_F(SoundTest, FrameLoopAndSceneLoadingReachAudioThroughTheModule)
{
    CountingAudio counting;
    SetIAudio(&counting);
    {
        HeadlessFrameLoop loop(0.04); // two fixed steps of 0.02 s a frame
        loop.Frames(2);
        const CountingAudio start = counting;
        const uint64_t clock = audio->GetRealDSPTime();
        loop.Frames(10);
        EXPECT_EQ(20, counting.fixedUpdates - start.fixedUpdates);
        EXPECT_EQ(10, counting.updates - start.updates);
        // The video step belongs to the rendering, which needs a graphics device (none here).
        EXPECT_EQ(0, counting.videoUpdates - start.videoUpdates);
        EXPECT_EQ(clock, audio->GetRealDSPTime()); // manual mixing: only renders move the clock
    }
    SetSceneLoadServices(nullptr);
    GetSceneLoadServices().PauseVideoTextures();
    EXPECT_EQ(1, counting.videoPauses);
    SetIAudio(nullptr);
}
TEST_F(SoundTest, ConfigurationChangesReachTheScriptHandlersInOrder)
{
    using ReravUveruv::AudioSettings;
    ReravUveruv::RegisterScriptApiClasses();
    ResetModuleScriptingClassesForTests();
    std::vector<std::string> calls;
    auto handler = [&calls](const char* name) {
        return AudioSettings::AudioConfigurationChangeHandler::From(
            [&calls, name](bool changed) { calls.push_back(std::string(name) + (changed ? "+" : "-")); });
    };
    AudioSettings::add_OnAudioConfigurationChanged(handler("a"));
    AudioSettings::add_OnAudioConfigurationChanged(handler("b"));
    AudioSettings::add_OnAudioConfigurationChanged(handler("c"));
    audio->ShutdownReinitializeAndReload();
    EXPECT_EQ((std::vector<std::string>{"a-", "b-", "c-"}), calls);

    // A device change passes its flag.
    FMOD_SetTestDrivers({{"Speakers", {0x11, 1, 1, {1}}, FMOD_SPEAKERMODE_STEREO, false},
                         {"Headphones", {0x22, 2, 2, {2}}, FMOD_SPEAKERMODE_STEREO, false}});
    FMOD_GUID headphones = {0x22, 2, 2, {2}};
    calls.clear();
    ASSERT_TRUE(audio->SetActiveOutputDriver(&headphones));
    audio->Update();
    EXPECT_EQ((std::vector<std::string>{"a+", "b+", "c+"}), calls);

    // A handler that throws is reported; audio goes on and later changes reach the handlers again.
    auto thrower = AudioSettings::AudioConfigurationChangeHandler::From([](bool) { throw std::runtime_error("handler failed"); });
    AudioSettings::add_OnAudioConfigurationChanged(thrower);
    calls.clear();
    {
        ConsoleCapture console;
        audio->ShutdownReinitializeAndReload();
        EXPECT_TRUE(console.Contains("handler failed"));
    }
    EXPECT_EQ((std::vector<std::string>{"a-", "b-", "c-"}), calls);
    AudioSettings::remove_OnAudioConfigurationChanged(thrower);
    audio->Update();
    calls.clear();
    audio->ShutdownReinitializeAndReload();
    EXPECT_EQ(3u, calls.size());
    AudioSettings::OnAudioConfigurationChanged = AudioSettings::AudioConfigurationChangeHandler();
    ResetModuleScriptingClassesForTests();
    ScriptRuntime::ResetForTests();
}
} // namespace
