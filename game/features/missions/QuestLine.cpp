#include "game/features/missions/QuestLine.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Toggle.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

namespace QuestLineTexts
{
inline constexpr char kTutorialPrefix[] = "quest_node_";
inline constexpr char kStageKey[] = "QUEST_LINE_STAGE"; // {0} the stage number
inline constexpr char kFractionFormat[] = "{0}/{1}";
inline constexpr char kResolutionTitleKey[] = "DISPUTE_RESOLUTION_TITLE";
inline constexpr char kCanResolveKey[] = "DISPUTE_CAN_RESOLVE";
inline constexpr char kCannotResolveKey[] = "DISPUTE_CANNOT_RESOLVE_YET";
inline constexpr const char* kTabIcons[] = {"icon_mastery_normal", "icon_mastery_elite", "icon_mastery_epic"};
}
namespace LineText = QuestLineTexts;

namespace QuestLineColours
{
Color Blue() { return Color(97.0f / 255.0f, 138.0f / 255.0f, 182.0f / 255.0f, 1.0f); }
Color Amber() { return Color(236.0f / 255.0f, 165.0f / 255.0f, 11.0f / 255.0f, 1.0f); }
Color Dark() { return Color(65.0f / 255.0f, 72.0f / 255.0f, 88.0f / 255.0f, 1.0f); }
Color Grey() { return Color(93.0f / 255.0f, 99.0f / 255.0f, 111.0f / 255.0f, 1.0f); }
Color Clear() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }
Color White() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
}
namespace Colours = QuestLineColours;

namespace
{
bool LineAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

template <class T>
void LineShow(const Ref<T>& part, bool shown)
{
    if (part)
        part->get_gameObject()->SetActive(shown);
}

void LineShow(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void LineTint(const Ref<ReravUveruv::UI::Graphic>& graphic, const Color& colour)
{
    if (graphic)
        graphic->set_color(colour);
}

void LineTintIcon(const Ref<WebSprite>& sprite, const Color& colour)
{
    if (!sprite)
        return;
    if (const Ref<ReravUveruv::UI::Graphic> graphic = sprite->get_gameObject()->GetComponent<ReravUveruv::UI::Graphic>())
        graphic->set_color(colour);
}

bool LineCaptainAt(const String& place)
{
    const Ref<Character> captain = Account::get_Captain();
    return captain && captain->location && !place.IsNull() && captain->location->place == place;
}

void LineCloseMap()
{
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->set_open(false);
}

// The width a template takes in its row: its layout element's preferred width (its minimum when no
// preference is set), else its rectangle's width, plus the row's spacing.
float LineSlotWidth(const Ref<ReravUveruv::Component>& prefab, const Ref<ReravUveruv::Transform>& row)
{
    if (!prefab)
        return 0.0f;
    float width = 0.0f;
    if (const Ref<ReravUveruv::UI::LayoutElement> element = prefab->get_gameObject()->GetComponent<ReravUveruv::UI::LayoutElement>())
        width = element->get_preferredWidth() >= 0.0f ? element->get_preferredWidth() : std::max(0.0f, element->get_minWidth());
    else if (const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(prefab->get_transform().Get()))
        width = rect->get_rect().width();
    if (row)
        if (const Ref<ReravUveruv::UI::HorizontalOrVerticalLayoutGroup> group =
                row->get_gameObject()->GetComponent<ReravUveruv::UI::HorizontalOrVerticalLayoutGroup>())
            width += group->get_spacing();
    return width;
}

template <class T>
Ref<T> LineMakeUnder(const Ref<T>& prefab, const Ref<ReravUveruv::Transform>& row)
{
    if (!prefab || !row)
        return nullptr;
    const Ref<T> made = ReravUveruv::Object::Instantiate<T>(prefab);
    if (!made)
        return nullptr;
    made->get_transform()->SetParent(row, false);
    made->get_gameObject()->SetActive(true);
    return made;
}
}

// [SECTION] The node

void AeonixQuestItem::Awake()
{
    if (pulseHalo)
        pulseHalo->get_gameObject()->SetActive(false);
}

void AeonixQuestItem::Start()
{
    if (!button || clickWired)
        return;
    clickWired = true;
    const ScriptRuntime::WeakRef<AeonixQuestItem> weak(Ref<AeonixQuestItem>(this));
    button->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<AeonixQuestItem> node = weak.Lock(); node && LineAlive(node.Get()))
            node->OnClick();
    }));
}

