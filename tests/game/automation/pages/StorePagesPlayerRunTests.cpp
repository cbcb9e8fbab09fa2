// The store scenario's purchases and wheel, and the store's page objects on the real store panels of the signed-in game, on the road's store
// scenario: the HUD's time portal opens the store front, its honor tab the honor store, whose
// consumables tab opens the boosts store. On each, the page objects find the buttons of the tiles
// the scenario's layout shows, each button the one of the content it names (its tile's store
// button symbol), and the honor hall's look-up finds every offer of the time-portal suite by its
// title and its honor price. The player has no language tables, so the test gives the honor's
// short currency name its text ("Honor"), which the price labels show.
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/TimePortalTests.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/StoreTypes.h"

#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/automation/PanelStepsRun.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/scenarios/StoreScenario.h"
#include "tools/content/StartupPictures.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

constexpr int kFrameLimit = 30000;

PanelStepsRun s_Watch;

// The symbol of the store button whose buy button is the object ("" for none).
std::string SymbolOf(const Pages::GameObjectRef& button)
{
    if (!button)
        return "";
    const Ref<StoreContentPrefab> tile = button->GetComponentInParent<StoreContentPrefab>();
    if (!tile || !tile->storeButtons)
        return "<no tile>";
    for (const Ref<StoreButton>& slot : *tile->storeButtons)
        if (slot && slot->buyButton && slot->buyButton->get_gameObject() == button)
            return slot->symbol.ToUTF8();
    return "<no store button>";
}

// The symbol the member's button buys must be the expected one; a raised script error counts as a miss.
void Buys(const std::string& member, const std::function<Pages::GameObjectRef()>& answer, const std::string& expected)
{
    std::string got;
    try
    {
        got = SymbolOf(answer());
    }
    catch (const ScriptRuntime::ThrownScriptException& raised)
    {
        got = "raised " + raised.GetTypeName();
    }
    if (got != expected)
        s_Watch.missing.push_back(member + ": " + got);
}

void Finds(const std::string& member, const std::function<bool()>& answer) { s_Watch.Finds(member, answer); }
template <class Page>
void Shown(const char* name)
{
    s_Watch.Shown<Page>(name);
}
void Press(const Pages::ButtonRef& button) { PanelStepsRun::Press(button); }

// The honor hall's offers as the suite asks for them, and by their exact titles and prices.
void HonorOffersFound()
{
    using Honor = HonorStorePanelTestObject;
    const auto& suite = TimePortalContent::kHonorOffers;
    const auto& shown = StoreScenario::kHonorOffers;
    for (size_t i = 0; i < suite.size(); ++i)
    {
        const TimePortalContent::HonorOffer& offer = suite[i];
        const std::string name = std::string("GetPurchaseButtonForHonorItem(") + offer.itemName;
        Buys(name + ", exact, " + std::to_string(offer.price) + ")",
             [&] { return Honor::GetPurchaseButtonForHonorItem(offer.itemName, true, offer.price); }, shown[i].symbol);
        Buys(name + ", " + (offer.exactName ? "exact" : "contained") + ", " + std::to_string(offer.priceArgument) + ")",
             [&] { return Honor::GetPurchaseButtonForHonorItem(offer.itemName, offer.exactName, offer.priceArgument); }, shown[i].symbol);
    }
    // A price no offer shows.
    Buys("GetPurchaseButtonForHonorItem(Vekra, exact, 99999)", [] { return Honor::GetPurchaseButtonForHonorItem("Vekra", true, 99999); }, "");
}

