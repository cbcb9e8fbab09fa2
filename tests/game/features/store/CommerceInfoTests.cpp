// The account's commerce record and the credited-purchase push: the layaway event on every pass,
// the currency then inventory refresh through the push dispatcher, and the popup only while the
// wait-for-server panel is open and entered, with the diagnostic of a failed refresh.
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/game/features/social/notification/NotificationClientFixture.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/social/notification/PushDispatch.h"
#include "game/features/store/CommerceInfo.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIReaction.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace NotificationFixture;
namespace Request = Protocol::CommerceRequest;
namespace Text = Protocol::RealMoney;
namespace PushKeys = Protocol::Push;

constexpr char kRealm[] = "realm-a";
std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

class CommerceInfoTest : public NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        SetWallTime(1700000000.0, 0); // 11/14/2023 22:13:20
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Store::Config>();
        config->gameConfig->realm = ScriptRuntime::New<Realm>();
        config->gameConfig->realm->name = String(kRealm);
        server->Route("GET", Request::kRefreshCurrencyPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server->Route("GET", Request::kRefreshInventoryPath, {{200, GameServerDouble::PlainReply(""), {}}});
        SetLanguageText(Text::kCompleteTitleKey, "Purchase complete");
        SetLanguageText(Text::kPurchaseFailedTitleKey, "Purchase failed");
    }
    void TearDown() override
    {
        ClearLanguageTexts();
        if (UIMgr::get_exists())
            UIMgr::get_Instance()->set_IsUILocked(false);
        NotificationClientTest::TearDown();
    }
    // The wait panel, opened and entered (or still entering).
    Ref<LoadingServerPanel> OpenWaitPanel(bool stillEntering = false)
    {
        const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String("Wait"));
        const Ref<LoadingServerPanel> panel = object->AddComponent<LoadingServerPanel>();
        loop->Frames(2);
        panel->Open();
        if (stillEntering)
        {
            const Ref<ReravUveruv::GameObject> animated = ReravUveruv::GameObject::New(String("Reaction"));
            animated->AddComponent<ReravUveruv::RectTransform>();
            const Ref<UIReaction> reaction = animated->AddComponent<UIReaction>();
            reaction->delayPending = true;
            panel->reaction = reaction;
        }
        return panel;
    }
    Ref<ConfirmationPopupBuilder> ShownPopup()
    {
        const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
        return popup && popup->get_Entered() ? popup->shown : nullptr;
    }
    std::vector<std::string> RefreshOrder()
    {
        std::vector<std::string> order;
        for (const GameServerDouble::Call& call : server->Calls())
            if (call.path == Request::kRefreshCurrencyPath || call.path == Request::kRefreshInventoryPath)
                order.push_back(call.path);
        return order;
    }
    bool Refreshed() { return RefreshOrder().size() == 2; }
};

TEST_F(CommerceInfoTest, EveryPassReadsTheLayawaysAndRaisesTheLoadedEvent)
{
    const Ref<CommerceInfo> info = ScriptRuntime::New<CommerceInfo>();
    int loaded = 0;
    JsonSerializable::Deserialize(info.Get(), Json::Read(R"({"layaways":[{"kind":"item","symbol":"crate","count":2}]})"), 0);
    EXPECT_EQ(loaded, 0) << "no subscriber yet";
    info->add_OnLayawaysLoaded(ScriptRuntime::Delegate<void()>::From([&] { ++loaded; }));
    JsonSerializable::Deserialize(info.Get(), Json::Read(R"({"layaways":[{"kind":"item","symbol":"crate","count":2},{"symbol":"b"}]})"), 0);
    ASSERT_TRUE(info->layaways);
    ASSERT_EQ(info->layaways->Count(), 2);
    EXPECT_EQ(Utf8((*info->layaways)[0]->symbol), "crate");
    EXPECT_EQ((*info->layaways)[0]->count, 2);
    EXPECT_EQ(loaded, 1);
    const Json::Value saved = JsonSerializable::Serialize(info.Get());
    EXPECT_EQ(loaded, 2) << "a save is a pass too";
    ASSERT_TRUE(saved.IsDict());
    EXPECT_TRUE(saved.AsDict()->Find(Text::kLayawaysKey));
}