void AeonixQuestItem::OnDestroy()
{
    if (!tutorialId.IsNull() && !tutorialId.IsEmpty())
        TutorialManager::DeregisterTutorialID(tutorialId);
}

void AeonixQuestItem::Set(Ref<ReplayableQuest> q, int32_t tab, int32_t nodeState)
{
    quest = std::move(q);
    masteryTab = tab;
    state = nodeState;
    resume = false;
    startDisputeId = 0;
    LineShow(factionIcon, false);
    LineShow(resolutionIcon, false);
    UpdateUI();
    if (quest)
    {
        tutorialId = String(std::string(LineText::kTutorialPrefix) + (quest->symbol.IsNull() ? std::string() : quest->symbol.ToUTF8()));
        TutorialManager::RegisterTutorialID(tutorialId, button ? button->get_gameObject() : get_gameObject());
    }
}

void AeonixQuestItem::UpdateUI()
{
    switch (state)
    {
    case kLocked:
        LineTint(frame, Colours::Dark());
        LineShow(starGroup, false);
        LineShow(currentMarker, false);
        LineTintIcon(icon, Colours::Dark());
        LineTint(accent, Colours::Grey());
        break;
    case kNext:
        LineTint(frame, Colours::Amber());
        LineShow(starGroup, false);
        LineShow(currentMarker, true);
        LineTintIcon(icon, Colours::White());
        LineTint(accent, Colours::White());
        break;
    default:
        LineTint(frame, Colours::Blue());
        LineShow(starGroup, true);
        LineShow(currentMarker, false);
        ShowStars(quest ? quest->Stars(masteryTab, stars ? int32_t(stars->GetLength()) : 0) : 0);
        LineTintIcon(icon, Colours::White());
        LineTint(accent, Colours::White());
        break;
    }
    if (icon && quest)
        icon->set_ImageRef(quest->image);
}

void AeonixQuestItem::ShowStars(int32_t count)
{
    for (int32_t i = 0; stars && i < int32_t(stars->GetLength()); ++i)
        if (const Ref<StarDisplay>& star = (*stars)[i])
            star->SetActive(i < count);
}

void AeonixQuestItem::SetResumeMission()
{
    if (state == kLocked)
        return;
    LineTint(frame, Colours::Amber());
    LineShow(starGroup, false);
    LineShow(currentMarker, true);
    LineTintIcon(icon, Colours::White());
    resume = true;
}

void AeonixQuestItem::ShowVote() { LineShow(voteBadge, true); }

void AeonixQuestItem::SetResolution(bool resolvable, Ref<Faction> winner)
{
    isResolution = true;
    canResolve = resolvable;
    LineShow(currentMarker, false);
    LineShow(starGroup, false);
    LineShow(frame, false);
    LineShow(resolutionIcon, !winner);
    LineShow(factionIcon, bool(winner));
    if (winner)
    {
        faction = winner;
        if (factionIcon)
            factionIcon->set_ImageRef(winner->icon);
    }
    else if (resolutionIcon)
        resolutionIcon->set_color(resolvable ? Colours::Amber() : Colours::Grey());
}

void AeonixQuestItem::DoPulse()
{
    if (pulseHalo)
    {
        pulseHalo->get_gameObject()->SetActive(true);
        pulseHalo->StartPulse();
    }
    if (pulse)
        pulse->StartPulse();
}

void AeonixQuestItem::OpenPopup(std::function<void(const Ref<Quest>&)> onSelected)
{
    QuestPopup::Build()
        .CurrentQuest(quest)
        .MasteryLevel(MasteryLevel(masteryTab))
        .State(state)
        .OnWarp([] { CloseDisputePanel(); })
        .OnWarpComplete([] { ReOpenDisputePanel(); })
        .OnSelected(std::move(onSelected))
        .Show();
}

