#include "game/features/store/StoreTile.h"

#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void StoreContentPrefab::Set(Ref<StoreLayoutGrid> entry, String layout, int32_t index, Ref<ScriptingObject>)
{
    grid = entry;
    layoutName = layout;
    StandInCalls::Record("StoreContentPrefab.Set(" + (entry && !entry->prefab.IsNull() ? entry->prefab.ToUTF8() : std::string()) + "," +
                         (layout.IsNull() ? std::string() : layout.ToUTF8()) + "," + std::to_string(index) + ")");
}

String StoreContentPrefab::OfferId() const
{
    const Ref<StoreLayoutGridContent> content = grid ? grid->content : nullptr;
    return content && content->offer && !content->offer->id.IsNull() ? content->offer->id : String("");
}

void StoreContentPrefab::GotoLink() { GotoAndReturnLink(); }

Ref<UIPanel> StoreContentPrefab::GotoAndReturnLink()
{
    StandInCalls::Record("StoreContentPrefab.GotoLink(" + OfferId().ToUTF8() + ")");
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? Ref<UIPanel>(manager->GotoPanel<SpecialOfferPanel>().Get()) : nullptr;
}

void RegisterStoreTileClasses(ScriptRuntime::ImageBuilder& image) { image.Class<StoreContentPrefab>("", "StoreContentPrefab"); }
}
