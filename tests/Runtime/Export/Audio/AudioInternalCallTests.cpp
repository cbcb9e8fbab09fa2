// The audio internal calls as the script fronts reach them: every full name resolves to its thunk,
// the script-side checks (pitch, the deprecated delay of Play, spatial blend, null one-shots), a
// delayed start heard in the render, null or destroyed objects raising null-reference, and the checks
// that answer before the source is unwrapped.

#include "tests/Runtime/Audio/AudioScriptFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Export/Audio/AudioInternalCalls.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
namespace RU = ReravUveruv;
using AudioInternalCallTest = AudioScriptTest;
} // namespace

TEST_F(AudioInternalCallTest, EveryNameResolvesToItsThunk)
{
    const struct
    {
        const char* signature;
        const void* thunk;
    } rows[] = {
        {"ReravUveruv.AudioClip::get_length()", (const void*)&RU::AudioClip_Get_Custom_PropLength},
        {"ReravUveruv.AudioListener::get_volume()", (const void*)&RU::AudioListener_Get_Custom_PropVolume},
        {"ReravUveruv.AudioListener::set_volume(System.Single)", (const void*)&RU::AudioListener_Set_Custom_PropVolume},
        {"ReravUveruv.AudioSource::get_volume()", (const void*)&RU::AudioSource_Get_Custom_PropVolume},
        {"ReravUveruv.AudioSource::set_volume(System.Single)", (const void*)&RU::AudioSource_Set_Custom_PropVolume},
        {"ReravUveruv.AudioSource::get_pitch()", (const void*)&RU::AudioSource_Get_Custom_PropPitch},
        {"ReravUveruv.AudioSource::set_pitch(System.Single)", (const void*)&RU::AudioSource_Set_Custom_PropPitch},
        {"ReravUveruv.AudioSource::set_clip(ReravUveruv.AudioClip)", (const void*)&RU::AudioSource_Set_Custom_PropClip},
        {"ReravUveruv.AudioSource::set_outputAudioMixerGroup(ReravUveruv.Audio.AudioMixerGroup)",
         (const void*)&RU::AudioSource_Set_Custom_PropOutputAudioMixerGroup},
        {"ReravUveruv.AudioSource::Play(System.UInt64)", (const void*)&RU::AudioSource_CUSTOM_Play},
        {"ReravUveruv.AudioSource::Stop()", (const void*)&RU::AudioSource_CUSTOM_Stop},
        {"ReravUveruv.AudioSource::get_isPlaying()", (const void*)&RU::AudioSource_Get_Custom_PropIsPlaying},
        {"ReravUveruv.AudioSource::PlayOneShot(ReravUveruv.AudioClip,System.Single)",
         (const void*)&RU::AudioSource_CUSTOM_PlayOneShot},
        {"ReravUveruv.AudioSource::set_loop(System.Boolean)", (const void*)&RU::AudioSource_Set_Custom_PropLoop},
        {"ReravUveruv.AudioSource::set_playOnAwake(System.Boolean)", (const void*)&RU::AudioSource_Set_Custom_PropPlayOnAwake},
        {"ReravUveruv.AudioSource::set_spatialBlend(System.Single)", (const void*)&RU::AudioSource_Set_Custom_PropSpatialBlend},
        {"ReravUveruv.AudioSource::set_maxDistance(System.Single)", (const void*)&RU::AudioSource_Set_Custom_PropMaxDistance},
        {"ReravUveruv.Audio.AudioMixer::FindSnapshot(System.String)", (const void*)&RU::AudioMixer_CUSTOM_FindSnapshot},
        {"ReravUveruv.Audio.AudioMixer::SetFloat(System.String,System.Single)", (const void*)&RU::AudioMixer_CUSTOM_SetFloat},
        {"ReravUveruv.Audio.AudioMixer::ClearFloat(System.String)", (const void*)&RU::AudioMixer_CUSTOM_ClearFloat},
        {"ReravUveruv.Audio.AudioMixerSnapshot::TransitionTo(System.Single)",
         (const void*)&RU::AudioMixerSnapshot_CUSTOM_TransitionTo},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.thunk, scripting_resolve_internal_call(row.signature)) << row.signature;
}

