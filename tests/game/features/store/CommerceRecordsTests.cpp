// The commerce records as the server sends them: the server configuration record with its
// commerce section and notification definitions, prices, bundles and the rules over them, offers,
// direct grants with their inline pack, the purchase replies; open packs and the reward that
// stands for one; and the entitlements with their keys, counts, parameters and update event.
#include "tests/Shared/game/doubles/CommerceRoutes.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/Packs.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Record = Protocol::CommerceRecord;
namespace PackKey = Protocol::Packs;
namespace Rights = Protocol::Entitlements;
using Routes = CommerceRoutes;

std::string Q(const std::string& text) { return "\"" + text + "\""; }
std::string M(const char* key) { return Q(key) + ":"; }

template <class T>
Ref<T> Loaded(const std::string& json)
{
    const Ref<T> record = ScriptRuntime::New<T>();
    EXPECT_TRUE(JsonSerializable::Deserialize(record.Get(), Json::Read(json), 0)) << json;
    return record;
}
template <class T>
std::vector<std::string> KeysOf(const std::string& json)
{
    const Ref<T> record = ScriptRuntime::New<T>();
    return DistinctKeysOf(*record, Json::Read(json));
}
std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

class CommerceRecordsTest : public GameWorld
{
};

// [SECTION] The server configuration record
TEST_F(CommerceRecordsTest, TheServerConfigHoldsTheRealmTheCommerceSectionAndTheDefinitionsByName)
{
    namespace Def = Protocol::LocalNotification;
    const std::string json = "{" + M(Record::kRealm) + R"({"id":7,"name":"Alpha"},)" + M(Record::kCommerce) + "{" + M(Record::kStoreFronts) +
                             "[" + Routes::StoreFront("main", "layout_main") + "]," + M(Record::kCurrencyBundles) + "[" +
                             Routes::Bundle("b1", {Routes::Amount("premium", 100)}) + "]," + M(Record::kTexts) + R"(["t"]},)" +
                             M(Record::kNotifications) + "[{" + M(Def::kName) + Q("daily") + "},{" + M(Def::kName) + Q("mail") + "},{" +
                             M(Def::kName) + Q("daily") + "," + M(Def::kKind) + Q("second") + "}]}";
    const Ref<Store::Config> config = Loaded<Store::Config>(json);
    ASSERT_TRUE(config->realm && config->commerce && config->notifications);
    EXPECT_EQ(config->realm->id, 7);
    EXPECT_EQ(Utf8(config->realm->name), "Alpha");
    ASSERT_EQ(config->commerce->storefronts->Count(), 1);
    EXPECT_EQ(Utf8((*config->commerce->storefronts)[0]->layout), "layout_main");
    EXPECT_EQ(config->commerce->currencyBundles->Count(), 1);
    EXPECT_EQ(config->commerce->texts->Count(), 1);
    EXPECT_EQ(config->notifications->Count(), 2);
    Ref<NotificationDef> daily;
    ASSERT_TRUE(config->notifications->TryGetValue(String("daily"), daily));
    EXPECT_EQ(Utf8(daily->kind), "second") << "of two with one name, the later one is kept";

    const auto first = config->notifications;
    ASSERT_TRUE(JsonSerializable::Deserialize(config.Get(), Json::Read("{" + M(Record::kNotifications) + "[]}"), 0));
    EXPECT_NE(config->notifications.Get(), first.Get()) << "every pass starts a new dictionary";
    EXPECT_EQ(config->notifications->Count(), 0);
    const Json::Value saved = JsonSerializable::Serialize(config.Get());
    const Json::ArrayDict* members = saved.AsDict();
    ASSERT_TRUE(members);
    const Json::Value* written = members->Find(Record::kNotifications);
    ASSERT_TRUE(written && written->IsList());
    EXPECT_TRUE(written->AsList()->empty()) << "a save writes an empty list";
    EXPECT_EQ(KeysOf<Store::Config>("{}"), (std::vector<std::string>{Record::kRealm, Record::kCommerce, Record::kNotifications}));
}

