// The audio kit on a manual mixer: what renders (groups, delays, DSP units, connections, loops,
// user sounds, virtual voices), where callbacks arrive, non-blocking opens and checked handles.

#include "tests/Shared/AudioKitTestSupport.h"

#include "Platform/FMOD/fmod_errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
std::vector<FMODKit::PCMData> ToneBank()
{
    return {MakeSamples({0.1f, 0.2f}), MakeTone(440.0f, 0.5f, 48000)};
}

TEST(AudioKit, ToneRendersAtVolumeTimesGroupAndTheAudibilityFactorOnlyRanks)
{
    ManualKit kit;
    FMOD::Sound* tone = kit.Bank(ToneBank(), 1, FMOD_LOOP_NORMAL);
    ASSERT_NE(nullptr, tone);
    FMOD::ChannelGroup* master = nullptr;
    FMOD::ChannelGroup* a = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->getMasterChannelGroup(&master));
    ASSERT_EQ(FMOD_OK, kit.system->createChannelGroup("A", &a));
    FMOD::ChannelGroup* parent = nullptr;
    a->getParentGroup(&parent);
    EXPECT_EQ(master, parent);

    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->playSound(FMOD_CHANNEL_FREE, tone, true, &channel));
    ASSERT_EQ(FMOD_OK, channel->setChannelGroup(a));
    channel->setVolume(0.5f);
    a->setVolume(0.8f);
    a->setAudibilityFactor(0.25f);
    channel->setPaused(false);
    const std::vector<float> left = kit.RenderLeft(48000);
    const double toneRMS = RMS(MakeTone(440.0f, 0.5f, 48000).samples);
    EXPECT_NEAR(toneRMS * 0.5 * 0.8, RMS(left), 1e-4) << "the audibility factor is no gain";
    float audibility = 0.0f;
    channel->getAudibility(&audibility);
    EXPECT_FLOAT_EQ(0.5f * 0.8f * 0.25f, audibility);
    // A mono sound at the centre reaches both sides alike.
    EXPECT_EQ(kit.system->lastRender()[200], kit.system->lastRender()[201]);
}

TEST(AudioKit, BeginDelayIsSampleExactOnTheClock)
{
    ManualKit kit;
    FMOD::Sound* level = kit.Bank({MakeSamples(std::vector<float>(48000, 0.5f))}, 0);
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, level, true, &channel);
    ASSERT_EQ(FMOD_OK, channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 24000));
    unsigned hi = 1, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(0u, hi);
    EXPECT_EQ(24000u, lo);
    channel->setPaused(false);
    const std::vector<float> left = kit.RenderLeft(30000);
    for (int i = 0; i < 24000; ++i)
        ASSERT_EQ(0.0f, left[size_t(i)]) << i;
    EXPECT_EQ(0.5f, left[24000]);
    kit.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(30000u, lo);
    // End and pause delays cut at their clock too.
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, 0, 30010);
    const std::vector<float> more = kit.RenderLeft(20);
    EXPECT_EQ(0.5f, more[9]);
    EXPECT_EQ(0.0f, more[10]);
}

struct Recorded
{
    std::atomic<int> calls{0};
    unsigned length = 0;
    std::thread::id thread;
};
Recorded g_Recorded;

FMOD_RESULT WriteQuarter(FMOD_DSP_STATE* state, float*, float* out, unsigned length, int, int outchannels)
{
    void* data = nullptr;
    state->instance->getUserData(&data);
    Recorded* r = static_cast<Recorded*>(data);
    ++r->calls;
    r->length = length;
    r->thread = std::this_thread::get_id();
    for (unsigned i = 0; i < length * unsigned(outchannels); ++i)
        out[i] = 0.25f;
    return FMOD_OK;
}

