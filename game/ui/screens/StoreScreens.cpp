#include "game/ui/screens/StoreScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/ZelboWheel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include <initializer_list>
#include <string>
#include <type_traits>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace
{
constexpr float kStoreCellWidth = 54, kStoreCellHeight = 100;
constexpr int32_t kStoreSpacing = 4;
const Color kStoreBackdrop(0.06f, 0.08f, 0.14f, 1), kStoreTile(0.16f, 0.22f, 0.36f, 1), kStoreTab(0.22f, 0.3f, 0.5f, 1), kStoreAccent(0.85f, 0.3f, 0.2f, 1),
    kStoreBuy(0.2f, 0.55f, 0.35f, 1), kStoreClose(0.55f, 0.2f, 0.2f, 1);

Ref<ReravUveruv::RectTransform> StoreRectOf(const Ref<GameObject>& go) { return ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get()); }

// A rect anchored at the parent's top-left corner, its own top-left there at the offset.
void StorePlaceTopLeft(const Ref<GameObject>& go, Vector2 offset, Vector2 size)
{
    const Ref<ReravUveruv::RectTransform> rect = StoreRectOf(go);
    rect->set_anchorMin(Vector2(0, 1));
    rect->set_anchorMax(Vector2(0, 1));
    rect->set_pivot(Vector2(0, 1));
    rect->set_anchoredPosition(offset);
    rect->set_sizeDelta(size);
}

Ref<UIL::Image> StoreFill(const Ref<GameObject>& go, Color color)
{
    const Ref<UIL::Image> image = go->GetComponent<UIL::Image>() ? go->GetComponent<UIL::Image>() : go->AddComponent<UIL::Image>();
    image->set_color(color);
    return image;
}

Ref<Text::LumitextUI> StoreLabel(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style, int32_t size,
                            Vector2 anchor, Vector2 offset, Vector2 box)
{
    ScreenStyle sized = style;
    sized.fontSize = size;
    const Ref<GameObject> go = Named(built, name, NewLabel(name.c_str(), parent, "", sized));
    Place(go, anchor, offset, box);
    const Ref<Text::LumitextUI> label = go->GetComponent<Text::LumitextUI>();
    label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    label->set_enableWordWrapping(true);
    label->set_raycastTarget(false);
    return label;
}

Ref<UIL::Button> StoreTab(BuiltScreen& built, const char* key, const char* text, const Ref<GameObject>& parent, float x, const ScreenStyle& style)
{
    const Ref<UIL::Button> button = NewTileButton(built, key, parent);
    StoreFill(button->get_gameObject(), kStoreTab);
    Place(button->get_gameObject(), Vector2(0.5f, 1), Vector2(x, -72), Vector2(54, 16));
    const Ref<Text::LumitextUI> label = StoreLabel(built, std::string(key) + ".label", button->get_gameObject(), style, 8, Vector2(0.5f, 0.5f),
                                              Vector2(0, 0), Vector2(52, 14));
    label->set_text(String(text));
    return button;
}

// The root, the backdrop, the close button and the insert with its two tile prefabs.
template <class T>
Ref<T> NewStore(BuiltScreen& built, const char* name, const ScreenStyle& style, float insertTop)
{
    const Ref<T> panel = NewStretchedRoot<T>(built, name);
    StoreFill(built.root, kStoreBackdrop);
    panel->closeButton = NewTileButton(built, "close", built.root);
    StoreFill(panel->closeButton->get_gameObject(), kStoreClose);
    Place(panel->closeButton->get_gameObject(), Vector2(1, 1), Vector2(-10, insertTop + 10), Vector2(14, 14));

    const Ref<GameObject> area = Named(built, "insert", NewPanel("insert", built.root));
    const Ref<ReravUveruv::RectTransform> rect = StoreRectOf(area);
    rect->set_offsetMin(Vector2(5, 12));
    rect->set_offsetMax(Vector2(-5, insertTop));
    const Ref<GameObject> strip = Named(built, "insert.content", NewPanel("insert.content", area));
    StorePlaceTopLeft(strip, Vector2(0, 0), Vector2(0, 2 * kStoreCellHeight + kStoreSpacing));
    const Ref<LayoutInsert> insert = area->AddComponent<LayoutInsert>();
    insert->content = StoreRectOf(strip);
    panel->insert = insert;
    panel->cellWidth = kStoreCellWidth;
    panel->cellHeight = kStoreCellHeight;
    panel->spacing = kStoreSpacing;

    const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", built.root));
    templates->SetActive(false);
    insert->itemPrefabs = ScriptRuntime::NewArray<Ref<StoreContentPrefab>>(2);
    (*insert->itemPrefabs)[0] = BuildStoreTile(built, "tile_1x1", templates, style, Vector2(kStoreCellWidth, kStoreCellHeight));
    (*insert->itemPrefabs)[1] = BuildStoreTile(built, "tile_1x2", templates, style, Vector2(kStoreCellWidth, 2 * kStoreCellHeight + kStoreSpacing));
    return panel;
}