void AeonixQuestItem::OnClick()
{
    if (state == kLocked && !isResolution)
    {
        OpenPopup(nullptr);
        return;
    }
    if (isResolution)
    {
        if (faction)
            return;
        ConfirmationPopupPanel::Build()
            ->TTitle(String(LineText::kResolutionTitleKey))
            ->TMessage(String(canResolve ? LineText::kCanResolveKey : LineText::kCannotResolveKey))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    const ScriptRuntime::WeakRef<AeonixQuestItem> weak(Ref<AeonixQuestItem>(this));
    if (startDisputeId != 0)
    {
        const int32_t disputeId = startDisputeId;
        OpenPopup([disputeId](const Ref<Quest>&) { StartDispute(disputeId); });
        return;
    }
    if (resume)
    {
        if (const Ref<Mission> owner = quest ? quest->mission.Lock() : nullptr)
            owner->Continue(nullptr);
        return;
    }
    const bool unreached = quest && quest->flag;
    OpenPopup([weak, unreached](const Ref<Quest>& handed) {
        const Ref<AeonixQuestItem> node = weak.Lock();
        if (!node)
            return;
        if (unreached)
            node->StartQuest();
        else
            node->TravelAndReplayQuest(handed);
    });
}

void AeonixQuestItem::CloseDisputePanel()
{
    QuestPopup::Close();
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<DisputePanel>();
}

void AeonixQuestItem::ReOpenDisputePanel()
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->GotoPanel<DisputePanel>();
}

void AeonixQuestItem::StartDispute(int32_t disputeId)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<DisputePanel>();
    LineCloseMap();
    DisputeMessages::Accept(
        disputeId, DisputeMessages::Callback::From([disputeId](Ref<NetMsgResponse>) {
            const Ref<Character> captain = Account::get_Captain();
            const Ref<Dispute> accepted = captain ? captain->FindDisputeById(disputeId) : nullptr;
            if (!accepted)
                return;
            accepted->FirstMission(ScriptRuntime::Delegate<void(Ref<Mission>)>::From([](Ref<Mission> intro) {
                if (intro && intro->currentQuest)
                    AeonixQuestItem::PlayCurrentQuest(intro);
            }));
        }),
        ErrorPanel::StandardErrorCallback());
}

void AeonixQuestItem::StartQuest() { PlayCurrentQuest(quest ? quest->mission.Lock() : nullptr); }

void AeonixQuestItem::PlayCurrentQuest(const Ref<Mission>& owner)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<DisputePanel>();
    LineCloseMap();
    const Ref<Quest> current = owner ? owner->currentQuest : nullptr;
    if (!current)
        return;
    // Travelled to first when it is tied to a place elsewhere; the arrival resumes it.
    if (!current->AllowOpenAnywhere() && !LineCaptainAt(current->place))
    {
        current->TravelAndResumeNoConfirm();
        return;
    }
    current->Resume(nullptr);
}

void AeonixQuestItem::TravelAndReplayQuest(Ref<Quest> q)
{
    if (!q)
        return;
    if (q->AllowOpenAnywhere() || LineCaptainAt(q->place))
    {
        ReplayQuest(q);
        return;
    }
    const int32_t tab = masteryTab;
    HUD::SetActionPendingTravel(ScriptRuntime::Delegate<void()>::From([q, tab] { ReplayAt(q, tab); }));
    MissionMessages::NavigateToPlace(q->place, nullptr,
                                     ErrorPanel::StandardErrorCallback());
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<DisputePanel>();
    LineCloseMap();
}

void AeonixQuestItem::ReplayQuest(Ref<Quest> q) { ReplayAt(q, masteryTab); }

void AeonixQuestItem::ReplayAt(const Ref<Quest>& q, int32_t tab)
{
    if (!q || !q->CanOpenUI(MasteryLevel(tab)))
        return;
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<DisputePanel>();
    LineCloseMap();
    q->OpenUI(MasteryLevel(tab));
}

// [SECTION] Segments, lock steps and resolution buttons

void AeonixLineItem::SetState(int32_t segmentState)
{
    Color colour;
    switch (segmentState)
    {
    case 0: colour = Colours::Clear(); break;
    case 1: colour = Colours::Blue(); break;
    case 2: colour = Colours::Amber(); break;
    case 3: colour = Colours::Grey(); break;
    default: return;
    }
    state = segmentState;
    LineTint(line, colour);
}

void AeonixLockItem::Set(const String& text, bool isLast, bool locked)
{
    if (label)
        label->set_text(text);
    LineShow(lockIcon, isLast && locked);
}

void AeonixResolutionItem::Set(const String& factionName, int32_t percent, bool allowed)
{
    if (button)
        button->get_gameObject()->SetActive(percent >= 100 && allowed);
    if (percent >= 100 && label)
        label->set_text(LanguageManager::Get(String("DISPUTE_RESOLVE_FORMAT"), factionName));
}

// [SECTION] The line