TEST(AudioKit, CustomUnitAtTheHeadRunsOnTheMixerThread)
{
    ManualKit kit;
    FMOD::ChannelGroup* a = nullptr;
    kit.system->createChannelGroup("A", &a);
    FMOD::Sound* level = kit.Bank({MakeSamples(std::vector<float>(4096, 0.5f))}, 0);
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, level, false, &channel);
    channel->setChannelGroup(a);

    FMOD_DSP_DESCRIPTION description = {};
    strcpy(description.name, "Quarter");
    description.read = &WriteQuarter;
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createDSP(&description, &dsp));
    dsp->setUserData(&g_Recorded);
    FMOD::DSPConnection* connection = nullptr;
    ASSERT_EQ(FMOD_OK, a->addDSP(dsp, &connection));
    FMOD::DSP* head = nullptr;
    a->getDSPHead(&head);
    EXPECT_EQ(dsp, head);

    std::vector<float> left;
    std::thread mixer([&] { left = kit.RenderLeft(1024); });
    const std::thread::id mixerId = mixer.get_id();
    mixer.join();
    EXPECT_EQ(1, g_Recorded.calls.load());
    EXPECT_EQ(1024u, g_Recorded.length);
    EXPECT_EQ(mixerId, g_Recorded.thread);
    EXPECT_EQ(0.25f, left[0]);
    EXPECT_EQ(0.25f, left[1023]);

    dsp->setBypass(true);
    EXPECT_EQ(0.5f, kit.RenderLeft(16)[0]);
    connection->setMix(0.5f);
    EXPECT_EQ(0.25f, kit.RenderLeft(16)[0]);
    dsp->setActive(false);
    EXPECT_EQ(0.0f, kit.RenderLeft(16)[0]);

    // A pass-through by type, a low-pass that smooths a step, and a named unit.
    FMOD::DSP* low = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &low));
    ASSERT_EQ(FMOD_OK, low->setParameter(0, 100.0f));
    dsp->remove();
    dsp->setActive(true);
    a->addDSP(low, nullptr);
    const std::vector<float> smooth = kit.RenderLeft(64);
    EXPECT_GT(smooth[0], 0.0f);
    EXPECT_LT(smooth[0], 0.05f);
    char name[32];
    low->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("FMOD Lowpass", name);
    EXPECT_EQ(FMOD_ERR_FORMAT, kit.system->createDSPByType(FMOD_DSP_TYPE(7), &low));
}

struct Callbacks
{
    std::vector<std::pair<FMOD::Channel*, int>> calls;
    std::thread::id thread;
} g_Callbacks;

FMOD_RESULT RecordChannel(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    g_Callbacks.calls.push_back({channel, type});
    g_Callbacks.thread = std::this_thread::get_id();
    return FMOD_OK;
}

TEST(AudioKit, EndCallbackArrivesInUpdateNotInRender)
{
    ManualKit kit;
    g_Callbacks = {};
    FMOD::Sound* shortSound = kit.Bank({MakeSamples(std::vector<float>(100, 0.5f))}, 0);
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, shortSound, false, &channel);
    channel->setCallback(&RecordChannel);
    std::thread mixer([&] { kit.RenderLeft(1024); });
    mixer.join();
    EXPECT_TRUE(g_Callbacks.calls.empty());
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    kit.system->update();
    ASSERT_EQ(1u, g_Callbacks.calls.size());
    EXPECT_EQ(channel, g_Callbacks.calls[0].first);
    EXPECT_EQ(FMOD_CHANNEL_CALLBACKTYPE_END, g_Callbacks.calls[0].second);
    EXPECT_EQ(std::this_thread::get_id(), g_Callbacks.thread);
    // The ended channel is gone: calls on it are refused, not followed.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->setVolume(1.0f));
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
}

TEST(AudioKit, LowestPriorityOfThirtyThreeIsVirtualAndSilent)
{
    ManualKit kit(32, 512);
    g_Callbacks = {};
    FMOD::Sound* quiet = kit.Bank({MakeSamples(std::vector<float>(4096, 0.0f))}, 0);
    FMOD::Sound* loud = kit.Bank({MakeSamples(std::vector<float>(4096, 1.0f))}, 0);
    std::vector<FMOD::Channel*> channels(32);
    for (FMOD::Channel*& c : channels)
    {
        kit.system->playSound(FMOD_CHANNEL_FREE, quiet, false, &c);
        c->setPriority(10);
    }
    FMOD::Channel* last = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, loud, false, &last);
    last->setCallback(&RecordChannel);
    last->setPriority(200);
    const std::vector<float> left = kit.RenderLeft(256);
    bool isVirtual = false;
    last->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    channels[0]->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    EXPECT_EQ(0.0, RMS(left));
    EXPECT_TRUE(g_Callbacks.calls.empty());
    kit.system->update();
    ASSERT_EQ(1u, g_Callbacks.calls.size());
    EXPECT_EQ(FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE, g_Callbacks.calls[0].second);
    // Raised above the others it takes a real voice and is heard.
    last->setPriority(0);
    EXPECT_EQ(1.0f, kit.RenderLeft(16)[0]);
}