// A named tile prefab added to the insert's templates.
struct StoreTemplate
{
    const char* name;
    float cells; // high
    TileNaming names;
    bool wheel = false; // the wheel's tile
};

void AddStoreTemplates(BuiltScreen& built, StorePanel& panel, const ScreenStyle& style, std::initializer_list<StoreTemplate> added)
{
    const Ref<GameObject> templates = built.named.at("templates");
    const auto& old = panel.insert->itemPrefabs;
    const Ref<ScriptRuntime::Array<Ref<StoreContentPrefab>>> all = ScriptRuntime::NewArray<Ref<StoreContentPrefab>>(old->GetLength() + added.size());
    size_t at = 0;
    for (; at < old->GetLength(); ++at)
        (*all)[at] = (*old)[at];
    for (const StoreTemplate& tile : added)
    {
        const Vector2 size(kStoreCellWidth, tile.cells * kStoreCellHeight + (tile.cells - 1) * kStoreSpacing);
        (*all)[at++] = tile.wheel ? BuildWheelStoreTile(built, tile.name, templates, style, size)
                                  : BuildNamedStoreTile(built, tile.name, templates, style, size, tile.names);
    }
    panel.insert->itemPrefabs = all;
}

// The banner, the top bar and the tabs of a tabbed store.
void StoreChrome(BuiltScreen& built, StorePanel& panel, const ScreenStyle& style)
{
    panel.topHudBar = BuildTopHudBar(built, "TopBar", built.root, style);
    // The banner's frame shows while its image loads.
    const Ref<GameObject> frame = Named(built, "bannerFrame", NewPanel("bannerFrame", built.root));
    StoreFill(frame, Color(0.12f, 0.16f, 0.28f, 1));
    Place(frame, Vector2(0.5f, 1), Vector2(0, -44), Vector2(170, 28));
    const Ref<WebSprite> banner = NewWebSprite(built, "banner", built.root);
    StoreFill(banner->get_gameObject(), kStoreAccent);
    Place(banner->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -44), Vector2(170, 28));
    panel.banner = banner;
}

Ref<NotificationIcon> StoreVoucherBadge(BuiltScreen& built, const Ref<UIL::Button>& on, const ScreenStyle& style)
{
    const Ref<NotificationIcon> badge = BuildBadge("voucherBadge", on->get_gameObject(), style);
    Named(built, "voucherBadge", badge->get_gameObject());
    return badge;
}

constexpr float kStoreInsertTop = -84;

// One buy button of a tile's purchase row, with its badge, centred at the offset.
Ref<StoreButton> StoreBuySlot(BuiltScreen& built, const std::string& name, const Ref<GameObject>& purchase, const ScreenStyle& style, Vector2 offset,
                              float width)
{
    const Ref<StoreButton> slot = ScriptRuntime::New<StoreButton>();
    slot->buyButton = NewBuyButton(built, name, purchase, style);
    const Ref<GameObject> buy = slot->buyButton->get_gameObject();
    StoreFill(buy, kStoreBuy);
    Place(buy, Vector2(0.5f, 0.5f), offset, Vector2(width, 20));
    Place(slot->buyButton->label->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 4), Vector2(width - 2, 10));
    slot->buyButton->label->set_fontSize(7);
    slot->buyButton->label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    Place(slot->buyButton->costGroup, Vector2(0.5f, 0.5f), Vector2(0, -5), Vector2(width - 2, 10));
    Place(slot->buyButton->costLabel->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(width - 2, 10));
    slot->buyButton->costLabel->set_fontSize(7);
    slot->buyButton->costLabel->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    slot->badge = BuildBadge((name + ".badge").c_str(), buy, style);
    Named(built, name + ".badge", slot->badge->get_gameObject());
    return slot;
}

