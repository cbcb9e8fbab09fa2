// Sounds from bundles: voice lines streamed on the exclusive channels (a second line while one plays
// is dropped and its bundle released at once), a crew member's voice bundles, and the button sounds'
// three sets, through the bundle manager and the content-server double.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/tutorial/TutorialCommand.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/ScriptApi/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::AudioClip;

class UISoundBundleTest : public ContentWorld
{
protected:
    void TearDown() override
    {
        log->Take(LogType_Error, "the manifest has no variant bundles");
        ContentWorld::TearDown();
    }
    // A bundle of engine clips of that length.
    ContentBundle Clips(const std::string& bundle, const std::vector<std::string>& names, float length)
    {
        ContentBundle content{bundle, {}, {}};
        content.objectAssets = [this, bundle, names, length](SerializedFileWriter&) {
            std::vector<std::pair<std::string, Object*>> clips;
            for (const std::string& name : names)
                clips.emplace_back(ContentAssetKey(bundle, name, ".asset"), audio->NativeClip(name, length));
            return clips;
        };
        for (const std::string& name : names)
            content.objectIdentity += name + ";";
        return content;
    }
    static bool Loaded(const char* bundle)
    {
        String error;
        return bool(AssetBundleManager::get_instance()->GetLoadedAssetBundle(String(bundle), error));
    }
    // The clips the channel's source plays now.
    std::vector<std::string> Playing(const Ref<ReravUveruv::AudioSource>& source) const { return audio->Playing(source); }
    std::vector<std::string> Voice() const { return Playing(UISoundMgr::get_instance()->voiceSource); }
    std::vector<std::string> Music() const { return Playing(UISoundMgr::get_instance()->musicSource); }
};

TEST_F(UISoundBundleTest, ASecondVoiceLineWhileOnePlaysIsDroppedAndItsBundleReleasedAtOnce)
{
    // Lines of 3 s: the second bundle arrives well within the first line, however busy the machine.
    WriteBundles({Clips("vo_first", {"hello"}, 3.0f), Clips("vo_second", {"again"}, 3.0f), Clips("vo_empty", {}, 0)});
    ASSERT_TRUE(StartManager());
    UISoundMgr::PlayExclusive(String("vo_first"), UISoundMgr::Voice);
    ASSERT_TRUE(Pump([] { return UISoundMgr::get_instance()->voiceSource->get_isPlaying(); }));
    EXPECT_EQ(Voice(), (std::vector<std::string>{"hello"}));

    UISoundMgr::PlayExclusive(String("vo_second"), UISoundMgr::Music);
    bool seen = false;
    ASSERT_TRUE(Pump([&seen] {
        seen = seen || Loaded("vo_second");
        return seen && !Loaded("vo_second");
    })) << "released once it was found not to play";
    EXPECT_TRUE(UISoundMgr::get_instance()->voiceSource->get_isPlaying()) << "the first line still plays";
    EXPECT_TRUE(Music().empty()) << "on any channel";
    EXPECT_TRUE(Loaded("vo_first"));

    ASSERT_TRUE(Pump([] { return !Loaded("vo_first"); })) << "the played line's bundle goes after its length";
    UISoundMgr::PlayExclusive(String("vo_second"), UISoundMgr::Voice);
    ASSERT_TRUE(Pump([this] { return Voice() == std::vector<std::string>{"again"}; }));
    EXPECT_TRUE(Music().empty()) << "the dropped line never came back";

    UISoundMgr::PlayExclusive(String("vo_empty"), UISoundMgr::Voice);
    ASSERT_TRUE(Pump([] { return Loaded("vo_empty"); }));
    Frames(20);
    EXPECT_TRUE(Loaded("vo_empty")) << "a bundle without clips plays nothing and stays";
    for (const std::string& playing : Voice())
        EXPECT_EQ(playing, "again") << "nothing new on the voice channel";
}

