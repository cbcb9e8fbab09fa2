#include "game/ui/hud/LayoutInsert.h"

#include "game/features/store/AdaptiveOffer.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/util/Extensions.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;

namespace
{
std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
}

bool LayoutInsert::ParseSize(std::string_view name, int32_t& width, int32_t& height)
{
    StoreLayoutGrid::ParseSize(name, width, height);
    return width >= 1 && width <= Texts::kMaxTileColumns && height >= 1 && height <= 2;
}

LayoutInsert::Placement LayoutInsert::Place(const std::vector<std::string>& names, const std::function<bool(size_t)>& hasTile)
{
    Placement placement;
    // The column advances by the widest tile it holds, so that a wide tile above a narrow one is
    // not overlapped by the next column.
    int32_t column = 0, row = 0, columnWidth = 0, lastHeight = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        int32_t width = 0, height = 0;
        if (!ParseSize(names[i], width, height) || !hasTile(i))
        {
            placement.skipped.push_back(i);
            continue;
        }
        // A tall tile does not fit under a short one: it starts the next column.
        if (row == 1 && height == 2)
        {
            column += columnWidth;
            row = 0;
            columnWidth = 0;
        }
        placement.tiles.push_back({i, column, row, width, height});
        columnWidth = std::max(columnWidth, width);
        lastHeight = height;
        if (height < 2 && row == 0)
            row = 1;
        else
        {
            column += columnWidth;
            row = 0;
            columnWidth = 0;
        }
    }
    placement.columns = lastHeight < 2 && row == 1 ? column + 1 : column;
    return placement;
}

LayoutInsert::LayoutInsert()
    : layoutName(Texts::kDefaultStoreLayout), cellSize(Texts::kCellWidth, Texts::kCellHeight), spacing(Texts::kCellSpacing)
{
}

void LayoutInsert::Set(String name, float cellWidth, float cellHeight, int32_t cellSpacing, RefreshHandler refresh, Ref<ScriptingObject> context)
{
    layoutName = name;
    cellSize = ReravUveruv::Vector2(cellWidth, cellHeight);
    spacing = cellSpacing;
    onRefresh = std::move(refresh);
    itemContext = context;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    layouts = config ? config->storeLayouts : nullptr;
}

void LayoutInsert::Close()
{
    if (content)
        TransformExtensions::ClearChildren(Ref<ReravUveruv::Transform>(content.Get()));
}