// A store's chrome and its row of three tabs, left to right.
struct StoreTabSlot
{
    StorePanel::ButtonRef StorePanel::*field;
    const char* key;
    const char* text;
};

void StoreChromeAndTabs(BuiltScreen& built, StorePanel& panel, const ScreenStyle& style, const StoreTabSlot (&tabs)[3])
{
    StoreChrome(built, panel, style);
    const float xs[3] = {-58, 0, 58};
    for (int i = 0; i < 3; ++i)
        panel.*tabs[i].field = StoreTab(built, tabs[i].key, tabs[i].text, built.root, xs[i], style);
}
} // namespace

namespace
{
// The store tile's parts on a tile component of the class; with the link button on its backdrop.
template <class Tile>
Ref<Tile> BuildTileOf(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style, Vector2 size, bool link)
{
    const std::string prefix(name);
    const Ref<GameObject> root = Named(built, prefix, NewPanel(name, parent));
    StorePlaceTopLeft(root, Vector2(0, 0), size);
    const Ref<UIL::Image> backdrop = StoreFill(root, kStoreTile);
    const Ref<Tile> tile = root->AddComponent<Tile>();
    if constexpr (std::is_same_v<Tile, SupplyKitStorePrefab>)
    {
        // The kit's tile counts the captain's boost down.
        const Ref<GameObject> stim = Named(built, prefix + ".stim", NewPanel((prefix + ".stim").c_str(), root));
        Place(stim, Vector2(0.5f, 1), Vector2(0, -52), Vector2(size.x - 4, 10));
        tile->stimPackTimer = stim->AddComponent<StimPackTimer>();
        tile->stimPackTimer->label = StoreLabel(built, prefix + ".stim.label", stim, style, 7, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(size.x - 4, 10));
    }
    if (link)
    {
        tile->linkButton = root->AddComponent<UIL::Button>();
        tile->linkButton->set_targetGraphic(backdrop);
    }
    const float width = size.x - 4;
    tile->titleLabel = StoreLabel(built, prefix + ".title", root, style, 9, Vector2(0.5f, 1), Vector2(0, -9), Vector2(width, 14));
    const Ref<GameObject> subtitleBack = Named(built, prefix + ".subtitleBackground", NewPanel((prefix + ".subtitleBackground").c_str(), root));
    StoreFill(subtitleBack, Color(0.1f, 0.12f, 0.2f, 1));
    Place(subtitleBack, Vector2(0.5f, 1), Vector2(0, -24), Vector2(width, 12));
    tile->subtitleBackground = subtitleBack;
    tile->subtitleLabel = StoreLabel(built, prefix + ".subtitle", root, style, 7, Vector2(0.5f, 1), Vector2(0, -24), Vector2(width, 12));
    tile->descriptionLabel = StoreLabel(built, prefix + ".description", root, style, 7, Vector2(0.5f, 0.5f), Vector2(0, 4), Vector2(width, 28));
    const Ref<ReravUveruv::CanvasGroup> countdown = NewGroup(built, (prefix + ".countdown").c_str(), root);
    Place(countdown->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 40), Vector2(width, 10));
    tile->countdownGroup = countdown->get_gameObject();
    tile->countdownLabel =
        StoreLabel(built, prefix + ".countdown.label", tile->countdownGroup, style, 7, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(width, 10));
    const Ref<GameObject> info = Named(built, prefix + ".info", NewPanel((prefix + ".info").c_str(), root));
    StoreFill(info, kStoreAccent);
    Place(info, Vector2(0.5f, 1), Vector2(0, -40), Vector2(width, 12));
    tile->infoPanel = info;
    tile->infoLabel = StoreLabel(built, prefix + ".info.label", info, style, 7, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(width, 12));
    const Ref<GameObject> purchase = Named(built, prefix + ".purchase", NewPanel((prefix + ".purchase").c_str(), root));
    Place(purchase, Vector2(0.5f, 0), Vector2(0, 16), Vector2(width, 22));
    tile->purchaseGroup = purchase;
    tile->storeButtons = ScriptRuntime::NewArray<Ref<StoreButton>>(1);
    (*tile->storeButtons)[0] = StoreBuySlot(built, prefix + ".buy0", purchase, style, Vector2(0, 0), width - 2);
    return tile;
}