TEST(AudioKit, LoopPointsRepeatTheMarkedRangeExactly)
{
    ManualKit kit;
    FMOD::Sound* ramp = kit.Bank({MakeSamples({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f})}, 0, FMOD_LOOP_NORMAL);
    ASSERT_EQ(FMOD_OK, ramp->setLoopPoints(2, FMOD_TIMEUNIT_PCM, 5, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, ramp->setLoopPoints(5, FMOD_TIMEUNIT_PCM, 2, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, ramp->setLoopPoints(0, FMOD_TIMEUNIT_PCM, 8, FMOD_TIMEUNIT_PCM));
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, ramp, false, &channel);
    const std::vector<float> left = kit.RenderLeft(12);
    const float expected[12] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.2f, 0.3f, 0.4f, 0.5f, 0.2f, 0.3f};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], left[size_t(i)]) << i;
    // Mode 1 plays on to the end and stops.
    channel->setMode(FMOD_LOOP_OFF);
    const std::vector<float> rest = kit.RenderLeft(6);
    EXPECT_EQ(0.7f, rest[3]) << rest[0] << " " << rest[1] << " " << rest[2];
    EXPECT_EQ(0.0f, rest[4]);
}

FMOD_RESULT WriteRamp(FMOD::Sound*, void* data, unsigned bytes)
{
    static int s_Next = 0;
    float* out = static_cast<float*>(data);
    for (unsigned i = 0; i < bytes / 4; ++i)
        out[i] = float(s_Next++ % 1000) / 1000.0f;
    return FMOD_OK;
}

TEST(AudioKit, UserSoundRendersWhatItsCallbackWrites)
{
    ManualKit kit;
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = 0xFFFFFFFFu;
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.decodebuffersize = 300;
    info.pcmreadcallback = &WriteRamp;
    FMOD::Sound* user = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_OFF, &info, &user));
    unsigned length = 0;
    user->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(0xFFFFFFFFu, length);
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, user, false, &channel);
    const std::vector<float> left = kit.RenderLeft(2000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(float(i % 1000) / 1000.0f, left[size_t(i)]) << i;
    info.numchannels = 0;
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, kit.system->createSound(nullptr, FMOD_OPENUSER, &info, &user));
}

struct SlowFile
{
    std::vector<uint8_t> bytes;
    bool ready = false;
    int reads = 0;
} g_SlowFile;

FMOD_RESULT SlowOpen(const char*, int, unsigned* size, void** handle, void**)
{
    *size = unsigned(g_SlowFile.bytes.size());
    *handle = &g_SlowFile;
    return FMOD_OK;
}
FMOD_RESULT SlowClose(void*, void*) { return FMOD_OK; }
FMOD_RESULT SlowRead(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    SlowFile* file = static_cast<SlowFile*>(handle);
    ++file->reads;
    *read = 0;
    if (!file->ready)
        return FMOD_ERR_NOTREADY;
    memcpy(buffer, file->bytes.data(), size);
    *read = size;
    return FMOD_OK;
}
FMOD_RESULT SlowSeek(void*, unsigned, void*) { return FMOD_OK; }

TEST(AudioKit, NonBlockingOpenWaitsForItsFileCallbacks)
{
    ManualKit kit;
    g_SlowFile = {};
    g_SlowFile.bytes = FMODKit::WriteSampleBank(ToneBank());
    kit.system->setFileSystem(&SlowOpen, &SlowClose, &SlowRead, &SlowSeek, 0);
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createSound("slow.bank", FMOD_NONBLOCKING, nullptr, &sound));
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_LOADING, state);
    kit.system->update();
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_LOADING, state);
    EXPECT_GE(g_SlowFile.reads, 2);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_ERR_NOTREADY, kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    g_SlowFile.ready = true;
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_READY, state);
    int subs = 0;
    sound->getNumSubSounds(&subs);
    EXPECT_EQ(2, subs);
    // A blocking open of a file that is not ready fails with the code; a missing file with 23.
    g_SlowFile.ready = false;
    EXPECT_EQ(FMOD_ERR_NOTREADY, kit.system->createSound("slow.bank", FMOD_DEFAULT, nullptr, &sound));
    kit.system->setFileSystem(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, kit.system->createSound("/nonexistent/file.wav", FMOD_DEFAULT, nullptr, &sound));
}

int g_SystemCallbacks = 0;
FMOD_RESULT CountDeviceChanges(FMOD::System*, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        ++g_SystemCallbacks;
    return FMOD_OK;
}

