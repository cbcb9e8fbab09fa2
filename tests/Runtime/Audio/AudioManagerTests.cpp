// The audio manager on the kit's silent output: stored settings and their clamps, start-up (output,
// speaker mode, rate, the group tree), audio off, volume, pause accounting and scheduled starts,
// output-device changes and configuration callbacks, the error lines and the file callbacks.

#include "tests/Shared/AudioManagerTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace
{
class AudioManagerTest : public ::testing::Test, public AudioManagerFixture
{
};

struct SettingsBytes
{
    dynamic_array<uint8_t> bytes;
    template <class T>
    SettingsBytes& Put(T value)
    {
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + sizeof(T));
        memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    SettingsBytes& String(const char* text)
    {
        Put<int32_t>(int32_t(strlen(text)));
        for (const char* c = text; *c; ++c)
            Put<char>(*c);
        while (bytes.size() % 4)
            Put<uint8_t>(0);
        return *this;
    }
};

SettingsBytes Settings(float volume, float rolloff, float doppler, int speaker, int rate, int buffer, int virtualVoices,
                       int realVoices, const char* spatializer, bool disable, bool virtualize)
{
    SettingsBytes s;
    s.Put(volume).Put(rolloff).Put(doppler).Put<int32_t>(speaker).Put<int32_t>(rate).Put<int32_t>(buffer);
    s.Put<int32_t>(virtualVoices).Put<int32_t>(realVoices).String(spatializer);
    s.Put<uint8_t>(disable).Put<uint8_t>(virtualize).Put<uint16_t>(0);
    return s;
}

TEST_F(AudioManagerTest, StoredSettingsInOrderWithDefaultsAndClamps)
{
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*audio, &written));
    const SettingsBytes defaults = Settings(1.0f, 1.0f, 1.0f, 2, 0, 0, 512, 32, "", false, true);
    ASSERT_EQ(defaults.bytes.size(), written.size());
    EXPECT_EQ(0, memcmp(defaults.bytes.data(), written.data(), written.size()));

    ASSERT_TRUE(ReadObjectFromVector(audio, Settings(0.5f, 2.0f, 3.0f, 5, 44100, 512, 100, 16, "Spat", true, false).bytes));
    EXPECT_FLOAT_EQ(0.5f, audio->GetStoredVolume());
    EXPECT_FLOAT_EQ(2.0f, audio->GetRolloffScale());
    EXPECT_FLOAT_EQ(3.0f, audio->GetDopplerFactor());
    EXPECT_EQ(5, audio->GetSpeakerMode());
    EXPECT_EQ(44100, audio->GetSampleRate());
    EXPECT_EQ(512, audio->GetDSPBufferSize());
    EXPECT_EQ(100, audio->GetVirtualVoiceCount());
    EXPECT_EQ(16, audio->GetRealVoiceCount());
    EXPECT_EQ("Spat", audio->GetSpatializerPlugin());
    EXPECT_TRUE(audio->RequiresCustomSpatializer());
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_FALSE(audio->GetVirtualizeEffects());

    struct Case
    {
        float volume;
        int speaker, rate, buffer, virtualVoices, realVoices;
        float expectedVolume;
        int expectedSpeaker, expectedRate, expectedBuffer, expectedVirtual, expectedReal;
    } cases[] = {
        {1.0f, 0, 192000, 0, 4096, 300, 1.0f, 1, 96000, 0, 4095, 255},
        {-2.0f, 9, -5, 9000, -1, -7, 0.0f, 7, 0, 8192, 1, 1},
        {std::nanf(""), 2, 48000, 1024, 64, 8, 1.0f, 2, 48000, 1024, 64, 8},
        {5.0f, 7, 0, 0, 1, 1, 1.0f, 7, 0, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(ReadObjectFromVector(
            audio, Settings(c.volume, 20.0f, -1.0f, c.speaker, c.rate, c.buffer, c.virtualVoices, c.realVoices, "", false, true).bytes));
        audio->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedVolume, audio->GetStoredVolume()) << c.volume;
        EXPECT_FLOAT_EQ(10.0f, audio->GetRolloffScale());
        EXPECT_FLOAT_EQ(0.0f, audio->GetDopplerFactor());
        EXPECT_EQ(c.expectedSpeaker, audio->GetSpeakerMode()) << c.speaker;
        EXPECT_EQ(c.expectedRate, audio->GetSampleRate()) << c.rate;
        EXPECT_EQ(c.expectedBuffer, audio->GetDSPBufferSize()) << c.buffer;
        EXPECT_EQ(c.expectedVirtual, audio->GetVirtualVoiceCount()) << c.virtualVoices;
        EXPECT_EQ(c.expectedReal, audio->GetRealVoiceCount()) << c.realVoices;
    }
}

