// Server pushes published through the broker on the player's channel: how a message is told
// apart (chat, this realm's push, location), one push per dispatcher row with the requests,
// popups, toasts or restarts it causes, the rows' bad input, and the location handler.
#include "tests/game/features/social/notification/NotificationClientFixture.h"
#include "tests/game/features/social/notification/PushFuzzBody.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/automation/LaunchRig.h"
#include "tests/Shared/game/doubles/AutomationServerDouble.h"
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/protocol/HudProtocol.h"
#include "game/automation/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/core/player/Character.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/social/notification/PushDispatch.h"
#include "game/features/social/notification/ToastQueue.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Keys = Protocol::Push;
using NotificationFixture::kNote; // the player's own channel, which the client subscribes

const std::string kRealm = "Alpha";

std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

class PushDispatchTest : public NotificationFixture::NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Store::Config>();
        config->gameConfig->realm = ScriptRuntime::New<Realm>();
        config->gameConfig->realm->name = String(kRealm);
        SignIn();
        PushHandlers::RegisterPushHandlers(*note);
        note->AddNotificationReceivedListener(Notification::NotificationReceivedDelegate::From(
            [this](Notification::Sender, Ref<NotificationMsg> msg) { pushes.push_back(Utf8(msg->type)); }));
        note->AddChatReceivedListener(
            Notification::ChatReceivedDelegate::From([this](Notification::Sender, String, String) { ++chats; }));
        note->AddLocationChangeListener(Notification::LocationChangeDelegate::From(
            [this](Notification::Sender, Ref<LocationMsg> msg) { locations.push_back(Utf8(msg->action)); }));
        server->ClearCalls();
    }
    void TearDown() override
    {
        ClearLanguageTexts();
        NotificationClientTest::TearDown();
    }

    // Publishes the members (JSON without braces) as the server does, on the player's channel.
    void Publish(const std::string& members) { broker->Publish(kNote, ChatRelay::Payload("{" + members + "}")); }
    static std::string Push(const std::string& type, const std::string& more = "", const std::string& realm = kRealm)
    {
        return "\"" + std::string(Keys::kRealmKey) + "\":\"" + realm + "\",\"" + Keys::kTypeKey + "\":\"" + type + "\"" +
               (more.empty() ? "" : "," + more);
    }
    static std::string ArgsMember(const std::vector<std::string>& args)
    {
        std::string text = "\"" + std::string(Keys::kArgsKey) + "\":[";
        for (size_t i = 0; i < args.size(); ++i)
            text += (i ? "," : "") + std::string("\"") + args[i] + "\"";
        return text + "]";
    }
    size_t CallsTo(const std::string& path)
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server->Calls())
            count += call.path == path;
        return count;
    }
    bool Asked(const std::string& path)
    {
        for (const GameServerDouble::Call& call : server->Calls())
            if (call.path == path)
                return true;
        return false;
    }
    // Publishes a push and waits until the dispatcher has seen it.
    void Dispatch(const std::string& members)
    {
        const size_t before = pushes.size();
        Publish(members);
        ASSERT_TRUE(Until([&] { return pushes.size() > before; })) << members;
    }
    Ref<ConfirmationPopupBuilder> ShownPopup()
    {
        const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
        return popup ? popup->shown : nullptr;
    }
    void Definitions(const std::string& table)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->notificationsData = Json::Read(table);
        ++config->loadGeneration;
    }

    std::vector<std::string> pushes, locations;
    int chats = 0;
};

// [SECTION] Classification
TEST_F(PushDispatchTest, ChatKeyWinsThenOurRealmCaseSensitiveThenTheLocationKey)
{
    const std::string chatType = std::string("\"") + Keys::kChatTypeKey + "\":\"game\"";
    Publish(chatType + "," + Push("x"));
    ASSERT_TRUE(Until([&] { return chats == 1; }));
    Publish(Push(Keys::kRealMoneyComplete, "", "alpha"));
    Publish(Push(Keys::kRealMoneyComplete, "", "Beta"));
    Publish(std::string("\"") + Keys::kLocationKey + "\":{},\"" + Keys::kActionKey + "\":\"arrive\"");
    ASSERT_TRUE(Until([&] { return locations.size() == 1; }));
    EXPECT_TRUE(pushes.empty()) << "another realm's pushes are dropped, letter case counting";
    EXPECT_EQ(locations, (std::vector<std::string>{"arrive"}));
    Publish("\"other\":1");
    Dispatch(Push(Keys::kRealMoneyComplete) + ",\"" + Keys::kLocationKey + "\":{}");
    EXPECT_EQ(locations.size(), 1u) << "a realm push is no location message";
    EXPECT_EQ(chats, 1);
}