TEST_F(AudioInternalCallTest, AnUnregisteredNameRaisesMissingMethodAndADestroyedSourceNullReference)
{
    // A name no row registers: the call site raises MissingMethodException naming it, every time.
    RU::InternalCall<void (*)(ScriptingObject*)> unknown("ReravUveruv.AudioSource::Pause()");
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::string type, message;
        try
        {
            unknown(nullptr);
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            type = e.GetTypeName();
            message = e.what();
        }
        EXPECT_EQ("System.MissingMethodException", type);
        EXPECT_NE(std::string::npos, message.find("ReravUveruv.AudioSource::Pause()")) << message;
    }

    // The script front of a source whose engine object is gone.
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip());
    auto& script = *static_cast<RU::AudioSource*>(Wrap(source));
    script.Play();
    EXPECT_TRUE(script.get_isPlaying());
    DestroyObjectHighLevel(source->GetGameObjectPtr());
    const char* const kNull = "System.NullReferenceException";
    EXPECT_EQ(kNull, RaisedType([&] { script.Play(); }));
    EXPECT_EQ(kNull, RaisedType([&] { script.set_pitch(1.0f); }));
    EXPECT_EQ(kNull, RaisedType([&] { (void)script.get_isPlaying(); }));
}

TEST_F(AudioInternalCallTest, MixerMembersOfScriptObjectsWithoutANativeMixerRaiseNullReference)
{
    using RU::Audio::AudioMixer;
    using RU::Audio::AudioMixerSnapshot;
    const ScriptRuntime::Ref<AudioMixer> mixer = ScriptRuntime::New<AudioMixer>();
    const ScriptRuntime::Ref<AudioMixerSnapshot> snapshot = ScriptRuntime::New<AudioMixerSnapshot>();
    const char* const kNull = "System.NullReferenceException";
    EXPECT_EQ(kNull, RaisedType([&] { mixer->SetFloat(ScriptRuntime::String("VO"), -80.0f); }));
    EXPECT_EQ(kNull, RaisedType([&] { mixer->ClearFloat(ScriptRuntime::String("VO")); }));
    EXPECT_EQ(kNull, RaisedType([&] { mixer->FindSnapshot(ScriptRuntime::String("Quiet")); }));
    EXPECT_EQ(kNull, RaisedType([&] { snapshot->TransitionTo(1.0f); }));
}

