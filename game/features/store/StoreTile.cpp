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
    StandInCalls::Record("StoreContentPrefab.Set(" + (entry && !entry->name.IsNull() ? entry->name.ToUTF8() : std::string()) + "," +
                         (layout.IsNull() ? std::string() : layout.ToUTF8()) + "," + std::to_string(index) + ")");
}

int32_t StoreContentPrefab::OfferId() const
{
    const Ref<StoreContent> content = grid ? grid->FirstContent() : nullptr;
    return content && content->offer ? content->offer->id : 0;
}

void StoreContentPrefab::GotoLink() { GotoAndReturnLink(); }

Ref<UIPanel> StoreContentPrefab::GotoAndReturnLink()
{
    StandInCalls::Record("StoreContentPrefab.GotoLink(" + std::to_string(OfferId()) + ")");
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? Ref<UIPanel>(manager->GotoPanel<SpecialOfferPanel>().Get()) : nullptr;
}

void RegisterStoreTileClasses(ScriptRuntime::ImageBuilder& image) { image.Class<StoreContentPrefab>("", "StoreContentPrefab"); }
}
