#pragma once
// The store tile that shows one grid of a layout.

#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace Game
{
class StoreLayoutGrid;

// A store tile: what it was filled with and which links it followed are recorded
// ("StoreContentPrefab.Set(name,layout,index)", "StoreContentPrefab.GotoLink").
class StoreContentPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StoreContentPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<StoreLayoutGrid> grid;
    ScriptRuntime::String layoutName;

    void Set(ScriptRuntime::Ref<StoreLayoutGrid> entry, ScriptRuntime::String layout, int32_t index, ScriptRuntime::Ref<ScriptingObject> context);
    // The product id of the tile's content's offer, or the empty text.
    ScriptRuntime::String OfferId() const;
    // Opens the registered special-offer panel.
    void GotoLink();
    ScriptRuntime::Ref<UIPanel> GotoAndReturnLink();
};

void RegisterStoreTileClasses(ScriptRuntime::ImageBuilder& image);
}
