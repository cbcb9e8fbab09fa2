#include "game/features/store/AdaptiveOffer.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreLayout.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace OfferKey = Protocol::AdaptiveOfferRecord;
namespace OfferLayoutKey = Protocol::StoreLayoutRecord;

void AdaptiveOffer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(OfferKey::kOfferId, offerId);
    stream.Serialize(OfferKey::kSymbol, symbol);
    stream.Serialize(OfferKey::kCrew, crew);
    stream.Serialize(OfferKey::kCount, count);
    stream.Serialize(OfferKey::kRewards, rewards);
    stream.Serialize(OfferKey::kOfferNumber, offerNumber);
    JsonSerializableExtensions::SerializeTimestamp(stream, OfferKey::kExpiresIn, expiry);
    stream.Serialize(OfferKey::kTitle, title);
    stream.Serialize(OfferKey::kDescription, description);
    stream.Serialize(OfferKey::kSubtitle, subtitle);
    stream.Serialize(OfferKey::kImage, image);
    stream.Serialize(OfferKey::kMiniImage, miniImage);
    if (stream.isLoading())
        if (const Ref<Account> account = Account::get_Instance())
            account->adaptiveOffer = Ref<AdaptiveOffer>(this);
}

AdaptiveOffer::~AdaptiveOffer() = default;

Ref<AdaptiveOffer> AdaptiveOffer::Current()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->adaptiveOffer : nullptr;
}

Ref<StoreLayout> AdaptiveOffer::GenerateStoreLayout()
{
    const Ref<StoreLayout> layout = ScriptRuntime::New<StoreLayout>();
    layout->symbol = String(OfferKey::kLayoutSymbol);
    layout->refreshable = false;
    layout->grids = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreLayoutGrid>>>();
    layout->grids->Add(GenerateStoreLayoutGrid());
    return layout;
}

Ref<StoreLayoutGrid> AdaptiveOffer::GenerateStoreLayoutGrid()
{
    const Ref<StoreLayoutGrid> grid = ScriptRuntime::New<StoreLayoutGrid>();
    grid->content = GenerateStoreLayoutGridContent();
    grid->prefab = String(OfferKey::kTilePrefab);
    grid->clickAction = GenerateClickAction(String(OfferLayoutKey::kPurchaseAction), String(""));
    return grid;
}

Ref<StoreLayoutGridContent> AdaptiveOffer::GenerateStoreLayoutGridContent()
{
    const Ref<AdaptiveOffer> offer = Current();
    const Ref<StoreLayoutGridContent> content = ScriptRuntime::New<StoreLayoutGridContent>();
    content->offer = GenerateOffer();
    content->kind = String(OfferLayoutKey::kOfferKind);
    content->locked = false;
    content->detail2 = FormatText(OfferKey::kVipFormat, {GetVIPFromBundle(offer ? offer->offerId : String(""))});
    content->detail4 = String("");
    content->detail5 = String("");
    content->buttonLabel = String(OfferKey::kButtonLabel);
    if (!offer)
        return content;
    content->symbol = offer->symbol;
    content->image1 = offer->image;
    content->image2 = offer->crew ? offer->crew->portrait : nullptr;
    content->title = offer->title;
    content->description = offer->description;
    content->detail3 = offer->subtitle;
    return content;
}

Ref<StoreClickAction> AdaptiveOffer::GenerateClickAction(String type, String argument)
{
    const Ref<StoreClickAction> action = ScriptRuntime::New<StoreClickAction>();
    action->type = type;
    action->argument = argument;
    return action;
}

Ref<Offer> AdaptiveOffer::GenerateOffer()
{
    const Ref<Offer> generated = ScriptRuntime::New<Offer>();
    generated->availability = 1;
    const Ref<AdaptiveOffer> offer = Current();
    if (!offer)
        return generated;
    generated->id = offer->offerId;
    generated->secondNumber = offer->offerNumber;
    generated->expiry = offer->expiry;
    if (offer->rewards)
    {
        // Sorted in place: the account's list is the one the offer shows.
        std::vector<Ref<Reward>> sorted;
        for (int32_t i = 0; i < offer->rewards->Count(); ++i)
            if (const Ref<Reward> reward = (*offer->rewards)[i])
                sorted.push_back(reward);
        std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<Reward>& a, const Ref<Reward>& b) { return Reward::SortByCoolness(a, b) < 0; });
        offer->rewards->Clear();
        for (const Ref<Reward>& reward : sorted)
            offer->rewards->Add(reward);
    }
    generated->rewards = offer->rewards;
    return generated;
}

Ref<StoreLayoutGrid> AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid()
{
    const Ref<StoreLayoutGrid> grid = ScriptRuntime::New<StoreLayoutGrid>();
    grid->prefab = String(OfferKey::kTilePrefab);
    grid->content = GenerateMiniStoreLayoutGridContent();
    grid->clickAction = GenerateClickAction(String(OfferLayoutKey::kLinkAction), String(OfferKey::kMiniLink));
    return grid;
}

Ref<StoreLayoutGridContent> AdaptiveOffer::GenerateMiniStoreLayoutGridContent()
{
    const Ref<StoreLayoutGridContent> content = ScriptRuntime::New<StoreLayoutGridContent>();
    const Ref<AdaptiveOffer> offer = Current();
    content->image1 = offer ? offer->miniImage : nullptr;
    content->offer = GenerateMiniOffer();
    return content;
}

Ref<Offer> AdaptiveOffer::GenerateMiniOffer()
{
    const Ref<Offer> mini = ScriptRuntime::New<Offer>();
    if (const Ref<AdaptiveOffer> offer = Current())
        mini->expiry = offer->expiry;
    return mini;
}

String AdaptiveOffer::GetVIPFromBundle(String bundleSymbol)
{
    const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
    const Ref<CommerceConfig> commerce = server && server->gameConfig ? server->gameConfig->commerce : nullptr;
    if (!commerce || !commerce->currencyBundles)
        return String("");
    const String vip(Protocol::TilePurchase::kVipPointsName);
    for (int32_t i = 0; i < commerce->currencyBundles->Count(); ++i)
    {
        const Ref<CurrencyBundle> bundle = (*commerce->currencyBundles)[i];
        if (!bundle || bundle->symbol != bundleSymbol || !bundle->obtain)
            continue;
        for (size_t a = 0; a < bundle->obtain->GetLength(); ++a)
            if (const Ref<CurrencyAmount> amount = (*bundle->obtain)[a]; amount && amount->currency == vip)
                return String(std::to_string(amount->amount));
    }
    return String("");
}

void AdaptiveOfferMessages::GetOffer(Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(Protocol::Hud::kAdaptiveOfferPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void RegisterAdaptiveOfferClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AdaptiveOffer>("", "AdaptiveOffer")
        .Field("offerId", &AdaptiveOffer::offerId)
        .Field("symbol", &AdaptiveOffer::symbol)
        .Field("count", &AdaptiveOffer::count)
        .Field("offerNumber", &AdaptiveOffer::offerNumber)
        .Field("title", &AdaptiveOffer::title)
        .Field("description", &AdaptiveOffer::description)
        .Field("subtitle", &AdaptiveOffer::subtitle);
}
}