void LayoutInsert::Open()
{
    Close();
    if (Utf8(layoutName) == Texts::kPersonalisedLayout)
    {
        DisplayLayout(nullptr);
        return;
    }
    if (!layouts)
        return;
    for (int32_t i = 0; i < layouts->Count(); ++i)
        if (const Ref<StoreLayoutInfo>& info = (*layouts)[i]; info && info->name == layoutName)
        {
            const ScriptRuntime::WeakRef<LayoutInsert> weak(this);
            StoreLayoutMessages::GetStoreLayout(info->id, StoreCallback::From([weak](Ref<NetMsgResponse> response) {
                                                    if (const Ref<LayoutInsert> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                                                        self->DisplayLayout(response);
                                                }),
                                                ErrorPanel::StandardErrorCallback());
            return;
        }
}

void LayoutInsert::RefreshLayout()
{
    const ScriptRuntime::WeakRef<LayoutInsert> weak(this);
    StoreLayoutMessages::RefreshStoreLayout(refreshLayoutName, StoreCallback::From([weak](Ref<NetMsgResponse> response) {
                                                if (const Ref<LayoutInsert> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                                                    self->DisplayLayout(response);
                                            }),
                                            ErrorPanel::StandardErrorUnlockCallback());
}

void LayoutInsert::DisplayLayout(Ref<NetMsgResponse> response)
{
    Close();
    Ref<StoreLayout> layout;
    if (response)
    {
        layout = ScriptRuntime::New<StoreLayout>();
        response->DeserializeInto(layout.Get());
    }
    else
        layout = AdaptiveOffer::GenerateStoreLayout();

    if (const Ref<StoreLayoutGrid> first = layout->FirstGrid())
        if (const Ref<StoreLayoutGridContent> content0 = first->content; content0 && content0->offer)
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                if (const Ref<HUD> hud = manager->FindPanel<HUD>())
                    hud->RegisterOfferDisplayed(content0->offer->id);

    if (layout->refreshable)
    {
        // The layout's offer prices the refresh and ends with it; without one, nothing in credits, now.
        refreshLayoutName = layout->symbol;
        const Ref<Cost> price = layout->offer && layout->offer->price ? layout->offer->price->ToCost() : nullptr;
        refreshCost = price ? RefreshPrice{price->get_Currency(), price->amount} : RefreshPrice{Currency::Credits, 0};
        refreshTime = layout->offer ? layout->offer->expiry : Timestamp::FromOffset(0.0f);
        if (onRefresh)
            onRefresh(refreshCost, refreshTime);
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            return;
    }

    std::vector<Ref<StoreLayoutGrid>> entries;
    std::vector<std::string> names;
    std::vector<int32_t> indices; // in the layout's list
    if (layout->grids)
        for (int32_t i = 0; i < layout->grids->Count(); ++i)
            if (const Ref<StoreLayoutGrid>& grid = (*layout->grids)[i]; grid && grid->get_HasContent())
            {
                entries.push_back(grid);
                names.push_back(Utf8(grid->prefab));
                indices.push_back(i);
            }
    std::vector<Ref<StoreContentPrefab>> made(entries.size());
    const Placement placement = Place(names, [&](size_t i) {
        made[i] = DisplayItem(0.0f, 0.0f, entries[i]->prefab);
        return bool(made[i]);
    });
    for (const size_t skipped : placement.skipped)
    {
        int32_t width = 0, height = 0;
        if (!ParseSize(names[skipped], width, height))
            Warn(Texts::kBadTileSize, entries[skipped]->prefab);
    }
    for (const Tile& tile : placement.tiles)
    {
        const Ref<StoreContentPrefab>& item = made[tile.entry];
        item->get_transform()->set_localPosition(ReravUveruv::Vector3(float(tile.column) * (cellSize.x + float(spacing)),
                                                                      -float(tile.row) * (cellSize.y + float(spacing)), 0.0f));
        item->Set(entries[tile.entry], layout->symbol, indices[tile.entry], itemContext);
    }
    if (content)
        content->SetSizeWithCurrentAnchors(0, (cellSize.x + float(spacing)) * float(placement.columns));
}

Ref<StoreContentPrefab> LayoutInsert::FindPrefab(const String& name) const
{
    if (itemPrefabs)
        for (size_t i = 0; i < itemPrefabs->GetLength(); ++i)
            if (const Ref<StoreContentPrefab>& prefab = (*itemPrefabs)[i]; prefab && prefab->get_gameObject()->get_name() == name)
                return prefab;
    return nullptr;
}

void LayoutInsert::Warn(const char* format, const String& entry)
{
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(FormatText(format, {entry, get_gameObject()->get_name()}).Get()));
}

Ref<StoreContentPrefab> LayoutInsert::DisplayItem(float column, float row, String name)
{
    const Ref<StoreContentPrefab> prefab = FindPrefab(name);
    if (!prefab)
    {
        Warn(Texts::kNoTilePrefab, name);
        return nullptr;
    }
    const Ref<StoreContentPrefab> item = ReravUveruv::Object::Instantiate<StoreContentPrefab>(prefab);
    if (!item)
        return nullptr;
    const Ref<ReravUveruv::Transform> transform = item->get_transform();
    if (content)
        transform->SetParent(Ref<ReravUveruv::Transform>(content.Get()), false);
    TransformExtensions::Reset(transform);
    transform->set_localPosition(ReravUveruv::Vector3(column * (cellSize.x + float(spacing)), -row * (cellSize.y + float(spacing)), 0.0f));
    return item;
}

void RegisterLayoutInsertClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LayoutInsert>("", "LayoutInsert")
        .Field("content", &LayoutInsert::content)
        .Field("itemPrefabs", &LayoutInsert::itemPrefabs)
        .Field("layoutName", &LayoutInsert::layoutName)
        .Field("cellSize", &LayoutInsert::cellSize)
        .Field("spacing", &LayoutInsert::spacing);
}
}