TEST_F(UISoundBundleTest, ACrewMemberPreloadsAndPlaysOnlyTheVoiceBundlesTheManagerKnows)
{
    namespace Key = Protocol::Crew;
    const std::string prefix = std::string("vo_pilot") + Key::kVoiceSeparator;
    const std::string intro = prefix + Key::kVoiceClipSuffix, action = prefix + Key::kAction; // the second is not in the manifest
    WriteBundles({Clips(intro, {"hello"}, 0.5f)});
    ASSERT_TRUE(StartManager());
    const Ref<AssetBundleManager> bundles = AssetBundleManager::get_instance();
    const Ref<UnownedCrew> crew = ScriptRuntime::New<UnownedCrew>();
    ASSERT_TRUE(JsonSerializable::Deserialize(crew.Get(), Json::Read(std::string(R"({"id": 5, ")") + Key::kVoicePrefix + R"(": "vo_pilot"})"), 0));
    EXPECT_EQ(crew->voicePrefix.ToUTF8(), prefix);
    EXPECT_EQ(bundles->PreloadQueueLength(), 1u) << "the known bundle only";
    ASSERT_TRUE(Pump([&] { return bundles->PreloadQueueLength() == 0 && !bundles->get_isLoading(); }));
    EXPECT_EQ(server->Requests(intro), 1);
    EXPECT_EQ(server->Requests(action), 0);

    crew->PlayVOClip(String(Key::kAction));
    EXPECT_TRUE(bundles->Downloads().empty()) << "no such bundle: nothing";
    EXPECT_FALSE(Loaded(action.c_str()));
    crew->PlayVOClip(String(Key::kVoiceClipSuffix));
    ASSERT_TRUE(Pump([this] { return Voice() == std::vector<std::string>{"hello"}; }));
    EXPECT_TRUE(Music().empty()) << "on the voice channel";
    EXPECT_EQ(server->Requests(action), 0);
}

TEST_F(UISoundBundleTest, ATutorialDialoguePlaysItsVoiceOverFromItsBundleAndStopsItWhenContinued)
{
    WriteBundles({Clips("vo_welcome", {"welcome"}, 3.0f)});
    ASSERT_TRUE(StartManager());
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Tooltip"));
    const Ref<TutorialTooltipPanel> panel = host->AddComponent<TutorialTooltipPanel>();
    Frames(1);
    const Ref<TutorialCommand> command =
        TutorialCommands::Process(Json::Read(R"({"type":"ModalTooltipCommand","message":"Welcome aboard","voiceOver":"vo_welcome"})"));
    ASSERT_TRUE(command);
    int continued = 0;
    command->Execute(TutorialCommand::Done::From([&continued] { ++continued; }));
    EXPECT_TRUE(panel->get_Entered());
    ASSERT_TRUE(Pump([this] { return Voice() == std::vector<std::string>{"welcome"}; })) << "the line of the dialogue's bundle";
    EXPECT_EQ(continued, 0) << "the step waits for the player";

    panel->OnContinue();
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(panel->get_Entered());
    Frames(1);
    EXPECT_TRUE(Voice().empty()) << "continuing stops the voice-over";

    // A voice-over the content does not hold: the dialogue shows and continues without a line.
    TutorialCommands::Process(Json::Read(R"({"type":"ModalTooltipCommand","message":"Again","voiceOver":"vo_unknown"})"))
        ->Execute(TutorialCommand::Done::From([&continued] { ++continued; }));
    EXPECT_TRUE(panel->get_Entered());
    Frames(30);
    EXPECT_TRUE(Voice().empty());
    panel->OnContinue();
    EXPECT_EQ(continued, 2);
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(UISoundBundleTest, TheButtonSetsLoadFromTheirThreeBundles)
{
    namespace Ui = Protocol::UiTexts;
    WriteBundles({Clips(Ui::kButtonSoundBundles[0], {"a0", "a1"}, 0.1f), Clips(Ui::kButtonSoundBundles[1], {"b0"}, 0.1f),
                  Clips(Ui::kButtonSoundBundles[2], {"c0", "c1", "c2"}, 0.1f)});
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Button"));
    const Ref<UIButtonSound> button = host->AddComponent<UIButtonSound>();
    button->type = 2;
    Frames(3);
    EXPECT_TRUE(UIButtonSound::IsLoading()) << "waiting for the manager";
    EXPECT_FALSE(UIButtonSound::IsLoaded(0));
    ASSERT_TRUE(StartManager());
    ASSERT_TRUE(Pump([] { return UIButtonSound::IsLoaded(0) && UIButtonSound::IsLoaded(1) && UIButtonSound::IsLoaded(2); }));
    for (int i = 0; i < 3; ++i)
        button->Play();
    std::vector<std::string> played = Playing(UISoundMgr::get_instance()->uiSource);
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (std::vector<std::string>{"c0", "c1", "c2"}));
}
} // namespace
} // namespace GameTests
