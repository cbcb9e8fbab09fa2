#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/EventScreens.h"

#include "game/core/protocol/VoyageProtocol.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/map/Map.h"
#include "game/features/map/Scanning.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/store/AdBadge.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CaptainInfo.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HUDNotifier.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;

namespace
{
const Color kBarColor(0.10f, 0.16f, 0.28f, 1);
const Color kButtonColor(0.22f, 0.42f, 0.78f, 1);
const Color kBadgeColor(0.85f, 0.15f, 0.15f, 1);

// A rect under the parent at one point of it, with an image of the colour when it has one.
Ref<GameObject> Box(const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size,
                    const Color* color = nullptr)
{
    const Ref<GameObject> go = NewPanel(name, parent);
    Place(go, anchor, offset, size);
    if (color)
    {
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        go->AddComponent<ReravUveruv::UI::Image>()->set_color(*color);
    }
    return go;
}

Ref<GameObject> Root(BuiltScreen& screen, const char* name)
{
    screen.root = GameObject::New(String(name));
    const Ref<ReravUveruv::RectTransform> rect = screen.root->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    AddCanvasGroup(screen.root);
    return screen.root;
}

Ref<ReravUveruv::UI::Button> Button(BuiltScreen& screen, const std::string& key, const char* name, const Ref<GameObject>& parent,
                                    Vector2 anchor, Vector2 offset, Vector2 size, const ScreenStyle& style, Color color = kButtonColor)
{
    const Ref<GameObject> go = NewButton(name, parent, "", color, style);
    Place(go, anchor, offset, size);
    screen.named[key] = go;
    return go->GetComponent<ReravUveruv::UI::Button>();
}

// A panel root of the class with its sheet, a rect of the colour at that place of the root.
template <class T>
Ref<GameObject> SheetPanel(BuiltScreen& screen, const char* name, Ref<T>& panel, Vector2 anchor, Vector2 offset, Vector2 size,
                           Color color)
{
    panel = Root(screen, name)->AddComponent<T>();
    return Box("Sheet", screen.root, anchor, offset, size, &color);
}

// The close button at the top right corner of a sheet.
Ref<ReravUveruv::UI::Button> CloseButton(BuiltScreen& screen, const Ref<GameObject>& sheet, const ScreenStyle& style)
{
    return Button(screen, "Close", "Close", sheet, Vector2(1, 1), Vector2(-12, -12), Vector2(16, 16), style, Color(0.7f, 0.2f, 0.2f, 1));
}

// A stretched rect under the parent with its canvas group, named into the screen.
Ref<ReravUveruv::CanvasGroup> NamedGroup(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> go = NewPanel(name, parent);
    screen.named[name] = go;
    return AddCanvasGroup(go);
}

// A one-line label centred on its parent, of that size, in that font size.
Ref<Text::LumitextUI> CentredLabel(const char* name, const Ref<GameObject>& parent, Vector2 size, const ScreenStyle& style, int32_t fontSize)
{
    ScreenStyle sized = style;
    sized.fontSize = fontSize;
    const Ref<GameObject> go = NewLabel(name, parent, "", sized);
    Place(go, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    const Ref<Text::LumitextUI> label = go->GetComponent<Text::LumitextUI>();
    label->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    label->set_enableWordWrapping(false);
    return label;
}

Ref<Text::LumitextUI> NamedLabel(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent, Vector2 offset, Vector2 size,
                                 const ScreenStyle& style, const char* text = "")
{
    const Ref<GameObject> go = NewLabel(name, parent, text, style);
    Place(go, Vector2(0.5f, 1), offset, size);
    screen.named[name] = go;
    return go->GetComponent<Text::LumitextUI>();
}

Ref<NotificationIcon> NamedBadge(BuiltScreen& screen, const char* name, const Ref<ReravUveruv::UI::Button>& on, const ScreenStyle& style)
{
    const Ref<NotificationIcon> badge = BuildBadge(name, on->get_gameObject(), style);
    screen.named[name] = badge->get_gameObject();
    return badge;
}

// The level lock over a gated button: the lock is its child, holding the "LockIcon" that shows
// while the lock does. A gated lock makes the button's own group the control; an explaining one
// leaves the button tappable below the level, so the tap tells the level needed.
enum class LockKind
{
    Gates,
    Explains
};
void AddLock(BuiltScreen& screen, const std::string& key, const Ref<ReravUveruv::UI::Button>& button, const ScreenStyle& style,
             LockKind kind = LockKind::Gates)
{
    const Ref<GameObject> host = button->get_gameObject();
    const Ref<GameObject> lock = NewPanel("Lock", host);
    NewPanel("LockIcon", lock);
    const Ref<FeatureUnlockDisplay> display = lock->AddComponent<FeatureUnlockDisplay>();
    display->lockGroup = AddCanvasGroup(lock);
    if (kind == LockKind::Gates)
        display->controlGroup = AddCanvasGroup(host);
    display->lockText = CentredLabel("Level", lock, Vector2(30, 30), style, 10);
    screen.named[key + ".Lock"] = lock;
}

// A marker button's feature lock: the button stays tappable (below the level a tap explains it), the
// lock its child, holding the "LockIcon" that shows while the lock does.
void AddMarkerLock(BuiltScreen& screen, const std::string& key, const Ref<ReravUveruv::UI::Button>& button, const ScreenStyle& style)
{
    AddLock(screen, key, button, style, LockKind::Explains);
}

// The cadet marker: its button with the feature's lock (the button stays tappable: below the level
// a tap explains it), the timer group with its text and object, the idle object and the badge.
Ref<ChallengeMarkerPrefab> BuildChallengeMarker(BuiltScreen& screen, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = Box("CadetMarker", parent, Vector2(1, 0.5f), Vector2(-24, -12), Vector2(36, 36));
    screen.named["CadetMarker"] = host;
    const Ref<ChallengeMarkerPrefab> marker = host->AddComponent<ChallengeMarkerPrefab>();
    const Ref<GameObject> markerRoot = NewPanel("Root", host);
    marker->markerRoot = markerRoot;
    screen.named["CadetMarker.Root"] = markerRoot;
    marker->markerButton = Button(screen, "CadetMarker.Button", "Button", markerRoot, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(32, 32), style);
    AddMarkerLock(screen, "CadetMarker", marker->markerButton, style);
    marker->timerGroup = NewPanel("TimerGroup", markerRoot);
    marker->timerObject = Box("Timer", marker->timerGroup, Vector2(0.5f, 0), Vector2(0, -8), Vector2(36, 12));
    marker->timerText = CentredLabel("TimerText", marker->timerObject, Vector2(36, 12), style, 9);
    marker->idleObject = Box("Idle", markerRoot, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(20, 20));
    marker->badge = NamedBadge(screen, "CadetMarker.Badge", marker->markerButton, style);
    screen.named["CadetMarker.TimerGroup"] = marker->timerGroup;
    screen.named["CadetMarker.Timer"] = marker->timerObject;
    screen.named["CadetMarker.TimerText"] = marker->timerText->get_gameObject();
    screen.named["CadetMarker.Idle"] = marker->idleObject;
    return marker;
}

// The gauntlet marker: the feature's part (hidden while the gauntlet is off) holds the button with
// its lock (below the level a tap explains it) and the pips badge.
Ref<GauntletMarkerPrefab> BuildGauntletMarker(BuiltScreen& screen, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = Box("GauntletMarker", parent, Vector2(1, 0.5f), Vector2(-24, -92), Vector2(36, 36));
    screen.named["GauntletMarker"] = host;
    const Ref<GauntletMarkerPrefab> marker = host->AddComponent<GauntletMarkerPrefab>();
    marker->marker = NewPanel("Root", host);
    screen.named["GauntletMarker.Root"] = marker->marker;
    marker->button = Button(screen, "GauntletMarker.Button", "Button", marker->marker, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(32, 32), style);
    const Ref<GameObject> lock = NewPanel("Lock", marker->button->get_gameObject());
    NewPanel("LockIcon", lock);
    const Ref<FeatureUnlockDisplay> display = lock->AddComponent<FeatureUnlockDisplay>();
    display->lockGroup = AddCanvasGroup(lock);
    display->lockText = CentredLabel("Level", lock, Vector2(30, 30), style, 10);
    screen.named["GauntletMarker.Lock"] = lock;
    marker->badge = NamedBadge(screen, "GauntletMarker.Badge", marker->button, style);
    return marker;
}
} // namespace

Ref<NotificationIcon> BuildBadge(const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> host = Box(name, parent, Vector2(1, 1), Vector2(-3, -3), Vector2(12, 12), &kBadgeColor);
    const Ref<ReravUveruv::CanvasGroup> group = AddCanvasGroup(host);
    const Ref<NotificationIcon> badge = host->AddComponent<NotificationIcon>();
    badge->iconGroup = group;
    badge->countText = CentredLabel("Count", host, Vector2(12, 12), style, 9);
    return badge;
}

Ref<TopHudBar> BuildTopHudBar(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    Ref<GameObject> host;
    if (parent)
        host = Box(name, parent, Vector2(0.5f, 1), Vector2(0, -12), Vector2(180, 24), &kBarColor);
    else
    {
        host = Root(screen, name);
        host->AddComponent<ReravUveruv::CanvasRenderer>();
        host->AddComponent<ReravUveruv::UI::Image>()->set_color(kBarColor);
    }
    screen.named[name] = host;
    const std::string prefix = std::string(name) + ".";
    const Ref<TopHudBar> bar = host->AddComponent<TopHudBar>();
    bar->mainGroup = host->GetComponent<ReravUveruv::CanvasGroup>() ? host->GetComponent<ReravUveruv::CanvasGroup>() : AddCanvasGroup(host);
    const Ref<GameObject> secondary = NewPanel("Secondary", host);
    bar->secondaryGroup = AddCanvasGroup(secondary);
    screen.named[prefix + "Secondary"] = secondary;
    const struct
    {
        Ref<Text::LumitextUI> TopHudBar::*field;
        const char* name;
        float x;
    } texts[] = {{&TopHudBar::creditsText, "Credits", -66}, {&TopHudBar::meritsText, "Merits", -34},
                 {&TopHudBar::premiumText, "Premium", -2}, {&TopHudBar::honorText, "Honor", 30}};
    for (const auto& text : texts)
    {
        (*bar).*text.field = CentredLabel(text.name, host, Vector2(30, 16), style, 11);
        const Ref<GameObject> label = ((*bar).*text.field)->get_gameObject();
        Place(label, Vector2(0.5f, 0.5f), Vector2(text.x, 0), Vector2(30, 16));
        screen.named[prefix + text.name] = label;
    }
    const struct
    {
        TopHudBar::ButtonRef TopHudBar::*field;
        const char* name;
        float x;
        Color color;
    } buttons[] = {{&TopHudBar::exchangeButton, "Exchange", 52, Color(0.25f, 0.7f, 0.35f, 1)},
                   {&TopHudBar::dailyActivitiesButton, "Daily", 66, Color(0.6f, 0.35f, 0.8f, 1)},
                   {&TopHudBar::currencyStoreButton, "Currency", 80, Color(0.9f, 0.75f, 0.2f, 1)},
                   {&TopHudBar::infoButton, "Info", -82, Color(0.6f, 0.6f, 0.65f, 1)},
                   {&TopHudBar::honorStoreButton, "HonorStore", 38, Color(0.75f, 0.5f, 0.25f, 1)}};
    for (const auto& button : buttons)
        (*bar).*button.field = Button(screen, prefix + button.name, button.name, host, Vector2(0.5f, 0.5f), Vector2(button.x, 0),
                                      Vector2(12, 12), style, button.color);
    const Ref<GameObject> stim = NewPanel("Stim", host);
    bar->stimPackTimer = stim->AddComponent<StimPackTimer>();
    screen.named[prefix + "Stim"] = stim;
    const Ref<GameObject> captain = NewPanel("Captain", host);
    bar->charPanelWidget = captain->get_transform();
    screen.named[prefix + "Captain"] = captain;
    return bar;
}

Ref<TicketBalanceButton> AddTicketCounter(BuiltScreen& screen, const char* name, const Ref<TopHudBar>& bar, int32_t currency,
                                          const ScreenStyle& style)
{
    const std::string key = std::string(name) + ".Tickets";
    const Ref<ReravUveruv::UI::Button> button = Button(screen, key, "Tickets", bar->get_gameObject(), Vector2(0.5f, 0), Vector2(60, -10),
                                                       Vector2(30, 16), style, Color(0.85f, 0.45f, 0.2f, 1));
    const Ref<TicketBalanceButton> counter = button->get_gameObject()->AddComponent<TicketBalanceButton>();
    counter->currency = currency;
    counter->balanceText = CentredLabel("Count", button->get_gameObject(), Vector2(30, 16), style, 10);
    screen.named[key + ".Count"] = counter->balanceText->get_gameObject();
    AddSavedClick(button, counter, "OnClick");
    bar->ticketsButton = counter;
    bar->showTickets = true;
    return counter;
}

Ref<PlayerInfoContainer> BuildPlayerInfoContainer(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent,
                                                  const ScreenStyle& style, bool vip)
{
    const Ref<GameObject> host = Box(name, parent, Vector2(0, 1), Vector2(44, -20), Vector2(84, 36), &kBarColor);
    screen.named[name] = host;
    const std::string prefix = std::string(name) + ".";
    const Ref<PlayerInfoContainer> info = host->AddComponent<PlayerInfoContainer>();
    // The portrait is the character button, with its level lock.
    info->characterButton = Button(screen, prefix + "Character", "Character", host, Vector2(0, 0.5f), Vector2(17, 0), Vector2(30, 30), style);
    AddLock(screen, prefix + "Character", info->characterButton, style, LockKind::Explains);
    const Ref<GameObject> avatar = NewPanel("Avatar", info->characterButton->get_gameObject());
    Place(avatar, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(26, 26));
    avatar->AddComponent<ReravUveruv::CanvasRenderer>();
    avatar->AddComponent<ReravUveruv::UI::Image>();
    info->avatarDisplay = avatar->AddComponent<CrewAvatarDisplay>();
    info->avatarDisplay->portraitSprite = avatar->AddComponent<WebSprite>();
    screen.named[prefix + "Avatar"] = avatar;
    info->nameText = CentredLabel("Name", host, Vector2(48, 12), style, 9);
    Place(info->nameText->get_gameObject(), Vector2(0, 1), Vector2(58, -8), Vector2(48, 12));
    info->levelText = CentredLabel("Level", host, Vector2(16, 12), style, 9);
    Place(info->levelText->get_gameObject(), Vector2(0, 0), Vector2(42, 8), Vector2(16, 12));
    screen.named[prefix + "Name"] = info->nameText->get_gameObject();
    screen.named[prefix + "Level"] = info->levelText->get_gameObject();
    const Ref<GameObject> xp = ReravUveruv::UI::DefaultControls::CreateSlider(ReravUveruv::UI::DefaultControls::Resources());
    xp->set_name(String("Xp"));
    xp->get_transform()->SetParent(host->get_transform(), false);
    Place(xp, Vector2(0, 0.5f), Vector2(58, 0), Vector2(48, 6));
    info->xpSlider = xp->GetComponent<ReravUveruv::UI::Slider>();
    info->xpSlider->set_interactable(false);
    screen.named[prefix + "Xp"] = xp;
    if (!vip)
        return info;
    info->vipButton = Button(screen, prefix + "Vip", "Vip", host, Vector2(1, 0), Vector2(-12, 8), Vector2(20, 12), style,
                             Color(0.9f, 0.75f, 0.2f, 1));
    info->vipText = CentredLabel("VipText", info->vipButton->get_gameObject(), Vector2(20, 12), style, 9);
    screen.named[prefix + "VipText"] = info->vipText->get_gameObject();
    return info;
}

Ref<SocialHUD> BuildSocialHUD(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Color chat(0.08f, 0.12f, 0.22f, 0.85f);
    const Ref<GameObject> host = Box(name, parent, Vector2(0, 0), Vector2(60, 72), Vector2(120, 60), &chat);
    screen.named[name] = host;
    const Ref<SocialHUD> social = host->AddComponent<SocialHUD>(); // its animator: none in the scenes yet
    social->expandButton = Button(screen, std::string(name) + ".Expand", "Expand", host, Vector2(1, 1), Vector2(-8, -8), Vector2(14, 14),
                                  style, Color(0.3f, 0.75f, 0.8f, 1));
    return social;
}

BuiltScreen BuildHUD(const ScreenStyle& style)
{
    BuiltScreen screen;
    const Ref<GameObject> root = Root(screen, "HUD");
    const Ref<HUD> hud = root->AddComponent<HUD>();
    hud->CoversScreen = false; // the world shows around the HUD
    hud->BlockWorld = false;

    hud->systemModeGroup = NamedGroup(screen, "SystemMode", root);
    hud->mapModeGroup = NamedGroup(screen, "MapMode", root);
    const Ref<GameObject> system = hud->systemModeGroup->get_gameObject(), map = hud->mapModeGroup->get_gameObject();

    // The feature buttons along the bottom, the menu and the time portal under the top bar.
    const Vector2 bottom(0.5f, 0), size(30, 30);
    hud->btnSectorMap = Button(screen, "SectorMap", "SectorMap", system, bottom, Vector2(-70, 22), size, style);
    hud->btnCrew = Button(screen, "Crew", "Crew", system, bottom, Vector2(-35, 22), size, style);
    hud->btnChat = Button(screen, "Chat", "Chat", system, bottom, Vector2(0, 22), size, style);
    hud->btnFleets = Button(screen, "Fleets", "Fleets", system, bottom, Vector2(35, 22), size, style);
    hud->btnDailyActivities = Button(screen, "DailyActivities", "DailyActivities", system, bottom, Vector2(70, 22), size, style);
    hud->btnMenu = Button(screen, "Menu", "Menu", system, Vector2(0, 1), Vector2(20, -44), Vector2(28, 28), style);
    hud->btnTimePortal = Button(screen, "TimePortal", "TimePortal", system, Vector2(1, 1), Vector2(-20, -44), Vector2(28, 28), style,
                                Color(0.3f, 0.75f, 0.8f, 1));
    hud->btnRecording = Button(screen, "Recording", "Recording", system, Vector2(1, 1), Vector2(-20, -70), Vector2(16, 16), style,
                               Color(0.9f, 0.1f, 0.1f, 1));
    hud->btnTutorialMenu = Button(screen, "Tutorial", "Tutorial", system, Vector2(0, 1), Vector2(20, -78), Vector2(20, 20), style,
                                  Color(0.45f, 0.45f, 0.5f, 1));
    hud->btnGalaxyMap = Button(screen, "GalaxyMap", "GalaxyMap", map, Vector2(0, 0), Vector2(22, 22), size, style);
    AddLock(screen, "SectorMap", hud->btnSectorMap, style);
    AddLock(screen, "Chat", hud->btnChat, style);
    AddLock(screen, "Fleets", hud->btnFleets, style, LockKind::Explains);

    hud->mapNotification = NamedBadge(screen, "MapBadge", hud->btnSectorMap, style);
    hud->crewNotification = NamedBadge(screen, "CrewBadge", hud->btnCrew, style);
    hud->chatNotification = NamedBadge(screen, "ChatBadge", hud->btnChat, style);
    hud->fleetNotification = NamedBadge(screen, "FleetBadge", hud->btnFleets, style);
    hud->dailyActivitiesNotification = NamedBadge(screen, "DailyActivitiesBadge", hud->btnDailyActivities, style);
    hud->menuNotification = NamedBadge(screen, "MenuBadge", hud->btnMenu, style);
    hud->entitlementsNotification = NamedBadge(screen, "EntitlementsBadge", hud->btnTimePortal, style);
    const Ref<GameObject> ad = NewPanel("Ad", hud->btnDailyActivities->get_gameObject());
    hud->activitiesAdNotification = ad->AddComponent<AdNotificationIcon>();

    // The offer tiles and the event button, each in its own group.
    const Color special(0.95f, 0.55f, 0.15f, 1), adaptive(0.2f, 0.7f, 0.6f, 1), event(0.8f, 0.25f, 0.6f, 1);
    const Ref<GameObject> specialTile = Box("SpecialOffer", system, Vector2(1, 0.5f), Vector2(-24, 40), Vector2(36, 36), &special);
    hud->specialOfferGroup = AddCanvasGroup(specialTile);
    hud->specialOfferContent = specialTile->AddComponent<StoreContentPrefab>();
    const Ref<GameObject> adaptiveTile = Box("AdaptiveOffer", system, Vector2(1, 0.5f), Vector2(-24, -4), Vector2(36, 36), &adaptive);
    hud->adaptiveOfferGroup = AddCanvasGroup(adaptiveTile);
    hud->adaptiveOfferPopup = adaptiveTile->AddComponent<StoreContentPrefab>();
    const Ref<GameObject> eventButton = Box("Event", system, Vector2(0, 0.5f), Vector2(24, 40), Vector2(36, 36), &event);
    hud->eventsGroup = AddCanvasGroup(eventButton);
    hud->eventsBtn = eventButton->AddComponent<EventHUDBtn>();
    hud->eventsBtn->button = eventButton->AddComponent<ReravUveruv::UI::Button>();
    hud->eventsBtn->button->set_transition(ReravUveruv::UI::Selectable::Transition::None); // the box keeps its colour
    BuildEventHUDButtonFace(screen, hud->eventsBtn, style);
    AddLock(screen, "Event", hud->eventsBtn->button, style, LockKind::Explains);
    screen.named["SpecialOffer"] = specialTile;
    screen.named["AdaptiveOffer"] = adaptiveTile;
    screen.named["Event"] = eventButton;

    hud->topHudBar = BuildTopHudBar(screen, "TopBar", root, style);
    hud->topHudBar->showStimPack = true; // the HUD counts the captain's stim pack down
    // The captain hangs under the bar in its slot (shown and hidden with it); the mini chat sits
    // above the feature buttons.
    const Ref<PlayerInfoContainer> captain = BuildPlayerInfoContainer(screen, "PlayerInfo", screen.Find("TopBar.Captain"), style);
    Place(captain->get_gameObject(), Vector2(0.5f, 0), Vector2(0, -18), Vector2(84, 36));
    BuildSocialHUD(screen, "MiniChat", system, style);

    // The location box: the place name over the planets list (its button opens the planets view)
    // or the scan content, the scan and shuttle buttons with their locks, the shuttles badge and
    // the return timer.
    const Color location(0.15f, 0.25f, 0.4f, 0.8f);
    const Ref<GameObject> where = Box("Location", root, Vector2(0.5f, 1), Vector2(0, -70), Vector2(110, 18), &location);
    const Ref<LocationInfoPanel> info = hud->locationInfo = where->AddComponent<LocationInfoPanel>();
    info->visibilityGroup = AddCanvasGroup(where);
    screen.named["Location"] = where;
    info->placeName = CentredLabel("Place", where, Vector2(106, 16), style, 10);
    screen.named["Location.Place"] = info->placeName->get_gameObject();
    info->planetsList = NamedGroup(screen, "Location.Planets", where);
    info->planetsButton = Button(screen, "Location.PlanetsButton", "PlanetsButton", info->planetsList->get_gameObject(), Vector2(0, 0),
                                 Vector2(-12, -10), Vector2(18, 14), style);
    info->planetsContent = NamedGroup(screen, "Location.PlanetsContent", where);
    info->scanContent = NamedGroup(screen, "Location.ScanContent", where);
    info->scanView = NamedGroup(screen, "Location.Scan", where);
    // The scan view holds the scan buttons ("Location.Scan.<part>"), under the box.
    const BuiltScreen scan = BuildScanButtonPanel(style, info->scanView->get_gameObject());
    Place(scan.root, Vector2(0.5f, 0), Vector2(0, -22), Vector2(160, 40));
    for (const auto& [name, object] : scan.named)
        screen.named["Location.Scan." + name] = object;
    info->scanButtons = scan.root->GetComponent<ScanButtonPanel>();
    info->scanButton =
        Button(screen, "Location.ScanButton", "ScanButton", where, Vector2(0, 0), Vector2(10, -10), Vector2(18, 14), style);
    AddLock(screen, "Location.ScanButton", info->scanButton, style);
    info->shuttleButton =
        Button(screen, "Location.ShuttleButton", "ShuttleButton", where, Vector2(1, 0), Vector2(-10, -10), Vector2(18, 14), style);
    AddLock(screen, "Location.ShuttleButton", info->shuttleButton, style, LockKind::Explains);
    info->shuttleBadge = NamedBadge(screen, "Location.ShuttleBadge", info->shuttleButton, style);
    info->shuttleTimer = NamedGroup(screen, "Location.ShuttleTimer", where);
    info->shuttleTimerText = CentredLabel("Time", info->shuttleTimer->get_gameObject(), Vector2(40, 12), style, 9);

    // The strip sits in a stretched area of its own, so it is two levels below the HUD's object.
    const Ref<GameObject> questArea = NewPanel("QuestArea", root);
    const Ref<GameObject> strip = Box("Quests", questArea, Vector2(0, 0.5f), Vector2(24, -20), Vector2(36, 72));
    hud->notifier = strip->AddComponent<HUDNotifier>();
    hud->notifier->visibilityGroup = AddCanvasGroup(strip);
    const Ref<GameObject> slots = NewPanel("Slots", strip);
    hud->notifier->container = slots->get_transform();
    const Color quest(0.35f, 0.6f, 0.95f, 1);
    const Ref<GameObject> prefab = Box("Prefab", strip, Vector2(0.5f, 1), Vector2(0, -18), Vector2(32, 32), &quest);
    prefab->SetActive(false);
    hud->notifier->notifierPrefab = prefab->AddComponent<QuestNotifier>();
    hud->notifier->notifierPrefab->button = prefab->AddComponent<ReravUveruv::UI::Button>(); // its press opens the quest
    hud->notifier->notifierPrefab->button->set_transition(ReravUveruv::UI::Selectable::Transition::None);
    screen.named["Quests"] = strip;
    screen.named["Quests.Prefab"] = prefab;

    hud->cadetChallengesMarker = BuildChallengeMarker(screen, root, style);
    const Ref<GameObject> arena = Box("ArenaMarker", root, Vector2(1, 0.5f), Vector2(-24, -52), Vector2(36, 36));
    screen.named["ArenaMarker"] = arena;
    hud->arenaMarker = arena->AddComponent<PvpMarkerPrefab>();
    // The feature's part, hidden while the arena is off.
    const Ref<GameObject> arenaRoot = NewPanel("Root", arena);
    screen.named["ArenaMarker.Root"] = arenaRoot;
    hud->arenaMarker->featureRoot = AddCanvasGroup(arenaRoot);
    hud->arenaMarker->button =
        Button(screen, "ArenaMarker.Button", "Button", arenaRoot, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(32, 32), style);
    AddMarkerLock(screen, "ArenaMarker", hud->arenaMarker->button, style);
    hud->gauntletMarker = BuildGauntletMarker(screen, root, style);
    hud->factionStoreBtn = NewPanel("FactionStore", root)->AddComponent<FactionStoreBtn>();
    return screen;
}

BuiltScreen BuildMenuPanel(const ScreenStyle& style)
{
    BuiltScreen screen;
    Ref<MenuPanel> menu;
    const Ref<GameObject> sheet =
        SheetPanel(screen, "Menu", menu, Vector2(0, 0.5f), Vector2(50, 0), Vector2(100, 320), Color(0.06f, 0.09f, 0.16f, 0.92f));
    const struct
    {
        MenuPanel::ButtonRef MenuPanel::*field;
        const char* name;
    } buttons[] = {{&MenuPanel::btnCloseMenu, "Close"}, {&MenuPanel::btnFeature, "Feature"}, {&MenuPanel::btnShips, "Ships"},
                   {&MenuPanel::btnMail, "Mail"},       {&MenuPanel::btnFriends, "Friends"}, {&MenuPanel::btnSettings, "Settings"},
                   {&MenuPanel::btnEquipment, "Equipment"}, {&MenuPanel::btnSupport, "Support"}, {&MenuPanel::hiddenButtonA, "HiddenA"},
                   {&MenuPanel::hiddenButtonB, "HiddenB"},  {&MenuPanel::btnStasisVault, "Vault"}, {&MenuPanel::btnVideo, "Video"}};
    float y = -16;
    for (const auto& button : buttons)
    {
        (*menu).*button.field = Button(screen, button.name, button.name, sheet, Vector2(0.5f, 1), Vector2(0, y), Vector2(84, 20), style);
        y -= 24;
    }
    NameHudPanelClose(menu->btnCloseMenu);
    menu->recordingGroup = NamedGroup(screen, "Recording", sheet);
    menu->idleGroup = NamedGroup(screen, "Idle", sheet);
    menu->mailNotification = NamedBadge(screen, "MailBadge", menu->btnMail, style);
    menu->reasonNotification = NamedBadge(screen, "ReasonBadge", menu->btnMail, style);
    menu->extraNotification = NamedBadge(screen, "ExtraBadge", menu->btnFriends, style);
    menu->shipsNotification = NamedBadge(screen, "ShipsBadge", menu->btnShips, style);
    menu->featureKey = String(kMenuFeatureKey);
    menu->featureMessageKey = String(kMenuFeatureMessageKey);
    return screen;
}

BuiltScreen BuildTopMenuPanel()
{
    BuiltScreen screen;
    const Ref<GameObject> root = Root(screen, "TopMenuPanel");
    root->AddComponent<TopMenuPanel>();
    const Ref<GameObject> menu = NewPanel("TopMenu", root);
    menu->AddComponent<TopMenu>(); // its animator: none in the scenes yet
    screen.named["TopMenu"] = menu;
    return screen;
}
BuiltScreen BuildSettingsPanel(const ScreenStyle& style)
{
    namespace UIL = ReravUveruv::UI;
    BuiltScreen screen;
    Ref<SettingsPanel> settings;
    const Ref<GameObject> sheet =
        SheetPanel(screen, "Settings", settings, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 300), Color(0.06f, 0.09f, 0.16f, 0.95f));
    const Ref<ReravUveruv::CanvasGroup> reveal = NamedGroup(screen, "Reveal", sheet);
    settings->revealGroup = reveal;
    const Ref<GameObject> content = reveal->get_gameObject();
    const Vector2 top(0.5f, 1), wide(140, 18);