void AeonixDisplay::Start()
{
    const ScriptRuntime::WeakRef<AeonixDisplay> weak(Ref<AeonixDisplay>(this));
    const Ref<ReravUveruv::UI::Toggle> toggles[] = {tab0Toggle, tab1Toggle, tab2Toggle};
    for (int32_t tab = 0; tab < 3; ++tab)
        if (toggles[tab])
            toggles[tab]->onValueChanged->AddListener(ScriptRuntime::Delegate<void(bool)>::From([weak, tab](bool on) {
                if (const Ref<AeonixDisplay> line = weak.Lock(); on && line && LineAlive(line.Get()))
                    line->ResetQuests(tab);
            }));
}

void AeonixDisplay::OnDestroy()
{
    if (scrollTween)
        scrollTween->Kill(false);
    scrollTween = nullptr;
}

void AeonixDisplay::Set(const Params& p)
{
    dispute = p.dispute;
    mission = p.mission;
    secondMission = p.secondMission;
    expedition = p.expedition;
    ResetQuests(p.masteryTab);
    SetMasteryTab(p.masteryTab);
    CalculateMasteryNumbers();
}

void AeonixDisplay::SetMasteryTab(int32_t tab)
{
    const Ref<ReravUveruv::UI::Toggle> toggles[] = {tab0Toggle, tab1Toggle, tab2Toggle};
    if (tab >= 0 && tab < 3 && toggles[tab])
        toggles[tab]->set_isOn(true);
    if (mission)
        ResetQuests(tab);
}

void AeonixDisplay::Clear()
{
    TransformExtensions::ClearChildren(questRow);
    TransformExtensions::ClearChildren(lineRow);
}

Ref<AeonixQuestItem> AeonixDisplay::AddQuests(const Ref<Mission>& m, int32_t tab)
{
    Ref<AeonixQuestItem> last;
    if (!m || !m->quests)
        return last;
    for (int32_t i = 0; i < m->quests->Count(); ++i)
    {
        const Ref<ReplayableQuest> q = (*m->quests)[i];
        if (!q || !q->isReplayableType())
            continue;
        int32_t nodeState = AeonixQuestItem::kPlayed;
        const Ref<QuestMastery> level = q->MasteryAt(tab);
        if (level && level->flag)
            nodeState = AeonixQuestItem::kLocked;
        else if (q->flag)
        {
            nodeState = nextPlaced ? AeonixQuestItem::kLocked : AeonixQuestItem::kNext;
            nextPlaced = true;
        }
        const Ref<AeonixQuestItem> node = LineMakeUnder(questItemPrefab, questRow);
        if (!node)
            continue;
        node->Set(q, tab, nodeState);
        const Ref<AeonixLineItem> segment = LineMakeUnder(lineItemPrefab, lineRow);
        if (segment)
            segment->SetState(count == 0 ? 0 : nodeState + 1);
        ++count;
        if (nodeState == AeonixQuestItem::kNext && dispute && !dispute->IsStarted())
            node->SetStartDispute(dispute->id);
        last = node;
    }
    return last;
}

void AeonixDisplay::AddFactionItem(bool resolvable, const Ref<Faction>& winner)
{
    if (const Ref<AeonixQuestItem> node = LineMakeUnder(questItemPrefab, questRow))
        node->SetResolution(resolvable, winner);
    if (const Ref<AeonixLineItem> segment = LineMakeUnder(lineItemPrefab, lineRow))
        segment->SetState(winner ? 1 : resolvable ? 2 : 3);
}

void AeonixDisplay::AddExpeditionPreview()
{
    if (!expedition)
        return;
    for (size_t i = 0; expedition->futurePhases && i < expedition->futurePhases->GetLength(); ++i)
    {
        const Ref<FutureExpeditionPhase> stage = (*expedition->futurePhases)[i];
        if (!stage)
            continue;
        const String label = LanguageManager::Get(String(LineText::kStageKey), String(std::to_string(stage->phaseIndex + 1)));
        for (int32_t step = 0; step < stage->auxValue; ++step)
        {
            if (const Ref<AeonixLockItem> lock = LineMakeUnder(lockItemPrefab, questRow))
                lock->Set(label, step == stage->auxValue - 1, stage->voteOpen);
            if (const Ref<AeonixLineItem> segment = LineMakeUnder(lineItemPrefab, lineRow))
                segment->SetState(3);
            ++count;
        }
    }
}

