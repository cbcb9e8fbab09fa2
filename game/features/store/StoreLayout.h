#pragma once
// The store's layouts as the HUD and the layout insert read them, until the store's screens land:
// a layout (name, refreshable flag, optional refresh cost and time, grid entries), its grid
// entries (a name ending in the size in cells, "_2x1", and contents, the first of which may carry
// an offer), the tile prefab that shows an entry (recorded), the requests for layouts and the
// adaptive offer, the entitlements' detail and the activities' ad badge.

#include "game/core/serialize/DataRecord.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace Game
{
class NetMsgResponse;
using StoreCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;

// A layout's refresh price: a currency and an amount; the default is an empty price.
struct RefreshPrice
{
    Currency currency = Currency::None;
    int32_t amount = 0;
    bool operator==(const RefreshPrice&) const = default;
};

class ImageRef;
class Reward;

KORVO_DATA_RECORD(StoreOffer)
    int32_t id;
    ScriptRuntime::Ref<Reward> reward; // may be absent
};

// One entry of a grid: its own title, images and count, and a reward (or its offer's) when it grants one.
KORVO_DATA_RECORD(StoreContent)
    ScriptRuntime::Ref<StoreOffer> offer;
    ScriptRuntime::String title;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ImageRef>>> images;
    int32_t count;
    ScriptRuntime::Ref<Reward> reward; // may be absent
    // The content's reward, else its offer's; none without either.
    ScriptRuntime::Ref<Reward> ShownReward() const;
    // The first image; none without images.
    ScriptRuntime::Ref<ImageRef> FirstImage() const;
};

KORVO_DATA_RECORD(StoreLayoutGrid)
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<StoreContent>>> contents;
    // The first content, or none.
    ScriptRuntime::Ref<StoreContent> FirstContent() const;
    bool get_HasContent() const { return bool(FirstContent()); }
};

KORVO_DATA_RECORD(StoreLayout)
    ScriptRuntime::String name;
    bool refreshable;
    bool hasRefresh; // refresh information was sent
    RefreshPrice refreshCost;
    Timestamp refreshTime;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<StoreLayoutGrid>>> grids;
    // The first grid, or none.
    ScriptRuntime::Ref<StoreLayoutGrid> FirstGrid() const;
};

// The rewarded-video badge of an ad key (recorded: "AdNotificationIcon.Set(key)").
class AdNotificationIcon final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AdNotificationIcon, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String adKey;
    void Set(ScriptRuntime::String key);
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

// The grid of the HUD's small adaptive tile, and the personalised layout built locally.
ScriptRuntime::Ref<StoreLayoutGrid> GenerateMiniAdaptiveLayoutGrid();
ScriptRuntime::Ref<StoreLayout> GenerateAdaptiveStoreLayout();

void RegisterStoreLayoutClasses(ScriptRuntime::ImageBuilder& image);
}

#include "game/features/store/StoreTile.h"
