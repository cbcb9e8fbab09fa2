// The player inspector on the fleet rig against the loopback game server: the profile's fill, the
// social actions with their refresh, confirmations and field errors, the private message, the fleet
// invitation's rule, the fleet options' table and actions, and the bridge crew cards.
#include "tests/game/features/fleets/FleetModulesRig.h"

#include "game/core/player/CharacterPublic.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Image.h"

namespace GameTests
{
namespace
{
namespace Keys = Protocol::PlayerInspector;
namespace Fleets = Protocol::Fleets;
namespace FriendPath = Protocol::FriendsRequest;

constexpr int32_t kPid = 55;
constexpr int64_t kDbid = 777;

class PlayerInspectorTest : public FleetModulesTest
{
protected:
    void SetUp() override
    {
        FleetModulesTest::SetUp();
        for (const char* key : {Keys::kOnlineKey, Keys::kNeverSeenKey, Keys::kAddFriendKey, Keys::kRemoveFriendKey, Keys::kCancelRequestKey,
                                Keys::kFriendRequestTitleKey, Keys::kBlockKey, Keys::kUnblockKey, Keys::kMuteKey, Keys::kUnmuteKey,
                                Keys::kNoFleetKey, Keys::kRemoveFailedTitleKey, Keys::kOkKey})
            SetLanguageText(key, key);
        SetLanguageText(Keys::kLastSeenKey, "seen {0}");
        SetLanguageText(Keys::kLevelPrefixKey, "Level ");
        SetLanguageText(Keys::kRequestSentKey, "sent to {0}");
        SetLanguageText(Keys::kCancelMessageKey, "cancel {0}?");
        SetLanguageText(Keys::kBlockMessageKey, "block {0}?");
        const Ref<ReravUveruv::GameObject> root = Screens::NewCanvas("Inspector", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Screens::AddCanvasGroup(root);
        inspector = root->AddComponent<PlayerInspectorPanel>();
        inspector->closeButton = Button("close", root);
        inspector->privateMessageButton = Button("message", root);
        inspector->friendButton = Button("friend", root);
        inspector->blockButton = Button("block", root);
        inspector->muteButton = Button("mute", root);
        for (const Ref<UIL::Button>& button : {inspector->friendButton, inspector->blockButton, inspector->muteButton})
            Label("label", button->get_gameObject());
        inspector->fleetInviteButton = Button("fleetInvite", root);
        inspector->isFriendMarker = Element("isFriend", root);
        inspector->isBlockedMarker = Element("isBlocked", root);
        inspector->isMutedMarker = Element("isMuted", root);
        inspector->captainNameText = Label("captain", root);
        inspector->levelText = Label("level", root);
        inspector->fleetNameText = Label("fleetName", root);
        inspector->leagueGroup = Element("league", root);
        inspector->onlineText = Label("online", root);
        inspector->shipImage = Element("ship", root)->AddComponent<WebSprite>();
        inspector->shipNameText = Label("shipName", root);
        inspector->fleetOptionsGroup = Element("fleetOptions", root);
        const Ref<ReravUveruv::GameObject> options = inspector->fleetOptionsGroup;
        inspector->rankText = Label("rank", options);
        inspector->promoteOfficerButton = Button("promoteOfficer", options);
        inspector->promoteLeaderButton = Button("promoteLeader", options);
        inspector->promoteSquadLeaderButton = Button("promoteSquadLeader", options);
        inspector->demoteButton = Button("demote", options);
        inspector->removeFromSquadButton = Button("removeFromSquad", options);
        inspector->removeFromFleetButton = Button("removeFromFleet", options);
        inspector->bridgeCrewSection = Element("bridge", root);
        inspector->crewCards = ScriptRuntime::NewArray<Ref<InspectorCrewCard>>(Keys::kBridgeCrewSlots);
        for (int32_t i = 0; i < Keys::kBridgeCrewSlots; ++i)
        {
            const Ref<ReravUveruv::GameObject> go = Element(("card" + std::to_string(i)).c_str(), inspector->bridgeCrewSection);
            const Ref<InspectorCrewCard> slot = ScriptRuntime::New<InspectorCrewCard>();
            slot->card = go->AddComponent<CrewCard>();
            slot->card->cardGraphics = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(1);
            (*slot->card->cardGraphics)[0] = Element("tint", go)->AddComponent<UIL::Image>();
            slot->rarityDisplay = Element("pips", go)->AddComponent<RarityDisplay>();
            slot->portrait = Element("portrait", go)->AddComponent<WebSprite>();
            slot->levelText = Label("crewLevel", go);
            (*inspector->crewCards)[i] = slot;
        }
        RunFrames(2);
        for (const char* path : {FriendPath::kInvitePath, FriendPath::kUnfriendPath, FriendPath::kCancelInvitePath, FriendPath::kBlockPath,
                                 FriendPath::kUnblockPath, FriendPath::kMutePath, FriendPath::kUnmutePath})
            Route((path + std::to_string(kDbid)).c_str(), 200, GameServerDouble::PlainReply(""));
        RouteProfile(ProfileJson(12, "{}"));
    }
    void TearDown() override
    {
        if (ShownPopup())
            ShownPopup()->Close();
        inspector = nullptr;
        BasicFleetInfo::invitedPlayerIds()->Clear();
        FleetModulesTest::TearDown();
    }

    static std::string InspectPath() { return "/player/inspect/" + std::to_string(kPid); }
    // A profile reply: the captain "Kim" at the level, in no fleet, with the relation's JSON.
    static std::string ProfileJson(int32_t level, const std::string& relation)
    {
        return GameServerDouble::PlainReply("\"player\":{\"" + std::string(Protocol::Response::kIdMember) + "\":" + std::to_string(kPid) +
                                            ",\"dbid\":" + std::to_string(kDbid) + ",\"" + Protocol::AccountMember::kCharacter +
                                            "\":{\"display_name\":\"Kim\",\"level\":" + std::to_string(level) + "},\"" +
                                            Protocol::Players::kRelation + "\":" + relation + "}");
    }
    void RouteProfile(const std::string& reply, int status = 200) { server.Route("GET", InspectPath(), {{status, reply, {}}}); }

    static Ref<PlayerPublic> Profile(int32_t level = 12, int64_t fleetId = 0)
    {
        const Ref<PlayerPublic> profile = ScriptRuntime::New<PlayerPublic>();
        profile->id = kPid;
        profile->dbid = kDbid;
        profile->character->displayName = String("Kim");
        profile->character->level = level;
        profile->fleet->id = fleetId;
        profile->fleet->name = String("Red Moon");
        return profile;
    }
    static Ref<Crew> CrewMember(int32_t rarity, int32_t maxRarity, int32_t level)
    {
        const Ref<Crew> crew = ScriptRuntime::New<Crew>();
        crew->name = String("crew");
        crew->rarity = rarity;
        crew->maxRarity = maxRarity;
        crew->level = level;
        return crew;
    }
    void Show(const Ref<PlayerPublic>& profile)
    {
        PlayerInspection::Open(profile);
        RunFrames(2);
    }
    void AwaitCalls(const std::string& path, size_t count)
    {
        for (int i = 0; i < 600 && CallsTo(path).size() < count; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Settle();
    }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    std::string FriendLabel() const { return Text(inspector->friendButton->GetComponentInChildren<Text::LumitextUI>()); }
    static bool Shown(const Ref<UIL::Button>& button) { return button && button->get_gameObject()->get_activeSelf(); }

    Ref<PlayerInspectorPanel> inspector;
};

ReravUveruv::Color Colour(int r, int g, int b) { return ReravUveruv::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

TEST_F(PlayerInspectorTest, TheProfileFillsInItsSequenceWithTheOnlineStateAsATable)
{
    struct Case
    {
        const char* name;
        bool hasOnlinePart, online;
        int64_t seconds;
        std::string text;
        ReravUveruv::Color colour;
    };
    const Case cases[] = {
        {"no online part", false, false, 0, Keys::kNeverSeenKey, Colour(93, 99, 111)},
        {"online", true, true, 40, Keys::kOnlineKey, Colour(71, 133, 60)},
        {"no time reported", true, false, -1, Keys::kNeverSeenKey, Colour(93, 99, 111)},
        {"seen before", true, false, 7200, "seen " + TimeUtil::FormatTimeAgo(int64_t(7200)).ToUTF8(), Colour(93, 99, 111)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<PlayerPublic> profile = Profile();
        if (c.hasOnlinePart)
        {
            profile->onlineStatus->online = c.online;
            profile->onlineStatus->secondsSinceSeen = c.seconds;
        }
        else
            profile->onlineStatus = nullptr;
        Show(profile);
        ASSERT_TRUE(inspector->get_Entered());
        EXPECT_EQ(Text(inspector->onlineText), c.text);
        EXPECT_EQ(inspector->onlineText->get_color(), c.colour);
    }
    EXPECT_EQ(Text(inspector->captainNameText), "Kim");
    EXPECT_EQ(Text(inspector->levelText), "Level 12");
    EXPECT_EQ(Text(inspector->fleetNameText), Keys::kNoFleetKey);
    EXPECT_FALSE(Active(inspector->leagueGroup));
    EXPECT_EQ(FriendLabel(), Keys::kAddFriendKey) << "neither friendship nor invitation offers add friend";
    EXPECT_TRUE(Shown(inspector->privateMessageButton));
    ASSERT_TRUE(inspector->shipImage->get_ImageRef());
    EXPECT_EQ(inspector->shipImage->get_ImageRef()->path.ToUTF8(), std::string(Keys::kDefaultShipBundle) + "/" + Keys::kDefaultShipAsset);
    EXPECT_FALSE(Active(inspector->bridgeCrewSection));

    Show(Profile(12, 5));
    EXPECT_EQ(Text(inspector->fleetNameText), "Red Moon");
    const Ref<PlayerPublic> bare = ScriptRuntime::New<PlayerPublic>();
    bare->character = nullptr;
    bare->fleet = nullptr;
    bare->status = nullptr;
    Show(bare);
    EXPECT_EQ(Text(inspector->fleetNameText), Keys::kNoFleetKey) << "a profile without its parts shows the neutral texts";
    EXPECT_EQ(FriendLabel(), Keys::kAddFriendKey);
}

TEST_F(PlayerInspectorTest, TheFriendButtonFollowsTheRelationAndOnlyCancellingAsksFirst)
{
    struct Case
    {
        bool friends, pending;
        const char* label;
    };
    for (const Case& c : {Case{true, false, Keys::kRemoveFriendKey}, Case{false, true, Keys::kCancelRequestKey}, Case{false, false, Keys::kAddFriendKey}})
    {
        SCOPED_TRACE(c.label);
        const Ref<PlayerPublic> profile = Profile();
        if (c.friends)
            profile->status->friendship = ScriptRuntime::New<Friends::Friendship>();
        if (c.pending)
            profile->status->invitation = ScriptRuntime::New<Friends::Invitation>();
        Show(profile);
        EXPECT_EQ(FriendLabel(), c.label);
        EXPECT_EQ(Active(inspector->isFriendMarker), c.friends);
    }

    // Adding asks nothing: the request, the profile again, the sent popup naming the captain.
    server.ClearCalls();
    Click(inspector->friendButton->get_gameObject());
    AwaitCalls(InspectPath(), 1);
    EXPECT_EQ(CallsTo(FriendPath::kInvitePath + std::to_string(kDbid)).size(), 1u);
    EXPECT_EQ(PopupMessage(), "sent to Kim");
    EXPECT_FALSE(Locked());
    ShownPopup()->Close();
    RunFrames(2);

    // A pending request: the confirmation first, then the cancellation and the profile again.
    const Ref<PlayerPublic> pending = Profile();
    pending->status->invitation = ScriptRuntime::New<Friends::Invitation>();
    Show(pending);
    server.ClearCalls();
    Click(inspector->friendButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), "cancel Kim?");
    RunFrames(2);
    EXPECT_TRUE(server.Calls().empty()) << "nothing before the confirmation";
    ConfirmPopup();
    AwaitCalls(InspectPath(), 1);
    EXPECT_EQ(CallsTo(FriendPath::kCancelInvitePath + std::to_string(kDbid)).size(), 1u);
    EXPECT_FALSE(Locked());
}

TEST_F(PlayerInspectorTest, AFailedSocialRequestShowsTheFieldErrorsUnderItsTitleWithoutARefresh)
{
    Route((FriendPath::kBlockPath + std::to_string(kDbid)).c_str(), 400,
          "{\"" + std::string(Protocol::ServerError::kErrorsMember) + "\":{\"name\":[\"is taken\"]}}");
    Show(Profile());
    server.ClearCalls();
    Click(inspector->blockButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), "block Kim?");
    ConfirmPopup();
    AwaitCalls(FriendPath::kBlockPath + std::to_string(kDbid), 1);
    ASSERT_TRUE(ErrorShown());
    const Ref<ErrorPanel> shownError = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    EXPECT_EQ(shownError->title.ToUTF8(), Keys::kBlockKey);
    EXPECT_NE(shownError->message.ToUTF8().find("is taken"), std::string::npos) << shownError->message.ToUTF8();
    EXPECT_TRUE(CallsTo(InspectPath()).empty()) << "no refresh after a failure";
    EXPECT_FALSE(Locked());
    shownError->Close();
    RunFrames(2);
}

TEST_F(PlayerInspectorTest, RefreshesReplaceTheProfileLeaveOneListenerPerButtonAndAFailureKeepsTheOld)
{
    Show(Profile());
    RouteProfile(ProfileJson(20, "{\"" + std::string(Protocol::FriendStatusMember::kBlocked) + "\":true}"));
    server.ClearCalls();
    for (int i = 0; i < 3; ++i)
        inspector->RefreshData();
    AwaitCalls(InspectPath(), 3);
    ASSERT_TRUE(WaitUntil([&] { return Text(inspector->levelText) == "Level 20"; }));
    EXPECT_EQ(Text(inspector->blockButton->GetComponentInChildren<Text::LumitextUI>()), Keys::kUnblockKey);
    EXPECT_TRUE(Active(inspector->isBlockedMarker));

    server.ClearCalls();
    Click(inspector->friendButton->get_gameObject());
    AwaitCalls(InspectPath(), 1);
    EXPECT_EQ(CallsTo(FriendPath::kInvitePath + std::to_string(kDbid)).size(), 1u) << "one press runs its action once";
    ShownPopup()->Close();
    RunFrames(2);

    const Ref<PlayerPublic> before = inspector->player;
    RouteProfile("{}", 500);
    server.ClearCalls();
    inspector->RefreshData();
    AwaitCalls(InspectPath(), 1);
    EXPECT_EQ(inspector->player.Get(), before.Get());
    EXPECT_EQ(Text(inspector->levelText), "Level 20");
    EXPECT_FALSE(ErrorShown());
}

TEST_F(PlayerInspectorTest, APrivateMessageClosesTheInspectorAndOpensTheChatOnThatConversation)
{
    const Ref<ChatPanel> chat = MakePanel<ChatPanel>("chat");
    RunFrames(2);
    Show(Profile());
    Click(inspector->privateMessageButton->get_gameObject());
    RunFrames(2);
    EXPECT_FALSE(inspector->get_Entered());
    EXPECT_TRUE(chat->get_Entered());
    const Ref<Notification> notification = Notification::get_instance();
    ASSERT_TRUE(notification);
    const Ref<ChatInfo> conversation = notification->InitiatePrivateChat(kDbid, String("Kim"));
    ASSERT_TRUE(conversation);
    EXPECT_EQ(chat->currentChannel.ToUTF8(), conversation->channel.ToUTF8());
    chat->Close();
    RunFrames(2);
}

TEST_F(PlayerInspectorTest, TheFleetInviteShowsOnlyWhenEveryRuleHoldsAndOnceInvitedStaysHidden)
{
    struct Case
    {
        int32_t level;
        const char* viewerRank;
        int64_t fleet;
        bool shown;
    };
    const Case cases[] = {
        {8, Fleets::kOfficerRank, 0, false}, {9, Fleets::kOfficerRank, 0, true}, {9, Fleets::kMemberRank, 0, false},
        {9, Fleets::kLeaderRank, 0, true},   {9, Fleets::kOfficerRank, 5, false},
    };
    InFleet(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.viewerRank + " " + std::to_string(c.fleet));
        account->fleet->rank = String(c.viewerRank);
        Show(Profile(c.level, c.fleet));
        EXPECT_EQ(Shown(inspector->fleetInviteButton), c.shown);
    }

    account->fleet->rank = String(Fleets::kOfficerRank);
    Show(Profile(9));
    server.ClearCalls();
    Click(inspector->fleetInviteButton->get_gameObject());
    ConfirmPopup();
    AwaitCalls(FleetPath::kInvitePath, 1);
    EXPECT_EQ(Value(CallsTo(FleetPath::kInvitePath)[0], std::string(Protocol::FleetRequest::kPlayer)), std::to_string(kDbid));
    EXPECT_FALSE(Shown(inspector->fleetInviteButton));
    inspector->Close();
    RunFrames(2);
    Show(Profile(9));
    EXPECT_FALSE(Shown(inspector->fleetInviteButton)) << "not offered again while the program runs";
}

class InspectorFleetOptionsTest : public PlayerInspectorTest
{
protected:
    void SetUp() override
    {
        PlayerInspectorTest::SetUp();
        InFleet(true);
        const Ref<ReravUveruv::GameObject> root = Element("memberActivity", hub->fleetHubActivityContainer);
        module = root->AddComponent<FleetMemberActivityModule>();
        hub->memberActivityModule = root;
        RunFrames(2);
        member = ScriptRuntime::New<FleetMember>();
        member->dbid = kDbid;
        member->rank = String(Fleets::kMemberRank);
        module->lastReply = ScriptRuntime::New<GetFleetAllMembersAllSquadsResponse>();
        module->lastReply->members = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetMember>>>();
        module->lastReply->members->Add(member);
        Route(FleetPath::kPromoteLeaderPath, 200, GameServerDouble::PlainReply(""));
        Route(FleetPath::kCompleteMembersPath, 200, GameServerDouble::PlainReply(std::string("\"") + Fleets::kMembers + "\":[]"));
    }
    void TearDown() override
    {
        module = nullptr;
        member = nullptr;
        PlayerInspectorTest::TearDown();
    }
    void Inspect(const PlayerInspection::FleetOptions& options)
    {
        PlayerInspection::OpenWithFleetOptions(Profile(), member, options);
        RunFrames(2);
    }
    // The shown option buttons: O promote to officer, L to leader, S to squadron leader, D demote,
    // Q remove from squadron, F remove from fleet.
    std::string ShownOptions() const
    {
        if (!Active(inspector->fleetOptionsGroup))
            return "-";
        std::string out;
        for (const auto& [name, button] : {std::pair<const char*, Ref<UIL::Button>>{"O", inspector->promoteOfficerButton},
                                           {"L", inspector->promoteLeaderButton},
                                           {"S", inspector->promoteSquadLeaderButton},
                                           {"D", inspector->demoteButton},
                                           {"Q", inspector->removeFromSquadButton},
                                           {"F", inspector->removeFromFleetButton}})
            if (Shown(button))
                out += name;
        return out;
    }