    settings->closeButton = CloseButton(screen, content, style);
    NameHudPanelClose(settings->closeButton);
    settings->volumeLabel = NamedLabel(screen, "VolumeLabel", content, Vector2(0, -34), wide, style);
    const Ref<GameObject> volume = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    volume->set_name(String("Volume"));
    volume->get_transform()->SetParent(content->get_transform(), false);
    Place(volume, top, Vector2(0, -52), Vector2(130, 14));
    settings->volumeSlider = volume->GetComponent<UIL::Slider>();
    settings->volumeSlider->set_minValue(0);
    settings->volumeSlider->set_maxValue(1);
    screen.named["Volume"] = volume;

    namespace Texts = Protocol::Hud;
    settings->languageToggles = ScriptRuntime::NewArray<Ref<UIL::Toggle>>(SettingsPanel::kLanguageCount);
    for (size_t i = 0; i < SettingsPanel::kLanguageCount; ++i)
    {
        const std::string key = std::string("Language.") + Texts::kLanguageCodes[i];
        const Ref<GameObject> toggle = UIL::DefaultControls::CreateToggle(UIL::DefaultControls::Resources());
        toggle->set_name(String(key));
        toggle->get_transform()->SetParent(content->get_transform(), false);
        Place(toggle, top, Vector2(0, -74 - 20 * float(i)), wide);
        if (const Ref<UIL::Text> text = toggle->GetComponentInChildren<UIL::Text>())
        {
            text->set_text(String(Texts::kLanguageCodes[i]));
            text->set_fontSize(style.fontSize);
            if (style.font)
                text->set_font(style.font);
        }
        (*settings->languageToggles)[i] = toggle->GetComponent<UIL::Toggle>();
        screen.named[key] = toggle;
    }

