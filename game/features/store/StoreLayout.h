#pragma once
// The server-defined store screens: a layout is a row of grids, each grid one tile naming its
// prefab ("..._WxH", its size in cells), its click action and one or two content lists; a content
// is one thing to buy (a bundle, an offer, a reward item or a real-money pack) with the texts and
// images its tile shows; a featured offer is a content with its offer. Read from server data, never
// written back. Also the tiles' placement in the layout insert's strip, the requests for layouts
// and the adaptive offer, and the activities' ad badge.
//
//   const Ref<StoreLayout> layout = New<StoreLayout>();
//   response->DeserializeInto(layout.Get());
//   for (const auto& tile : layout->Place(522, 513, 40, hasPrefab).tiles) ...

#include "game/core/serialize/DataRecord.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Game
{
class NetMsgResponse;
using StoreCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
// A layout's refresh price, as the layout insert reports it: a currency and an amount.
struct RefreshPrice
{
    Currency currency = Currency::None;
    int32_t amount = 0;
    bool operator==(const RefreshPrice&) const = default;
};

class ImageRef;
class Reward;

// What a tile does: the purchase action or the link action; a link's argument is a target and a
// parameter joined by a colon.
KORVO_DATA_RECORD(StoreClickAction)
    ScriptRuntime::String type;
    ScriptRuntime::String argument;

    bool get_IsPurchase() const;
    bool get_IsLink() const;
    // The argument before and after its first colon; the whole argument and an empty parameter
    // without a colon.
    ScriptRuntime::String get_LinkTarget() const;
    ScriptRuntime::String get_LinkParameter() const;
};

// Why a content is locked.
KORVO_DATA_RECORD(StoreLayoutPrereq)
    ScriptRuntime::String text;
};

// One thing a tile sells. `info` is never null; `prereq` is read only for a locked content;
// `number` is -1 when the server sends none.
KORVO_DATA_RECORD(StoreLayoutGridContent)
    StoreLayoutGridContent();
    ScriptRuntime::String symbol;
    ScriptRuntime::String kind;
    ScriptRuntime::Ref<ImageRef> image1, image2, image3;
    ScriptRuntime::String title;
    ScriptRuntime::String description;
    ScriptRuntime::String subtitle;
    ScriptRuntime::String detail1, detail2, detail3, detail4, detail5;
    ScriptRuntime::String buttonLabel;
    ScriptRuntime::String info;
    ScriptRuntime::Ref<ItemBundle> bundle;
    ScriptRuntime::Ref<Offer> offer;
    ScriptRuntime::Ref<Reward> reward;
    ScriptRuntime::Ref<CurrencyAmount> price;
    bool locked = false;
    ScriptRuntime::Ref<StoreLayoutPrereq> prereq;
    int32_t number = -1;

    // The content's reward, else its offer's; none without either.
    ScriptRuntime::Ref<Reward> ShownReward() const;
};

template <class T>
using StoreList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

// One tile. `content` and `secondContent` are set after reading when their list holds exactly
// one entry; a grid without `content` shows no tile.
KORVO_DATA_RECORD(StoreLayoutGrid)
    ScriptRuntime::String prefab;
    ScriptRuntime::Ref<StoreClickAction> clickAction;
    ScriptRuntime::String text1;
    ScriptRuntime::Ref<StoreClickAction> secondClickAction;
    ScriptRuntime::String text2;
    StoreList<StoreLayoutGridContent> contents;
    StoreList<StoreLayoutGridContent> secondContents;
    ScriptRuntime::Ref<StoreLayoutGridContent> content;
    ScriptRuntime::Ref<StoreLayoutGridContent> secondContent;

    bool get_HasContent() const { return bool(content); }
    // The size in cells after the prefab name's last "_": two integers joined by "x"; a part that
    // is not an integer from 0 to kMaxCells counts as 0.
    static constexpr int32_t kMaxCells = 64;
    static void ParseSize(std::string_view prefabName, int32_t& width, int32_t& height);
};

// A layout. `offer` is set after reading to the offer of its single layout-level content.
KORVO_DATA_RECORD(StoreLayout)
    ScriptRuntime::String symbol;
    bool refreshable = false;
    StoreList<StoreLayoutGrid> grids;
    StoreList<StoreLayoutGridContent> contents;
    ScriptRuntime::Ref<Offer> offer;

    // Where the insert puts each grid with content, in order: columns of two cells, a tile less
    // than two high at the top of a column letting the next one under it; a grid whose prefab is
    // not found (prefabFound false) takes no place. `width` is the strip's width.
    struct Tile
    {
        int32_t grid; // index in grids
        int32_t column, row, width, height;
        float x, y;
    };
    struct Placement
    {
        std::vector<Tile> tiles;
        std::vector<int32_t> skipped; // grids with content whose prefab was not found
        float width = 0.0f;
    };
    Placement Place(float cellWidth, float cellHeight, float spacing,
                    const std::function<bool(const StoreLayoutGrid&)>& prefabFound) const;
    // The first grid, or none.
    ScriptRuntime::Ref<StoreLayoutGrid> FirstGrid() const;
};

// A featured offer the server sends with the account: the content to show (under the offer key),
// then its offer.
KORVO_DATA_RECORD(FeaturedOffer)
    ScriptRuntime::Ref<StoreLayoutGridContent> content;
    ScriptRuntime::Ref<Offer> offer;
};

class StoreLayoutMessages
{
public:
    // GET of a layout by its id; the refresh of one by its name.
    static void GetStoreLayout(ScriptRuntime::String id, StoreCallback onSuccess, StoreCallback onError);
    static void RefreshStoreLayout(ScriptRuntime::String name, StoreCallback onSuccess, StoreCallback onError);
    // GET of the account's adaptive offer.
    static void GetAdaptiveOffer(StoreCallback onSuccess, StoreCallback onError);
};

void RegisterStoreLayoutClasses(ScriptRuntime::ImageBuilder& image);
}

#include "game/features/store/StoreTile.h"
