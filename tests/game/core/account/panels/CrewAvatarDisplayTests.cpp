// The crew avatar display on the UI harness, built by its screen builder with every optional
// reference and with none, against the loopback game server: the rarity marks, a fleet member and a
// leaderboard entry, and the inspect request with its UI lock.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/CrewCollectionScreens.h"
#include "game/ui/widgets/Widgets.h"
#include "game/features/social/friends/PlayerProfilePanel.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
class CrewAvatarDisplayTest : public ItemScreensWorld
{
protected:
    void TearDown() override
    {
        display = nullptr;
        inspector = nullptr;
        ItemScreensWorld::TearDown();
    }
    void Build(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildCrewAvatarDisplay(Screens::ScreenStyle(), refs, MakeCanvas("canvas")->get_gameObject());
        display = built.root->GetComponent<CrewAvatarDisplay>();
        inspector = MakePanel<PlayerInspectorPanel>("Inspector");
        RunFrames(1);
    }
    static Ref<CrewAvatar> Avatar(int32_t maxRarity)
    {
        Ref<CrewAvatar> avatar = ScriptRuntime::New<CrewAvatar>();
        avatar->symbol = String("pilot");
        avatar->shortName = String("Pilot");
        avatar->portrait = ImageRef::New(String("pilot_icon"));
        avatar->maxRarity = maxRarity;
        return avatar;
    }
    std::string Label(const char* name) const { return TextOf(built.Find(name)); }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }

    Ref<CrewAvatarDisplay> display;
    Ref<PlayerInspectorPanel> inspector;
};

TEST_F(CrewAvatarDisplayTest, AnAvatarShowsItsMaxRarityOfMaxRarityAndAFleetMemberItsNameAndLevel)
{
    Build();
    display->set_crewAvatar(Avatar(4));
    EXPECT_EQ(display->rarityDisplay->filled, 4);
    EXPECT_EQ(display->rarityDisplay->total, 4);
    EXPECT_EQ(Label("name"), "Pilot");
    EXPECT_EQ(display->portraitSprite->get_ImageRef()->path.ToUTF8(), "pilot_icon");

    const Ref<FleetMember> member = ScriptRuntime::New<FleetMember>();
    member->inspectId = 77;
    member->displayName = String("Rook");
    member->level = 31;
    member->crewAvatar = Avatar(5);
    display->SetFromFleetMember(member);
    EXPECT_EQ(Label("name"), "Rook");
    EXPECT_EQ(Label("level"), "31");
    EXPECT_EQ(display->playerId, 77);
    EXPECT_EQ(display->rarityDisplay->filled, 5);

    display->Unavailable();
    EXPECT_EQ(display->portraitSprite->get_ImageCom()->get_color(), ReravUveruv::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(display->inspectButton->get_interactable());
    display->Available();
    EXPECT_EQ(display->portraitSprite->get_ImageCom()->get_color(), ReravUveruv::Color(1, 1, 1, 1));
    EXPECT_TRUE(display->inspectButton->get_interactable());

    display->set_crewAvatar(nullptr);
    EXPECT_FALSE(display->portraitSprite->get_ImageRef()) << "no avatar: the portrait is cleared";
}

TEST_F(CrewAvatarDisplayTest, ALeaderboardEntryWithoutAPictureClearsOnlyThePortrait)
{
    Build();
    const Ref<PlayerBasic> player = ScriptRuntime::New<PlayerBasic>();
    player->inspectId = 5;
    player->displayName = String("Ace");
    player->level = 12;
    player->avatarImage = ImageRef::New(String("ace_icon"));
    display->SetFromLeaderboard(player);
    EXPECT_EQ(Label("name"), "Ace");
    EXPECT_EQ(Label("level"), "12");
    EXPECT_EQ(display->portraitSprite->get_ImageRef()->path.ToUTF8(), "ace_icon");

    const Ref<PlayerBasic> bare = ScriptRuntime::New<PlayerBasic>();
    bare->inspectId = 6;
    bare->displayName = String("Other");
    bare->level = 99;
    display->SetFromLeaderboard(bare);
    EXPECT_FALSE(display->portraitSprite->get_ImageRef());
    EXPECT_EQ(Label("name"), "Ace") << "the name and level stay";
    EXPECT_EQ(Label("level"), "12");
    EXPECT_EQ(display->playerId, 5);
}

TEST_F(CrewAvatarDisplayTest, InspectSendsTheIdInThePathAndUnlocksOnSuccessAndOnFailure)
{
    Build();
    server.Route("GET", "/player/inspect/77",
                 {{200, GameServerDouble::PlainReply(R"("player":{"id":77})"), {}, 0, true}, {500, "", {}}});
    display->AddInspectButton(77);
    display->inspectButton->get_onClick()->Invoke();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    EXPECT_TRUE(Locked()) << "while the request runs";
    server.Release();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    ASSERT_TRUE(inspector->player);
    EXPECT_EQ(inspector->player->id, 77);
    EXPECT_EQ(server.Calls().back().method, "GET");

    inspector->player = nullptr;
    MakePanel<ErrorPanel>("Error");
    display->inspectButton->get_onClick()->Invoke(); // the second answer fails
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_FALSE(inspector->player) << "a failure shows nothing";
    EXPECT_EQ(server.Calls().size(), 2u);

    // Player 0 asks nothing.
    display->AddInspectButton(0);
    display->inspectButton->get_onClick()->Invoke();
    EXPECT_FALSE(Locked());
    EXPECT_EQ(server.Calls().size(), 2u);
}

TEST_F(CrewAvatarDisplayTest, WithoutItsPartsTheDisplayWarnsAndStaysWithoutInspection)
{
    Build(Screens::TileRefs::Bare);
    display->set_crewAvatar(Avatar(3));
    display->Unavailable();
    display->Available();
    display->AddInspectButton(9);
    EXPECT_EQ(display->playerId, 9);
    int warnings = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.type == ReravUveruv::LogType::Warning && entry.message.find("no inspect button") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}
} // namespace
} // namespace GameTests
