#include "game/features/store/StoreLayout.h"

#include "game/features/store/AdaptiveOffer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/items/Rewards.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
namespace LayoutKey = Protocol::StoreLayoutRecord;
inline constexpr const char* kLayoutPath = Protocol::Hud::kStoreLayoutPath;
inline constexpr const char* kRefreshPath = Protocol::Hud::kStoreLayoutRefreshPath;

template <class T>
Ref<T> Single(const StoreList<T>& list)
{
    return list && list->Count() == 1 ? (*list)[0] : nullptr;
}

std::string_view View(const String& text, std::string& storage)
{
    storage = text.IsNull() ? std::string() : text.ToUTF8();
    return storage;
}

// A whole integer from 0 to the most; anything else is 0.
int32_t Cells(std::string_view part)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0 || value > StoreLayoutGrid::kMaxCells)
        return 0;
    return value;
}
}

// [SECTION] Records
bool StoreClickAction::get_IsPurchase() const { return type == String(LayoutKey::kPurchaseAction); }
bool StoreClickAction::get_IsLink() const { return type == String(LayoutKey::kLinkAction); }

String StoreClickAction::get_LinkTarget() const
{
    std::string text;
    const std::string_view whole = View(argument, text);
    return String(std::string(whole.substr(0, whole.find(LayoutKey::kLinkSeparator))));
}

String StoreClickAction::get_LinkParameter() const
{
    std::string text;
    const std::string_view whole = View(argument, text);
    const size_t colon = whole.find(LayoutKey::kLinkSeparator);
    return String(colon == std::string_view::npos ? std::string() : std::string(whole.substr(colon + 1)));
}

void StoreClickAction::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LayoutKey::kType, type);
    stream.Serialize(LayoutKey::kArgument, argument);
}

void StoreLayoutPrereq::Serialize(IStreamSerializer& stream) { stream.Serialize(LayoutKey::kPrereqText, text); }

StoreLayoutGridContent::StoreLayoutGridContent() : info(String("")) {}

void StoreLayoutGridContent::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LayoutKey::kSymbol, symbol);
    stream.Serialize(LayoutKey::kKind, kind);
    stream.Serialize(LayoutKey::kImage1, image1);
    stream.Serialize(LayoutKey::kImage2, image2);
    stream.Serialize(LayoutKey::kImage3, image3);
    stream.Serialize(LayoutKey::kTitle, title);
    stream.Serialize(LayoutKey::kDescription, description);
    stream.Serialize(LayoutKey::kSubtitle, subtitle);
    stream.Serialize(LayoutKey::kDetail1, detail1);
    stream.Serialize(LayoutKey::kButtonLabel, buttonLabel);
    if (stream.HasKey(LayoutKey::kInfo))
        stream.Serialize(LayoutKey::kInfo, info);
    else if (stream.isLoading())
        info = String("");
    // A null sent under the key still leaves the empty text.
    if (info.IsNull())
        info = String("");
    stream.Serialize(LayoutKey::kDetail2, detail2);
    stream.Serialize(LayoutKey::kDetail3, detail3);
    stream.Serialize(LayoutKey::kDetail4, detail4);
    stream.Serialize(LayoutKey::kDetail5, detail5);
    stream.Serialize(LayoutKey::kBundle, bundle);
    stream.Serialize(LayoutKey::kOffer, offer);
    stream.Serialize(LayoutKey::kReward, reward);
    stream.Serialize(LayoutKey::kLocked, locked);
    stream.Serialize(LayoutKey::kPrice, price);
    stream.Serialize(LayoutKey::kNumber, number);
    if (locked)
        stream.Serialize(LayoutKey::kPrereq, prereq);
    else if (stream.isLoading())
        prereq = nullptr;
}

Ref<Reward> StoreLayoutGridContent::ShownReward() const
{
    if (reward)
        return reward;
    return offer ? offer->reward : nullptr;
}