std::string GroupName(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

TEST_F(AudioManagerTest, StartsSilentWithoutDriverAndBuildsTheGroupTree)
{
    FMOD_SetTestDrivers({});
    Start();
    ASSERT_NE(nullptr, Kit());
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    Kit()->getOutput(&output);
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, output);

    FMOD::ChannelGroup* master = audio->GetChannelGroup_FMODMaster();
    FMOD::DSP* head = nullptr;
    master->getDSPHead(&head);
    char name[32] = {};
    head->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("MasterDSP", name);
    EXPECT_EQ(audio->GetMasterDSP(), head);
    int groups = 0;
    master->getNumGroups(&groups);
    ASSERT_EQ(2, groups);
    const char* const expected[2][2] = {{"FX_IgnoreVol", "FX_UseVol"}, {"NoFX_IgnoreVol", "NoFX_UseVol"}};
    for (int i = 0; i < 2; ++i)
    {
        FMOD::ChannelGroup* outer = nullptr;
        FMOD::ChannelGroup* inner = nullptr;
        master->getGroup(i, &outer);
        outer->getGroup(0, &inner);
        EXPECT_EQ(expected[i][0], GroupName(outer));
        EXPECT_EQ(expected[i][1], GroupName(inner));
    }

    // The global volume applies on the UseVol groups only; the master DSP counts what it passes.
    audio->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(0.5f, audio->GetVolume());
    ManualKit sounds; // only to build a sound for the manager's kit
    FMOD::Sound* level = nullptr;
    {
        std::vector<uint8_t> bank = FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(2048, 0.8f))});
        FMOD_CREATESOUNDEXINFO info = {};
        info.cbsize = sizeof(info);
        info.length = unsigned(bank.size());
        FMOD::Sound* container = nullptr;
        ASSERT_EQ(FMOD_OK, Kit()->createSound(reinterpret_cast<const char*>(bank.data()), FMOD_OPENMEMORY, &info, &container));
        container->getSubSound(0, &level);
    }
    FMOD::Channel* used = nullptr;
    FMOD::Channel* ignored = nullptr;
    Kit()->playSound(FMOD_CHANNEL_FREE, level, false, &used);
    used->setChannelGroup(audio->GetChannelGroup_FX_UseVolume());
    const uint64_t counted = g_AudioMasterDSPInternal.sampleCounter;
    std::vector<float> out(2048);
    Kit()->render(1024, out.data());
    EXPECT_FLOAT_EQ(0.4f, out[0]);
    EXPECT_EQ(counted + 1024, g_AudioMasterDSPInternal.sampleCounter.load());
    Kit()->playSound(FMOD_CHANNEL_FREE, level, false, &ignored);
    ignored->setChannelGroup(audio->GetChannelGroup_NoFX_IgnoreVolume());
    used->setVolume(0.0f);
    Kit()->render(16, out.data());
    EXPECT_FLOAT_EQ(0.8f, out[0]);
}

TEST_F(AudioManagerTest, AudioOffNeverStartsTheKit)
{
    audio->SetDisableAudio(true);
    Start();
    EXPECT_EQ(nullptr, Kit());
    EXPECT_EQ(0u, audio->GetRealDSPTime());
    EXPECT_EQ(0, audio->GetNumDevices());
    audio->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(1.0f, audio->GetVolume());
    audio->Update();

    // A failed output set-up (here no speaker mode at all) turns audio off for good.
    AudioManagerFixture other;
    ConsoleCapture console;
    FMOD_SetRefusedSpeakerModes(~0u);
    other.Start();
    EXPECT_EQ(nullptr, other.Kit());
    EXPECT_TRUE(other.audio->IsAudioDisabled());
    EXPECT_TRUE(console.Contains("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo."));
    EXPECT_TRUE(console.Contains("FMOD failed to set speaker mode ... "));
    FMOD_SetRefusedSpeakerModes(0);
    other.Start();
    EXPECT_EQ(nullptr, other.Kit());
}

int g_Restarts = 0;
void CountRestart() { ++g_Restarts; }