// [SECTION] Field orders and defaults
TEST_F(CommerceRecordsTest, EachRecordVisitsItsKeysInItsOrder)
{
    using Keys = std::vector<std::string>;
    EXPECT_EQ(KeysOf<CommerceConfig>("{}"), (Keys{Record::kStoreFronts, Record::kCurrencyBundles, Record::kTexts}));
    EXPECT_EQ(KeysOf<StoreFronts>("{}"), (Keys{Record::kName, Record::kSymbol}));
    EXPECT_EQ(KeysOf<CurrencyBundle>("{}"), (Keys{Record::kSymbol, Record::kObtain, Record::kBundleText1, Record::kBundleText2, Record::kBundleText3,
                                                  Record::kAppleId, Record::kGoogleId, Record::kFacebookId, Record::kSteamItemId,
                                                  Record::kSteamPrice}));
    EXPECT_EQ(KeysOf<CurrencyAmount>("{}"), (Keys{Record::kCurrency, Record::kAmount}));
    EXPECT_EQ(KeysOf<ItemBundle>("{}"), (Keys{Record::kNumber, Record::kPrice}));
    EXPECT_EQ(KeysOf<Offer>(R"({"expires_in":5})"), (Keys{Record::kOfferId, Record::kPrice, Record::kOfferFirstNumber, Record::kOfferSecondNumber,
                                                           Record::kAvailability, Record::kOfferFourthNumber, Record::kReward, Record::kExpiresIn}))
        << "the reward before the expiry; the client's own rewards list is not visited";
    EXPECT_EQ(KeysOf<CommerceDirect>("{}"), (Keys{Record::kKind, Record::kSymbol, Record::kCount, Record::kName, Record::kImage}));
    EXPECT_EQ(KeysOf<CommerceLayaway>("{}"), (Keys{Record::kKind, Record::kSymbol, Record::kCount, Record::kName, Record::kImage}));
    EXPECT_EQ(KeysOf<CommerceLink>("{}"), (Keys{Record::kLinkText, Record::kLinkImage, Record::kLinkTarget, Record::kLinkArgument}));
    EXPECT_EQ(KeysOf<PurchaseFailResponse>("{}"), (Keys{Record::kCode}));
    EXPECT_EQ(KeysOf<PurchaseSuccessResponse>("{}"), (Keys{Record::kDirect, Record::kLayaway}));
    EXPECT_EQ(KeysOf<OpenPack>("{}"), (Keys{PackKey::kId, PackKey::kChoices, PackKey::kKey}));
    EXPECT_EQ(KeysOf<Choice>("{}"), (Keys{PackKey::kChoiceText, PackKey::kChoiceImage1, PackKey::kChoiceImage2}));
    EXPECT_EQ(KeysOf<Entitlement>("{}"), (Keys{Rights::kSymbol, Rights::kQualifier, Rights::kState, Rights::kFirstTimestamp,
                                               Rights::kPeriodEnd, Rights::kParams}));
    EXPECT_EQ(KeysOf<EntitlementInfo>("{}"), (Keys{Rights::kGranted, Rights::kClaimed}));
}

TEST_F(CommerceRecordsTest, OffersDefaultToMinusOneAndLoadTheirPayload)
{
    const Ref<Offer> fresh = ScriptRuntime::New<Offer>();
    EXPECT_EQ((std::vector<int32_t>{fresh->firstNumber, fresh->secondNumber, fresh->availability, fresh->fourthNumber}),
              (std::vector<int32_t>{-1, -1, -1, -1}));
    EXPECT_FALSE(fresh->expiry.get_IsDefined());
    EXPECT_FALSE(fresh->price || fresh->reward || fresh->rewards || !fresh->id.IsNull());

    const Ref<Offer> offer = Loaded<Offer>("{" + M(Record::kOfferId) + Q("com.game.pack") + "," + M(Record::kPrice) + Routes::Amount("credits", 250) +
                                           "," + M(Record::kAvailability) + "0," + M(Record::kReward) + R"({"name":"Crate"},)" +
                                           M(Record::kExpiresIn) + "3600}");
    EXPECT_EQ(Utf8(offer->id), "com.game.pack");
    ASSERT_TRUE(offer->price);
    EXPECT_EQ(offer->price->ToCost()->get_Currency(), Currency::Credits);
    EXPECT_EQ(offer->price->amount, 250);
    EXPECT_EQ(offer->availability, 0);
    EXPECT_EQ(offer->firstNumber, -1) << "absent keys keep the default";
    ASSERT_TRUE(offer->reward);
    EXPECT_EQ(Utf8(offer->reward->name), "Crate");
    EXPECT_NEAR(offer->expiry.get_SecondsFromNow(), 3600.0, 2.0);

    const Ref<ItemBundle> bundle = Loaded<ItemBundle>("{" + M(Record::kNumber) + "2.5," + M(Record::kPrice) + Routes::Amount("Honor", 40) + "}");
    EXPECT_FLOAT_EQ(bundle->number, 2.5f);
    EXPECT_EQ(bundle->price->ToCost()->get_Currency(), Currency::Honor);
}