    settings->creditsButton = Button(screen, "Credits", "Credits", content, top, Vector2(-36, -186), Vector2(64, 18), style);
    settings->miniGameButton = Button(screen, "MiniGame", "MiniGame", content, top, Vector2(36, -186), Vector2(64, 18), style);
    settings->quorvanButton = Button(screen, "Quorvan", "Quorvan", content, top, Vector2(-36, -210), Vector2(64, 18), style);
    settings->createAccountButton = Button(screen, "CreateAccount", "CreateAccount", content, top, Vector2(36, -210), Vector2(64, 18), style);
    settings->switchAccountButton = Button(screen, "SwitchAccount", "SwitchAccount", content, top, Vector2(36, -210), Vector2(64, 18), style);
    settings->createAccountHint = NamedLabel(screen, "AccountHint", content, Vector2(0, -230), wide, style);
    settings->signedInLabel = NamedLabel(screen, "SignedIn", content, Vector2(0, -230), wide, style);
    settings->versionLabel = NamedLabel(screen, "Version", content, Vector2(0, -256), wide, style);
    settings->playerIdLabel = NamedLabel(screen, "PlayerId", content, Vector2(0, -276), wide, style);
    return screen;
}

BuiltScreen BuildCreditsPanel(const ScreenStyle& style)
{
    BuiltScreen screen;
    Ref<CreditsPanel> credits;
    const Ref<GameObject> sheet =
        SheetPanel(screen, "Credits", credits, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 300), Color(0.04f, 0.05f, 0.09f, 0.97f));
    NamedLabel(screen, "Lines", sheet, Vector2(0, -60), Vector2(140, 80), style, "Korvo");
    credits->closeButton = CloseButton(screen, sheet, style);
    return screen;
}