    Ref<FleetMemberActivityModule> module;
    Ref<FleetMember> member;
};

TEST_F(InspectorFleetOptionsTest, TheOptionsFollowTheButtonTableAndInspectingOneselfShowsNone)
{
    struct Case
    {
        PlayerInspection::FleetOptions options;
        bool self;
        const char* shown;
    };
    const Case cases[] = {
        {{false, false, true, false, false, false}, false, "O"},  {{false, false, false, true, true, false}, false, "LD"},
        {{false, false, false, true, false, false}, false, "D"},  {{false, true, false, false, false, false}, false, "F"},
        {{true, false, false, false, false, false}, false, "SQ"}, {{false, false, false, false, true, false}, false, ""},
        {{false, false, false, false, false, false}, false, "-"}, {{true, true, true, true, true, false}, true, "-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        member->dbid = c.self ? account->playerId : kDbid;
        Inspect(c.options);
        EXPECT_EQ(ShownOptions(), c.shown);
        EXPECT_TRUE(inspector->get_Entered());
    }
}

TEST_F(InspectorFleetOptionsTest, PromotionRecordsTheRankRemovalWarnsForASquadronLeaderAndHandOverResetsTheHub)
{
    SetLanguageText(Fleets::kOfficerLabelKey, "Officer");
    Inspect({false, true, true, false, true, false});
    server.ClearCalls();
    Click(inspector->promoteOfficerButton->get_gameObject());
    AwaitCalls(FleetPath::kPromoteOfficerPath, 1);
    EXPECT_EQ(module->GetDataForMember(kDbid)->rank.ToUTF8(), Fleets::kOfficerRank) << "the member activity module's record";
    EXPECT_EQ(ShownOptions(), "LDF");
    EXPECT_EQ(Text(inspector->rankText), member->LocalizedRank().ToUTF8());
    EXPECT_FALSE(Locked());

    // A member who leads a squadron: the warning, then the same fleet removal.
    Inspect({false, true, false, false, true, true});
    server.ClearCalls();
    Click(inspector->removeFromFleetButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), RowText::kSquadLeaderWarningKey);
    ConfirmPopup();
    AwaitCalls(FleetPath::kKickPath, 1);
    const auto kicks = CallsTo(FleetPath::kKickPath);
    ASSERT_EQ(kicks.size(), 1u);
    EXPECT_EQ(Value(kicks[0], std::string(Protocol::FleetRequest::kPlayer)), std::to_string(kDbid));
    AwaitCalls(FleetPath::kCompleteMembersPath, 1);
    EXPECT_EQ(CallsTo(FleetPath::kCompleteMembersPath).size(), 1u) << "the member activity list is read again";
    EXPECT_FALSE(Active(inspector->fleetOptionsGroup));

    // Handing the fleet over: the hub's fleet data again, and the inspector closes.
    Inspect({false, false, false, true, true, false});
    server.ClearCalls();
    Click(inspector->promoteLeaderButton->get_gameObject());
    ConfirmPopup();
    AwaitCalls(FleetPath::kPromoteLeaderPath, 1);
    AwaitCalls(FleetPath::kRefreshPath, 1);
    EXPECT_EQ(CallsTo(FleetPath::kRefreshPath).size(), 1u);
    EXPECT_FALSE(inspector->get_Entered());
    EXPECT_FALSE(Locked());

    // A failed fleet request: the standard error, unlocked.
    Route(FleetPath::kDemoteOfficerPath, 500, "{}");
    Inspect({false, false, false, true, true, false});
    Click(inspector->demoteButton->get_gameObject());
    AwaitCalls(FleetPath::kDemoteOfficerPath, 1);
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(Shown(inspector->demoteButton)) << "nothing changes";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);
}

TEST_F(PlayerInspectorTest, BridgeCrewFillsFiveCardsHidesTheRestAndAnEmptyCrewLeavesTheCards)
{
    const auto& colours = UIColor::rarityColors();
    const auto tint = [&](int32_t i) { return (*(*inspector->crewCards)[i]->card->cardGraphics)[0]->get_color(); };
    const auto cardShown = [&](int32_t i) { return (*inspector->crewCards)[i]->card->get_gameObject()->get_activeSelf(); };
    const Ref<PlayerPublic> five = Profile();
    for (int32_t i = 0; i < 5; ++i)
        five->character->crew->Add(CrewMember(1 + i % 3, 1 + i, 10 + i));
    Show(five);
    EXPECT_TRUE(Active(inspector->bridgeCrewSection));
    for (int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cardShown(i));
        EXPECT_EQ(Text((*inspector->crewCards)[i]->levelText), std::string(Keys::kCrewLevelPrefix) + std::to_string(10 + i));
        EXPECT_EQ(tint(i), colours[size_t(i)]) << "the rarity colour of max rarity - 1";
    }

    const Ref<PlayerPublic> four = Profile();
    for (int32_t i = 0; i < 4; ++i)
        four->character->crew->Add(CrewMember(2, 5, 3));
    Show(four);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(cardShown(i));
    EXPECT_FALSE(cardShown(4)) << "four crew hide the fifth card";

    Show(Profile());
    EXPECT_FALSE(Active(inspector->bridgeCrewSection));
    EXPECT_TRUE(cardShown(0)) << "the cards are left as they were";
    EXPECT_EQ(Text((*inspector->crewCards)[0]->levelText), std::string(Keys::kCrewLevelPrefix) + "3");
}
} // namespace
} // namespace GameTests