void StoreLayoutGrid::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LayoutKey::kPrefab, prefab);
    stream.Serialize(LayoutKey::kClickAction, clickAction);
    stream.Serialize(LayoutKey::kText1, text1);
    stream.Serialize(LayoutKey::kSecondClickAction, secondClickAction);
    stream.Serialize(LayoutKey::kText2, text2);
    stream.SerializeList(LayoutKey::kContents, contents);
    stream.SerializeList(LayoutKey::kSecondContents, secondContents);
    if (!stream.isLoading())
        return;
    content = Single(contents);
    secondContent = Single(secondContents);
}

void StoreLayoutGrid::ParseSize(std::string_view prefabName, int32_t& width, int32_t& height)
{
    const size_t underscore = prefabName.rfind('_');
    const std::string_view size = underscore == std::string_view::npos ? std::string_view() : prefabName.substr(underscore + 1);
    const size_t x = size.find('x');
    width = Cells(size.substr(0, x));
    height = x == std::string_view::npos ? 0 : Cells(size.substr(x + 1));
}

void StoreLayout::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LayoutKey::kSymbol, symbol);
    stream.Serialize(LayoutKey::kRefreshable, refreshable);
    stream.SerializeList(LayoutKey::kGrids, grids);
    stream.SerializeList(LayoutKey::kContents, contents);
    if (!stream.isLoading())
        return;
    if (const Ref<StoreLayoutGridContent> single = Single(contents))
        offer = single->offer;
}

void FeaturedOffer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::FeaturedOfferRecord::kContent, content);
    stream.Serialize(Protocol::FeaturedOfferRecord::kOffer, offer);
}

StoreLayout::Placement StoreLayout::Place(float cellWidth, float cellHeight, float spacing,
                                          const std::function<bool(const StoreLayoutGrid&)>& prefabFound) const
{
    Placement placement;
    int32_t column = 0, row = 0;
    bool lastLeftRowOne = false;
    if (grids)
        for (int32_t i = 0; i < grids->Count(); ++i)
        {
            const Ref<StoreLayoutGrid>& grid = (*grids)[i];
            if (!grid || !grid->get_HasContent())
                continue;
            if (prefabFound && !prefabFound(*grid))
            {
                placement.skipped.push_back(i);
                continue;
            }
            std::string name;
            Tile tile{i, column, row, 0, 0, float(column) * (cellWidth + spacing), -float(row) * (cellHeight + spacing)};
            StoreLayoutGrid::ParseSize(View(grid->prefab, name), tile.width, tile.height);
            placement.tiles.push_back(tile);
            if (tile.height < 2 && row == 0)
            {
                row = 1;
                lastLeftRowOne = true;
            }
            else
            {
                row = 0;
                // Sizes are bounded, so the column stays far from overflowing on any list the server sends.
                column = int32_t(std::min<int64_t>(int64_t(column) + tile.width, INT32_MAX));
                lastLeftRowOne = false;
            }
        }
    placement.width = (cellWidth + spacing) * float(lastLeftRowOne ? int64_t(column) + 1 : column);
    return placement;
}

Ref<StoreLayoutGrid> StoreLayout::FirstGrid() const { return grids && grids->Count() > 0 ? (*grids)[0] : nullptr; }

// [SECTION] Badge, requests and the adaptive offer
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
    AdaptiveOfferMessages::GetOffer(onSuccess, onError);
}

void RegisterStoreLayoutClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StoreClickAction>("", "StoreClickAction");
    image.Class<StoreLayoutPrereq>("", "StoreLayoutPrereq");
    image.Class<StoreLayoutGridContent>("", "StoreLayoutGridContent");
    image.Class<StoreLayoutGrid>("", "StoreLayoutGrid");
    image.Class<StoreLayout>("", "StoreLayout");
    image.Class<FeaturedOffer>("", "FeaturedOffer");
    RegisterStoreTileClasses(image);
}
}