TEST(AudioKit, DriverListChangeIsReportedAtTheNextUpdate)
{
    const std::vector<FMODTestDriver> saved = FMOD_GetTestDrivers();
    ManualKit kit;
    g_SystemCallbacks = 0;
    kit.system->setCallback(&CountDeviceChanges);
    kit.system->update();
    EXPECT_EQ(0, g_SystemCallbacks);
    FMOD_SetTestDrivers({{"One", {1, 0, 0, {}}, FMOD_SPEAKERMODE_STEREO, false},
                         {"Two", {2, 0, 0, {}}, FMOD_SPEAKERMODE_5POINT1, false}});
    EXPECT_EQ(0, g_SystemCallbacks);
    kit.system->update();
    EXPECT_EQ(1, g_SystemCallbacks);
    int count = 0;
    kit.system->getNumDrivers(&count);
    EXPECT_EQ(2, count);
    FMOD_GUID guid = {};
    kit.system->getDriverInfo(1, nullptr, 0, &guid);
    EXPECT_EQ(2u, guid.Data1);
    FMOD_SetTestDrivers(saved);
}

TEST(AudioKit, BadDataAndBadHandlesGiveCodes)
{
    ManualKit kit;
    std::vector<uint8_t> bank = FMODKit::WriteSampleBank(ToneBank());
    FMOD_RESULT result = FMOD_OK;
    struct Case
    {
        std::vector<uint8_t> bytes;
        FMOD_RESULT expected;
    } cases[] = {
        {std::vector<uint8_t>(bank.begin(), bank.end() - 10), FMOD_ERR_FILE_BAD}, // truncated samples
        {std::vector<uint8_t>(bank.begin(), bank.begin() + 20), FMOD_ERR_FILE_BAD}, // truncated table
        {{'I', 'D', '3', 4, 0, 0, 0, 0}, FMOD_ERR_FORMAT},                          // compressed
        {std::vector<uint8_t>(64, 0x55), FMOD_ERR_FORMAT},                          // nothing known
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(nullptr, kit.FromMemory(c.bytes, FMOD_DEFAULT, &result));
        EXPECT_EQ(c.expected, result);
    }
    std::vector<uint8_t> garbled = bank;
    garbled[12] = 9; // the first sub-sound's format
    kit.FromMemory(garbled, FMOD_DEFAULT, &result);
    EXPECT_EQ(FMOD_ERR_FILE_BAD, result);

    FMODKit::PCMData wav = MakeTone(440.0f, 0.5f, 100);
    wav.format = FMOD_SOUND_FORMAT_PCM16;
    std::vector<uint8_t> wavBytes = FMODKit::WriteWAV(wav);
    FMOD::Sound* good = kit.FromMemory(wavBytes, FMOD_DEFAULT, &result);
    ASSERT_NE(nullptr, good);
    unsigned length = 0;
    good->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(100u, length);
    wavBytes[40] = 0xFF; // the data chunk's size runs past the file
    kit.FromMemory(wavBytes, FMOD_DEFAULT, &result);
    EXPECT_EQ(FMOD_ERR_FILE_BAD, result);

    // A suggested type that does not fit is refused.
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = unsigned(bank.size());
    info.suggestedsoundtype = FMOD_SOUND_TYPE_WAV;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_ERR_FORMAT, kit.system->createSound(reinterpret_cast<const char*>(bank.data()), FMOD_OPENMEMORY, &info, &sound));

    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, good, false, &channel);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->set3DPanLevel(2.0f));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->set3DSpread(400.0f));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->setPriority(300));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->set3DMinMaxDistance(5.0f, 1.0f));
    good->release();
    bool playing = true;
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, good->getLength(&length, FMOD_TIMEUNIT_PCM));
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    FMOD::ChannelGroup* group = nullptr;
    kit.system->createChannelGroup("gone", &group);
    group->release();
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, group->setVolume(0.5f));
    EXPECT_STREQ("No errors.", FMOD_ErrorString(0));
    EXPECT_STREQ("Unknown error.", FMOD_ErrorString(96));
}

TEST(AudioKit, RealTimeMixerAdvancesTheClock)
{
    FMOD_SetDefaultManualMixing(false);
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    system->setDSPBufferSize(256, 2);
    ASSERT_EQ(FMOD_OK, system->init(32, 0, nullptr));
    unsigned hi = 0, lo = 0;
    for (int i = 0; i < 2000 && lo == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        system->getDSPClock(&hi, &lo);
    }
    EXPECT_GT(lo, 0u);
    EXPECT_EQ(0u, lo % 256);
    system->release();
    FMOD_SetDefaultManualMixing(true);
}
}
