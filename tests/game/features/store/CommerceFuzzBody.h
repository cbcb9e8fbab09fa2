#pragma once
// The commerce records' fuzz body: arbitrary JSON loaded as one group of records, the group chosen
// by the first byte, each record loaded fresh and then over itself, then every rule read on the
// result. Shared by the fuzz target and the replay of its seeds in the ordinary test run.
//   0 the server configuration record with its commerce section: the bundle rules over many needs,
//     every store front replaced, every bundle's obtain totals
//   1 the offer payloads and the purchase replies: offers, item bundles, prices as costs, direct
//     grants with their packs, layaways, the refusal code, the link record
//   2 the entitlements: key sets, counts, look-ups and parameters for every symbol they hold
//   3 the store layout: its tiles placed inside their grids, and one bare tile filled headless
//     with every content it holds

#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/Packs.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreTile.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace GameTests::CommerceFuzz
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

using FuzzWorld::Check;
using FuzzWorld::Loaded;

template <class T>
int32_t CountOf(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>& list)
{
    return list ? list->Count() : 0;
}

inline void AskTheBundleRules(const Ref<Game::CommerceConfig>& commerce)
{
    namespace Record = Game::Protocol::CommerceRecord;
    for (int32_t required : {INT32_MIN, -1, 0, 1, 500, 1000, 100000, INT32_MAX})
    {
        const Ref<Game::CurrencyBundle> picked = commerce->FirstAdequateStandaloneBundle(required);
        if (!picked)
            continue;
        Check(picked->TotalObtain(std::string_view(Record::kStandaloneCurrency)) > 0);
        if (commerce->storefronts)
            Check(bool(commerce->FindStorefront(String(Game::CommerceConfig::StandaloneName(picked->symbol)))));
    }
    for (int32_t i = 0; i < CountOf(commerce->currencyBundles); ++i)
        if (const Ref<Game::CurrencyBundle>& bundle = (*commerce->currencyBundles)[i])
            for (size_t j = 0; bundle->obtain && j < bundle->obtain->GetLength(); ++j)
                if (const Ref<Game::CurrencyAmount>& amount = (*bundle->obtain)[j])
                {
                    (void)bundle->TotalObtain(amount->currency);
                    (void)amount->ToCost(); // its localised name needs the engine's preferences, which this world has not
                }
    for (int32_t i = 0; i < CountOf(commerce->storefronts); ++i)
        if (const Ref<Game::StoreFronts> front = (*commerce->storefronts)[i])
        {
            commerce->ReplaceStorefront(front->name, String("replaced"));
            Check(front->layout == String("replaced"));
        }
}

inline void ReadConfig(const Game::Json::Value& data)
{
    const Ref<Game::Store::Config> config = Loaded<Game::Store::Config>(data);
    Check(!data.IsDict() || bool(config->notifications)); // a pass makes the dictionary; a text that is no object makes no pass
    if (config->commerce)
        AskTheBundleRules(config->commerce);
    AskTheBundleRules(Loaded<Game::CommerceConfig>(data));
}

inline void ReadPack(const Ref<Game::OpenPack>& pack)
{
    if (!pack)
        return;
    Check(CountOf(pack->choices) <= Game::OpenPack::kMaxChoices);
    const Ref<Game::Reward> reward = pack->MakeRewardWrapper();
    (void)reward;
}

inline void ReadPurchase(const Game::Json::Value& data)
{
    const Ref<Game::Offer> offer = Loaded<Game::Offer>(data);
    if (offer->price)
        (void)offer->price->ToCost()->get_CurrencyIconRef();
    (void)offer->expiry.get_IsDefined();
    Check(!offer->rewards);
    const Ref<Game::ItemBundle> bundle = Loaded<Game::ItemBundle>(data);
    (void)std::isnan(bundle->number);
    const Ref<Game::PurchaseSuccessResponse> success = Loaded<Game::PurchaseSuccessResponse>(data);
    for (int32_t i = 0; i < CountOf(success->direct); ++i)
        if (const Ref<Game::CommerceDirect>& direct = (*success->direct)[i])
        {
            Check(!direct->pack || direct->kind == String(Game::Protocol::CommerceRecord::kPackKind));
            ReadPack(direct->pack);
        }
    const Ref<Game::CommerceDirect> direct = Loaded<Game::CommerceDirect>(data);
    ReadPack(direct->pack);
    (void)Loaded<Game::CommerceLayaway>(data);
    (void)Loaded<Game::CommerceLink>(data);
    (void)Loaded<Game::PurchaseFailResponse>(data)->get_NotEnoughCurrency();
    ReadPack(Loaded<Game::OpenPack>(data));
    (void)Loaded<Game::Choice>(data);
}