void AeonixDisplay::ResetQuests(int32_t tab)
{
    Clear();
    count = 0;
    nextPlaced = false;
    shownTab = tab;
    Ref<AeonixQuestItem> last = AddQuests(mission, tab);
    if (secondMission)
    {
        Ref<Faction> winner;
        const Ref<Character> captain = Account::get_Captain();
        if (dispute && captain)
            if (const Ref<History> past = captain->FindDisputeHistoryByEpisode(dispute->episode))
                winner = captain->FindFactionById(past->winnerFactionId);
        AddFactionItem(false, winner);
        if (const Ref<AeonixQuestItem> second = AddQuests(secondMission, tab))
            last = second;
    }
    else if (dispute)
        AddFactionItem(dispute->CanResolve(), nullptr);
    else if (expedition)
        AddExpeditionPreview();

    if (content)
    {
        const float w = std::max(LineSlotWidth(questItemPrefab, questRow), LineSlotWidth(lineItemPrefab, lineRow));
        content->SetSizeWithCurrentAnchors(0, w * (float(count) + 1.5f));
    }

    if (!nextPlaced && last)
    {
        const Ref<Mission> taken = secondMission && secondMission->state != int32_t(MissionState::Complete) ? secondMission
                                   : mission && mission->state != int32_t(MissionState::Complete)           ? mission
                                                                                                             : nullptr;
        if (taken && taken->currentQuest)
            last->SetResumeMission();
    }
    if (expedition && expedition->voteOpen && mission && mission->currentQuest && last)
        last->ShowVote();

    const Color colours[] = {tab0Colour, tab1Colour, tab2Colour};
    if (tab >= 0 && tab < 3)
    {
        LineTint(tabAccent, colours[tab]);
        if (tabIcon)
        {
            LineTintIcon(tabIcon, colours[tab]);
            tabIcon->set_ImageRef(ImageRef::New(String(LineText::kTabIcons[tab])));
        }
    }
}

void AeonixDisplay::CalculateMasteryNumbers()
{
    CalculateMasteryNumbers(0, tab0Count);
    CalculateMasteryNumbers(1, tab1Count);
    CalculateMasteryNumbers(2, tab2Count);
}

void AeonixDisplay::CalculateMasteryNumbers(int32_t tab, const Ref<Text::LumitextUI>& text)
{
    if (!mission)
        return;
    int32_t stars = 0;
    int32_t maxStars = 0;
    for (const Ref<Mission>& m : {mission, secondMission})
        if (m)
        {
            int32_t s = 0;
            int32_t most = 0;
            m->GetStarsForMastery(MasteryLevel(tab), s, most);
            stars += s;
            maxStars += most;
        }
    if (text)
        text->set_text(FormatText(LineText::kFractionFormat, {String(std::to_string(stars)), String(std::to_string(maxStars))}));
}

Vector3 AeonixDisplay::GetWidgetWorldPoint(const Ref<ReravUveruv::RectTransform>& r)
{
    if (!r)
        return Vector3();
    const ReravUveruv::Rect rect = r->get_rect();
    const Vector2 pivot = r->get_pivot();
    const Vector3 local = r->get_localPosition();
    const Vector3 centre(local.x + rect.width() * (0.5f - pivot.x), local.y + rect.height() * (0.5f - pivot.y), local.z);
    const Ref<ReravUveruv::Transform> parent = r->get_parent();
    return parent ? parent->TransformPoint(centre) : centre;
}

Vector3 AeonixDisplay::GetWorldPointInWidget(const Ref<ReravUveruv::Transform>& w, Vector3 p) { return w ? w->InverseTransformPoint(p) : p; }

float AeonixDisplay::ClampScrollX(float x, float viewportWidth, float contentWidth)
{
    return std::clamp(x, std::min(0.0f, viewportWidth - contentWidth), 0.0f);
}

