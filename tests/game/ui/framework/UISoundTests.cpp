// The UI sound manager on the engine's audio sources (the harness's audio module): its sources and
// groups, one-shots, the pitched loop, music with its fades and the exclusive channels; and the
// button sounds' sets.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/Presentation.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Audio.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::AudioClip;
using ReravUveruv::Audio::AudioMixerGroup;
using GameTests::GameAudio;
using ReravUveruv::AudioSource;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kSoundFrame = 0.05;

class UISoundTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        RunFrames(3, kSoundFrame); // the clock's first frames are short
        const Ref<MasterMixer> mixer = ReravUveruv::GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
        mixer->uiGroup = audio->Group("UI");
        mixer->musicGroup = audio->Group("Music");
        mixer->voiceOverGroup = audio->Group("Voice");
    }
    Ref<AudioClip> Clip(const std::string& name, float length = 1.0f) { return audio->Clip(name, length); }
    // Takes the first logged warning holding the text.
    static bool Logged(const std::string& text) { return UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, text); }
    static Ref<UISoundMgr> Sounds() { return UISoundMgr::get_instance(); }
    // The clips the source plays now.
    std::vector<std::string> Playing(const Ref<AudioSource>& source) const { return audio->Playing(source); }
    static bool ExceptionLogged() { return UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception); }
};

// [SECTION] The manager and its sources

TEST_F(UISoundTest, TheManagerWakesWithFourPlainSourcesOnTheMixersGroups)
{
    const Ref<UISoundMgr> sounds = Sounds();
    ASSERT_TRUE(sounds);
    const Ref<AudioSource> order[] = {sounds->uiSource, sounds->pitchedSource, sounds->voiceSource, sounds->musicSource};
    Ref<AudioMixerGroup> MasterMixer::*groups[] = {&MasterMixer::uiGroup, &MasterMixer::uiGroup, &MasterMixer::voiceOverGroup,
                                                   &MasterMixer::musicGroup};
    for (size_t i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(order[i]);
        EXPECT_EQ(order[i]->get_gameObject().Get(), sounds->get_gameObject().Get());
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(order[i].Get(), order[j].Get());
        EXPECT_FALSE(GameAudio::PlaysOnAwake(order[i]));
        EXPECT_EQ(GameAudio::SpatialBlend(order[i]), 0.0f);
        EXPECT_EQ(GameAudio::GroupOf(order[i]), ((*MasterMixer::get_instance()).*groups[i])->GetInstanceID());
    }
    EXPECT_EQ(sounds->GetChannel(UISoundMgr::Voice).Get(), sounds->voiceSource.Get());
    EXPECT_EQ(sounds->GetChannel(UISoundMgr::Music).Get(), sounds->musicSource.Get());
}

TEST_F(UISoundTest, StoppingBeforeFirstUseMakesNoManager)
{
    UISoundMgr::StopExclusive(UISoundMgr::Voice);
    UISoundMgr::StopMusic();
    EXPECT_FALSE(UISoundMgr::get_exists());
}

TEST_F(UISoundTest, OneShotsAndAnInvalidChannel)
{
    UISoundMgr::PlayClip(Clip("tick"));
    UISoundMgr::PlayClip(Clip("tock"));
    UISoundMgr::PlayPitchedClip(Clip("hit"), 1.5f);
    UISoundMgr::PlayExclusive(Clip("line"), UISoundMgr::Voice);
    EXPECT_EQ(Playing(Sounds()->uiSource), (std::vector<std::string>{"tick", "tock"}));
    EXPECT_EQ(Playing(Sounds()->pitchedSource), (std::vector<std::string>{"hit"}));
    EXPECT_FLOAT_EQ(Sounds()->pitchedSource->get_pitch(), 1.5f);
    EXPECT_EQ(Playing(Sounds()->voiceSource), (std::vector<std::string>{"line"}));
    EXPECT_EQ(GameAudio::MixedInto(Sounds()->uiSource), "UI") << "through the mixer asset's groups";
    EXPECT_EQ(GameAudio::MixedInto(Sounds()->pitchedSource), "UI");
    EXPECT_EQ(GameAudio::MixedInto(Sounds()->voiceSource), "Voice");

    UISoundMgr::PlayExclusive(Clip("lost"), 5);
    UISoundMgr::StopExclusive(-1);
    EXPECT_TRUE(Logged("no exclusive channel 5"));
    EXPECT_TRUE(Logged("no exclusive channel -1"));
    EXPECT_EQ(Playing(Sounds()->voiceSource), (std::vector<std::string>{"line"}));
    EXPECT_TRUE(Playing(Sounds()->musicSource).empty());
    RunFrames(25, kSoundFrame);
    EXPECT_TRUE(Playing(Sounds()->uiSource).empty()) << "the one-shots end with their clips";
}