// The tile's parts renamed (see BuildNamedStoreTile).
Ref<StoreContentPrefab> NameTileParts(BuiltScreen& built, const Ref<StoreContentPrefab>& tile, const char* name, const ScreenStyle& style, Vector2 size,
                                      const TileNaming& names)
{
    const std::string prefix(name);
    const Ref<StoreButton> first = (*tile->storeButtons)[0];
    Ref<StoreButton> second;
    if (names.buttons[1])
    {
        // Two buttons side by side in the purchase row.
        const float width = size.x - 4;
        StoreRectOf(first->buyButton->get_gameObject())->set_sizeDelta(Vector2(width / 2 - 2, 20));
        StoreRectOf(first->buyButton->get_gameObject())->set_anchoredPosition(Vector2(-width / 4, 0));
        second = StoreBuySlot(built, prefix + ".buy1", tile->purchaseGroup, style, Vector2(width / 4, 0), width / 2 - 2);
        tile->storeButtons = ScriptRuntime::NewArray<Ref<StoreButton>>(2);
        (*tile->storeButtons)[0] = first;
        (*tile->storeButtons)[1] = second;
    }
    // The built screen keeps its keys; only the objects' names change. The parts drop the tile's
    // name, so that a find of the tile by its name meets no part of it.
    const std::string partPrefix = prefix + ".";
    for (const auto& [key, go] : built.named)
        if (key.rfind(partPrefix, 0) == 0 && go->get_name().ToUTF8().rfind(partPrefix, 0) == 0)
            go->set_name(String(go->get_name().ToUTF8().substr(partPrefix.size())));
    const auto rename = [](const Ref<GameObject>& go, const char* to) {
        if (to)
            go->set_name(String(to));
    };
    rename(tile->titleLabel->get_gameObject(), names.title);
    for (const Ref<StoreButton>& slot : {first, second})
        if (slot)
        {
            rename(slot->buyButton->get_gameObject(), names.buttons[slot == first ? 0 : 1]);
            rename(slot->buyButton->costLabel->get_gameObject(), names.price);
        }
    return tile;
}
}

Ref<StoreContentPrefab> BuildStoreTile(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                       Vector2 size, bool supplyKit)
{
    if (supplyKit)
        return BuildTileOf<SupplyKitStorePrefab>(built, name, parent, style, size, true);
    return BuildTileOf<StoreContentPrefab>(built, name, parent, style, size, true);
}

Ref<StoreContentPrefab> BuildNamedStoreTile(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                            Vector2 size, const TileNaming& names)
{
    return NameTileParts(built, BuildStoreTile(built, name, parent, style, size, names.supplyKit), name, style, size, names);
}

Ref<StoreContentPrefab> BuildWheelStoreTile(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                            Vector2 size)
{
    return NameTileParts(built, BuildTileOf<ZelboStorePrefab>(built, name, parent, style, size, false), name, style, size, {});
}