TEST_F(PushDispatchTest, AMemberOfTheWrongKindOrANullTypeDropsThePushWithOneLine)
{
    Publish(Push(Keys::kToast) + ",\"" + Keys::kMessageKey + "\":5");
    ASSERT_TRUE(Until([&] { return log->Take(0, Keys::kCastLog); }));
    EXPECT_TRUE(pushes.empty());
    Publish("\"" + std::string(Keys::kRealmKey) + "\":\"" + kRealm + "\",\"" + Keys::kTypeKey + "\":null");
    ASSERT_TRUE(Until([&] { return log->Take(3, Keys::kNoTypeLog); }));
    log->ExpectNoUnexpectedErrors();
}

// [SECTION] The rows
TEST_F(PushDispatchTest, EveryRowCausesWhatItNames)
{
    Definitions(std::string("{\"") + Keys::kToastDefinition + "\":{\"message\":\"Gift arrived\",\"enabled\":true},\"" + Keys::kToastValueDefinition +
                "\":{\"message\":\"Gained {0} points\",\"enabled\":true}}");
    struct Row
    {
        const char* type;
        std::string more;
        std::function<bool()> done;
    };
    const auto asked = [this](std::string path) { return [this, path] { return Asked(path); }; };
    const auto toasted = [](const char* title) {
        return [title] {
            const auto& toasts = NotificationPopupPanel::QueuedToasts();
            return std::any_of(toasts.begin(), toasts.end(), [&](const String& t) { return Utf8(t) == title; });
        };
    };
    const std::vector<Row> rows = {
        {Keys::kMailboxChanged, "", [this] { return Asked(Protocol::MailRequest::kCountsPath) && Asked(Protocol::MailRequest::kFleetInviteCountPath); }},
        {Keys::kCommerceRefresh, "", asked(Protocol::CommerceRequest::kRefreshCurrencyPath)},
        {Keys::kRealMoneyComplete, "", [this] { return CallsTo(Protocol::CommerceRequest::kRefreshCurrencyPath) == 2 && CallsTo(Protocol::CommerceRequest::kRefreshInventoryPath) == 2; }},
        {Keys::kFleetChanged, "", asked(Protocol::FleetRequest::kRefreshPath)},
        {Keys::kEntitlementsChanged, "", asked(Protocol::Entitlements::kRefreshPath)},
        {Keys::kCommerceRefreshAlt, "", [this] { return CallsTo(Protocol::CommerceRequest::kRefreshCurrencyPath) == 3; }},
        {Keys::kLocationPlayersChanged, "", asked("/location/players/5")},
        {Keys::kFriendsChanged, "", [this] { return Asked(Protocol::FriendsRequest::kFriendsAndBlockedPath) && Asked("/location/players/5"); }},
        {Keys::kTimingDiagnostic, std::string("\"") + Keys::kMessageKey + "\":\"m\"", [this] { return log->Take(3, "Push timing: took"); }},
        {Keys::kServerMessage, std::string("\"") + Keys::kMessageKey + "\":\"Maintenance\"",
         [this] { return ShownPopup() && Utf8(ShownPopup()->message) == "Maintenance" && ShownPopup()->useBigConfirm; }},
        {Keys::kServerMessageTitled, ArgsMember({Keys::kTitleMarker, "Hello"}) + ",\"" + Keys::kMessageKey + "\":\"Body\"",
         [this] { return ShownPopup() && Utf8(ShownPopup()->title) == "Hello" && Utf8(ShownPopup()->message) == "Body"; }},
        {Keys::kConfiguredToast, "", toasted("Gift arrived")},
        {Keys::kConfiguredToastValue, ArgsMember({"a", "12"}), toasted("Gained 12 points")},
        {Keys::kRestartRequired, "", [this] { return ShownPopup() && bool(ShownPopup()->onConfirm); }},
        {Keys::kRestartOnResume, "", [] { return GameInit::get_instance()->restartOnResume; }},
        {Keys::kEventChanged, ArgsMember({"77"}),
         [this] {
             for (const GameServerDouble::Call& call : server->Calls())
                 if (call.path == Protocol::Startup::kRefreshEventPath)
                     return call.method == "POST" && std::count(call.form.begin(), call.form.end(), std::pair<std::string, std::string>(Protocol::Startup::kEventInstanceKey, "77")) == 1;
             return false;
         }},
        {Keys::kBossFightChanged, ArgsMember({"31"}), asked(Protocol::ShipBattleRequest::kBossFightPath)},
        {Keys::kAdaptiveOffer, "", asked(Protocol::Hud::kAdaptiveOfferPath)},
        {Keys::kStartCutOff, ArgsMember({"0"}), [] { return !UIMgr::get_Instance()->FindPanel<ErrorPanel>(); }},
        // The automation is off here: the link's entry takes the message and does nothing.
        {Keys::kAutomation, std::string("\"") + Keys::kMessageKey + "\":\"run\"", [] { return !AutomationMaster::get_StaticSelf(); }},
        {Keys::kToast, std::string("\"") + Keys::kTextKeyKey + "\":\"missing_key\"," + ArgsMember({"a"}), [] { return ToastQueue::Waiting() + NotificationPopupPanel::QueuedToasts().size() > 0; }},
        {Keys::kBuffsChanged, "", asked(Protocol::StarbaseRequest::kBuffsPath)},
    };
    ASSERT_EQ(rows.size(), 22u);
    server->Route("GET", Protocol::CommerceRequest::kRefreshCurrencyPath, {{200, GameServerDouble::PlainReply(""), {}}});
    ReravUveruv::GameObject::New(String("GameInit"))->AddComponent<GameInit>()->set_enabled(false);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].type);
        EXPECT_STREQ(rows[i].type, Keys::kTypes[i]) << "row " << i + 1;
        Dispatch(Push(rows[i].type, rows[i].more));
        EXPECT_TRUE(Until(rows[i].done));
    }
    // The currency refresh's success asks for the inventory.
    EXPECT_TRUE(Until([this] { return CallsTo(Protocol::CommerceRequest::kRefreshInventoryPath) == 3; }));
    log->TakeAll(0);
}