inline void ReadEntitlements(const Game::Json::Value& data)
{
    const Ref<Game::EntitlementInfo> info = Loaded<Game::EntitlementInfo>(data);
    const auto owned = info->GetOwnedDetailed();
    Check(owned.size() <= size_t(CountOf(info->granted)) + size_t(CountOf(info->claimed)));
    Check(info->GetOwned().size() <= owned.size());
    for (const Ref<Game::Entitlement>& entry : owned)
    {
        Check(info->CountGranted(entry->symbol, entry->qualifier) <= CountOf(info->granted));
        Check(info->CountGrantedWithoutSpec(entry->symbol) <= CountOf(info->granted));
        Check(bool(info->FindOwnedDetailed(entry->symbol)));
        for (const char* name : {"claim", "day", "", "id"})
            (void)entry->GetParam(String(name));
        (void)entry->periodEnd.get_SecondsFromNow();
    }
    (void)Loaded<Game::Entitlement>(data)->GetParam(String("claim"));
}

// The store layout: loaded, its tiles placed within their grid and one tile filled per content.
inline void CheckPlacement(const Game::StoreLayout& layout)
{
    constexpr float kCell = 100.0f, kSpacing = 10.0f;
    const Game::StoreLayout::Placement placement = layout.Place(kCell, kCell, kSpacing, nullptr);
    int32_t lastColumn = 0;
    for (const Game::StoreLayout::Tile& tile : placement.tiles)
    {
        Check(tile.grid >= 0 && tile.grid < CountOf(layout.grids));
        const Ref<Game::StoreLayoutGrid>& grid = (*layout.grids)[tile.grid];
        Check(grid && grid->get_HasContent());
        Check(tile.width >= 0 && tile.width <= Game::StoreLayoutGrid::kMaxCells);
        Check(tile.height >= 0 && tile.height <= Game::StoreLayoutGrid::kMaxCells);
        Check(tile.row == 0 || tile.row == 1);
        Check(tile.column >= lastColumn);
        lastColumn = tile.column;
        Check(tile.x >= 0.0f && tile.x <= placement.width);
        Check(tile.y == -float(tile.row) * (kCell + kSpacing));
    }
    Check(placement.skipped.empty());
}

// Bounded: a long list is read in part.
inline constexpr int32_t kMaxFilledContents = 64;

inline void FillTile(const Ref<Game::StoreContentPrefab>& tile, const Ref<Game::StoreLayoutGrid>& grid, const String& symbol, int32_t index)
{
    tile->Set(grid, symbol, index, nullptr);
    (void)tile->OfferId();
    (void)tile->GotoAndReturnLink();
    tile->UpdateDurationTime();
    tile->SetExpiredState();
}

// With `fillTiles`, one tile is filled with every content: that needs the engine's objects, which
// the replay test's world has and the fuzz target's game-only world has not.
inline void ReadLayout(const Game::Json::Value& data, bool fillTiles)
{
    const Ref<Game::StoreLayout> layout = Loaded<Game::StoreLayout>(data);
    CheckPlacement(*layout);
    if (!fillTiles)
        return;
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("fuzz.tile"));
    const Ref<Game::StoreContentPrefab> tile = host->AddComponent<Game::StoreContentPrefab>();
    int32_t filled = 0;
    for (int32_t i = 0; i < CountOf(layout->grids) && filled < kMaxFilledContents; ++i)
    {
        const Ref<Game::StoreLayoutGrid> grid = (*layout->grids)[i];
        if (!grid)
            continue;
        FillTile(tile, grid, layout->symbol, i);
        ++filled;
        // Every other content of the grid shown by the same tile.
        const Ref<Game::StoreLayoutGridContent> shown = grid->content;
        for (int32_t j = 0; j < CountOf(grid->contents) && filled < kMaxFilledContents; ++j, ++filled)
        {
            grid->content = (*grid->contents)[j];
            FillTile(tile, grid, layout->symbol, i);
        }
        grid->content = shown;
    }
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
}

inline void ReadValue(uint8_t reader, const Game::Json::Value& data, bool fillTiles)
{
    switch (reader % 4)
    {
    case 0: ReadConfig(data); break;
    case 1: ReadPurchase(data); break;
    case 2: ReadEntitlements(data); break;
    default: ReadLayout(data, fillTiles); break;
    }
}

inline void ReadFromBytes(const uint8_t* data, size_t size, bool fillTiles = true)
{
    if (size == 0)
        return;
    std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
    ReadValue(data[0], Game::Json::Deserialize(bytes.data(), bytes.size()), fillTiles);
}
}
