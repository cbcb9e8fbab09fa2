#include "game/ui/screens/StarbaseScreen.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/StarbaseScreenProtocol.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include <string>

namespace Game::Screens
{
// Named rather than anonymous: the unity build puts other screens' helpers beside these.
namespace StarbaseParts
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::TextAnchor;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
using namespace Parts;
namespace UIL = ReravUveruv::UI;
namespace Texts = Protocol::StarbaseScreen;

const Color kBackdrop(0.05f, 0.07f, 0.12f, 1);
const Color kWindow(0.09f, 0.12f, 0.19f, 1);
const Color kAction(0.2f, 0.36f, 0.62f, 1);
const Color kClose(0.6f, 0.2f, 0.2f, 1);
const Color kMarker(0.99f, 0.82f, 0.42f, 1);
const Color kTextColour(0.9f, 0.92f, 0.96f, 1);
// The label size of the texts (the screen is 180 points wide).
constexpr int kTextSize = 9;

Ref<GameObject> Area(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> area = Named(built, key, NewPanel(Leaf(key).c_str(), parent));
    Place(area, anchor, offset, size);
    return area;
}

Ref<UIL::Image> Fill(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size,
                     Color colour)
{
    const Ref<UIL::Image> image = Area(built, key, parent, anchor, offset, size)->AddComponent<UIL::Image>();
    image->set_color(colour);
    return image;
}

// A plain text of the UI library: the panels write their data into these.
Ref<UIL::Text> Plain(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style, Vector2 anchor,
                     Vector2 offset, Vector2 size, TextAnchor alignment = TextAnchor::MiddleLeft)
{
    const Ref<GameObject> go = UIL::DefaultControls::CreateText(UIL::DefaultControls::Resources());
    go->set_name(String(Leaf(key)));
    go->get_transform()->SetParent(parent->get_transform(), false);
    Named(built, key, go);
    Place(go, anchor, offset, size);
    const Ref<UIL::Text> text = go->GetComponent<UIL::Text>();
    text->set_text(String(""));
    text->set_fontSize(kTextSize);
    text->set_color(kTextColour);
    text->set_alignment(alignment);
    text->set_supportRichText(true);
    text->set_raycastTarget(false);
    if (style.font)
        text->set_font(style.font);
    return text;
}

// A localised rich text label that shows the key's English text.
Ref<Text::LumitextUI> Caption(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style,
                              const char* textKey, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> go = Named(built, key, NewLabel(Leaf(key).c_str(), parent, "", style));
    Place(go, anchor, offset, size);
    const Ref<Text::LumitextUI> label = go->GetComponent<Text::LumitextUI>();
    label->set_fontSize(float(kTextSize));
    label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    label->set_raycastTarget(false);
    go->AddComponent<LocalizedText>()->key = String(textKey);
    return label;
}

// A button in the colour with its localised caption.
Ref<UIL::Button> Action(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style, const char* textKey,
                        Vector2 anchor, Vector2 offset, Vector2 size, Color colour = kAction)
{
    const Ref<UIL::Button> button = NewTileButton(built, key.c_str(), parent);
    const Ref<GameObject> go = button->get_gameObject();
    go->set_name(String(Leaf(key)));
    Place(go, anchor, offset, size);
    ReravUveruv::As<UIL::Image>(button->get_targetGraphic().Get())->set_color(colour);
    Caption(built, key + ".label", go, style, textKey, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    return button;
}

// A bar that only shows a value, from 0 to 1.
Ref<AnimatedSlider> Bar(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> go = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    go->set_name(String(Leaf(key)));
    go->get_transform()->SetParent(parent->get_transform(), false);
    Named(built, key, go);
    Place(go, anchor, offset, size);
    const Ref<UIL::Slider> slider = go->GetComponent<UIL::Slider>();
    slider->set_minValue(0);
    slider->set_maxValue(1);
    slider->set_interactable(false);
    if (const Ref<ReravUveruv::RectTransform> handle = slider->get_handleRect())
        handle->get_gameObject()->SetActive(false);
    const auto graphics = go->GetComponentsInChildren<UIL::Graphic>(true);
    for (size_t i = 0; graphics && i < graphics->GetLength(); ++i)
        (*graphics)[i]->set_raycastTarget(false);
    const Ref<AnimatedSlider> bar = go->AddComponent<AnimatedSlider>();
    bar->slider = slider;
    return bar;
}

// A stretched, hidden template holder under the root.
Ref<GameObject> Templates(BuiltScreen& built, const Ref<GameObject>& root)
{
    const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", root));
    templates->SetActive(false);
    return templates;
}

// One donation cost: the icon, the progress text and bar, the held count and, where the row is
// wide enough for it, the donate button.
Ref<StarbaseDonationItemPrefab> CostRow(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style,
                                        Vector2 anchor, Vector2 offset, Vector2 size, bool full)
{
    const Ref<GameObject> root = Area(built, key, parent, anchor, offset, size);
    const Ref<StarbaseDonationItemPrefab> row = root->AddComponent<StarbaseDonationItemPrefab>();
    // Its size in a layout group's column.
    const Ref<UIL::LayoutElement> element = root->AddComponent<UIL::LayoutElement>();
    element->set_preferredWidth(size.x);
    element->set_preferredHeight(size.y);
    // Full: the icon, then the progress text over the bar, the held count left of the button.
    // Short: icon, progress text, bar and held count in one line of 84 points.
    const float icon = full ? 24 : 12;
    if (full) // the icon's slot, shown while it loads or has none
        Fill(built, key + ".slot", root, Vector2(0, 0.5f), Vector2(4 + icon / 2, 0), Vector2(icon, icon), Color(0.05f, 0.06f, 0.1f, 1));
    row->icon = NewWebSprite(built, (key + ".icon").c_str(), root);
    row->icon->get_gameObject()->set_name(String("icon"));
    if (full)
    {
        Place(row->icon->get_gameObject(), Vector2(0, 0.5f), Vector2(4 + icon / 2, 0), Vector2(icon, icon));
        row->progressText = Plain(built, key + ".progress", root, style, Vector2(0, 0.5f), Vector2(icon + 26, 6), Vector2(36, 12));
        row->progressBar = Bar(built, key + ".bar", root, Vector2(0, 0.5f), Vector2(icon + 42, -7), Vector2(68, 5));
        row->heldText = Plain(built, key + ".held", root, style, Vector2(1, 0.5f), Vector2(-54, 6), Vector2(12, 12), TextAnchor::MiddleRight);
    }
    else
    {
        Place(row->icon->get_gameObject(), Vector2(0, 0.5f), Vector2(icon / 2, 0), Vector2(icon, icon));
        row->progressText = Plain(built, key + ".progress", root, style, Vector2(0, 0.5f), Vector2(31, 0), Vector2(34, 12));
        row->progressBar = Bar(built, key + ".bar", root, Vector2(0, 0.5f), Vector2(59, 0), Vector2(18, 5));
        row->heldText = Plain(built, key + ".held", root, style, Vector2(1, 0.5f), Vector2(-7, 0), Vector2(14, 12), TextAnchor::MiddleRight);
    }
    row->completedMarker = Caption(built, key + ".completed", root, style, Texts::kDoneLabelKey, Vector2(1, 0.5f), Vector2(-22, 0), Vector2(40, 14))
                               ->get_gameObject();
    row->completedMarker->SetActive(false);
    row->donateButton = Action(built, key + ".donate", root, style, Texts::kDonateLabelKey, Vector2(1, 0.5f), Vector2(-22, 0), Vector2(40, 16));
    if (!full)
        row->donateButton->get_gameObject()->SetActive(false); // the room's own button donates
    return row;
}

Ref<BonusPrefab> Buff(BuiltScreen& built, const std::string& key, const Ref<GameObject>& parent, const ScreenStyle& style, Vector2 size,
                      int32_t textSize = kTextSize)
{
    const Ref<GameObject> root = Area(built, key, parent, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    AddCanvasGroup(root);
    const Ref<UIL::LayoutElement> element = root->AddComponent<UIL::LayoutElement>();
    element->set_preferredWidth(size.x);
    element->set_preferredHeight(size.y);
    const Ref<BonusPrefab> buff = root->AddComponent<BonusPrefab>();
    buff->iconImage = NewImage(built, (key + ".icon").c_str(), root);
    buff->iconImage->get_gameObject()->set_name(String("icon"));
    Place(buff->iconImage->get_gameObject(), Vector2(0, 0.5f), Vector2(5, 0), Vector2(10, 10));
    buff->icon = buff->iconImage->get_gameObject()->AddComponent<WebSprite>();
    // The name between the icon and the level badge, in one line.
    buff->nameText = Plain(built, key + ".name", root, style, Vector2(0, 0.5f), Vector2(11 + (size.x - 22) / 2, 0), Vector2(size.x - 22, size.y));
    buff->nameText->set_horizontalOverflow(ReravUveruv::HorizontalWrapMode::Overflow);
    buff->nameText->set_fontSize(textSize);
    // A next level's badge takes the icon's place: a built room's next buffs show no icon.
    buff->levelBadge = Fill(built, key + ".badge", root, Vector2(0, 0.5f), Vector2(5, 0), Vector2(10, 10), kAction)->get_gameObject();
    buff->levelText = Plain(built, key + ".badge.level", buff->levelBadge, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(10, 10),
                            TextAnchor::MiddleCenter);
    buff->levelText->set_fontSize(7);
    buff->newMarker = Fill(built, key + ".new", root, Vector2(1, 1), Vector2(-2, -2), Vector2(4, 4), kMarker)->get_gameObject();
    buff->newMarker->SetActive(false);
    return buff;
}

// [SECTION] The room row

Ref<StarbaseRoom> RoomRow(BuiltScreen& built, const Ref<GameObject>& templates, const ScreenStyle& style)
{
    const Vector2 size(170, kStarbaseRoomRow - 4);
    const Ref<GameObject> root = Area(built, "room", templates, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    root->set_name(String("room"));
    const Ref<StarbaseRoom> room = root->AddComponent<StarbaseRoom>();
    room->builtColor = Color(0.13f, 0.2f, 0.32f, 1);
    room->upgradingColor = Color(0.3f, 0.24f, 0.1f, 1);
    room->recommendedColor = Color(0.12f, 0.3f, 0.22f, 1);
    room->unbuiltColor = Color(0.12f, 0.13f, 0.16f, 1);
    room->frames = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(1);
    (*room->frames)[0] = Fill(built, "room.frame", root, Vector2(0.5f, 0.5f), Vector2(0, 0), size, room->builtColor);

    // The picture on the left, on its slot (shown while the picture loads or has none), darkened by
    // the overlay.
    Fill(built, "room.slot", root, Vector2(0, 1), Vector2(22, -22), Vector2(36, 36), Color(0.06f, 0.08f, 0.12f, 1));
    room->backgroundImage = Fill(built, "room.picture", root, Vector2(0, 1), Vector2(22, -22), Vector2(36, 36), Color(1, 1, 1, 1));
    room->background = room->backgroundImage->get_gameObject()->AddComponent<WebSprite>();
    room->overlayImage = Fill(built, "room.overlay", root, Vector2(0, 1), Vector2(22, -22), Vector2(36, 36), Color(0, 0, 0, 0.35f));
    room->roomNameTxt = Plain(built, "room.name", root, style, Vector2(0, 1), Vector2(90, -9), Vector2(92, 13));
    room->roomNameTxt->set_fontStyle(ReravUveruv::FontStyle::Bold);
    room->levelText = Plain(built, "room.level", root, style, Vector2(1, 1), Vector2(-12, -9), Vector2(18, 13), TextAnchor::MiddleRight);
    room->recommendedMarker = Fill(built, "room.recommended", root, Vector2(1, 1), Vector2(-26, -9), Vector2(6, 6), kMarker)->get_gameObject();
    room->recommendButton = NewTileButton(built, "room.recommend", root);
    room->recommendButton->get_gameObject()->set_name(String("recommend"));
    Place(room->recommendButton->get_gameObject(), Vector2(1, 1), Vector2(-40, -9), Vector2(12, 12));
    ReravUveruv::As<UIL::Image>(room->recommendButton->get_targetGraphic().Get())->set_color(Color(0, 0, 0, 0));
    room->recommendIcon = NewImage(built, "room.recommend.icon", room->recommendButton->get_gameObject());
    room->recommendIcon->get_gameObject()->set_name(String("icon"));
    room->recommendIcon->set_raycastTarget(false);

    // The buffs of this level and of the next.
    const Vector2 buffSize(62, 12);
    room->currentBonusRoot = Area(built, "room.current", root, Vector2(0, 1), Vector2(42 + 31, -20), buffSize)->get_transform();
    room->nextBonusRoot = Area(built, "room.next", root, Vector2(0, 1), Vector2(42 + 62 + 2 + 31, -20), buffSize)->get_transform();
    const Ref<GameObject> buffTemplate = Area(built, "room.buffTemplate", root, Vector2(0.5f, 0.5f), Vector2(0, 0), buffSize);
    buffTemplate->SetActive(false);
    room->bonusTemplate = Buff(built, "room.buff", buffTemplate, style, buffSize, 7);

    // Below: what the room's state shows, over the row's lower part right of the picture.
    const Vector2 lowerSize(126, 36);
    const Vector2 lowerAt(42 + 63, 20);
    room->donateGrp = Area(built, "room.donate", root, Vector2(0, 0), lowerAt, lowerSize);
    room->donationItems = ScriptRuntime::NewArray<Ref<StarbaseDonationItemPrefab>>(2);
    for (size_t j = 0; j < 2; ++j)
        (*room->donationItems)[j] = CostRow(built, "room.cost." + std::to_string(j), room->donateGrp, style, Vector2(0, 1),
                                             Vector2(42, -6 - 13 * float(j)), Vector2(84, 12), false);
    room->donateButton = Action(built, "room.donateButton", room->donateGrp, style, Texts::kDonateLabelKey, Vector2(1, 0), Vector2(-22, 9),
                                Vector2(40, 14));

    room->completeGrp = Area(built, "room.complete", root, Vector2(0, 0), lowerAt, lowerSize);
    room->upgradeButton = Action(built, "room.upgrade", room->completeGrp, style, Texts::kUpgradeLabelKey, Vector2(1, 0), Vector2(-26, 9),
                                 Vector2(48, 14));
    room->messageGrp = Area(built, "room.message", room->completeGrp, Vector2(0.5f, 0.5f), Vector2(0, 0), lowerSize);
    room->messageText = Plain(built, "room.message.text", room->messageGrp, style, Vector2(0, 0), Vector2(61, 12), Vector2(118, 22));
    room->maxLevelMarker = Caption(built, "room.maxLevel", room->completeGrp, style, Texts::kMaxLevelLabelKey, Vector2(0, 0), Vector2(40, 9),
                                   Vector2(76, 14))
                               ->get_gameObject();

    room->upgradingGrp = Area(built, "room.upgrading", root, Vector2(0, 0), lowerAt, lowerSize);
    room->upgradeTimerText = Plain(built, "room.timer", room->upgradingGrp, style, Vector2(0, 1), Vector2(36, -8), Vector2(70, 12));
    room->upgradeProgress = Bar(built, "room.progress", room->upgradingGrp, Vector2(0, 1), Vector2(36, -20), Vector2(70, 5));
    room->speedUpArea = Area(built, "room.speedUpArea", root, Vector2(0, 0), lowerAt, lowerSize);
    room->speedUpButton = NewBuyButton(built, "room.speedUp", room->speedUpArea, style);
    room->speedUpButton->get_gameObject()->set_name(String("speedUp"));
    Place(room->speedUpButton->get_gameObject(), Vector2(1, 0), Vector2(-26, 11), Vector2(50, 18));
    ReravUveruv::As<UIL::Image>(room->speedUpButton->button->get_targetGraphic().Get())->set_color(kAction);
    // The label over the price, each a line of the button.
    Place(room->speedUpButton->label->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -5), Vector2(50, 9));
    Place(room->speedUpButton->costGroup, Vector2(0.5f, 0), Vector2(0, 5), Vector2(50, 9));
    Place(room->speedUpButton->costLabel->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(50, 9));
    for (const Ref<Text::LumitextUI>& label : {room->speedUpButton->label, room->speedUpButton->costLabel})
    {
        label->set_fontSize(7);
        label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    }
    return room;
}
} // namespace StarbaseParts

// [SECTION] The starbase screen

BuiltScreen BuildStarbaseMainPanel(const ScreenStyle& style)
{
    using namespace StarbaseParts;
    BuiltScreen built;
    const Ref<StarbaseMainPanel> panel = NewStretchedRoot<StarbaseMainPanel>(built, "StarbaseMainPanel");
    const Ref<GameObject>& root = built.root;
    const Ref<UIL::Image> backdrop = Fill(built, "backdrop", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(0, 0), kBackdrop);
    const Ref<ReravUveruv::RectTransform> backdropRect = ReravUveruv::As<ReravUveruv::RectTransform>(backdrop->get_transform().Get());
    backdropRect->set_anchorMin(Vector2(0, 0));
    backdropRect->set_anchorMax(Vector2(1, 1));
    panel->screenBackground = backdrop->get_gameObject()->AddComponent<WebSprite>();
    const Ref<TopHudBar> bar = BuildTopHudBar(built, "TopBar", root, style);
    panel->topBar = bar;

    panel->closeButton = Action(built, "close", root, style, Texts::kCloseLabelKey, Vector2(1, 1), Vector2(-12, -36), Vector2(16, 16), kClose);
    NameHudPanelClose(panel->closeButton);
    panel->fleetHubButton = Action(built, "fleetHub", root, style, Texts::kFleetHubLabelKey, Vector2(0, 1), Vector2(26, -36), Vector2(44, 16));
    Caption(built, "title", root, style, Texts::kTitleKey, Vector2(0.5f, 1), Vector2(0, -36), Vector2(80, 16))->set_fontSize(11);
    panel->roomsViewButton = Action(built, "roomsViewButton", root, style, Texts::kRoomsLabelKey, Vector2(0.5f, 1), Vector2(-24, -54),
                                    Vector2(44, 14));
    panel->buffsViewButton = Action(built, "buffsViewButton", root, style, Texts::kBuffsLabelKey, Vector2(0.5f, 1), Vector2(24, -54),
                                    Vector2(44, 14));
    panel->newBuffBadge = Fill(built, "badge", panel->buffsViewButton->get_gameObject(), Vector2(1, 1), Vector2(-1, -1), Vector2(10, 10),
                               Color(0.82f, 0.27f, 0.27f, 1))
                              ->get_gameObject();
    panel->newBuffCountText = Plain(built, "badge.count", panel->newBuffBadge, style, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(10, 10),
                                    TextAnchor::MiddleCenter);
    panel->newBuffCountText->set_fontSize(7);
    panel->newBuffBadge->SetActive(false);

    // The donation counter on its pulsing plate, the period's countdown and the reset.
    panel->pulseGraphic = Fill(built, "counter", root, Vector2(0, 1), Vector2(60, -72), Vector2(110, 16), Color(0.09f, 0.18f, 0.3f, 1));
    panel->pulse = panel->pulseGraphic->get_gameObject()->AddComponent<UIPulse>();
    Caption(built, "counter.caption", panel->pulseGraphic->get_gameObject(), style, Texts::kDonationsLabelKey, Vector2(0, 0.5f), Vector2(38, 0),
            Vector2(70, 14));
    panel->donationCountText = Plain(built, "donations", panel->pulseGraphic->get_gameObject(), style, Vector2(1, 0.5f), Vector2(-18, 0),
                                     Vector2(32, 14), TextAnchor::MiddleRight);
    panel->countdownText = Plain(built, "countdown", root, style, Vector2(1, 1), Vector2(-34, -72), Vector2(60, 14), TextAnchor::MiddleRight);
    panel->buyResetButton = Action(built, "buyReset", root, style, Texts::kResetLabelKey, Vector2(1, 1), Vector2(-22, -90), Vector2(40, 14));
    panel->buyResetButton->get_gameObject()->SetActive(false);

    // The fleet items the player holds.
    panel->itemSlots = ScriptRuntime::NewArray<Ref<StarbaseItemPrefab>>(size_t(kStarbaseItemSlots));
    for (int i = 0; i < kStarbaseItemSlots; ++i)
    {
        const std::string key = "slot." + std::to_string(i);
        const Ref<GameObject> slot = Area(built, key, root, Vector2(0, 1), Vector2(24 + 44 * float(i), -90), Vector2(40, 14));
        const Ref<StarbaseItemPrefab> prefab = slot->AddComponent<StarbaseItemPrefab>();
        prefab->icon = NewWebSprite(built, (key + ".icon").c_str(), slot);
        prefab->icon->get_gameObject()->set_name(String("icon"));
        Place(prefab->icon->get_gameObject(), Vector2(0, 0.5f), Vector2(7, 0), Vector2(12, 12));
        prefab->countText = Plain(built, key + ".count", slot, style, Vector2(0, 0.5f), Vector2(28, 0), Vector2(24, 14));
        slot->SetActive(false);
        (*panel->itemSlots)[size_t(i)] = prefab;
    }

    // The rooms view: the list of rows; the buffs view: the buffs the player holds.
    const Vector2 viewSize(170, 212);
    const Vector2 viewAt(0, -48);
    panel->roomsView = Area(built, "rooms", root, Vector2(0.5f, 0.5f), viewAt, viewSize);
    const Ref<GameObject> templates = Templates(built, root);
    const Ref<GameObject> host = Area(built, "rooms.list", panel->roomsView, Vector2(0.5f, 0.5f), Vector2(0, 0), viewSize);
    host->SetActive(false); // the list wakes with its settings made
    const Ref<UIL::ScrollRect> scroll = NewVerticalScroll(host);
    const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
    list->rowHeight = kStarbaseRoomRow;
    list->scrollRect = scroll;
    list->cellPrefab = RoomRow(built, templates, style)->get_gameObject();
    host->SetActive(true);
    panel->roomsList = list;

    panel->buffsView = Area(built, "buffs", root, Vector2(0.5f, 0.5f), viewAt, viewSize);
    const Ref<GameObject> buffs = Area(built, "buffs.content", panel->buffsView, Vector2(0.5f, 1), Vector2(0, -60), Vector2(160, 110));
    const Ref<UIL::VerticalLayoutGroup> layout = buffs->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_spacing(2);
    layout->set_childForceExpandHeight(false);
    panel->buffContainer = buffs->get_transform();
    panel->buffTemplate = Buff(built, "buff", templates, style, Vector2(160, 14));
    panel->buffsView->SetActive(false);
    root->SetActive(true);
    return built;
}

// [SECTION] The donation panel

BuiltScreen BuildStarbaseDonationPanel(const ScreenStyle& style)
{
    using namespace StarbaseParts;
    BuiltScreen built;
    const Ref<StarbaseDonationPanel> panel = NewStretchedRoot<StarbaseDonationPanel>(built, "StarbaseDonationPanel");
    const Ref<GameObject>& root = built.root;
    // A dimmed screen that takes the touches around the window.
    const Ref<UIL::Image> dim = Fill(built, "dim", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(0, 0), Color(0, 0, 0, 0.6f));
    const Ref<ReravUveruv::RectTransform> dimRect = ReravUveruv::As<ReravUveruv::RectTransform>(dim->get_transform().Get());
    dimRect->set_anchorMin(Vector2(0, 0));
    dimRect->set_anchorMax(Vector2(1, 1));
    const Vector2 windowSize(170, 236);
    const Ref<GameObject> window = Fill(built, "window", root, Vector2(0.5f, 0.5f), Vector2(0, 0), windowSize, kWindow)->get_gameObject();

    panel->closeButton = Action(built, "close", window, style, Texts::kCloseLabelKey, Vector2(1, 1), Vector2(-10, -10), Vector2(16, 16), kClose);
    panel->backButton = Action(built, "back", window, style, Texts::kBackLabelKey, Vector2(0, 1), Vector2(20, -10), Vector2(34, 16));
    panel->titleText = Plain(built, "title", window, style, Vector2(0.5f, 1), Vector2(0, -10), Vector2(96, 16), TextAnchor::MiddleCenter);
    panel->titleText->set_fontStyle(ReravUveruv::FontStyle::Bold);
    Fill(built, "slot", window, Vector2(0.5f, 1), Vector2(0, -44), Vector2(48, 48), Color(0.05f, 0.06f, 0.1f, 1));
    const Ref<UIL::Image> picture = Fill(built, "picture", window, Vector2(0.5f, 1), Vector2(0, -44), Vector2(48, 48), Color(0.6f, 0.62f, 0.7f, 1));
    panel->roomImage = picture->get_gameObject()->AddComponent<WebSprite>();
    Caption(built, "remaining.caption", window, style, Texts::kRemainingLabelKey, Vector2(0.5f, 1), Vector2(-14, -78), Vector2(110, 14));
    panel->remainingText = Plain(built, "remaining", window, style, Vector2(0.5f, 1), Vector2(54, -78), Vector2(24, 14));

    const Vector2 stepSize(160, 128);
    const Vector2 stepAt(0, -44);
    const Ref<GameObject> templates = Templates(built, root);
    panel->step1 = Area(built, "step1", window, Vector2(0.5f, 0.5f), stepAt, stepSize);
    const Ref<GameObject> rows = Area(built, "step1.rows", panel->step1, Vector2(0.5f, 0.5f), Vector2(0, 0), stepSize);
    const Ref<UIL::VerticalLayoutGroup> layout = rows->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_spacing(4);
    layout->set_childForceExpandHeight(false);
    panel->rowContainer = rows->get_transform();
    const Vector2 rowSize(160, 36);
    panel->rowTemplate = CostRow(built, "row", templates, style, Vector2(0.5f, 0.5f), Vector2(0, 0), rowSize, true);

    panel->step2 = Area(built, "step2", window, Vector2(0.5f, 0.5f), stepAt, stepSize);
    panel->selectedRow = CostRow(built, "step2.row", panel->step2, style, Vector2(0.5f, 1), Vector2(0, -18), rowSize, true);
    panel->selectedRow->donateButton->get_gameObject()->SetActive(false); // the confirm button donates here
    const Ref<GameObject> slider = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    slider->set_name(String("slider"));
    slider->get_transform()->SetParent(panel->step2->get_transform(), false);
    Named(built, "step2.slider", slider);
    Place(slider, Vector2(0.5f, 0.5f), Vector2(0, 4), Vector2(120, 12));
    panel->quantitySlider = slider->GetComponent<UIL::Slider>();
    panel->quantitySlider->set_minValue(1);
    panel->quantitySlider->set_wholeNumbers(true);
    Caption(built, "step2.quantity.caption", panel->step2, style, Texts::kAmountLabelKey, Vector2(0.5f, 0.5f), Vector2(-40, -16), Vector2(60, 14));
    panel->quantityText = Plain(built, "step2.quantity", panel->step2, style, Vector2(0.5f, 0.5f), Vector2(6, -16), Vector2(30, 14));
    Caption(built, "step2.max.caption", panel->step2, style, Texts::kMaximumLabelKey, Vector2(0.5f, 0.5f), Vector2(-40, -30), Vector2(60, 14));
    panel->maxText = Plain(built, "step2.max", panel->step2, style, Vector2(0.5f, 0.5f), Vector2(6, -30), Vector2(30, 14));
    panel->confirmButton = Action(built, "step2.confirm", panel->step2, style, Texts::kDonateLabelKey, Vector2(0.5f, 0), Vector2(0, 14),
                                  Vector2(70, 18));
    panel->step2->SetActive(false);
    root->SetActive(true);
    return built;
}
} // namespace Game::Screens