TEST_F(PushDispatchTest, MailboxPushInAFleetRefreshesOnlyTheCounts)
{
    FileAccount()->fleet = ScriptRuntime::New<FleetInfo>();
    FileAccount()->fleet->id = 9;
    server->Route("GET", Protocol::MailRequest::kCountsPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Dispatch(Push(Keys::kMailboxChanged));
    ASSERT_TRUE(Until([&] { return Asked(Protocol::MailRequest::kCountsPath); }));
    Advance(0.2);
    EXPECT_FALSE(Asked(Protocol::MailRequest::kFleetInviteCountPath)) << "in a fleet: no invitations";
}

TEST_F(PushDispatchTest, FleetPushClearsTheStarbaseOnceTheFleetIsRefreshed)
{
    const Ref<Character> captain = ScriptRuntime::New<Character>();
    FileAccount()->character = captain;
    captain->starbases = ScriptRuntime::New<ScriptRuntime::List<Ref<Starbase>>>();
    server->Route("GET", Protocol::FleetRequest::kRefreshPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    Dispatch(Push(Keys::kFleetChanged));
    ASSERT_TRUE(Until([&] { return server->Held() == 1; }));
    EXPECT_TRUE(captain->starbases) << "kept until the refresh answers";
    server->Release();
    EXPECT_TRUE(Until([&] { return !captain->starbases; }));
}

TEST_F(PushDispatchTest, TitleMarkerLastMatchWinsAndTheIconIsTheLastPrefixedArgument)
{
    const auto list = [](std::vector<std::string> items) {
        auto args = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const std::string& item : items)
            args->Add(String(item));
        return args;
    };
    const std::string m = Keys::kTitleMarker;
    EXPECT_EQ(Utf8(PushHandlers::Notification::TitleFromArgs(list({m, "A", m, "B"}))), "B");
    EXPECT_EQ(Utf8(PushHandlers::Notification::TitleFromArgs(list({m, "A", m}))), "A") << "a final marker has nothing after it";
    EXPECT_EQ(Utf8(PushHandlers::Notification::TitleFromArgs(list({m}))), "");
    EXPECT_EQ(Utf8(PushHandlers::Notification::TitleFromArgs(list({"x", m}))), "");

    // Row 21: the first icon argument is an ordinary format argument, the last one the icon.
    SetLanguageText("toast_key", "Got {0}");
    const std::string first = std::string(Keys::kIconPrefix) + "first", last = std::string(Keys::kIconPrefix) + "{\\\"file\\\":\\\"ic.png\\\"}";
    NotificationPopupPanel::QueuedToasts().clear();
    NotificationPopupPanel::QueuedToastIcons().clear();
    Dispatch(Push(Keys::kToast, std::string("\"") + Keys::kTextKeyKey + "\":\"toast_key\"," + ArgsMember({first, last})));
    ASSERT_TRUE(Until([] { return !NotificationPopupPanel::QueuedToasts().empty(); }));
    EXPECT_EQ(Utf8(NotificationPopupPanel::QueuedToasts()[0]), "Got " + first);
    ASSERT_TRUE(NotificationPopupPanel::QueuedToastIcons()[0]);
    EXPECT_EQ(Utf8(NotificationPopupPanel::QueuedToastIcons()[0]->path), "ic.png");
    log->TakeAll(0);
}

TEST_F(PushDispatchTest, TimingRowBuildsItsTextAndLogsTwoLines)
{
    const std::string text = PushHandlers::Notification::TimingText("msg");
    EXPECT_EQ(text, std::string(10000, '1') + std::string(10000, Keys::kTimingLiteral[0]) + "msg");
    Dispatch(Push(Keys::kTimingDiagnostic));
    EXPECT_TRUE(log->Take(3, "Push timing: started at "));
    EXPECT_TRUE(log->Take(3, "Push timing: took "));
}

TEST_F(PushDispatchTest, StartCutOffLogsOutOnlyARunThatBeganBeforeItAndTheMessageComesBack)
{
    SetWallTime(1'700'000'000.0, 3600);
    const double start = PushHandlers::Notification::ApplicationStartSeconds();
    EXPECT_DOUBLE_EQ(start, 1'700'000'000.0 - std::floor(double(ReravUveruv::Time::get_realtimeSinceStartup())));
    const int64_t whole = int64_t(start);
    ASSERT_EQ(double(whole), start);
    Dispatch(Push(Keys::kStartCutOff, ArgsMember({std::to_string(whole)})));
    EXPECT_FALSE(UIMgr::get_Instance()->FindPanel<ErrorPanel>()) << "equal: nothing";
    Dispatch(Push(Keys::kStartCutOff, ArgsMember({std::to_string(whole + 1)})));
    const Ref<ErrorPanel> panel = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Utf8(panel->title), Utf8(LanguageManager::Get(String(Keys::kForceLogoutTitleKey))));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(panel->primaryAction && panel->secondaryAction);
        panel->title = String("dismissed");
        (i ? panel->secondaryAction : panel->primaryAction)();
        EXPECT_NE(Utf8(panel->title), "dismissed") << "shown again after every confirm or close";
    }
}

TEST_F(PushDispatchTest, RowsWithoutTheirArgumentsAreDroppedWithOneLine)
{
    struct Case
    {
        const char* type;
        std::string more;
        const char* line;
    };
    const auto toasts = [] { return ToastQueue::Waiting() + NotificationPopupPanel::QueuedToasts().size(); };
    const size_t toastsBefore = toasts();
    for (const Case& c : {Case{Keys::kEventChanged, "", Keys::kBadArgumentLog}, Case{Keys::kEventChanged, ArgsMember({"7x"}), Keys::kBadArgumentLog},
                          Case{Keys::kBossFightChanged, ArgsMember({}), Keys::kBadArgumentLog},
                          Case{Keys::kStartCutOff, ArgsMember({"soon"}), Keys::kBadArgumentLog},
                          Case{Keys::kServerMessageTitled, "", Keys::kNoArgumentsLog}, Case{Keys::kConfiguredToastValue, "", Keys::kNoArgumentsLog},
                          Case{Keys::kToast, "", Keys::kNoArgumentsLog}})
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.more);
        Dispatch(Push(c.type, c.more));
        EXPECT_TRUE(log->Take(0, c.line));
        EXPECT_EQ(log->TakeAll(0), 0) << "one line";
    }
    Definitions(std::string("{\"") + Keys::kToastValueDefinition + "\":{\"message\":\"{0}\",\"enabled\":true}}");
    Dispatch(Push(Keys::kConfiguredToastValue, ArgsMember({"only"})));
    EXPECT_TRUE(log->Take(3, Keys::kNoValueLog));
    EXPECT_EQ(toasts(), toastsBefore) << "no toast";
    EXPECT_FALSE(UIMgr::get_Instance()->FindPanel<ErrorPanel>());
}