TEST_F(AudioInternalCallTest, ScriptChecksOnPitchPlaySpatialBlendAndOneShots)
{
    AudioClip* clip = MakeClip(0.25f, 4800, false, 2);
    clip->m_LoadType = SampleClip::kCompressedInMemory;
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
    ScriptingObject* self = Wrap(source);
    ASSERT_NE(nullptr, self);

    ConsoleCapture console;
    RU::AudioSource_Set_Custom_PropPitch(self, 1.5f);
    RU::AudioSource_Set_Custom_PropPitch(self, std::numeric_limits<float>::infinity());
    RU::AudioSource_Set_Custom_PropPitch(self, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(1.5f, RU::AudioSource_Get_Custom_PropPitch(self));
    EXPECT_TRUE(console.Contains("Attempt to set pitch to infinite value from script ignored!"));
    EXPECT_TRUE(console.Contains("Attempt to set pitch to NaN value from script ignored!"));
    EXPECT_FALSE(console.Contains("in AudioSource::SetPitch")) << "the script check answers first";
    RU::AudioSource_Set_Custom_PropPitch(self, -1.0f);
    EXPECT_TRUE(console.Contains("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!"));
    EXPECT_EQ(1.5f, RU::AudioSource_Get_Custom_PropPitch(self));

    const struct
    {
        float given, stored;
    } blends[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& blend : blends)
    {
        RU::AudioSource_Set_Custom_PropSpatialBlend(self, blend.given);
        ASSERT_EQ(1, source->GetSpatialBlendCurve().GetKeyCount());
        EXPECT_EQ(blend.stored, source->GetSpatialBlendCurve().GetKey(0).value) << blend.given;
    }

    console.Clear();
    RU::AudioSource_CUSTOM_PlayOneShot(self, nullptr, 1.0f);
    RU::AudioSource_CUSTOM_Play(self, 0);
    EXPECT_EQ("", console.Text()) << "Play(0) and a null one-shot log nothing";
    EXPECT_TRUE(FromScriptingBool(RU::AudioSource_Get_Custom_PropIsPlaying(self)));
    RU::AudioSource_CUSTOM_Stop(self);
    EXPECT_FALSE(FromScriptingBool(RU::AudioSource_Get_Custom_PropIsPlaying(self)));
    RU::AudioSource_CUSTOM_Play(self, 44100);
    EXPECT_TRUE(console.Contains("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"));

    RU::AudioSource_Set_Custom_PropVolume(self, 2.0f);
    EXPECT_EQ(1.0f, RU::AudioSource_Get_Custom_PropVolume(self));
    RU::AudioSource_Set_Custom_PropLoop(self, 1);
    RU::AudioSource_Set_Custom_PropPlayOnAwake(self, 1);
    RU::AudioSource_Set_Custom_PropMaxDistance(self, 40.0f);
    EXPECT_TRUE(source->GetLoop());
    EXPECT_TRUE(source->GetPlayOnAwake());
    EXPECT_EQ(40.0f, source->GetMaxDistance());
    EXPECT_NEAR(0.1f, RU::AudioClip_Get_Custom_PropLength(Wrap(clip)), 1e-6f);
}

TEST_F(AudioInternalCallTest, ADelayOf44100SamplesStartsOneSecondLater)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.5f, 96000));
    ConsoleCapture console;
    RU::AudioSource_CUSTOM_Play(Wrap(source), 44100);
    int first = -1, rendered = 0;
    for (int block = 0; block < 60 && first < 0; ++block)
    {
        const std::vector<float> samples = Frame(1024);
        for (size_t i = 0; i < samples.size() && first < 0; ++i)
            if (samples[i] != 0.0f)
                first = rendered + int(i);
        rendered += int(samples.size());
    }
    EXPECT_TRUE(FromScriptingBool(RU::AudioSource_Get_Custom_PropIsPlaying(Wrap(source))));
    EXPECT_NEAR(48000, first, 1024) << "one second at the 48 kHz mixer";
}

TEST_F(AudioInternalCallTest, NullOrDestroyedObjectsRaiseNullReference)
{
    AudioClip* clip = MakeClip();
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
    ScriptingObject* self = Wrap(source);
    ScriptingObject* clipWrapper = Wrap(clip);
    const char* kNull = "System.NullReferenceException";
    EXPECT_EQ(kNull, RaisedType([] { RU::AudioSource_CUSTOM_Play(nullptr, 0); }));
    EXPECT_EQ(kNull, RaisedType([] { RU::AudioClip_Get_Custom_PropLength(nullptr); }));

    // A destroyed clip clears the source's clip, and as a one-shot does nothing.
    AudioSource* other = MakeSource(Vector3f(0, 0, 0), nullptr);
    AudioClip* doomed = MakeClip();
    ScriptingObject* doomedWrapper = Wrap(doomed);
    m_Clips.pop_back();
    DestroySingleObject(doomed);
    RU::AudioSource_Set_Custom_PropClip(Wrap(other), clipWrapper);
    EXPECT_EQ(clip, other->GetAudioClip());
    RU::AudioSource_Set_Custom_PropClip(Wrap(other), doomedWrapper);
    EXPECT_EQ(nullptr, other->GetAudioClip());
    RU::AudioSource_CUSTOM_PlayOneShot(Wrap(other), doomedWrapper, 1.0f);
    EXPECT_FALSE(other->IsPlaying());
    EXPECT_EQ(kNull, RaisedType([&] { RU::AudioClip_Get_Custom_PropLength(doomedWrapper); }));

    DestroyObjectHighLevel(source->GetGameObjectPtr());
    for (auto call : {+[](ScriptingObject* s) { RU::AudioSource_CUSTOM_Play(s, 0); },
                      +[](ScriptingObject* s) { RU::AudioSource_CUSTOM_Stop(s); },
                      +[](ScriptingObject* s) { RU::AudioSource_Set_Custom_PropPitch(s, 1.0f); },
                      +[](ScriptingObject* s) { RU::AudioSource_Set_Custom_PropVolume(s, 1.0f); },
                      +[](ScriptingObject* s) { (void)RU::AudioSource_Get_Custom_PropIsPlaying(s); }})
        EXPECT_EQ(kNull, RaisedType([&] { call(self); }));
}