TEST_F(AudioManagerTest, FallbacksOfOutputSpeakerModeAndRate)
{
    FMOD_SetTestDrivers({{"Broken", {0x22, 0, 0, {}}, FMOD_SPEAKERMODE_5POINT1, true}});
    FMOD_SetRefusedSpeakerModes(1u << FMOD_SPEAKERMODE_5POINT1);
    FMOD_SetRefusedSampleRate(44100);
    audio->SetSpeakerMode(FMOD_SPEAKERMODE_7POINT1);
    audio->SetSampleRate(44100);
    ConsoleCapture console;
    Start();
    ASSERT_NE(nullptr, Kit());
    EXPECT_TRUE(console.Contains("FMOD failed to initialize the output device, attempting to initialize the null output."));
    EXPECT_TRUE(console.Contains("Falling back to stereo."));
    EXPECT_FALSE(console.Contains("FMOD failed to get driver capabilities"));
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    Kit()->getOutput(&output);
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, output);
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    Kit()->getSpeakerMode(&mode);
    EXPECT_EQ(FMOD_SPEAKERMODE_STEREO, mode); // 7.1 lowered to the driver's 5.1, refused, stereo
    int rate = 0;
    Kit()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(48000, rate);
    // The active copies hold the requested values again: an unchanged setting keeps the kit;
    // a changed one restarts it (and tells the configuration handlers).
    g_Restarts = 0;
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&CountRestart);
    Start();
    EXPECT_EQ(0, g_Restarts);
    audio->SetRealVoiceCount(8);
    Start();
    EXPECT_EQ(1, g_Restarts);
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&CountRestart);
}

TEST_F(AudioManagerTest, PausedTimeAndScheduledStarts)
{
    Start();
    Render(1000);
    audio->SetListenerPause(true);
    EXPECT_EQ(1000u, audio->GetPauseStartTicks());
    Render(48000);
    audio->SetListenerPause(false);
    EXPECT_EQ(48000u, audio->GetPausedTicks());
    EXPECT_EQ(0u, audio->GetPauseStartTicks());

    audio->SetListenerPause(true);
    Render(100);
    audio->SetApplicationPause(true);
    Render(200);
    audio->SetListenerPause(false);
    EXPECT_TRUE(audio->ShouldSourcePause(true));
    Render(300);
    audio->SetApplicationPause(false);
    EXPECT_EQ(48600u, audio->GetPausedTicks());
    EXPECT_FALSE(audio->ShouldSourcePause(false));

    const uint64_t now = audio->GetRealDSPTime();
    EXPECT_EQ(now, audio->GetScheduledStartClock(0.0));
    EXPECT_EQ(now + 24000, audio->GetScheduledStartClock(-0.5));
    EXPECT_EQ(48600u + 480000u, audio->GetScheduledStartClock(10.0));
}

TEST(AudioMeasurement, TimeConstant)
{
    const float cases[][2] = {{0.5f, 1.0f}, {0.5f, 4.0f}, {0.1f, 48000.0f}, {0.99f, 3.0f}, {0.001f, 0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(1.0 - std::pow(1.0 - c[0], 1.0 / c[1]), AudioMeasurement_GetTimeConstant(c[0], c[1]), 1e-4)
            << c[0] << " " << c[1];
    EXPECT_EQ(1.0f, AudioMeasurement_GetTimeConstant(0.5f, 0.0f));
    EXPECT_EQ(1.0f, AudioMeasurement_GetTimeConstant(0.5f, -3.0f));
}

int g_ConfigurationCalls = 0;
void CountConfiguration() { ++g_ConfigurationCalls; }
void Recurse()
{
    ++g_ConfigurationCalls;
    GetAudioManager().ShutdownReinitializeAndReload();
}

TEST_F(AudioManagerTest, OutputDeviceChangesAndConfigurationCallbacks)
{
    const FMOD_GUID first = {0x11, 1, 1, {1}}, second = {0x33, 3, 3, {3}};
    FMOD_SetTestDrivers({{"Speakers", first, FMOD_SPEAKERMODE_STEREO, false},
                         {"Headphones", second, FMOD_SPEAKERMODE_STEREO, false}});
    Start();
    g_ConfigurationCalls = 0;
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&CountConfiguration);
    audio->Update(); // the list change before the start is reported once
    const int afterList = g_ConfigurationCalls;

    EXPECT_TRUE(audio->SetActiveOutputDriver(&first)); // the current one: nothing changes
    audio->Update();
    EXPECT_EQ(afterList, g_ConfigurationCalls);
    EXPECT_TRUE(audio->SetActiveOutputDriver(&second));
    int driver = -1;
    Kit()->getDriver(&driver);
    EXPECT_EQ(1, driver);
    audio->Update();
    EXPECT_EQ(afterList + 1, g_ConfigurationCalls);
    EXPECT_TRUE(audio->SetActiveOutputDriver(nullptr));
    Kit()->getDriver(&driver);
    EXPECT_EQ(0, driver);
    const FMOD_GUID unknown = {0x99, 9, 9, {9}};
    EXPECT_FALSE(audio->SetActiveOutputDriver(&unknown));

    // The active device goes away: the switch fails, the kit restarts at that update.
    EXPECT_TRUE(audio->SetActiveOutputDriver(&second));
    audio->Update();
    const int beforeLoss = g_ConfigurationCalls;
    FMOD_SetTestDrivers({{"Speakers", first, FMOD_SPEAKERMODE_STEREO, false}});
    ConsoleCapture console;
    audio->Update();
    EXPECT_TRUE(console.Contains("Default audio device was changed, but the audio system failed to initialize it (No errors.). "
                                 "Attempting to reset sound system."));
    EXPECT_FALSE(audio->IsReinitializeRequested());
    EXPECT_NE(nullptr, audio->GetSoundManager());
    EXPECT_NE(nullptr, audio->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(beforeLoss + 1, g_ConfigurationCalls);
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&CountConfiguration);

    // A handler that changes the configuration again nests twice, then is refused.
    g_ConfigurationCalls = 0;
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&Recurse);
    console.Clear();
    audio->ShutdownReinitializeAndReload();
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&Recurse);
    EXPECT_EQ(2, g_ConfigurationCalls);
    EXPECT_TRUE(console.Contains("It appears that OnAudioConfigurationChanged is being called recursively and therefore "
                                 "the calls have been aborted after two recursions."));
}