// [SECTION] Players at the location
TEST_F(PushDispatchTest, TwoLocationRequestsInARowDropTheFirstAnswer)
{
    const std::string path = "/location/players/5";
    const auto reply = [](int id) {
        return std::string(R"({"action":"update",")") + Protocol::ObjectType::kAccount + R"(":{"id":1,")" + Protocol::AccountMember::kLocationChannels +
               R"(":{"ships":[{"id_low":)" + std::to_string(id) + R"(,"model":"m"}]}}})";
    };
    server->Route("GET", path, {{200, reply(1), {}, 0, true}, {200, reply(2), {}, 0, false}});
    int changes = 0;
    FileAccount()->locationChannels->add_OnChanged(ScriptRuntime::Delegate<void()>::From([&] { ++changes; }));
    LocationMessage::GetLocationPlayers(5);
    // The second request goes once the first is held, so the server takes them in the order sent.
    ASSERT_TRUE(Until([&] { return server->Held() == 1; }));
    LocationMessage::GetLocationPlayers(5);
    ASSERT_TRUE(Until([&] { return changes == 1; }));
    server->Release();
    Advance(0.5);
    EXPECT_EQ(changes, 1) << "the overtaken answer is dropped";
    EXPECT_TRUE(FileAccount()->locationChannels->FindShipByID(int64_t(2)));
    EXPECT_FALSE(FileAccount()->locationChannels->FindShipByID(int64_t(1)));
}

