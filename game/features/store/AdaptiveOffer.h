#pragma once
// The adaptive offer: the server's one personalised offer (a crew member, a real-money price, a
// reward list and an expiry). Reading one makes it the account's current offer. The client builds
// the store layout that sells it (one grid, one offer content) and the HUD's mini offer grid (a
// link to the special-offer panel that shows only the expiry).
//
//   const Ref<StoreLayout> layout = AdaptiveOffer::GenerateStoreLayout();

#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
class CrewAvatar;
class NetMsgResponse;
class Offer;
class Reward;
class StoreClickAction;
class StoreLayout;
class StoreLayoutGrid;
class StoreLayoutGridContent;

KORVO_DATA_RECORD(AdaptiveOffer)
    ScriptRuntime::String offerId; // the product id, also the currency bundle it sells
    ScriptRuntime::String symbol;
    ScriptRuntime::Ref<CrewAvatar> crew;
    int32_t count = 0; // carried, not read
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;
    int32_t offerNumber = 0; // above 0 for the offer to count as active
    Timestamp expiry;
    ScriptRuntime::String title, description, subtitle;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::Ref<ImageRef> miniImage;

    ~AdaptiveOffer() override; // where the crew and rewards are complete

    // The store layout of the account's current offer (an empty offer without one).
    static ScriptRuntime::Ref<StoreLayout> GenerateStoreLayout();
    static ScriptRuntime::Ref<StoreLayoutGrid> GenerateStoreLayoutGrid();
    static ScriptRuntime::Ref<StoreLayoutGridContent> GenerateStoreLayoutGridContent();
    static ScriptRuntime::Ref<StoreClickAction> GenerateClickAction(ScriptRuntime::String type, ScriptRuntime::String argument);
    // Sorts the account's reward list of the offer in place, by coolness.
    static ScriptRuntime::Ref<Offer> GenerateOffer();
    // The HUD's mini offer: the mini image and an offer holding only the expiry.
    static ScriptRuntime::Ref<StoreLayoutGrid> GenerateMiniAdaptiveLayoutGrid();
    static ScriptRuntime::Ref<StoreLayoutGridContent> GenerateMiniStoreLayoutGridContent();
    static ScriptRuntime::Ref<Offer> GenerateMiniOffer();
    // The VIP points the first currency bundle of that symbol listing them gives, as decimal text;
    // the empty text when no bundle does.
    static ScriptRuntime::String GetVIPFromBundle(ScriptRuntime::String bundleSymbol);
    // The account's current offer, or none.
    static ScriptRuntime::Ref<AdaptiveOffer> Current();
};

class AdaptiveOfferMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // GET of the adaptive-offer path without parameters; the response updates the account's offer.
    static void GetOffer(Callback onSuccess = {}, Callback onError = {});
};

void RegisterAdaptiveOfferClasses(ScriptRuntime::ImageBuilder& image);
}