TEST_F(CommerceRecordsTest, APriceDefaultsToThePremiumNameAndAnUnknownNameCostsInNone)
{
    const Ref<CurrencyAmount> fresh = ScriptRuntime::New<CurrencyAmount>();
    EXPECT_EQ(Utf8(fresh->currency), Record::kDefaultCurrency);
    EXPECT_EQ(fresh->amount, 0);
    EXPECT_EQ(fresh->ToCost()->get_Currency(), Currency::Veltrium);
    const Ref<CurrencyAmount> odd = Loaded<CurrencyAmount>(Routes::Amount("doubloons", -5));
    EXPECT_EQ(odd->ToCost()->get_Currency(), Currency::None);
    EXPECT_EQ(odd->ToCost()->amount, -5);
}

TEST_F(CommerceRecordsTest, Code300MeansNotEnoughCurrency)
{
    for (const auto& [code, short_] : std::vector<std::pair<int, bool>>{{300, true}, {301, false}, {0, false}, {-300, false}})
        EXPECT_EQ(Loaded<PurchaseFailResponse>("{" + M(Record::kCode) + std::to_string(code) + "}")->get_NotEnoughCurrency(), short_) << code;
}

TEST_F(CommerceRecordsTest, OnlyAGrantOfThePackKindCarriesAPackReadFromTheSameObject)
{
    const std::string pack = Routes::Pack(12, {R"({"name":"Ensign"})", R"({"name":"Captain"})"}, "pk-12");
    const Ref<PurchaseSuccessResponse> reply = Loaded<PurchaseSuccessResponse>(
        "{" + M(Record::kDirect) + "[" + Routes::Direct(Record::kPackKind, "crew_pack", 1, pack) + "," + Routes::Direct("item", "crate", 2, pack) +
        "]," + M(Record::kLayaway) + "[" + Routes::Layaway("bundle", "held", 3) + "]}");
    ASSERT_EQ(reply->direct->Count(), 2);
    const Ref<CommerceDirect> packGrant = (*reply->direct)[0];
    ASSERT_TRUE(packGrant->pack);
    EXPECT_EQ(packGrant->pack->id, 12);
    EXPECT_EQ(Utf8(packGrant->pack->key), "pk-12");
    ASSERT_EQ(packGrant->pack->choices->Count(), 2);
    EXPECT_EQ(Utf8((*packGrant->pack->choices)[1]->name), "Captain");
    EXPECT_EQ(Utf8(packGrant->symbol), "crew_pack");
    EXPECT_FALSE((*reply->direct)[1]->pack) << "another kind leaves the pack null, though the members are there";
    EXPECT_EQ((*reply->direct)[1]->count, 2);
    ASSERT_EQ(reply->layaway->Count(), 1);
    EXPECT_EQ((*reply->layaway)[0]->count, 3);

    // Reloading the pack grant as another kind drops its pack.
    JsonSerializable::Deserialize(packGrant.Get(), Json::Read(Routes::Direct("item", "crate", 1)), 0);
    EXPECT_FALSE(packGrant->pack);
}