const std::vector<std::function<void()>>& Steps()
{
    using Front = StoreFrontTestObject;
    using Boosts = ConsumableStoreTestObject;
    using Tiles = StoreScenario;
    static const std::vector<std::function<void()>> s_Steps = {
        [] {
            SetLanguageText(Protocol::Currencies::kShortNameKeys[int32_t(Currency::Honor)], "Honor");
            Press(HUDTestObject::get_button_timePortal());
        },
        [] {
            Shown<Front>("StoreFront");
            Buys("get_button_buy_crew_standard_single", [] { return Front::get_button_buy_crew_standard_single(); }, Tiles::kCrewPacks[0]);
            Buys("get_button_buy_crew_standard_ten", [] { return Front::get_button_buy_crew_standard_ten(); }, Tiles::kCrewPacks[1]);
            Buys("get_button_buy_crew_premium_single", [] { return Front::get_button_buy_crew_premium_single(); }, Tiles::kCrewPacks[2]);
            Buys("get_button_buy_crew_premium_ten", [] { return Front::get_button_buy_crew_premium_ten(); }, Tiles::kCrewPacks[3]);
            Finds("get_gui_buy_crew_standard_ten", [] { return bool(Front::get_gui_buy_crew_standard_ten()); });
            Finds("get_button_open_zelbo", [] { return bool(Front::get_button_open_zelbo()); });
            Finds("get_button_boostsAndKitsStore", [] { return bool(Front::get_button_boostsAndKitsStore()); });
            Finds("get_button_close", [] { return bool(Front::get_button_close()); });
            Press(Front::get_button_honorHall());
        },
        [] {
            Shown<HonorStorePanelTestObject>("HonorStorePanel");
            HonorOffersFound();
            Finds("HonorStorePanelTestObject::get_button_close", [] { return bool(HonorStorePanelTestObject::get_button_close()); });
            Press(HonorStorePanelTestObject::get_primary() ? HonorStorePanelTestObject::get_primary()->consumablesTab : nullptr);
        },
        [] {
            Shown<Boosts>("ConsumableStorePanel");
            Buys("get_button_buy_boosts_basic_single", [] { return Boosts::get_button_buy_boosts_basic_single(); }, Tiles::kBoostPacks[0]);
            Buys("get_button_buy_boosts_basic_ten", [] { return Boosts::get_button_buy_boosts_basic_ten(); }, Tiles::kBoostPacks[1]);
            Buys("get_button_buy_boosts_premium_single", [] { return Boosts::get_button_buy_boosts_premium_single(); }, Tiles::kBoostPacks[2]);
            Buys("get_button_buy_boosts_premium_ten", [] { return Boosts::get_button_buy_boosts_premium_ten(); }, Tiles::kBoostPacks[3]);
            Buys("get_button_buy_boosts_standard_single", [] { return Boosts::get_button_buy_boosts_standard_single(); }, Tiles::kBoostPacks[4]);
            Buys("get_button_buy_boosts_standard_ten", [] { return Boosts::get_button_buy_boosts_standard_ten(); }, Tiles::kBoostPacks[5]);
            Buys("get_button_buy_supplyKit", [] { return Boosts::get_button_buy_supplyKit(); }, Tiles::kSupplyKit);
            Press(Boosts::get_button_close());
        },
    };
    return s_Steps;
}

void WatchFrame(int frame, double) { s_Watch.Frame(frame, Steps()); }

class StorePagesPlayerRun : public AutomationPlayerRun
{
protected:
    StorePagesPlayerRun() : AutomationPlayerRun("store", "store-pages-home", WatchFrame) { s_Watch = PanelStepsRun(); }
};
}

TEST_F(StorePagesPlayerRun, TheStorePagesFindEachShownOfferAndTheHonorHallFindsEachOfferByTitleAndPrice)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const PanelStepsRun w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_TRUE(w.done) << "every step ran within the frames\n" << console;
    EXPECT_EQ(w.panelsShown, (std::vector<std::string>{"StoreFront", "HonorStorePanel", "ConsumableStorePanel"}));
    EXPECT_EQ(w.missing, std::vector<std::string>{}) << console;
    // Finding buys nothing.
    EXPECT_EQ(road.store->Purchases(), std::vector<std::string>{});
}

