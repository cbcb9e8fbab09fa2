#include "game/features/store/StoreLayout.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/util/ImageRef.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
namespace Member
{
inline constexpr char kName[] = "name";
inline constexpr char kRefreshable[] = "refreshable";
inline constexpr char kRefresh[] = "refresh";
inline constexpr char kCurrency[] = "currency";
inline constexpr char kAmount[] = "amount";
inline constexpr char kRefreshIn[] = "refresh_in";
inline constexpr char kGrids[] = "grids";
inline constexpr char kContents[] = "contents";
inline constexpr char kOffer[] = "offer";
inline constexpr char kId[] = "id";
inline constexpr char kGrantedReward[] = "reward";
inline constexpr char kContentTitle[] = "title";
inline constexpr char kContentImages[] = "images";
inline constexpr char kContentCount[] = "count";
}
using Protocol::Hud::kAdaptiveOfferPath;
inline constexpr const char* kLayoutPath = Protocol::Hud::kStoreLayoutPath;
inline constexpr const char* kRefreshPath = Protocol::Hud::kStoreLayoutRefreshPath;
inline constexpr char kAdaptiveGridName[] = "adaptive_1x1";
inline constexpr char kAdaptiveLayoutName[] = "adaptive";

// The refresh information, a nested object of its own in the reply.
KORVO_DATA_RECORD(RefreshInfo)
    int32_t currency;
    int32_t amount;
    Timestamp at;
};
void RefreshInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kCurrency, currency);
    stream.Serialize(Member::kAmount, amount);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kRefreshIn, at);
}
}

void StoreOffer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kId, id);
    stream.Serialize(Member::kGrantedReward, reward);
}

void StoreContent::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kOffer, offer);
    stream.Serialize(Member::kContentTitle, title);
    stream.SerializeList(Member::kContentImages, images);
    stream.Serialize(Member::kContentCount, count);
    stream.Serialize(Member::kGrantedReward, reward);
}

Ref<Reward> StoreContent::ShownReward() const
{
    if (reward)
        return reward;
    return offer ? offer->reward : nullptr;
}

Ref<ImageRef> StoreContent::FirstImage() const { return images && images->Count() > 0 ? (*images)[0] : nullptr; }

void StoreLayoutGrid::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kName, name);
    stream.SerializeList(Member::kContents, contents);
}

Ref<StoreContent> StoreLayoutGrid::FirstContent() const { return contents && contents->Count() > 0 ? (*contents)[0] : nullptr; }

void StoreLayout::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kRefreshable, refreshable);
    Ref<RefreshInfo> refresh;
    if (!stream.isLoading() && hasRefresh)
    {
        refresh = ScriptRuntime::New<RefreshInfo>();
        refresh->currency = int32_t(refreshCost.currency);
        refresh->amount = refreshCost.amount;
        refresh->at = refreshTime;
    }
    if (stream.Serialize(Member::kRefresh, refresh) && stream.isLoading() && refresh)
    {
        hasRefresh = true;
        refreshCost = {Currency(refresh->currency), refresh->amount};
        refreshTime = refresh->at;
    }
    stream.SerializeList(Member::kGrids, grids);
}

Ref<StoreLayoutGrid> StoreLayout::FirstGrid() const { return grids && grids->Count() > 0 ? (*grids)[0] : nullptr; }

void AdNotificationIcon::Set(String key)
{
    adKey = key;
    StandInCalls::Record("AdNotificationIcon.Set(" + (key.IsNull() ? std::string() : key.ToUTF8()) + ")");
}

void StoreLayoutMessages::GetStoreLayout(String id, StoreCallback onSuccess, StoreCallback onError)
{
    NetMsg::Get(String(std::string(kLayoutPath) + (id.IsNull() ? std::string() : id.ToUTF8())))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void StoreLayoutMessages::RefreshStoreLayout(String name, StoreCallback onSuccess, StoreCallback onError)
{
    NetMsg::Get(String(std::string(kRefreshPath) + (name.IsNull() ? std::string() : name.ToUTF8())))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void StoreLayoutMessages::GetAdaptiveOffer(StoreCallback onSuccess, StoreCallback onError)
{
    NetMsg::Get(String(kAdaptiveOfferPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

Ref<StoreLayoutGrid> GenerateMiniAdaptiveLayoutGrid()
{
    const Ref<StoreLayoutGrid> grid = ScriptRuntime::New<StoreLayoutGrid>();
    grid->name = String(kAdaptiveGridName);
    grid->contents = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreContent>>>();
    grid->contents->Add(ScriptRuntime::New<StoreContent>());
    return grid;
}

Ref<StoreLayout> GenerateAdaptiveStoreLayout()
{
    const Ref<StoreLayout> layout = ScriptRuntime::New<StoreLayout>();
    layout->name = String(kAdaptiveLayoutName);
    layout->grids = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreLayoutGrid>>>();
    layout->grids->Add(GenerateMiniAdaptiveLayoutGrid());
    return layout;
}

void RegisterStoreLayoutClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StoreOffer>("", "StoreOffer");
    image.Class<StoreContent>("", "StoreContent");
    image.Class<StoreLayoutGrid>("", "StoreLayoutGrid");
    image.Class<StoreLayout>("", "StoreLayout");
    image.Class<RefreshInfo>("", "StoreLayoutRefreshInfo");
    RegisterStoreTileClasses(image);
    image.Class<AdNotificationIcon>("", "AdNotificationIcon");
}
}