// [SECTION] The rules over bundles and store fronts
TEST_F(CommerceRecordsTest, ReplaceStorefrontChangesEveryEntryOfTheName)
{
    const Ref<CommerceConfig> commerce = Loaded<CommerceConfig>("{" + M(Record::kStoreFronts) + "[" + Routes::StoreFront("faction", "a") + "," +
                                                                Routes::StoreFront("main", "m") + "," + Routes::StoreFront("faction", "b") + "]}");
    commerce->ReplaceStorefront(String("faction"), String("faction_7"));
    commerce->ReplaceStorefront(String("absent"), String("x"));
    commerce->ReplaceStorefront(String("Main"), String("x"));
    std::vector<std::string> layouts;
    for (int32_t i = 0; i < commerce->storefronts->Count(); ++i)
        layouts.push_back(Utf8((*commerce->storefronts)[i]->layout));
    EXPECT_EQ(layouts, (std::vector<std::string>{"faction_7", "m", "faction_7"}));
    ScriptRuntime::New<CommerceConfig>()->ReplaceStorefront(String("faction"), String("x")); // no list: nothing
}

TEST_F(CommerceRecordsTest, FirstAdequateStandaloneBundlePicksTheSmallestThatCoversElseTheLargest)
{
    struct Row
    {
        const char* name;
        std::vector<int> amounts;           // premium units of bundles b0, b1, ...
        std::optional<std::vector<int>> fronts; // bundles with a standalone front; none: no front list
        int required;
        int expected; // bundle index, -1 for null
    };
    const std::vector<Row> rows = {
        {"the first of two equal adequate bundles", {500, 1200, 1200}, std::nullopt, 1000, 1},
        {"none covers: the largest", {500, 800}, std::nullopt, 1000, 1},
        {"the smallest that covers", {5000, 1200, 2000}, std::nullopt, 1000, 1},
        {"an exact amount covers", {999, 1000}, std::nullopt, 1000, 1},
        {"the first of two equal largest", {800, 800}, std::nullopt, 1000, 0},
        {"without its front a bundle never counts", {500, 1200}, std::vector<int>{0}, 1000, 0},
        {"an empty front list counts none", {500, 1200}, std::vector<int>{}, 1000, -1},
        {"zero and negative amounts never count", {0, -5}, std::nullopt, 1, -1},
        {"no bundles", {}, std::nullopt, 1, -1},
        {"a negative need takes the smallest", {300, 200}, std::nullopt, -1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string bundles, fronts;
        for (size_t i = 0; i < row.amounts.size(); ++i)
            bundles += (i ? "," : "") + Routes::Bundle("b" + std::to_string(i), {Routes::Amount("credits", 99999), Routes::Amount(Record::kStandaloneCurrency, row.amounts[i])});
        if (row.fronts)
            for (size_t i = 0; i < row.fronts->size(); ++i)
                fronts += (i ? "," : "") + Routes::StoreFront(Record::kStandalonePrefix + ("b" + std::to_string((*row.fronts)[i])), "l");
        const Ref<CommerceConfig> commerce = Loaded<CommerceConfig>("{" + (row.fronts ? M(Record::kStoreFronts) + "[" + fronts + "]," : "") +
                                                                    M(Record::kCurrencyBundles) + "[" + bundles + "]}");
        const Ref<CurrencyBundle> picked = commerce->FirstAdequateStandaloneBundle(row.required);
        EXPECT_EQ(picked ? Utf8(picked->symbol) : "<null>", row.expected < 0 ? "<null>" : "b" + std::to_string(row.expected));
    }
    EXPECT_FALSE(ScriptRuntime::New<CommerceConfig>()->FirstAdequateStandaloneBundle(1)) << "no bundle list";
}

TEST_F(CommerceRecordsTest, TotalObtainSumsTheExactNameOnly)
{
    const Ref<CurrencyBundle> bundle = Loaded<CurrencyBundle>(
        Routes::Bundle("b", {Routes::Amount("premium", 100), Routes::Amount("credits", 7), Routes::Amount("premium", 50), Routes::Amount("Premium", 1000)}));
    EXPECT_EQ(bundle->TotalObtain(String("premium")), 150);
    EXPECT_EQ(bundle->TotalObtain(String("PREMIUM")), 0) << "letter case counts";
    EXPECT_EQ(bundle->TotalObtain(String("honor")), 0);
    EXPECT_EQ(bundle->TotalObtain(String()), 0);
    const Ref<CurrencyBundle> large = Loaded<CurrencyBundle>(Routes::Bundle("b", {Routes::Amount("premium", 2147483647), Routes::Amount("premium", 2147483647)}));
    EXPECT_EQ(large->TotalObtain(String("premium")), 4294967294LL) << "no sum wraps";
}

// [SECTION] Open packs
TEST_F(CommerceRecordsTest, AnOpenPackKeepsThreeChoicesAndItsRewardFindsItAmongTheCaptainsPacks)
{
    const Ref<OpenPack> pack = Loaded<OpenPack>("{" + Routes::Pack(9, {"{}", "{}", "{}", R"({"name":"fourth"})"}, "pk-9") + "}");
    EXPECT_EQ(pack->id, 9);
    EXPECT_EQ(pack->choices->Count(), OpenPack::kMaxChoices) << "the reveal has three choice widgets";
    EXPECT_EQ(Utf8(pack->key), "pk-9");

    const Ref<Reward> reward = pack->MakeRewardWrapper();
    EXPECT_EQ(reward->type, Reward::Type::Pack);
    EXPECT_EQ(int(reward->type), 6);
    EXPECT_EQ(reward->quantity, 1);
    ASSERT_TRUE(reward->instance);
    EXPECT_EQ(Utf8(reward->instance->kind), PackKey::kRewardInstanceKind);
    EXPECT_EQ(reward->instance->id, 9);

    const Ref<Character> captain = FileAccount()->character;
    EXPECT_FALSE(reward->instance->GetOpenPack()) << "not among the open packs";
    const Ref<OpenPack> zero = ScriptRuntime::New<OpenPack>();
    captain->openPacks = ScriptRuntime::New<ScriptRuntime::List<Ref<OpenPack>>>();
    captain->openPacks->Add(zero);
    captain->openPacks->Add(pack);
    EXPECT_EQ(reward->instance->GetOpenPack().Get(), pack.Get());
    EXPECT_FALSE(zero->MakeRewardWrapper()->instance->GetOpenPack()) << "id 0 yields no pack, though a pack of id 0 is there";

    const Ref<RewardWrapper> entry = OpenPack::MakeRewardWrapper(pack);
    EXPECT_EQ(entry->pack.Get(), pack.Get());
    ASSERT_TRUE(entry->reward);
    EXPECT_EQ(entry->reward->instance->id, 9);

    const Ref<Choice> choice = Loaded<Choice>("{" + M(PackKey::kChoiceText) + Q("pick") + "," + M(PackKey::kChoiceImage1) + R"({"file":"a"},)" +
                                              M(PackKey::kChoiceImage2) + R"({"file":"b"}})");
    EXPECT_EQ(Utf8(choice->text), "pick");
    ASSERT_TRUE(choice->image1 && choice->image2);
    EXPECT_EQ(Utf8(choice->image2->path), "b");
}

// [SECTION] Entitlements
class EntitlementsTest : public GameWorld
{
protected:
    Ref<EntitlementInfo> Info(const std::vector<std::string>& granted, const std::vector<std::string>& claimed)
    {
        const auto list = [](const std::vector<std::string>& items) {
            std::string text = "[";
            for (size_t i = 0; i < items.size(); ++i)
                text += (i ? "," : "") + items[i];
            return text + "]";
        };
        return Loaded<EntitlementInfo>("{" + M(Rights::kGranted) + list(granted) + "," + M(Rights::kClaimed) + list(claimed) + "}");
    }
    static std::string KeyOf(const std::string& symbol, const std::string& qualifier) { return symbol + Rights::kSeparator + qualifier; }
};

TEST_F(EntitlementsTest, KeysAndCountsTellQualifiersApart)
{
    const Ref<EntitlementInfo> info = Info({Routes::Entitlement("voucher", "bundle_x"), Routes::Entitlement("voucher", "bundle_x"),
                                            Routes::Entitlement("voucher", "bundle_y"), Routes::Entitlement("voucher"), Routes::Entitlement("card")},
                                           {Routes::Entitlement("admin"), Routes::Entitlement("voucher", "bundle_z")});
    EXPECT_EQ(info->GetGranted(), (std::set<std::string>{KeyOf("voucher", "bundle_x"), KeyOf("voucher", "bundle_y"), "voucher", "card"}))
        << "a duplicate key is listed once";
    EXPECT_EQ(info->GetClaimed(), (std::set<std::string>{"admin", KeyOf("voucher", "bundle_z")}));
    EXPECT_EQ(info->GetOwned().size(), 6u);
    EXPECT_EQ(info->GetGranted().count("Voucher"), 0u) << "ordinal";

    struct Count
    {
        const char* symbol;
        const char* qualifier;
        int32_t granted;
    };
    for (const Count& c : {Count{"voucher", "bundle_x", 2}, Count{"voucher", "bundle_y", 1}, Count{"voucher", "bundle_z", 0},
                           Count{"voucher", nullptr, 1}, Count{"card", nullptr, 1}, Count{"card", "bundle_x", 0}, Count{"admin", nullptr, 0}})
        EXPECT_EQ(info->CountGranted(String(c.symbol), c.qualifier ? String(c.qualifier) : String()), c.granted)
            << c.symbol << " " << (c.qualifier ? c.qualifier : "<null>");
    EXPECT_EQ(info->CountGrantedWithoutSpec(String("voucher")), 3) << "only those that carry a qualifier";
    EXPECT_EQ(info->CountGrantedWithoutSpec(String("card")), 0);

    const Ref<EntitlementInfo> empty = ScriptRuntime::New<EntitlementInfo>();
    EXPECT_TRUE(empty->GetGranted().empty() && empty->GetClaimed().empty() && empty->GetOwnedDetailed().empty());
    EXPECT_EQ(empty->CountGranted(String("voucher"), String()), 0);
}

TEST_F(EntitlementsTest, FindOwnedDetailedPrefersGrantedAndGetParamTakesTheFirstNonNullText)
{
    const Ref<EntitlementInfo> info =
        Info({Routes::Entitlement("card", nullptr, Rights::kGranted, R"([{"claim":null},{"other":1},{"claim":"c-2","day":4},{"claim":"c-3"}])")},
             {Routes::Entitlement("card", nullptr, Rights::kClaimed), Routes::Entitlement("month", nullptr, Rights::kClaimed)});
    const Ref<Entitlement> card = info->FindOwnedDetailed(String("card"));
    ASSERT_TRUE(card);
    EXPECT_EQ(Utf8(card->state), Rights::kGranted);
    EXPECT_EQ(Utf8(info->FindOwnedDetailed(String("month"))->state), Rights::kClaimed);
    EXPECT_FALSE(info->FindOwnedDetailed(String("absent")));
    EXPECT_EQ(info->GetOwnedDetailed().size(), 3u);

    EXPECT_EQ(Utf8(card->GetParam(String("claim"))), "c-2") << "a null value goes on";
    EXPECT_EQ(Utf8(card->GetParam(String("day"))), "4");
    EXPECT_EQ(Utf8(card->GetParam(String("absent"))), "<null>");
    EXPECT_EQ(Utf8(card->GetParam(String())), "<null>");
    EXPECT_EQ(Utf8(info->FindOwnedDetailed(String("month"))->GetParam(String("claim"))), "<null>") << "no parameters";
    const Ref<Entitlement> odd = Loaded<Entitlement>(R"({"symbol":"x","params":{"claim":"not a list"}})");
    EXPECT_EQ(Utf8(odd->GetParam(String("claim"))), "<null>");
}

TEST_F(EntitlementsTest, TheUpdateEventFiresAfterEveryRead)
{
    const Ref<EntitlementInfo> info = ScriptRuntime::New<EntitlementInfo>();
    int own = 0, classWide = 0;
    std::vector<size_t> seen;
    const auto handler = EntitlementInfo::Action::From([&] {
        ++own;
        seen.push_back(info->GetGranted().size());
    });
    info->add_OnEntitlementsUpdated(handler);
    EntitlementInfo::OnEntitlementsUpdated() += EntitlementInfo::Action::From([&] { ++classWide; });
    const Json::Value one = Json::Read("{" + M(Rights::kGranted) + "[" + Routes::Entitlement("a") + "]}");
    JsonSerializable::Deserialize(info.Get(), one, 0);
    JsonSerializable::Deserialize(info.Get(), Json::Read("{}"), 0);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(classWide, 2);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 1})) << "listeners see the new lists";
    info->remove_OnEntitlementsUpdated(handler);
    JsonSerializable::Deserialize(info.Get(), one, 0);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(classWide, 3);
}
}
}