// The scenario's honor offers are the suite's, in its order, at its prices.
TEST(StoreScenarioTests, TheHonorOffersAreTheTimePortalSuitesAtItsPrices)
{
    ASSERT_EQ(StoreScenario::kHonorOffers.size(), Game::TimePortalContent::kHonorOffers.size());
    for (size_t i = 0; i < StoreScenario::kHonorOffers.size(); ++i)
    {
        EXPECT_STREQ(StoreScenario::kHonorOffers[i].title, Game::TimePortalContent::kHonorOffers[i].itemName) << i;
        EXPECT_EQ(StoreScenario::kHonorOffers[i].price, Game::TimePortalContent::kHonorOffers[i].price) << i;
    }
}

// A purchase answers the offer's known rewards with the honor lowered by exactly its price; a
// symbol the store does not sell is refused and not counted.
TEST(StoreScenarioTests, APurchaseAnswersItsRewardsAndAnHonorOfferTakesExactlyItsPrice)
{
    GameServerDouble server;
    long long honor = 1000000;
    StoreScenario store(server, [&honor](long long change) { return honor += change; });
    std::vector<std::string> bought;
    for (const StoreScenario::HonorOffer& offer : StoreScenario::kHonorOffers)
    {
        const long long before = honor;
        const GameServerDouble::Reply reply = server.Dispatch("POST", Game::Protocol::CommerceRequest::kGameItemPurchasePath,
                                                              std::string(Game::Protocol::CommerceRequest::kProductKey) + "=" + offer.symbol,
                                                              {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_EQ(reply.status, 200) << offer.symbol;
        EXPECT_EQ(before - honor, offer.price) << offer.symbol;
        EXPECT_NE(reply.body.find("\"honor\":" + std::to_string(honor) + "}"), std::string::npos) << reply.body;
        EXPECT_NE(reply.body.find(offer.reward), std::string::npos) << reply.body;
        bought.push_back(offer.symbol);
    }
    const GameServerDouble::Reply kit = store.PurchaseReply(StoreScenario::kSupplyKit);
    EXPECT_EQ(kit.status, 200);
    EXPECT_EQ(kit.body.find("honor"), std::string::npos) << kit.body;
    namespace Boost = Game::Protocol::Boost;
    EXPECT_NE(kit.body.find(std::string("\"") + Game::Protocol::CharacterMember::kStimPack + "\":{\"" + Boost::kExpiresIn + "\":" +
                            std::to_string(StoreScenario::kStimPackSeconds) + ",\"" + Boost::kPercent + "\":" +
                            std::to_string(StoreScenario::kStimPackPercent) + "}"),
              std::string::npos)
        << "the kit's stim pack\n" << kit.body;
    bought.push_back(StoreScenario::kSupplyKit);
    const long long before = honor;
    EXPECT_EQ(store.PurchaseReply("not_sold").status, 400);
    EXPECT_EQ(honor, before);
    EXPECT_EQ(store.Purchases(), bought);
}

// The wheel answers a reward for each of its spins, then refuses.
TEST(StoreScenarioTests, TheWheelSpinsUntilNoneAreLeft)
{
    GameServerDouble server;
    StoreScenario store(server, [](long long) { return 0LL; });
    for (int spin = 0; spin < StoreScenario::kWheelSpins; ++spin)
        EXPECT_EQ(server.Dispatch("POST", Game::Protocol::Wheel::kSpinPath).status, 200) << spin;
    EXPECT_EQ(server.Dispatch("POST", Game::Protocol::Wheel::kSpinPath).status, 400);
    EXPECT_EQ(store.Purchases().size(), size_t(StoreScenario::kWheelSpins));
}

namespace
{
namespace Json = Game::Json;

// The reply's element whose action is the given one and that holds the member.
Json::Value ReplyPart(const std::string& body, const char* action, const char* member)
{
    const Json::Value reply = Json::Read(body);
    if (const Json::List* parts = reply.AsList())
        for (const Json::Value& part : *parts)
            if (const Json::ArrayDict* fields = part.AsDict())
            {
                const Json::Value* named = fields->Find(Game::Protocol::Response::kActionMember);
                if (named && named->IsText() && named->AsText() == action && fields->Find(member))
                    return *fields->Find(member);
            }
    return Json::Value();
}
// The captain's list of the reply's create.
Json::List CaptainList(const std::string& body, const char* list)
{
    const Json::Value captain = ReplyPart(body, Game::Protocol::Response::kCreateAction, Game::Protocol::ObjectType::kCharacter);
    const Json::Value* found = captain.AsDict() ? captain.AsDict()->Find(list) : nullptr;
    return found && found->AsList() ? *found->AsList() : Json::List();
}
// The loot of the reply's plain part, as the purchase results read it.
Json::List Loot(const std::string& body)
{
    const Json::Value rewards = ReplyPart(body, Game::Protocol::Response::kPlainAction, Game::Protocol::RewardMember::kRewards);
    const Json::Value* loot = rewards.AsDict() ? rewards.AsDict()->Find(Game::Protocol::RewardMember::kLoot) : nullptr;
    return loot && loot->AsList() ? *loot->AsList() : Json::List();
}
std::string TextOf(const Json::Value& record, const char* key)
{
    const Json::Value* found = record.AsDict() ? record.AsDict()->Find(key) : nullptr;
    return found && found->IsText() ? std::string(found->AsText()) : std::string();
}
int64_t NumberOf(const Json::Value& record, const char* key)
{
    const Json::Value* found = record.AsDict() ? record.AsDict()->Find(key) : nullptr;
    return found ? found->NumberAsInt64() : -1;
}
std::string PictureOf(const Json::Value& record, const char* key)
{
    const Json::Value* found = record.AsDict() ? record.AsDict()->Find(key) : nullptr;
    return found ? TextOf(*found, Game::Protocol::ServerConfig::kImagePath) : std::string();
}
const StoreScenario::HonorOffer& Offer(const char* symbol)
{
    for (const StoreScenario::HonorOffer& offer : StoreScenario::kHonorOffers)
        if (std::string(offer.symbol) == symbol)
            return offer;
    return StoreScenario::kHonorOffers[0];
}
}

// A purchase answers as the game server does: the captain's new holdings (an item with its whole
// quantity, under one id) and the results' loot in the plain part, which the store's tiles read.
TEST(StoreScenarioTests, APurchaseAnswersTheCaptainsNewHoldingsAndTheLootTheResultsRead)
{
    GameServerDouble server;
    StoreScenario store(server, [](long long) { return 0LL; });
    namespace Char = Game::Protocol::CharacterMember;
    namespace Reward = Game::Protocol::RewardMember;
    // The two dynamic trainings add to one item.
    int64_t itemId = -1;
    int64_t held = 0;
    for (const char* symbol : {"honor_dynamic_training_5", "honor_dynamic_training_50"})
    {
        const StoreScenario::HonorOffer& offer = Offer(symbol);
        const std::string body = store.PurchaseReply(symbol).body;
        const Json::List items = CaptainList(body, Char::kItems);
        ASSERT_EQ(items.size(), 1u) << body;
        held += offer.count;
        EXPECT_EQ(NumberOf(items[0], Game::Protocol::Items::kQuantity), held) << body;
        EXPECT_NE(PictureOf(items[0], Game::Protocol::Items::kImage).find(offer.reward), std::string::npos) << body;
        if (itemId >= 0)
            EXPECT_EQ(NumberOf(items[0], "id"), itemId) << body;
        itemId = NumberOf(items[0], "id");
        const Json::List loot = Loot(body);
        ASSERT_EQ(loot.size(), 1u) << body;
        EXPECT_EQ(TextOf(loot[0], Reward::kSymbol), offer.reward);
        EXPECT_EQ(NumberOf(loot[0], Reward::kQuantity), offer.count);
    }
    // A crew offer: the crew member, whose portrait names the offer.
    const std::string crewBody = store.PurchaseReply("honor_legendary_crew").body;
    const Json::List crew = CaptainList(crewBody, Char::kCrew);
    ASSERT_EQ(crew.size(), 1u) << crewBody;
    EXPECT_NE(PictureOf(crew[0], Game::Protocol::Crew::kSecondImage).find("vekra"), std::string::npos) << crewBody;
    ASSERT_EQ(Loot(crewBody).size(), 1u) << crewBody;
    EXPECT_EQ(NumberOf(Loot(crewBody)[0], Reward::kType), 1);
}

// A behold offer opens a pack of three crew that its loot reveals; the choice grants the chosen
// member once and closes the pack on the captain, and the pack is gone after it.
TEST(StoreScenarioTests, ABeholdOpensAPackWhoseChoiceGrantsTheChosenCrewOnce)
{
    GameServerDouble server;
    StoreScenario store(server, [](long long) { return 0LL; });
    namespace Packs = Game::Protocol::Packs;
    const std::string body = store.PurchaseReply("honor_legendary_behold").body;
    const Json::List packs = CaptainList(body, Game::Protocol::CharacterMember::kOpenPacks);
    ASSERT_EQ(packs.size(), 1u) << body;
    const int64_t packId = NumberOf(packs[0], Packs::kId);
    const Json::Value* choices = packs[0].AsDict()->Find(Packs::kChoices);
    ASSERT_TRUE(choices && choices->AsList() && choices->AsList()->size() == 3u) << body;
    const Json::List loot = Loot(body);
    ASSERT_EQ(loot.size(), 1u) << body;
    const Json::Value* instance = loot[0].AsDict()->Find(Game::Protocol::RewardMember::kInstance);
    ASSERT_TRUE(instance) << body;
    EXPECT_EQ(TextOf(*instance, Game::Protocol::RewardMember::kInstanceKind), Packs::kRewardInstanceKind);
    EXPECT_EQ(NumberOf(*instance, "id"), packId);

    const std::string form = std::string(Packs::kIdParameter) + "=" + std::to_string(packId) + "&" + Packs::kIndexParameter + "=1";
    const GameServerDouble::Reply chosen = server.Dispatch("POST", Packs::kChoosePath, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(chosen.status, 200);
    const Json::List crew = CaptainList(chosen.body, Game::Protocol::CharacterMember::kCrew);
    ASSERT_EQ(crew.size(), 1u) << chosen.body;
    EXPECT_EQ(TextOf(crew[0], Game::Protocol::Crew::kSymbol), TextOf((*choices->AsList())[1], Game::Protocol::RewardMember::kSymbol));
    // The pack is closed on the captain: its open packs lose it.
    const Json::Value closed = ReplyPart(chosen.body, Game::Protocol::Response::kDeleteAction, Game::Protocol::ObjectType::kCharacter);
    const Json::Value* closedPacks = closed.AsDict() ? closed.AsDict()->Find(Game::Protocol::CharacterMember::kOpenPacks) : nullptr;
    ASSERT_TRUE(closedPacks && closedPacks->AsList() && closedPacks->AsList()->size() == 1u) << chosen.body;
    EXPECT_EQ(NumberOf((*closedPacks->AsList())[0], Packs::kId), packId);
    EXPECT_EQ(server.Dispatch("POST", Packs::kChoosePath, form, {{"Content-Type", "application/x-www-form-urlencoded"}}).status, 400);
}

// The wheel's view answers its drops and cost; each spin claims the next drop, and the last one
// takes the cost away.
TEST(StoreScenarioTests, EachSpinClaimsTheNextDropAndTheLastTakesTheCostAway)
{
    GameServerDouble server;
    StoreScenario store(server, [](long long) { return 0LL; });
    namespace Wheel = Game::Protocol::Wheel;
    const auto wheelOf = [](const std::string& body) {
        const Json::Value captain = ReplyPart(body, Game::Protocol::Response::kUpdateAction, Game::Protocol::ObjectType::kCharacter);
        const Json::Value* wheel = captain.AsDict() ? captain.AsDict()->Find(Game::Protocol::CharacterMember::kZelboWheel) : nullptr;
        return wheel ? *wheel : Json::Value();
    };
    const auto claimed = [](const Json::Value& wheel) {
        int count = 0;
        if (const Json::Value* drops = wheel.AsDict() ? wheel.AsDict()->Find(Wheel::kDrops) : nullptr; drops && drops->AsList())
            for (const Json::Value& drop : *drops->AsList())
                if (const Json::Value* flag = drop.AsDict() ? drop.AsDict()->Find(Wheel::kDropClaimed) : nullptr; flag && flag->IsBool() && flag->AsBool())
                    ++count;
        return count;
    };
    const Json::Value viewed = wheelOf(server.Dispatch("GET", Wheel::kViewPath).body);
    ASSERT_TRUE(viewed.AsDict()) << "the view answers the wheel";
    EXPECT_EQ(claimed(viewed), 0);
    EXPECT_EQ(NumberOf(*viewed.AsDict()->Find(Wheel::kCost), Game::Protocol::Store::kAmount), StoreScenario::kWheelSpinPrice);
    for (int spin = 1; spin <= StoreScenario::kWheelSpins; ++spin)
    {
        const std::string body = server.Dispatch("POST", Wheel::kSpinPath).body;
        const Json::Value wheel = wheelOf(body);
        EXPECT_EQ(claimed(wheel), spin) << body;
        const Json::Value* cost = wheel.AsDict() ? wheel.AsDict()->Find(Wheel::kCost) : nullptr;
        EXPECT_EQ(cost && cost->IsNull(), spin == StoreScenario::kWheelSpins) << body;
        EXPECT_EQ(Loot(body).size(), 1u) << body;
    }
}

// Every picture the store's replies name (the crew's portraits and icons, the items' images, the
// wheel's drops) is one the bundled content holds, so its reward tiles show a texture of its name.
TEST(StoreScenarioTests, EveryPictureTheRepliesNameIsABundledPicture)
{
    GameServerDouble server;
    StoreScenario store(server, [](long long) { return 0LL; });
    std::vector<std::string> bodies;
    for (const StoreScenario::HonorOffer& offer : StoreScenario::kHonorOffers)
        bodies.push_back(store.PurchaseReply(offer.symbol).body);
    for (const char* pack : StoreScenario::kCrewPacks)
        bodies.push_back(store.PurchaseReply(pack).body);
    for (const char* pack : StoreScenario::kBoostPacks)
        bodies.push_back(store.PurchaseReply(pack).body);
    bodies.push_back(store.PurchaseReply(StoreScenario::kSupplyKit).body);
    // Each choice of both beholds' packs, on a store of its own for each choice.
    namespace Packs = Game::Protocol::Packs;
    for (int index = 0; index < 3; ++index)
    {
        GameServerDouble again;
        StoreScenario chooser(again, [](long long) { return 0LL; });
        for (const char* behold : {"honor_legendary_behold", "honor_super_rare_behold"})
        {
            const Json::List packs = CaptainList(chooser.PurchaseReply(behold).body, Game::Protocol::CharacterMember::kOpenPacks);
            ASSERT_EQ(packs.size(), 1u) << behold;
            const std::string form = std::string(Packs::kIdParameter) + "=" + std::to_string(NumberOf(packs[0], Packs::kId)) + "&" +
                                     Packs::kIndexParameter + "=" + std::to_string(index);
            const GameServerDouble::Reply chosen = again.Dispatch("POST", Packs::kChoosePath, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
            ASSERT_EQ(chosen.status, 200) << form;
            bodies.push_back(chosen.body);
        }
    }
    bodies.push_back(server.Dispatch("GET", Game::Protocol::Wheel::kViewPath).body);
    for (int spin = 0; spin < StoreScenario::kWheelSpins; ++spin)
        bodies.push_back(server.Dispatch("POST", Game::Protocol::Wheel::kSpinPath).body);

    const std::vector<std::string> bundled = StartupPictures::Paths();
    const std::string key = std::string("\"") + Game::Protocol::ServerConfig::kImagePath + "\":\"";
    std::set<std::string> named;
    for (const std::string& body : bodies)
        for (size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1))
        {
            const size_t start = at + key.size();
            named.insert(body.substr(start, body.find('"', start) - start));
        }
    EXPECT_GE(named.size(), 30u) << "the crew's two pictures and the items' images";
    for (const std::string& picture : named)
        EXPECT_NE(std::find(bundled.begin(), bundled.end(), picture), bundled.end()) << picture;
}
}