TEST(AudioKitResult, ErrorLinesAndFileCallbacks)
{
    ConsoleCapture console;
    EXPECT_TRUE(CheckFMODResult(FMOD_OK, "a/File", 3, "call()"));
    EXPECT_FALSE(CheckFMODResult(FMOD_ERR_INVALID_PARAM, "a/File", 12, "channel->setVolume(v)"));
    EXPECT_TRUE(console.Contains("a/File(12) : Error executing channel->setVolume(v) (An invalid parameter was passed to this function.)"));
    CheckFMODResult(200, "b", 1, "x");
    EXPECT_TRUE(console.Contains("b(1) : Error executing x (Unknown error.)"));

    unsigned size = 0;
    void* handle = nullptr;
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, FMOD_FILE_Open("/nonexistent/audio.bank", 0, &size, &handle, nullptr));
    const std::string path = ::testing::TempDir() + "audio-file-callbacks.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite("0123456789", 1, 10, f);
    std::fclose(f);
    ASSERT_EQ(FMOD_OK, FMOD_FILE_Open(path.c_str(), 0, &size, &handle, nullptr));
    EXPECT_EQ(10u, size);
    char buffer[16] = {};
    unsigned read = 0;
    EXPECT_EQ(FMOD_OK, FMOD_FILE_Seek(handle, 4, nullptr));
    EXPECT_EQ(FMOD_OK, FMOD_FILE_Read(handle, buffer, 3, &read, nullptr));
    EXPECT_EQ(std::string("456"), std::string(buffer, read));
    EXPECT_EQ(FMOD_ERR_FILE_EOF, FMOD_FILE_Read(handle, buffer, 16, &read, nullptr));
    EXPECT_EQ(3u, read);
    EXPECT_EQ(FMOD_OK, FMOD_FILE_Close(handle, nullptr));
    EXPECT_EQ(FMOD_ERR_FILE_NOHANDLE, FMOD_FILE_Read(nullptr, buffer, 1, &read, nullptr));
    EXPECT_EQ(FMOD_ERR_FILE_NOHANDLE, FMOD_FILE_Seek(nullptr, 0, nullptr));
    EXPECT_EQ(FMOD_ERR_FILE_BAD, FMOD_FILE_Close(nullptr, nullptr));
    std::remove(path.c_str());
}

TEST(AudioMainThreadCheckDeathTest, OffTheMainThreadEndsTheProcess)
{
    EXPECT_DEATH(
        {
            SetConsoleFile(stderr);
            std::thread other([] { AUDIO_MAINTHREAD_CHECK("SoundManager::Update"); });
            other.join();
        },
        "Function SoundManager::Update may only be called from main thread!");
}
}
