// The script audio classes end to end: AudioSource, AudioClip and AudioListener fronts over engine
// objects through the registered internal calls; what the script checks log, what reaches the
// engine source and the render, null-reference for destroyed objects, and the asynchronous form of
// the three audio delegates.

#include "tests/Runtime/Audio/AudioScriptFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace
{
namespace RU = ReravUveruv;
using ScriptRuntime::Ref;

class AudioFrontTest : public AudioScriptTest
{
protected:
    static Ref<RU::AudioSource> Front(AudioSource* source)
    {
        return Ref<RU::AudioSource>(static_cast<RU::AudioSource*>(Wrap(source)));
    }
    static Ref<RU::AudioClip> Front(AudioClip* clip) { return Ref<RU::AudioClip>(static_cast<RU::AudioClip*>(Wrap(clip))); }
    // The first rendered sample that is not silent, counted from now; -1 within `blocks` blocks.
    int FirstSound(int blocks)
    {
        int rendered = 0;
        for (int block = 0; block < blocks; ++block)
        {
            const std::vector<float> samples = Frame(1024);
            for (size_t i = 0; i < samples.size(); ++i)
                if (samples[i] != 0.0f)
                    return rendered + int(i);
            rendered += int(samples.size());
        }
        return -1;
    }
};

TEST_F(AudioFrontTest, PlayNowOrDeprecatedDelayedAsTheRenderHearsIt)
{
    const struct
    {
        bool withArgument;
        uint64_t delay;
        bool warns;
        int firstSample; // at the 48 kHz mixer
    } cases[] = {{false, 0, false, 0}, {true, 0, false, 0}, {true, 44100, true, 48000}};
    for (const auto& c : cases)
    {
        const Ref<RU::AudioSource> source = Front(MakeSource(Vector3f(0, 0, 0), MakeClip(0.5f, 96000)));
        ConsoleCapture console;
        if (c.withArgument)
            source->Play(c.delay);
        else
            source->Play();
        EXPECT_EQ(c.warns, console.Contains("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"))
            << c.delay;
        if (!c.warns)
            EXPECT_EQ("", console.Text()) << "Play() and Play(0) log nothing";
        EXPECT_TRUE(source->get_isPlaying());
        EXPECT_NEAR(c.firstSample, FirstSound(60), 1024) << c.delay;
        source->Stop();
        EXPECT_FALSE(source->get_isPlaying());
        Frame(); // the stopped channel goes
    }
}

TEST_F(AudioFrontTest, SettersReachTheEngineSourceWithTheScriptChecks)
{
    AudioClip* clip = MakeClip(0.25f, 4800);
    AudioSource* native = MakeSource(Vector3f(0, 0, 0));
    const Ref<RU::AudioSource> source = Front(native);
    ConsoleCapture console;

    source->set_pitch(1.5f);
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        source->set_pitch(bad);
    EXPECT_EQ(1.5f, source->get_pitch()) << "the value is kept";
    EXPECT_TRUE(console.Contains("Attempt to set pitch to infinite value from script ignored!"));
    EXPECT_TRUE(console.Contains("Attempt to set pitch to NaN value from script ignored!"));

    const struct
    {
        float given, stored;
    } blends[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& blend : blends)
    {
        source->set_spatialBlend(blend.given);
        ASSERT_EQ(1, native->GetSpatialBlendCurve().GetKeyCount());
        EXPECT_EQ(blend.stored, native->GetSpatialBlendCurve().GetKey(0).value) << blend.given;
    }

    source->set_volume(0.25f);
    source->set_loop(true);
    source->set_playOnAwake(true);
    source->set_maxDistance(40.0f);
    source->set_clip(Front(clip));
    EXPECT_EQ(0.25f, source->get_volume());
    EXPECT_TRUE(native->GetLoop());
    EXPECT_TRUE(native->GetPlayOnAwake());
    EXPECT_EQ(40.0f, native->GetMaxDistance());
    EXPECT_EQ(clip, native->GetAudioClip());
    EXPECT_NEAR(0.1f, Front(clip)->get_length(), 1e-6f);
    source->set_clip(nullptr);
    EXPECT_EQ(nullptr, native->GetAudioClip());

    console.Clear();
    source->PlayOneShot(nullptr);
    EXPECT_EQ("", console.Text()) << "a null one-shot does nothing and logs nothing";
    EXPECT_FALSE(source->get_isPlaying());
    source->PlayOneShot(Front(clip), 0.5f);
    ASSERT_EQ(1, native->GetOneShots().Size());
    EXPECT_EQ(0.5f, native->GetOneShots().Front()->owner->channel->m_VolumeScale);
    source->PlayOneShot(Front(clip));
    EXPECT_EQ(2, native->GetOneShots().Size());
    EXPECT_TRUE(source->get_isPlaying());
    source->Stop();
    Frame(); // a stopped one-shot leaves the source with the kit's end callback
    EXPECT_EQ(0, native->GetOneShots().Size());
    EXPECT_FALSE(source->get_isPlaying()) << "Stop ends the one-shots too";
}

TEST_F(AudioFrontTest, TheListenerVolumeIsTheMastersAndDestroyedObjectsRaise)
{
    RU::AudioListener::set_volume(0.5f);
    EXPECT_EQ(0.5f, RU::AudioListener::get_volume());
    EXPECT_EQ(0.5f, audio->GetVolume());

    AudioClip* clip = MakeClip();
    const Ref<RU::AudioClip> clipFront = Front(clip);
    AudioSource* native = MakeSource(Vector3f(0, 0, 0), clip);
    const Ref<RU::AudioSource> source = Front(native);
    DestroyObjectHighLevel(native->GetGameObjectPtr());
    const char* kNull = "System.NullReferenceException";
    EXPECT_EQ(kNull, RaisedType([&] { source->Play(); }));
    EXPECT_EQ(kNull, RaisedType([&] { source->set_volume(1.0f); }));
    EXPECT_EQ(kNull, RaisedType([&] { (void)source->get_isPlaying(); }));
    EXPECT_EQ(kNull, RaisedType([&] { source->PlayOneShot(clipFront); }));
    m_Clips.pop_back();
    DestroySingleObject(clip);
    EXPECT_EQ(kNull, RaisedType([&] { (void)clipFront->get_length(); }));
}
TEST_F(AudioFrontTest, TheAudioDelegatesRunAsynchronouslyAndEndInvokeWaitsForThem)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{true};
    auto notCaller = [&] { elsewhere = elsewhere && std::this_thread::get_id() != caller; };
    std::string seen;

    auto handler = RU::AudioSettings::AudioConfigurationChangeHandler::From([&](bool changed) {
        notCaller();
        seen += changed ? "changed;" : "same;";
    });
    RU::AudioSettings::AudioConfigurationChangeHandler::EndInvoke(handler.BeginInvoke(true).Get());

    const Ref<ScriptRuntime::Array<float>> data = ScriptRuntime::NewArray<float>(4);
    auto reader = RU::AudioClip::PCMReaderCallback::From([&](Ref<ScriptRuntime::Array<float>> samples) {
        notCaller();
        (*samples)[0] = 0.5f; // the array itself, not a copy
    });
    RU::AudioClip::PCMReaderCallback::EndInvoke(reader.BeginInvoke(data).Get());

    auto position = RU::AudioClip::PCMSetPositionCallback::From([&](int32_t at) {
        notCaller();
        seen += "at " + std::to_string(at) + ";";
    });
    RU::AudioClip::PCMSetPositionCallback::EndInvoke(position.BeginInvoke(4410).Get());

    EXPECT_EQ("changed;at 4410;", seen);
    EXPECT_EQ(0.5f, (*data)[0]);
    EXPECT_TRUE(elsewhere) << "each ran on a thread of its own";
}
} // namespace