void AeonixDisplay::ScrollToQuest(int32_t questId)
{
    Ref<AeonixQuestItem> target;
    for (int32_t i = 0; questRow && !target && i < questRow->get_childCount(); ++i)
    {
        const Ref<AeonixQuestItem> node = questRow->GetChild(i)->get_gameObject()->GetComponentInChildren<AeonixQuestItem>();
        if (!node || node->isResolution)
            continue;
        if (questId == 0 ? node->state == AeonixQuestItem::kNext : node->quest && node->quest->id == questId)
            target = node;
    }
    if (!target || !scrollRect || !content || !viewport)
        return;
    const Ref<ReravUveruv::Transform> frameOf = scrollRect->get_transform();
    const Ref<ReravUveruv::RectTransform> nodeRect = ReravUveruv::As<ReravUveruv::RectTransform>(target->get_transform().Get());
    const Vector3 nodeCentre = GetWorldPointInWidget(frameOf, GetWidgetWorldPoint(nodeRect));
    const Vector3 viewCentre = GetWorldPointInWidget(frameOf, GetWidgetWorldPoint(viewport));
    Vector2 delta(scrollRect->get_horizontal() ? viewCentre.x - nodeCentre.x : 0.0f, scrollRect->get_vertical() ? viewCentre.y - nodeCentre.y : 0.0f);
    Vector2 goal = content->get_anchoredPosition() + delta;
    if (scrollRect->get_horizontal())
        goal.x = ClampScrollX(goal.x, viewport->get_rect().width(), content->get_rect().width());
    if (delta.x == 0.0f && delta.y == 0.0f)
    {
        target->DoPulse();
        return;
    }
    if (scrollTween)
        scrollTween->Kill(false);
    const Ref<ReravUveruv::RectTransform> moved = content;
    const ScriptRuntime::WeakRef<AeonixQuestItem> pulsed(target);
    scrollTween = Tween::Tweens::To([moved] { return LineAlive(moved.Get()) ? moved->get_anchoredPosition() : Vector2(); },
                                    [moved](Vector2 at) {
                                        if (LineAlive(moved.Get()))
                                            moved->set_anchoredPosition(at);
                                    },
                                    goal, kScrollSeconds);
    scrollTween->OnComplete([pulsed] {
        if (const Ref<AeonixQuestItem> node = pulsed.Lock(); node && LineAlive(node.Get()))
            node->DoPulse();
    });
}

void RegisterQuestLineClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AeonixQuestItem>("", "AeonixQuestItem")
        .Messages()
        .Field("button", &AeonixQuestItem::button)
        .Field("icon", &AeonixQuestItem::icon)
        .Field("currentMarker", &AeonixQuestItem::currentMarker)
        .Field("starGroup", &AeonixQuestItem::starGroup)
        .Field("frame", &AeonixQuestItem::frame)
        .Field("pulse", &AeonixQuestItem::pulse)
        .Field("pulseHalo", &AeonixQuestItem::pulseHalo)
        .Field("stars", &AeonixQuestItem::stars)
        .Field("factionIcon", &AeonixQuestItem::factionIcon)
        .Field("resolutionIcon", &AeonixQuestItem::resolutionIcon)
        .Field("accent", &AeonixQuestItem::accent)
        .Field("voteBadge", &AeonixQuestItem::voteBadge)
        .Field("tutorialId", &AeonixQuestItem::tutorialId);
    image.Class<AeonixLineItem>("", "AeonixLineItem").Messages().Field("line", &AeonixLineItem::line);
    image.Class<AeonixLockItem>("", "AeonixLockItem").Messages().Field("label", &AeonixLockItem::label).Field("lockIcon", &AeonixLockItem::lockIcon);
    image.Class<AeonixResolutionItem>("", "AeonixResolutionItem")
        .Messages()
        .Field("button", &AeonixResolutionItem::button)
        .Field("label", &AeonixResolutionItem::label);
    image.Class<AeonixDisplay>("", "AeonixDisplay")
        .Messages()
        .Field("questItemPrefab", &AeonixDisplay::questItemPrefab)
        .Field("lineItemPrefab", &AeonixDisplay::lineItemPrefab)
        .Field("lockItemPrefab", &AeonixDisplay::lockItemPrefab)
        .Field("content", &AeonixDisplay::content)
        .Field("questRow", &AeonixDisplay::questRow)
        .Field("lineRow", &AeonixDisplay::lineRow)
        .Field("scrollRect", &AeonixDisplay::scrollRect)
        .Field("viewport", &AeonixDisplay::viewport)
        .Field("tab0Toggle", &AeonixDisplay::tab0Toggle)
        .Field("tab1Toggle", &AeonixDisplay::tab1Toggle)
        .Field("tab2Toggle", &AeonixDisplay::tab2Toggle)
        .Field("tab0Count", &AeonixDisplay::tab0Count)
        .Field("tab1Count", &AeonixDisplay::tab1Count)
        .Field("tab2Count", &AeonixDisplay::tab2Count)
        .Field("tabAccent", &AeonixDisplay::tabAccent)
        .Field("tabIcon", &AeonixDisplay::tabIcon)
        .Field("tab0Colour", &AeonixDisplay::tab0Colour)
        .Field("tab1Colour", &AeonixDisplay::tab1Colour)
        .Field("tab2Colour", &AeonixDisplay::tab2Colour);
}
}
