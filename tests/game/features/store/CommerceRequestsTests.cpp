// The commerce requests, the pack choice and the entitlement refresh as the loopback game server
// receives them: one row per operation with its verb, path and ordered parameters; the keys the
// server relies on being shared; the pack choice's tutorial event; the refresh that drops an
// overtaken answer; and the server pushes that now send the real refreshes.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/CommerceRoutes.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/features/store/AdBadge.h"
#include "game/features/store/AdaptiveOffer.h"
#include "game/features/store/CommerceMessages.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/Packs.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::CommerceRequest;
namespace Key = Protocol::CommerceRequest;
namespace Record = Protocol::CommerceRecord;
namespace PackKey = Protocol::Packs;
namespace Rights = Protocol::Entitlements;

class CommerceRequestsTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        account = FileAccount();
        commerce.reset(new CommerceRoutes(*server));
    }
    void TearDown() override
    {
        commerce.reset();
        account = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    template <class F>
    bool FramesUntil(F done)
    {
        for (int i = 0; i < 3000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static std::vector<TutorialEventMap>& Fired() { return TutorialStateMachineManager::get_Instance()->firedEvents; }

    Ref<Account> account;
    std::unique_ptr<CommerceRoutes> commerce;
};

TEST_F(CommerceRequestsTest, EveryOperationSendsItsMethodPathAndOrderedParameters)
{
    const std::vector<RequestCase> cases = {
        {"GET", CommerceRoutes::LayoutPath("front_a"),
         [](auto ok, auto error) { CommerceMessages::GetStoreLayout(String("front_a"), ok, error); }, {}},
        {"GET", CommerceRoutes::RefreshLayoutPath("front_a"),
         [](auto ok, auto error) { CommerceMessages::RefreshStoreLayout(String("front_a"), ok, error); }, {}},
        {"GET", Path::kRefreshCurrencyPath, [](auto ok, auto error) { CommerceMessages::RefreshPlayerCurrency(ok, error); }, {}},
        {"GET", Path::kRefreshInventoryPath, [](auto ok, auto error) { CommerceMessages::RefreshPlayerInventory(ok, error); }, {}},
        {"GET", Path::kRefreshFeaturedOffersPath, [](auto ok, auto error) { CommerceMessages::RefreshFeaturedOffers(ok, error); }, {}},
        {"GET", Path::kClaimMonthlyCardPath, [](auto ok, auto error) { CommerceMessages::ClaimMonthlyCardReward(ok, error, String("card_1")); },
         {{Key::kMonthlyCardKey, "card_1"}}},
        {"POST", Path::kExchangePath,
         [](auto ok, auto error) { CommerceMessages::ExecuteExchange(Currency::Veltrium, Currency::Kairons, -3, ok, error); },
         {{Key::kFromKey, "1"}, {Key::kToKey, "3"}, {Key::kCountKey, "-3"}}},
        {"POST", Path::kItemBundlePurchasePath,
         [](auto ok, auto error) { CommerceMessages::ExecuteItemBundlePurchase(String("bundle_a"), true, String("front_a"), ok, error); },
         {{Key::kIdKey, "bundle_a"}, {Key::kLayoutKey, "front_a"}, {Key::kFlagKey, Key::kTrue}}},
        {"POST", Path::kGameItemPurchasePath,
         [](auto ok, auto error) { CommerceMessages::ExecuteGameItemPurchase(String("item_b"), false, String("front_b"), ok, error); },
         {{Key::kProductKey, "item_b"}, {Key::kLayoutKey, "front_b"}, {Key::kFlagKey, Key::kFalse}}},
        {"POST", Path::kDirectOfferPurchasePath,
         [](auto ok, auto error) { CommerceMessages::ExecuteDirectOfferPurchase(String("offer_c"), false, String("front_c"), ok, error); },
         {{Key::kIdKey, "offer_c"}, {Key::kLayoutKey, "front_c"}, {Key::kFlagKey, Key::kFalse}}},
        {"POST", Path::kEntitlementCurrencyPurchasePath,
         [](auto ok, auto error) { CommerceMessages::ExecuteEntitlementCurrencyPurchase(String("gift_d"), ok, error); }, {{Key::kIdKey, "gift_d"}}},
        {"POST", Path::kLayawayRedeemPath, [](auto ok, auto error) { CommerceMessages::ExecuteLayawayRedeem(String("held_e"), ok, error); },
         {{Key::kIdKey, "held_e"}}},
        {"GET", Protocol::Hud::kAdaptiveOfferPath, [](auto ok, auto error) { AdaptiveOfferMessages::GetOffer(ok, error); }, {}},
        {"GET", Protocol::VideoAd::kConfigPath, [](auto ok, auto error) { AdMessages::Config(ok, error); }, {}},
    };
    ExpectEachSent(cases);
    EXPECT_EQ(std::string(Key::kTrue).size(), 1u);
    EXPECT_EQ(std::string(Key::kFalse).size(), 1u);
    EXPECT_NE(std::string(Key::kTrue), Key::kFalse);
}

TEST_F(CommerceRequestsTest, AnErrorReachesTheCallersErrorCallbackAndNothingRetries)
{
    commerce->PurchaseRefused(Path::kItemBundlePurchasePath, Record::kNotEnoughCurrencyCode);
    server->ClearCalls();
    CommerceMessages::ExecuteItemBundlePurchase(String("bundle_a"), false, String("front"), Recorder("ok"), Recorder("error"));
    ASSERT_TRUE(FramesUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.back().rfind("error:", 0), 0u);
    EXPECT_EQ(AwaitCalls("POST", Path::kItemBundlePurchasePath, 1), 1u);
}

// The server reads these keys as one text: they are one constant, not equal literals.
TEST_F(CommerceRequestsTest, TheSharedKeysAreOneConstant)
{
    static_assert(&Record::kCount == &Key::kCountKey, "the exchange's count key is the direct grant's");
    static_assert(&Key::kMonthlyCardKey == &Key::kContentKindKey, "the monthly-card claim's key is a content's kind key");
    static_assert(&Record::kKind == &Key::kContentKindKey, "the direct grant's kind key is a content's kind key");
    static_assert(&Record::kCurrency == &Protocol::Store::kCurrency && &Record::kAmount == &Protocol::Store::kAmount,
                  "a price uses a cost's two keys");
    static_assert(&PackKey::kEventKey == &PackKey::kKey, "the pack choice's event carries the key under the pack's key");
    EXPECT_STRNE(Key::kIdKey, Key::kProductKey) << "the game item has a product key of its own";

    // And the requests use them: the same first key for the four id requests, another for the game item.
    const std::vector<std::pair<std::string, std::function<void()>>> idRequests = {
        {Path::kItemBundlePurchasePath, [] { CommerceMessages::ExecuteItemBundlePurchase(String("s"), false, String("l"), {}, {}); }},
        {Path::kDirectOfferPurchasePath, [] { CommerceMessages::ExecuteDirectOfferPurchase(String("s"), false, String("l"), {}, {}); }},
        {Path::kEntitlementCurrencyPurchasePath, [] { CommerceMessages::ExecuteEntitlementCurrencyPurchase(String("s"), {}, {}); }},
        {Path::kLayawayRedeemPath, [] { CommerceMessages::ExecuteLayawayRedeem(String("s"), {}, {}); }},
        {Path::kGameItemPurchasePath, [] { CommerceMessages::ExecuteGameItemPurchase(String("s"), false, String("l"), {}, {}); }},
    };
    server->ClearCalls();
    for (const auto& [path, send] : idRequests)
    {
        send();
        ASSERT_EQ(AwaitCalls("POST", path, 1), 1u) << path;
    }
    std::vector<std::string> firstKeys;
    for (const auto& [path, send] : idRequests)
        for (const GameServerDouble::Call& call : server->Calls())
            if (call.path == path)
                firstKeys.push_back(Own(call.form).at(0).first);
    EXPECT_EQ(firstKeys, (std::vector<std::string>{Key::kIdKey, Key::kIdKey, Key::kIdKey, Key::kIdKey, Key::kProductKey}));
}

// [SECTION] The pack choice
TEST_F(CommerceRequestsTest, AnAcceptedChoiceRunsTheCallbackThenFiresTheEventAndARefusedOneFiresNothing)
{
    const auto isChoice = [](const TutorialEventMap& event) {
        const auto type = event.find(Protocol::TutorialKey::kEventType);
        return type != event.end() && type->second == PackKey::kChoiceEvent;
    };
    const auto choices = [&] { return std::count_if(Fired().begin(), Fired().end(), isChoice); };
    const TutorialEventMap expected = {{Protocol::TutorialKey::kEventType, PackKey::kChoiceEvent},
                                       {PackKey::kEventId, "41"},
                                       {PackKey::kEventIndex, "2"},
                                       {PackKey::kEventKey, "pk-41"}};

    commerce->PackChoice(200);
    PackMessages::Choose(41, String("pk-41"), 2); // no callbacks, as the results panel calls it
    ASSERT_TRUE(FramesUntil([&] { return choices() == 1; }));
    EXPECT_EQ(Fired().back(), expected);
    const GameServerDouble::Call call = server->Calls().back();
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.path, PackKey::kChoosePath);
    EXPECT_EQ(Own(call.form), (KeyValues{{PackKey::kIdParameter, "41"}, {PackKey::kIndexParameter, "2"}}));

    long seenBefore = -1;
    PackMessages::Choose(41, String("pk-41"), 2, CallbackDelegate::From([&](Ref<NetMsgResponse>) { seenBefore = choices(); }));
    ASSERT_TRUE(FramesUntil([&] { return choices() == 2; }));
    EXPECT_EQ(seenBefore, 1) << "the caller's callback runs before the event";

    commerce->PackChoice(500);
    bool failed = false;
    PackMessages::Choose(41, String("pk-41"), 0, {}, CallbackDelegate::From([&](Ref<NetMsgResponse>) { failed = true; }));
    ASSERT_TRUE(FramesUntil([&] { return failed; }));
    for (int i = 0; i < 10; ++i)
        loop->Frame();
    EXPECT_EQ(choices(), 2) << "a refused choice fires nothing";
}

// [SECTION] The entitlements' refresh
TEST_F(CommerceRequestsTest, TheRefreshIsAPlainGetWhoseAnswerUpdatesTheAccountAndRaisesTheEvent)
{
    commerce->Entitlements({CommerceRoutes::Entitlement("voucher", "bundle_a")}, {CommerceRoutes::Entitlement("admin")});
    int updates = 0;
    account->entitlements->add_OnEntitlementsUpdated(EntitlementInfo::Action::From([&] { ++updates; }));
    server->ClearCalls();
    EntitlementMessages::RefreshEntitlements();
    ASSERT_TRUE(FramesUntil([&] { return updates == 1; }));
    const GameServerDouble::Call call = server->Calls().back();
    EXPECT_EQ(call.method, "GET");
    EXPECT_EQ(call.path, Rights::kRefreshPath);
    EXPECT_TRUE(Own(call.query).empty());
    EXPECT_EQ(account->entitlements->GetGranted(), (std::set<std::string>{std::string("voucher") + Rights::kSeparator + "bundle_a"}));
    EXPECT_TRUE(account->HasAdmin());
}

TEST_F(CommerceRequestsTest, AnAnswerOvertakenByANewerRefreshIsDropped)
{
    const std::string type = Protocol::ObjectType::kAccount;
    const auto body = [&](const std::string& symbol) {
        server->Store(type, 1, std::string("\"") + Protocol::AccountMember::kEntitlements + "\":{\"" + Rights::kGranted + "\":[" +
                                   CommerceRoutes::Entitlement(symbol) + "],\"" + Rights::kClaimed + "\":[]}");
        return server->UpdateReply({{type, 1}});
    };
    GameServerDouble::Reply slow{200, body("old"), {}};
    slow.delayMs = 300;
    commerce->Script("GET", Rights::kRefreshPath, {slow, {200, body("new"), {}}});
    EntitlementMessages::RefreshEntitlements();
    ASSERT_EQ(AwaitCalls("GET", Rights::kRefreshPath, 1), 1u);
    EntitlementMessages::RefreshEntitlements();
    ASSERT_TRUE(FramesUntil([&] { return account->entitlements->GetGranted().count("new") == 1; }));
    const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < waitUntil)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(account->entitlements->GetGranted(), (std::set<std::string>{"new"})) << "the older answer came later and was dropped";
}
}
}