TEST_F(AudioInternalCallTest, ListenerVolumeIsTheManagersMasterVolume)
{
    RU::AudioListener_Set_Custom_PropVolume(0.25f);
    EXPECT_EQ(0.25f, RU::AudioListener_Get_Custom_PropVolume());
    EXPECT_EQ(0.25f, audio->GetVolume());
    RU::AudioListener_Set_Custom_PropVolume(1.0f);
}

// The refused pitches, the deprecated delay and a missing one-shot clip answer before the source is
// unwrapped: a destroyed or null source still warns, and raises only where the call goes on to the
// source.
TEST_F(AudioInternalCallTest, ChecksBeforeTheSourceIsUnwrapped)
{
    const char* kInfinite = "Attempt to set pitch to infinite value from script ignored!";
    const char* kNaN = "Attempt to set pitch to NaN value from script ignored!";
    const char* kDelay = "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";
    AudioSource* live = MakeSource(Vector3f(0, 0, 0), MakeClip());
    AudioSource* doomed = MakeSource(Vector3f(0, 0, 0), MakeClip());
    ScriptingObject* liveWrapper = Wrap(live);
    ScriptingObject* doomedWrapper = Wrap(doomed);
    DestroyObjectHighLevel(doomed->GetGameObjectPtr());
    live->SetPitch(1.25f);

    const struct
    {
        const char* name;
        void (*call)(ScriptingObject*);
        const char* warning; // null: none
        bool raisesWithoutSource;
    } cases[] = {
        {"+inf pitch", [](ScriptingObject* s) { RU::AudioSource_Set_Custom_PropPitch(s, std::numeric_limits<float>::infinity()); },
         kInfinite, false},
        {"-inf pitch", [](ScriptingObject* s) { RU::AudioSource_Set_Custom_PropPitch(s, -std::numeric_limits<float>::infinity()); },
         kInfinite, false},
        {"NaN pitch", [](ScriptingObject* s) { RU::AudioSource_Set_Custom_PropPitch(s, std::numeric_limits<float>::quiet_NaN()); },
         kNaN, false},
        {"one-shot of null", [](ScriptingObject* s) { RU::AudioSource_CUSTOM_PlayOneShot(s, nullptr, 1.0f); }, nullptr, false},
        {"Play(44100)", [](ScriptingObject* s) { RU::AudioSource_CUSTOM_Play(s, 44100); }, kDelay, true},
        {"Play(0)", [](ScriptingObject* s) { RU::AudioSource_CUSTOM_Play(s, 0); }, nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (ScriptingObject* self : {doomedWrapper, (ScriptingObject*)nullptr})
        {
            ConsoleCapture console;
            const std::string raised = RaisedType([&] { c.call(self); });
            EXPECT_EQ(raised, c.raisesWithoutSource ? "System.NullReferenceException" : "nothing");
            if (c.warning == nullptr)
                EXPECT_EQ("", console.Text());
            else
                EXPECT_TRUE(console.Contains(c.warning)) << console.Text();
        }
        ConsoleCapture console;
        EXPECT_EQ("nothing", RaisedType([&] { c.call(liveWrapper); }));
        if (c.warning != nullptr)
            EXPECT_TRUE(console.Contains(c.warning));
        EXPECT_EQ(1.25f, live->GetPitch()) << "a refused pitch leaves the value";
        RU::AudioSource_CUSTOM_Stop(liveWrapper);
    }
}