TEST_F(PushDispatchTest, LocationMessagesIgnoreOurIdWarnOnAnUnknownActionAndNeedTheirShip)
{
    const auto message = [](const char* action, int32_t playerId) {
        const Ref<LocationMsg> msg = ScriptRuntime::New<LocationMsg>();
        msg->action = action ? String(action) : String();
        msg->info = ScriptRuntime::New<LocationInfo>();
        msg->info->playerId = playerId;
        return msg;
    };
    PushHandlers::Location::ProcessLocationUpdate(nullptr, message("dance", 7));
    EXPECT_TRUE(log->Take(2, "Location: unknown action dance"));
    PushHandlers::Location::ProcessLocationUpdate(nullptr, message(nullptr, 7));
    EXPECT_TRUE(log->Take(2, "Location: unknown action null"));
    PushHandlers::Location::ProcessLocationUpdate(nullptr, message("dance", int32_t(NotificationFixture::kPlayer)));
    EXPECT_EQ(log->TakeAll(2), 0) << "our own id: nothing, whatever the action";
    const Ref<LocationMsg> bare = message(Keys::kArrive, 7);
    bare->info = nullptr;
    PushHandlers::Location::ProcessLocationUpdate(nullptr, bare);
    EXPECT_TRUE(log->Take(0, Keys::kNoInfoLog));
    // Through the channel: the ship is read from under the location key.
    Publish(std::string("\"") + Keys::kLocationKey + "\":{\"id_low\":3,\"id_high\":1,\"player_id\":9,\"model\":\"m\"},\"" + Keys::kActionKey +
            "\":\"" + Keys::kArrive + "\"");
    ASSERT_TRUE(Until([&] { return !locations.empty(); }));
}