BuiltScreen BuildStoreFront(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<StoreFront> panel = NewStore<StoreFront>(built, "StoreFront", style, kStoreInsertTop);
    NameHudPanelClose(panel->closeButton);
    namespace T = Protocol::StoreTiles;
    const TileNaming pack{nullptr, {T::kBuyOne, T::kBuyTen}, T::kPriceLabel};
    AddStoreTemplates(built, *panel, style, {{T::kStandardPackRow, 1, pack}, {T::kPremiumPackRow, 1, pack}, {T::kWheelButton, 1, {}, true}});
    if (refs == TileRefs::Full)
    {
        StoreChromeAndTabs(built, *panel, style,
                           {{&StorePanel::currencyTab, "tab.currency", "Currency"}, {&StorePanel::consumablesTab, "tab.consumables", "Supplies"}, {&StorePanel::honorTab, "tab.honor", "Honor"}});
        panel->voucherBadge = StoreVoucherBadge(built, panel->currencyTab, style);
    }
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildCurrencyStorePanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<CurrencyStorePanel> panel = NewStore<CurrencyStorePanel>(built, "CurrencyStorePanel", style, kStoreInsertTop - 20);
    NameHudPanelClose(panel->closeButton);
    if (refs == TileRefs::Full)
    {
        StoreChromeAndTabs(built, *panel, style,
                           {{&StorePanel::consumablesTab, "tab.consumables", "Supplies"}, {&StorePanel::crewTab, "tab.crew", "Crew"}, {&StorePanel::honorTab, "tab.honor", "Honor"}});
        const Ref<GameObject> vipGroup = Named(built, "vipGroup", NewPanel("vipGroup", built.root));
        Place(vipGroup, Vector2(0.5f, 1), Vector2(0, -94), Vector2(170, 16));
        panel->vipGroup = vipGroup;
        panel->levelLabel = StoreLabel(built, "vip.level", vipGroup, style, 8, Vector2(0, 0.5f), Vector2(22, 0), Vector2(40, 14));
        const Ref<GameObject> sliderObject = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
        sliderObject->get_transform()->SetParent(vipGroup->get_transform(), false);
        Named(built, "vip.slider", sliderObject);
        Place(sliderObject, Vector2(0.5f, 0.5f), Vector2(10, 0), Vector2(70, 8));
        panel->progressSlider = sliderObject->GetComponent<UIL::Slider>();
        panel->progressSlider->set_interactable(false);
        panel->progressLabel = StoreLabel(built, "vip.progress", vipGroup, style, 8, Vector2(1, 0.5f), Vector2(-30, 0), Vector2(56, 14));
        const Ref<GameObject> nonVip = Named(built, "nonVipGroup", NewPanel("nonVipGroup", built.root));
        Place(nonVip, Vector2(0.5f, 1), Vector2(0, -94), Vector2(170, 16));
        panel->nonVipGroup = nonVip;
        StoreLabel(built, "nonVipGroup.label", nonVip, style, 8, Vector2(0.5f, 0.5f), Vector2(-10, 0), Vector2(120, 14))->set_text(String("Become a VIP"));
        panel->vipButton = NewTileButton(built, "vip", built.root);
        StoreFill(panel->vipButton->get_gameObject(), kStoreAccent);
        Place(panel->vipButton->get_gameObject(), Vector2(1, 1), Vector2(-12, -94), Vector2(16, 14));
    }
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildConsumableStorePanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<ConsumableStorePanel> panel = NewStore<ConsumableStorePanel>(built, "ConsumableStorePanel", style, kStoreInsertTop);
    NameHudPanelClose(panel->closeButton);
    namespace T = Protocol::StoreTiles;
    const TileNaming pack{nullptr, {T::kBuyOne, T::kBuyTen}, T::kPriceLabel};
    AddStoreTemplates(built, *panel, style,
                      {{T::kStandardPackRow, 1, pack}, {T::kPremiumPackRow, 1, pack}, {T::kSupplyKitRow, 1, {nullptr, {T::kPlainBuy, nullptr}, T::kPriceLabel, true}}});
    if (refs == TileRefs::Full)
    {
        StoreChromeAndTabs(built, *panel, style,
                           {{&StorePanel::currencyTab, "tab.currency", "Currency"}, {&StorePanel::crewTab, "tab.crew", "Crew"}, {&StorePanel::honorTab, "tab.honor", "Honor"}});
    }
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildHonorStorePanel(const ScreenStyle& style, TileRefs refs)
{
    BuiltScreen built;
    const Ref<HonorStorePanel> panel = NewStore<HonorStorePanel>(built, "HonorStorePanel", style, kStoreInsertTop);
    NameHudPanelClose(panel->closeButton);
    namespace T = Protocol::StoreTiles;
    const TileNaming offer{T::kOfferTitle, {T::kBuyOne, nullptr}, T::kHonorPrice};
    AddStoreTemplates(built, *panel, style, {{T::kPrimaryOffer, 2, offer}, {T::kSecondaryOffer, 1, offer}});
    if (refs == TileRefs::Full)
    {
        StoreChromeAndTabs(built, *panel, style,
                           {{&StorePanel::currencyTab, "tab.currency", "Currency"}, {&StorePanel::consumablesTab, "tab.consumables", "Supplies"}, {&StorePanel::storeFrontTab, "tab.storeFront", "Store"}});
        panel->voucherBadge = StoreVoucherBadge(built, panel->storeFrontTab, style);
    }
    built.root->SetActive(true);
    return built;
}

BuiltScreen BuildSpecialOfferPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    NewStore<SpecialOfferPanel>(built, "SpecialOfferPanel", style, -30);
    built.root->SetActive(true);
    return built;
}
} // namespace Game::Screens
