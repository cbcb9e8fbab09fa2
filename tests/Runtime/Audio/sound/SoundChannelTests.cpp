// Sound channels: parameters buffered while pending and applied on binding (checked by rendering),
// the queries of a pending channel, the retried position, volume and pitch factors, the kit-side
// clamps and the end callback emptying every handle.

#include "tests/Runtime/Audio/sound/SoundTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include <atomic>

namespace
{
const FMOD_MODE kChannelSampleMode = FMOD_SOFTWARE | FMOD_LOOP_OFF | FMOD_CREATESAMPLE;

TEST_F(SoundTest, PendingChannelPlaysItsBufferedParametersOnceBound)
{
    const StreamedResource resource = WriteSoundFile("channel-pending.bank", FMODKit::WriteSampleBank({MakeSamples(Ramp(1000))}));
    HeldFiles::Install(Kit());
    SoundHandle handle = Sounds().GetHandle(resource, 0, kChannelSampleMode | FMOD_NONBLOCKING, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());

    bool flag = false;
    channel->isVirtual(&flag);
    EXPECT_TRUE(flag);
    channel->isPlaying(&flag);
    EXPECT_FALSE(flag);

    const uint64_t begin = audio->GetRealDSPTime() + 100;
    EXPECT_EQ(FMOD_OK, channel->SetPositionPCM(900));
    EXPECT_EQ(FMOD_OK, channel->SetLoop(true));
    EXPECT_EQ(FMOD_OK, channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(begin >> 32), uint32_t(begin)));
    channel->m_SourceVolume = 0.5f;
    channel->m_Pitch = 2.0f;
    uint32_t high = 1, low = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(0u, high);
    EXPECT_EQ(uint32_t(begin), low);
    EXPECT_TRUE(channel->GetBuffer().dirty & SoundChannelInstance::kAnything);

    HeldFiles::Get().ready = true;
    Sounds().Update();
    Sounds().Update();
    ASSERT_NE(nullptr, channel->GetFMODChannel());
    EXPECT_EQ(0u, channel->GetBuffer().dirty & ~uint32_t(SoundChannelInstance::kAnything));
    float frequency = 0.0f;
    channel->GetFMODChannel()->getFrequency(&frequency);
    EXPECT_FLOAT_EQ(96000.0f, frequency);

    // Silent until the begin clock, then every other sample from 900, wrapping to the start.
    const std::vector<float> left = RenderLeft(200);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0.0f, left[size_t(i)]) << i;
    const std::vector<float> ramp = Ramp(1000);
    for (int i = 0; i < 100; ++i)
    {
        const int frame = (900 + 2 * i) % 1000;
        ASSERT_FLOAT_EQ(ramp[size_t(frame)] * 0.5f, left[size_t(100 + i)]) << i;
    }
    channel->isPlaying(&flag);
    EXPECT_TRUE(flag);
}

std::atomic<bool> g_PositionReady{false};
FMOD_RESULT SilentRead(FMOD::Sound*, void* data, unsigned bytes)
{
    memset(data, 0, bytes);
    return FMOD_OK;
}
FMOD_RESULT HeldPosition(FMOD::Sound*, int, unsigned, FMOD_TIMEUNIT)
{
    return g_PositionReady ? FMOD_OK : FMOD_ERR_NOTREADY;
}

TEST_F(SoundTest, RefusedPositionIsAppliedByALaterUpdate)
{
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = 0xFFFFFFFFu;
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.pcmreadcallback = &SilentRead;
    info.pcmsetposcallback = &HeldPosition;
    SoundHandle handle;
    ASSERT_EQ(FMOD_OK, Sounds().CreateSoundInternal(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_OFF, &info,
                                                   handle, 0, nullptr));
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_NE(nullptr, channel->GetFMODChannel());
    g_PositionReady = false;
    ConsoleCapture console;
    EXPECT_EQ(FMOD_ERR_NOTREADY, channel->SetPositionPCM(500));
    EXPECT_TRUE(console.Text().empty());
    Sounds().Update();
    EXPECT_TRUE(channel->GetBuffer().dirty & SoundChannelInstance::kPositionPCM);
    g_PositionReady = true;
    Sounds().Update();
    EXPECT_FALSE(channel->GetBuffer().dirty & SoundChannelInstance::kPositionPCM);
    unsigned position = 0;
    channel->GetFMODChannel()->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(500u, position);
}

TEST_F(SoundTest, VolumeFactorsClampsAndTheEndCallback)
{
    const StreamedResource resource =
        WriteSoundFile("channel-short.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(64, 1.0f))}));
    SoundHandle handle = Sounds().GetHandle(resource, 0, kChannelSampleMode, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    FMOD::Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(nullptr, kit);
    channel->m_SourceVolume = 0.8f;
    channel->m_VolumeScale = 0.5f;
    channel->UpdateVolume();
    float volume = 0.0f;
    kit->getVolume(&volume);
    EXPECT_FLOAT_EQ(0.8f, volume);
    channel->m_Flags |= SoundChannelInstance::kOneShot;
    channel->UpdateVolume();
    kit->getVolume(&volume);
    EXPECT_FLOAT_EQ(0.4f, volume);

    struct Case
    {
        float level, spread, minimum, maximum;
        float expectedLevel, expectedSpread, expectedMin, expectedMax;
    } cases[] = {
        {2.0f, 500.0f, -1.0f, -5.0f, 1.0f, 360.0f, 0.0f, 0.0f},
        {-1.0f, -10.0f, 3.0f, 1.0f, 0.0f, 0.0f, 3.0f, 3.0f},
        {0.5f, 90.0f, 1.0f, 50.0f, 0.5f, 90.0f, 1.0f, 50.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FMOD_OK, channel->set3DPanLevel(c.level));
        EXPECT_EQ(FMOD_OK, channel->set3DSpread(c.spread));
        EXPECT_EQ(FMOD_OK, channel->set3DMinMaxDistance(c.minimum, c.maximum));
        float level = 0, spread = 0, minimum = 0, maximum = 0;
        kit->get3DPanLevel(&level);
        kit->get3DSpread(&spread);
        kit->get3DMinMaxDistance(&minimum, &maximum);
        EXPECT_FLOAT_EQ(c.expectedLevel, level);
        EXPECT_FLOAT_EQ(c.expectedSpread, spread);
        EXPECT_FLOAT_EQ(c.expectedMin, minimum);
        EXPECT_FLOAT_EQ(c.expectedMax, maximum);
    }

    SoundChannel copy = channel;
    channel->m_Paused = false;
    channel->UpdatePauseState();
    Render(256);
    EXPECT_TRUE(copy.IsValid()); // the end is delivered by the kit's update only
    audio->Update();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(handle.GetInstance()->m_Channels.Empty());
}
}