TEST_F(PushDispatchTest, ArrivalsAndDeparturesOnTheChannelAddAndRemoveVisitingShips)
{
    const Ref<ReravUveruv::GameObject> root = ReravUveruv::GameObject::New(String("Location"));
    const Ref<FeatureSetup> setup = root->AddComponent<FeatureSetup>();
    for (int i = 0; i < 2; ++i)
    {
        const Ref<ReravUveruv::GameObject> slot = ReravUveruv::GameObject::New(String("Slot"));
        slot->get_transform()->SetParent(root->get_transform(), false);
        setup->slots.push_back(FeatureSetup::Slot{slot->get_transform(), SlotType::Friend});
    }
    FeatureSetup::set_currentSetup(setup);
    const auto update = [&](const char* action, int playerId) {
        Publish(std::string("\"") + Keys::kLocationKey + "\":{\"id_low\":3,\"id_high\":1,\"player_id\":" + std::to_string(playerId) +
                ",\"model\":\"m\"},\"" + Keys::kActionKey + "\":\"" + action + "\"");
        const size_t before = locations.size();
        ASSERT_TRUE(Until([&] { return locations.size() > before; }));
    };
    update(Keys::kArrive, 9);
    ASSERT_EQ(FeatureSetup::visibleShips().size(), 1u);
    EXPECT_TRUE(FeatureSetup::FindShipByID(3, 1));
    update(Keys::kDepart, int(NotificationFixture::kPlayer));
    EXPECT_EQ(FeatureSetup::visibleShips().size(), 1u) << "a message naming our own id changes nothing";
    update(Keys::kDepart, 9);
    EXPECT_TRUE(FeatureSetup::visibleShips().empty());
    FeatureSetup::set_currentSetup(nullptr);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(root.Get()));
}

TEST_F(PushDispatchTest, ReadingTheLocationListTwiceRaisesOnChangedTwice)
{
    const Ref<LocationInfoList> list = LocationInfoList::Read("{\"ships\":[{\"id_low\":3,\"id_high\":1,\"model\":\"m\"}]}");
    int changes = 0;
    list->add_OnChanged(ScriptRuntime::Delegate<void()>::From([&] { ++changes; }));
    for (int i = 0; i < 2; ++i)
    {
        LoadStream stream(Json::Read("{\"ships\":[{\"id_low\":3,\"id_high\":1,\"model\":\"m\"}]}"), 0);
        list->Serialize(stream);
    }
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(list->FindShipByID((int64_t(1) << 32) | 3));
    EXPECT_FALSE(list->FindShipByID(int64_t(3)));
}