TEST_F(UISoundTest, ThePitchedLoopGlidesThroughAPitchTween)
{
    UISoundMgr::PlayClipPitchedLooped(Clip("fill"), 1.0f, 2.0f, 1.0f);
    const Ref<AudioSource> source = Sounds()->pitchedSource;
    EXPECT_TRUE(GameAudio::Loops(source));
    EXPECT_EQ(GameAudio::ClipOf(source), "fill");
    EXPECT_FLOAT_EQ(source->get_pitch(), 1.0f);
    EXPECT_TRUE(source->get_isPlaying());
    RunFrames(10, kSoundFrame);
    EXPECT_NEAR(source->get_pitch(), 1.75f, 1e-4) << "the kit's default ease, OutQuad, halfway";
    RunFrames(10, kSoundFrame);
    EXPECT_FLOAT_EQ(source->get_pitch(), 2.0f);
    RunFrames(10, kSoundFrame);
    EXPECT_EQ(Playing(source), (std::vector<std::string>{"fill"})) << "past the clip's second it loops";
    UISoundMgr::StopPitchedLoop();
    EXPECT_FALSE(source->get_isPlaying());
}

// [SECTION] Music

TEST_F(UISoundTest, MusicFadesInAndOutOverASecond)
{
    const Ref<AudioClip> theme = Clip("theme", 60);
    UISoundMgr::PlayMusic(theme, true, true);
    const Ref<AudioSource> music = Sounds()->musicSource;
    EXPECT_TRUE(GameAudio::Loops(music));
    EXPECT_EQ(audio->Playing(music), (std::vector<std::string>{"theme"}));
    EXPECT_EQ(GameAudio::MixedInto(music), "Music");
    EXPECT_EQ(music->get_volume(), 0.0f);
    RunFrames(20, kSoundFrame);
    EXPECT_FLOAT_EQ(music->get_volume(), 1.0f);

    UISoundMgr::StopMusic();
    RunFrames(10, kSoundFrame);
    EXPECT_TRUE(UISoundMgr::IsMusicPlaying()) << "0.5 s into the fade";
    EXPECT_LT(music->get_volume(), 1.0f);
    RunFrames(10, kSoundFrame);
    EXPECT_FALSE(UISoundMgr::IsMusicPlaying()) << "1.0 s: stopped";
    EXPECT_FLOAT_EQ(music->get_volume(), 1.0f) << "and back to full volume";

    UISoundMgr::PlayMusic(Clip("calm", 60), true, false);
    EXPECT_TRUE(UISoundMgr::IsMusicPlaying());
    EXPECT_FLOAT_EQ(music->get_volume(), 1.0f) << "without a fade the volume stays";
    RunFrames(25, kSoundFrame);
    EXPECT_TRUE(UISoundMgr::IsMusicPlaying());
}

TEST_F(UISoundTest, DestroyingTheManagerDuringAFadeEndsItWithoutAWrite)
{
    UISoundMgr::PlayMusic(Clip("theme", 60), true, false);
    const Ref<AudioSource> music = Sounds()->musicSource;
    UISoundMgr::StopMusic();
    RunFrames(5, kSoundFrame);
    EXPECT_LT(music->get_volume(), 1.0f);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(Sounds()->get_gameObject().Get()));
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(music.Get()));
    RunFrames(30, kSoundFrame);
    EXPECT_FALSE(ExceptionLogged()) << "neither the fade nor its completion's stop reached the destroyed source";
    EXPECT_FALSE(UISoundMgr::get_exists());
}

