#include "game/ui/screens/CadetScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/map/Scanning.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <string>

namespace Game::Screens
{
namespace
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using namespace Parts;

Ref<GameObject> At(const Ref<GameObject>& go, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(go, anchor, offset, size);
    return go;
}

Ref<Text::LumitextUI> PlacedText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 offset, Vector2 size,
                                 const ScreenStyle& style)
{
    const Ref<Text::LumitextUI> text = NewText(built, name, parent, style);
    At(text->get_gameObject(), Vector2(0.5f, 1), offset, size);
    return text;
}

Ref<ChallengeObject> NewChallengeObject(BuiltScreen& built, const std::string& prefix, const Ref<GameObject>& parent, Vector2 offset,
                                        const ScreenStyle& style)
{
    const Ref<ChallengeObject> object = ScriptRuntime::New<ChallengeObject>();
    object->root = Named(built, prefix + "Root", At(NewPanel((prefix + "Root").c_str(), parent), Vector2(0.5f, 1), offset, Vector2(160, 30)));
    object->picture = NewWebSprite(built, (prefix + "Picture").c_str(), object->root);
    At(object->picture->get_gameObject(), Vector2(0, 0.5f), Vector2(15, 0), Vector2(26, 26));
    object->nameText = NewText(built, (prefix + "Name").c_str(), object->root, style);
    At(object->nameText->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 6), Vector2(90, 14));
    object->dayText = NewText(built, (prefix + "Day").c_str(), object->root, style);
    At(object->dayText->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, -7), Vector2(90, 12));
    object->infoButton = NewTileButton(built, (prefix + "Info").c_str(), object->root);
    At(object->infoButton->get_gameObject(), Vector2(1, 0.5f), Vector2(-10, 0), Vector2(16, 16));
    object->infoGroup = NewGroup(built, (prefix + "InfoGroup").c_str(), object->root);
    object->detailsText = NewText(built, (prefix + "Details").c_str(), object->infoGroup->get_gameObject(), style);
    object->currentMarker = Named(built, prefix + "Current", At(NewPanel((prefix + "Current").c_str(), object->root), Vector2(0, 1), Vector2(4, -4), Vector2(6, 6)));
    return object;
}
}

BuiltScreen BuildCadetChallengePanel(const ScreenStyle& style, const Ref<GameObject>& parent, int scheduleEntries)
{
    BuiltScreen built;
    const Ref<CadetChallengePanel> panel = NewStretchedRoot<CadetChallengePanel>(built, "CadetChallengePanel");
    if (parent)
        built.root->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<GameObject>& root = built.root;
    panel->btnClose = NewTileButton(built, "Close", root);
    NameHudPanelClose(panel->btnClose);
    At(panel->btnClose->get_gameObject(), Vector2(1, 1), Vector2(-12, -36), Vector2(16, 16));
    panel->topBar = BuildTopHudBar(built, "TopBar", root, style);
    AddTicketCounter(built, "TopBar", panel->topBar, int32_t(Currency::CadetTickets), style);
    panel->countdownText = PlacedText(built, "Countdown", root, Vector2(40, -40), Vector2(60, 14), style);
    panel->statusText = PlacedText(built, "Status", root, Vector2(-30, -40), Vector2(80, 14), style);
    panel->narratorName = PlacedText(built, "NarratorName", root, Vector2(20, -60), Vector2(120, 14), style);
    panel->narratorText = PlacedText(built, "NarratorText", root, Vector2(20, -80), Vector2(120, 28), style);
    panel->narratorPicture = NewWebSprite(built, "NarratorPicture", root);
    At(panel->narratorPicture->get_gameObject(), Vector2(0, 1), Vector2(20, -70), Vector2(30, 30));

    panel->challengeGrp = NewGroup(built, "Challenge", root)->get_gameObject();
    panel->headlineText = PlacedText(built, "Headline", panel->challengeGrp, Vector2(0, -110), Vector2(160, 14), style);
    panel->todayChallenge = NewChallengeObject(built, "Today.", panel->challengeGrp, Vector2(0, -140), style);
    panel->ticketsText = PlacedText(built, "Tickets", panel->challengeGrp, Vector2(-40, -180), Vector2(60, 14), style);
    panel->ticketWaitGroup = NewGroup(built, "TicketWait", panel->challengeGrp)->get_gameObject();
    panel->ticketWaitText = PlacedText(built, "TicketWaitText", panel->ticketWaitGroup, Vector2(40, -180), Vector2(60, 14), style);
    panel->engageButton = NewTileButton(built, "Engage", panel->challengeGrp);
    At(panel->engageButton->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 40), Vector2(80, 24));
    panel->scheduleBtn = NewTileButton(built, "ScheduleButton", panel->challengeGrp);
    At(panel->scheduleBtn->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 12), Vector2(80, 20));

    panel->scheduleGroup = NewGroup(built, "Schedule", root)->get_gameObject();
    panel->scheduleBackButton = NewTileButton(built, "ScheduleBack", panel->scheduleGroup);
    At(panel->scheduleBackButton->get_gameObject(), Vector2(0.5f, 0), Vector2(0, 12), Vector2(80, 20));
    panel->scheduleEntries = ScriptRuntime::New<ScriptRuntime::List<Ref<ChallengeObject>>>();
    for (int i = 0; i < scheduleEntries; ++i)
        panel->scheduleEntries->Add(
            NewChallengeObject(built, "Entry." + std::to_string(i) + ".", panel->scheduleGroup, Vector2(0, -60.0f - 32.0f * float(i)), style));
    Named(built, "CadetChallengePanel", root);
    root->SetActive(true);
    return built;
}

BuiltScreen BuildScanButtonPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "ScanButtons", parent);
    Place(root, Vector2(0.5f, 0), Vector2(0, 60), Vector2(160, 40));
    const Ref<ScanButtonPanel> panel = root->AddComponent<ScanButtonPanel>();
    panel->scanButton = NewBuyButton(built, "Scan", root, style);
    At(panel->scanButton->get_gameObject(), Vector2(0.25f, 0.5f), Vector2(0, 0), Vector2(70, 30));
    panel->videoButton = NewBuyButton(built, "Video", root, style);
    At(panel->videoButton->get_gameObject(), Vector2(0.75f, 0.5f), Vector2(0, 0), Vector2(70, 30));
    panel->videoExtra = Named(built, "VideoExtra", At(NewPanel("VideoExtra", root), Vector2(0.75f, 1), Vector2(0, 6), Vector2(30, 10)));
    panel->notificationIcon = BuildBadge("Badge", panel->scanButton->get_gameObject(), style);
    Named(built, "Badge", panel->notificationIcon->get_gameObject());
    return built;
}
}
