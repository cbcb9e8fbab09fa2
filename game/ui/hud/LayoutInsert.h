#pragma once
// A block of store tiles whose arrangement the server defines: the named layout is fetched (or the
// personalised offer's built locally), one tile prefab is placed per grid entry in a strip of
// columns two cells high, and the layout's refresh cost and time are reported to the owner, which
// can ask for a refresh.

#include "game/features/store/StoreLayout.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game
{
class StoreLayoutInfo;

class LayoutInsert final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LayoutInsert, ReravUveruv::ViroZizuvadez)
public:
    using RefreshHandler = std::function<void(RefreshPrice, Timestamp)>;

    // Where each entry goes, in cells, and the strip's width in columns; entries without a tile
    // (no prefab, or a size outside the grid) are listed as skipped and take no place.
    struct Tile
    {
        size_t entry;
        int32_t column, row, width, height;
    };
    struct Placement
    {
        std::vector<Tile> tiles;
        std::vector<size_t> skipped;
        int32_t columns = 0;
    };
    // The size after the last underscore ("_2x1"), as the store layout reads it: true with
    // 1 <= width <= the column limit and 1 <= height <= 2; anything else is no size.
    static bool ParseSize(std::string_view name, int32_t& width, int32_t& height);
    // The placement of the entries; hasTile(i) tells whether entry i gets a tile.
    static Placement Place(const std::vector<std::string>& names, const std::function<bool(size_t)>& hasTile);

    ScriptRuntime::Ref<ReravUveruv::RectTransform> content;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StoreContentPrefab>>> itemPrefabs;
    ScriptRuntime::String layoutName;
    ReravUveruv::Vector2 cellSize;
    int32_t spacing;
    RefreshHandler onRefresh;
    ScriptRuntime::Ref<ScriptingObject> itemContext;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<StoreLayoutInfo>>> layouts;
    ScriptRuntime::String refreshLayoutName;
    RefreshPrice refreshCost;
    Timestamp refreshTime;

    LayoutInsert();
    void Set(ScriptRuntime::String name, float cellWidth, float cellHeight, int32_t cellSpacing, RefreshHandler refresh,
             ScriptRuntime::Ref<ScriptingObject> context);
    void Open();
    void Close();
    void RefreshLayout();
    void DisplayLayout(ScriptRuntime::Ref<NetMsgResponse> response);
    ScriptRuntime::Ref<StoreContentPrefab> DisplayItem(float column, float row, ScriptRuntime::String name);

private:
    ScriptRuntime::Ref<StoreContentPrefab> FindPrefab(const ScriptRuntime::String& name) const;
    void Warn(const char* format, const ScriptRuntime::String& entry);
};

void RegisterLayoutInsertClasses(ScriptRuntime::ImageBuilder& image);
}
