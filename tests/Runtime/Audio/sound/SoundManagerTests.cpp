// The sound manager over the kit: handles and sharing, rings of per-channel sounds, background
// loads that start their pending channels, the suggested-type retry, the priming loop points, the
// pinned messages and disposal (also of a sound whose open never ends).

#include "tests/Runtime/Audio/sound/SoundTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

namespace
{
const FMOD_MODE kSample = FMOD_SOFTWARE | FMOD_LOOP_OFF | FMOD_CREATESAMPLE;

std::vector<uint8_t> LevelBank(float level = 0.5f, int frames = 4096)
{
    return FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(size_t(frames), level))});
}

TEST(SoundUserData, TagsAreTheChecksumsOfTheTypeNames)
{
    const char* channelText = SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>();
    EXPECT_EQ(87u, strlen(channelText));
    EXPECT_EQ(CRCDone(CRCFeed(CRCBegin(), channelText, strlen(channelText))),
              SoundUserDataGeneric::GetTag<SoundChannelInstance>());
    EXPECT_NE(SoundUserDataGeneric::GetTag<SoundChannelInstance>(), SoundUserDataGeneric::GetTag<SoundHandle::Instance>());
    SoundUserDataGeneric record;
    int object = 0;
    record.tag = SoundUserDataGeneric::GetTag<SoundHandle::Instance>();
    record.instance = &object;
    EXPECT_EQ(nullptr, SoundUserDataGeneric::Get<SoundChannelInstance>(&record));
    EXPECT_EQ(nullptr, SoundUserDataGeneric::Get<SoundChannelInstance>(nullptr));
}

TEST_F(SoundTest, HandlesShareOnlyWhenAskedAndStreamsRing)
{
    const StreamedResource resource = WriteSoundFile("sound-share.bank", LevelBank());
    SoundHandle a = Sounds().GetHandle(resource, 0, kSample, 0, nullptr, false);
    SoundHandle b = Sounds().GetHandle(resource, 0, kSample, 0, nullptr, false);
    ASSERT_TRUE(a.IsValid());
    EXPECT_NE(a.GetInstance(), b.GetInstance());
    EXPECT_EQ(SoundHandle::kLoaded, a.GetLoadState());
    EXPECT_FLOAT_EQ(85.0f, a->GetLengthMS()); // 4096 frames at 48 kHz
    SoundHandle c = Sounds().GetHandle(resource, 0, kSample, SoundHandle::kShareable, nullptr, false);
    SoundHandle d = Sounds().GetHandle(resource, 0, kSample, SoundHandle::kShareable, nullptr, false);
    EXPECT_EQ(c.GetInstance(), d.GetInstance());

    // A stream played twice: two instances in one ring, the handle on the newest.
    SoundHandle stream = Sounds().GetHandle(resource, 0, kSample | FMOD_CREATESTREAM, SoundHandle::kOneSoundPerChannel,
                                            nullptr, false);
    SoundHandle::Instance* first = stream.GetInstance();
    SoundChannel one = stream.CreateChannel(true);
    EXPECT_EQ(first, stream.GetInstance());
    SoundChannel two = stream.CreateChannel(true);
    ASSERT_TRUE(one.IsValid() && two.IsValid());
    SoundHandle::Instance* second = stream.GetInstance();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, first->m_RingNext);
    EXPECT_EQ(first, second->m_RingNext);
    EXPECT_TRUE(stream.IsStream());

    // An empty handle: no state, no length, no channel.
    SoundHandle empty;
    EXPECT_EQ(SoundHandle::kNoInstance, empty.GetLoadState());
    EXPECT_FALSE(empty.CreateChannel(false).IsValid());
}