TEST_F(PushDispatchTest, EveryFuzzSeedIsReadByEveryReader)
{
    const std::filesystem::path corpus = korvotest::SourceDir() + "/tests/game/features/social/notification/PushCorpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::string bytes = korvotest::ReadFileBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty());
        for (int reader = 0; reader < PushFuzz::kReaders; ++reader)
        {
            bytes[0] = char(reader);
            PushFuzz::Feed(*note, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            loop->Frame();
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 22);
    for (int type : {0, 2, 3})
        log->TakeAll(type);
}

TEST(GameDataUpdatesTest, ListenersAddRemoveFirstEqualAndReset)
{
    std::vector<std::string> heard;
    const auto a = GameDataUpdates::GameItemIssuedDelegate::From([&](String id) { heard.push_back("a" + Utf8(id)); });
    const auto b = GameDataUpdates::GameItemIssuedDelegate::From([&](String id) { heard.push_back("b" + Utf8(id)); });
    GameDataUpdates::AddGameItemIssuedListener(a);
    GameDataUpdates::AddGameItemIssuedListener(b);
    GameDataUpdates::AddGameItemIssuedListener(a);
    GameDataUpdates::GameItemIssued(String("1"));
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a1"}));
    GameDataUpdates::RemoveGameItemIssuedListener(a);
    EXPECT_EQ(GameDataUpdates::ListenerCount(), 2u);
    heard.clear();
    GameDataUpdates::GameItemIssued(String("2"));
    EXPECT_EQ(heard.size(), 2u);
    GameDataUpdates::Reset();
    EXPECT_EQ(GameDataUpdates::ListenerCount(), 0u);
    heard.clear();
    GameDataUpdates::GameItemIssued(String("3"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(PushDispatchTest, AnAutomationPushFromTheServerLaunchesOnThisDevice)
{
    AutomationServerDouble automation("0", kRealm);
    if (!ScriptRuntime::FindImage("LaunchRig.dll"))
        ScriptRuntime::RegisterImage("LaunchRig.dll", &RegisterLaunchRig);
    LaunchLog().clear();
    AddTextResource(FrameworkConfigNames::kResource, FrameworkConfigNames::kShipped);
    AddTextResource("config/automation-push", std::string("{\"") + Protocol::ConfigKey::kGameServer + "\":\"" + server->BaseUrl() +
                                                  "\",\"automation_enabled\":\"true\",\"environment\":\"qa\",\"" +
                                                  Protocol::Automation::kServerAddressKey + "\":\"" + automation.BaseUrl() + "\"}");
    Config::Init(String("config/automation-push"));
    AutomationMaster::Initialize();
    loop->Frame();
    // The rig's catalogue holds what the framework check refuses; the checks pass here.
    AutomationMaster::SetFrameworkChecks([] { AutomationState().Validated_Phase1 = true; }, [] { AutomationState().Validated_Phase2 = true; });
    // The runner's own hooks: the game adapter goes.
    if (const Ref<ReravUveruv::Component> adapter = AutomationMaster::get_GameMaster())
        ReravUveruv::Object::DestroyImmediate(adapter);
    AutomationMaster::OnReady();
    const Ref<Arbiter> arbiter = Arbiter::Instance();
    ASSERT_TRUE(arbiter);
    const std::string device = arbiter->get_GridIdentity();
    ASSERT_TRUE(Until([&] { return !automation.Of(device).announcement.empty(); }));
    EXPECT_EQ(automation.Rejected(), 0);

    automation.PushThrough(broker, kNote, kRealm);
    automation.Send(device, {{Protocol::Automation::kCommands[Protocol::Automation::kLaunchCommand], "run debug^"}});
    ASSERT_TRUE(Until([&] { return !automation.Of(device).statuses.empty(); }));
    EXPECT_EQ(automation.Of(device).statuses[0], Protocol::Automation::kAvailableWord);
    ASSERT_TRUE(Until([] { return AutomationState().AutomationStarted; }));
    EXPECT_TRUE(AutomationState().IsServerListening) << "the push carries the listening marker";

    // The exact Debug category runs: the run's start, one result line per test, the run's end.
    ASSERT_TRUE(automation.WaitForRunEnd(
        device,
        [&] {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        20000));
    // The exact Debug category also holds the demonstration suites' DebugTests, whose class order 0
    // the partial run completes (the rig's order-0 class among it): the rig's two Debug tests ran.
    const std::vector<std::string> ran = LaunchLog();
    const auto ranTest = [&](const char* name) { return std::find(ran.begin(), ran.end(), name) != ran.end(); };
    EXPECT_TRUE(ranTest("DebugPasses"));
    EXPECT_TRUE(ranTest("DebugFails"));
    EXPECT_FALSE(ranTest("DebugNested")) << "Debug/Demo is another category";
    const AutomationServerDouble::Channel channel = automation.Of(device);
    EXPECT_EQ(channel.runStarts.size(), 1u);
    EXPECT_EQ(channel.runEnds.size(), 1u);
    ASSERT_GE(channel.entries.size(), 2u);
    EXPECT_GE(channel.Count(Protocol::Automation::kPassedWord), 1);
    EXPECT_GE(channel.Count(Protocol::Automation::kFailedWord), 1);
    const std::string taken = FillFormat(Protocol::AutomationRun::SingleTest::kScreenshotTaken, {"DebugFails"});
    EXPECT_NE(std::find(channel.consoleLines.begin(), channel.consoleLines.end(), taken), channel.consoleLines.end())
        << "the server answered the failed test's screenshot";
    ASSERT_TRUE(Until([] { return !AutomationState().Busy; }));

    // A screenshot request is answered with the complete word; the server's heartbeat arrives.
    AutomationState().AwaitingScreenshot = true;
    arbiter->SendCommunication(std::string(Protocol::AutomationRun::SingleTest::kScreenshotRequestPrefix) + "Case at 60 fps");
    EXPECT_TRUE(Until([] { return !AutomationState().AwaitingScreenshot; }));
    const int64_t before = ReravUveruv::DateTimeTicks(AutomationState().LastServerHeartbeat);
    automation.Pump();
    EXPECT_TRUE(Until([&] { return ReravUveruv::DateTimeTicks(AutomationState().LastServerHeartbeat) != before; }));
}
}
}