TEST_F(CommerceInfoTest, ThePushRefreshesCurrencyThenInventoryAndConfirmsOnceWhileTheWaitPanelIsEntered)
{
    SignIn();
    const Ref<LoadingServerPanel> wait = OpenWaitPanel();
    ASSERT_TRUE(wait->get_Entered());
    PushHandlers::RegisterPushHandlers(*note);
    broker->Publish(kNote, ChatRelay::Payload(std::string("{\"") + PushKeys::kRealmKey + "\":\"" + kRealm + "\",\"" + PushKeys::kTypeKey + "\":\"" + PushKeys::kRealMoneyComplete + "\"}"));
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(RefreshOrder(), (std::vector<std::string>{Request::kRefreshCurrencyPath, Request::kRefreshInventoryPath}));
    EXPECT_EQ(Utf8(ShownPopup()->title), "Purchase complete");
    EXPECT_TRUE(ShownPopup()->useBigConfirm);
    EXPECT_TRUE(ShownPopup()->onConfirm && ShownPopup()->onCancel);
    EXPECT_FALSE(wait->get_Entered()) << "the wait panel closes";
    ShownPopup()->onConfirm();
}

TEST_F(CommerceInfoTest, WithoutAnEnteredWaitPanelOnlyTheRefreshesRun)
{
    struct Row
    {
        const char* what;
        bool panel;
        bool stillEntering;
    };
    for (const Row& row : {Row{"no wait panel (a credit after a restart)", false, false}, Row{"the wait panel still entering", true, true}})
    {
        SCOPED_TRACE(row.what);
        server->ClearCalls();
        const Ref<LoadingServerPanel> wait = row.panel ? OpenWaitPanel(row.stillEntering) : nullptr;
        CommerceInfo::RMTComplete();
        ASSERT_TRUE(Until([&] { return Refreshed(); }));
        loop->Frames(10);
        EXPECT_FALSE(ShownPopup());
        if (wait)
        {
            EXPECT_TRUE(wait->get_Entered()) << "left as it is";
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(wait->get_gameObject().Get()));
        }
    }
}

TEST_F(CommerceInfoTest, AFailedRefreshShowsTheDiagnosticWithTheReasonOnlyForTheInventoryStep)
{
    struct Row
    {
        const char* failing;
        bool reason;
        size_t requests;
    };
    for (const Row& row : {Row{Request::kRefreshCurrencyPath, false, 1}, Row{Request::kRefreshInventoryPath, true, 2}})
    {
        SCOPED_TRACE(row.failing);
        server->Route("GET", Request::kRefreshCurrencyPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server->Route("GET", Request::kRefreshInventoryPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server->Route("GET", row.failing, {{500, "{}", {}}});
        server->ClearCalls();
        const Ref<LoadingServerPanel> wait = OpenWaitPanel();
        CommerceInfo::RMTComplete();
        ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
        EXPECT_EQ(RefreshOrder().size(), row.requests) << "no inventory request after a failed currency step";
        EXPECT_EQ(Utf8(ShownPopup()->title), "Purchase failed");
        const std::string expected = std::string(Text::kPlayerLabel) + "42" + Text::kTimeLabel + "11/14/2023 22:13:20" +
                                     (row.reason ? std::string(Text::kReasonSeparator) + Text::kInventoryFailedReason : "");
        EXPECT_EQ(Utf8(ShownPopup()->message), expected);
        EXPECT_FALSE(wait->get_Entered());
        UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(wait->get_gameObject().Get()));
        log->TakeAll(0);
    }
}
}
}