TEST_F(SoundTest, PendingChannelStartsOnTheFirstUpdateAfterTheLoad)
{
    const StreamedResource resource = WriteSoundFile("sound-pending.bank", LevelBank(0.5f));
    HeldFiles::Install(Kit());
    SoundHandle handle = Sounds().GetHandle(resource, 0, kSample | FMOD_NONBLOCKING, 0, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(SoundHandle::kOpening, handle.GetLoadState());
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_TRUE(channel->IsPending());
    channel->m_SourceVolume = 0.5f;
    Sounds().Update();
    EXPECT_TRUE(channel->IsPending());
    EXPECT_EQ(0.0f, RenderLeft(16)[0]);

    HeldFiles::Get().ready = true;
    Sounds().Update(); // loaded (the container, then its sub-sound) and started
    Sounds().Update();
    EXPECT_EQ(SoundHandle::kLoaded, handle.GetLoadState());
    EXPECT_FALSE(channel->IsPending());
    EXPECT_NE(nullptr, channel->GetFMODChannel());
    EXPECT_FLOAT_EQ(0.25f, RenderLeft(16)[0]);

    // Stopped before its sound loaded: never started, and the sound is disposed.
    HeldFiles::Install(Kit());
    SoundHandle other = Sounds().GetHandle(resource, 0, kSample | FMOD_NONBLOCKING, 0, nullptr, false);
    SoundChannel stopped = other.CreateChannel(false);
    stopped->Stop();
    EXPECT_TRUE(stopped->WasStoppedWhilePending());
    other.Release();
    HeldFiles::Get().ready = true;
    Sounds().Update();
    Sounds().Update();
    EXPECT_FALSE(stopped.IsValid()); // dropped with its disposed sound
    EXPECT_TRUE(Sounds().m_Disposal.Empty());
    int playing = 0;
    Kit()->getChannelsPlaying(&playing);
    EXPECT_EQ(1, playing);
}

TEST_F(SoundTest, WrongSuggestedTypeRetriesAndPrimingLoopPoints)
{
    FMODKit::PCMData tone = MakeTone(440.0f, 0.5f, 4800);
    tone.format = FMOD_SOUND_FORMAT_PCM16;
    const StreamedResource wav = WriteSoundFile("sound-retry.wav", FMODKit::WriteWAV(tone));
    ConsoleCapture console;
    SoundHandle handle = Sounds().GetHandle(wav, 0, kSample, 0, nullptr, false); // suggested: a bank
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(SoundHandle::kLoaded, handle.GetLoadState());
    EXPECT_FALSE(console.Contains("Cannot create"));

    TestClip clip;
    clip.format = 7;
    clip.seconds = 0.05f;
    SoundHandle looped = Sounds().GetHandle(wav, 0, kSample, 0, &clip, false);
    unsigned start = 0, end = 0;
    looped->m_Sound->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(2112u, start);
    EXPECT_EQ(uint32_t(0.05f * 48000.0f + 2112.0f), end);

    const StreamedResource missing{"/nonexistent/sound.bank", 0, 10};
    SoundHandle none = Sounds().GetHandle(missing, 0, kSample, 0, nullptr, false);
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(console.Contains("Error: Cannot create FMOD::Sound instance for resource /nonexistent/sound.bank, (File not found.)"));
    std::vector<uint8_t> truncated = LevelBank();
    truncated.resize(truncated.size() / 2);
    const StreamedResource cut = WriteSoundFile("sound-truncated.bank", truncated);
    EXPECT_FALSE(Sounds().GetHandle(cut, 0, kSample, 0, nullptr, false).IsValid());
    EXPECT_TRUE(console.Contains("sound-truncated.bank, (Error loading file.)"));
}

TEST_F(SoundTest, PinnedMessagesOfFailedPlays)
{
    const StreamedResource resource = WriteSoundFile("sound-pinned.bank", LevelBank());
    SoundHandle handle = Sounds().GetHandle(resource, 0, kSample, 0, nullptr, false);
    ConsoleCapture console;
    std::vector<SoundChannel> channels;
    for (int i = 0; i < 512; ++i)
        channels.push_back(handle.CreateChannel(true));
    EXPECT_FALSE(console.Contains("Ran out"));
    EXPECT_FALSE(handle.CreateChannel(true).IsValid());
    EXPECT_TRUE(console.Contains("Ran out of virtual channels. Sound will not be played."));

    for (SoundChannel& channel : channels)
        channel->Stop();
    audio->Update(); // the stopped channels end
    channels.clear();
    // An overloaded stream defers the play to a later update; any other refusal gives no channel.
    console.Clear();
    FMOD_SetRefusedPlays(1, FMOD_ERR_NOTREADY);
    SoundChannel deferred = handle.CreateChannel(true);
    ASSERT_TRUE(deferred.IsValid());
    EXPECT_TRUE(deferred->IsPending());
    EXPECT_TRUE(console.Contains("Streaming system overload -- deferring playback. FMOD Error: "
                                 "Operation could not be performed because the data is not ready yet."));
    Sounds().Update();
    EXPECT_FALSE(deferred->IsPending());
    EXPECT_NE(nullptr, deferred->GetFMODChannel());
    FMOD_SetRefusedPlays(1, FMOD_ERR_INVALID_PARAM);
    EXPECT_FALSE(handle.CreateChannel(true).IsValid());
    EXPECT_TRUE(console.Contains("Sound could not be played. FMOD Error: An invalid parameter was passed to this function."));

    SoundHandle::Instance* instance = handle.GetInstance();
    Sounds().DisposeSound(instance);
    EXPECT_FALSE(instance->CreateChannel(handle, false).IsValid());
    EXPECT_TRUE(console.Contains("Error: Trying to play disposed sound!\n"));
}

TEST_F(SoundTest, DisposingASoundThatNeverFinishesOpeningEnds)
{
    const StreamedResource resource = WriteSoundFile("sound-stalled.bank", LevelBank());
    HeldFiles::Install(Kit()); // never ready: a stalled download
    SoundHandle handle = Sounds().GetHandle(resource, 0, kSample | FMOD_NONBLOCKING, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    Sounds().Update();
    EXPECT_EQ(SoundHandle::kOpening, handle.GetLoadState());
    Sounds().UnloadClip(nullptr, resource); // disposes and flushes: returns
    EXPECT_TRUE(Sounds().m_Disposal.Empty());
    EXPECT_TRUE(Sounds().m_Loading.Empty());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(HeldFiles::Get().opens, HeldFiles::Get().closes); // the open was cancelled in the kit
    EXPECT_EQ(1, Sounds().m_StatDisposedOpening);
}
}