BuiltScreen BuildCinematicBarsPanel(const ScreenStyle& style)
{
    BuiltScreen screen;
    const Ref<GameObject> root = Root(screen, "CinematicBars");
    const Ref<CinematicBarsPanel> bars = root->AddComponent<CinematicBarsPanel>();
    const Color black(0, 0, 0, 1);
    Box("Top", root, Vector2(0.5f, 1), Vector2(0, -12), Vector2(2000, 24), &black);
    Box("Bottom", root, Vector2(0.5f, 0), Vector2(0, 12), Vector2(2000, 24), &black);
    const Ref<ReravUveruv::UI::Button> fastForward = Button(screen, "FastForward", "FastForward", root, Vector2(1, 0), Vector2(-20, 40),
                                                            Vector2(24, 24), style, Color(0.9f, 0.9f, 0.9f, 1));
    const Ref<FastForwardButton> button = fastForward->get_gameObject()->AddComponent<FastForwardButton>();
    button->ToggleButton = fastForward;
    button->SpeedLabel = fastForward->GetComponentInChildren<ReravUveruv::UI::Text>();
    if (button->SpeedLabel)
        button->SpeedLabel->set_text(String(Protocol::VoyageScreen::kNormalSpeedLabel)); // the bars open at normal speed
    button->Pulse = fastForward->get_gameObject()->AddComponent<UIPulse>();
    bars->fastForwardButton = button;
    return screen;
}
} // namespace Game::Screens