// [SECTION] Button sounds

class UIButtonSoundTest : public UISoundTest
{
protected:
    Ref<UIButtonSound> Button(int32_t type, Ref<AudioClip> overrideClip = nullptr)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("Button");
        host->SetActive(false);
        host->AddComponent<ReravUveruv::UI::Button>();
        const Ref<UIButtonSound> sound = host->AddComponent<UIButtonSound>();
        sound->type = type;
        sound->overrideClip = overrideClip;
        host->SetActive(true);
        return sound;
    }
    static void Press(const Ref<UIButtonSound>& sound)
    {
        sound->get_gameObject()->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->Invoke();
    }
    // The sets as the load hands them over; the last entry of type 1 is no clip.
    void LoadSets()
    {
        for (int32_t type = 0; type < UIButtonSound::kTypeCount; ++type)
        {
            const int count = type == 2 ? 4 : 2;
            Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>> assets = ScriptRuntime::NewArray<Ref<ReravUveruv::Object>>(count);
            for (int i = 0; i < count; ++i)
                (*assets)[i] = Clip("t" + std::to_string(type) + "-" + std::to_string(i));
            UIButtonSound::TakeLoadedClips(type, assets);
        }
    }
    // The button clips playing now (the presses of a test come within a clip's length).
    std::vector<std::string> Played() const
    {
        std::vector<std::string> played;
        if (UISoundMgr::get_exists())
            played = Playing(Sounds()->uiSource);
        return played;
    }
};

TEST_F(UIButtonSoundTest, AnOverrideClipPlaysBeforeTheSetsLoadAndOtherClicksAreSilent)
{
    const Ref<UIButtonSound> plain = Button(0);
    const Ref<UIButtonSound> special = Button(1, Clip("fanfare"));
    RunFrames(2, kSoundFrame);
    EXPECT_TRUE(UIButtonSound::IsLoading()) << "the first start began the load";
    Press(plain);
    Press(special);
    EXPECT_EQ(Played(), (std::vector<std::string>{"fanfare"}));

    special->get_gameObject()->SetActive(false);
    Press(special);
    EXPECT_EQ(Played().size(), 1u) << "a disabled button is no longer listened to";
}

TEST_F(UIButtonSoundTest, EveryClipOfASetPlaysOncePerRoundWithoutARepeatAcrossRounds)
{
    LoadSets();
    const Ref<UIButtonSound> button = Button(2);
    for (int press = 0; press < 40; ++press)
        Press(button);
    const std::vector<std::string> played = Played();
    ASSERT_EQ(played.size(), 40u);
    for (size_t round = 0; round < 10; ++round)
    {
        const std::set<std::string> clips(played.begin() + round * 4, played.begin() + round * 4 + 4);
        EXPECT_EQ(clips, (std::set<std::string>{"t2-0", "t2-1", "t2-2", "t2-3"})) << "round " << round;
        if (round > 0)
            EXPECT_NE(played[round * 4], played[round * 4 - 1]) << "round " << round << " starts with the clip that ended the last";
    }

    const Ref<UIButtonSound> odd = Button(7);
    Press(odd);
    EXPECT_EQ(Played().back().substr(0, 3), "t0-") << "a type outside 0-2 uses type 0";
}

TEST_F(UIButtonSoundTest, ResetForgetsTheSets)
{
    LoadSets();
    EXPECT_TRUE(UIButtonSound::IsLoaded(0));
    UIButtonSound::Reset();
    EXPECT_FALSE(UIButtonSound::IsLoaded(0));
    EXPECT_FALSE(UIButtonSound::IsLoading());
    const Ref<UIButtonSound> button = Button(0);
    Press(button);
    EXPECT_TRUE(Played().empty());
    RunFrames(1, kSoundFrame);
    EXPECT_TRUE(UIButtonSound::IsLoading()) << "the next start loads again";
}
} // namespace
} // namespace GameTests
