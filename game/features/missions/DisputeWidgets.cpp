#include "game/features/missions/DisputeWidgets.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/OutsideServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace DisputeWidgetTexts
{
// The shuttle feature the faction-mission area waits for.
inline constexpr char kShuttleFeature[] = "shuttles";
inline constexpr char kFeatureLockedTitleKey[] = "FEATURE_LOCKED_TITLE";
inline constexpr char kFeatureLockedMessageKey[] = "FEATURE_LOCKED_MESSAGE"; // {0} the unlock level
inline constexpr char kGainSign[] = "+";
inline constexpr char kLossSign[] = "-";
inline constexpr char kPercentSign[] = "%";
inline constexpr char kMaxPrefix[] = "/";
// Entry 16 of the palette: amber, (236, 165, 11).
inline constexpr int32_t kAmberEntry = 15;
inline constexpr char kEpisodeNoNumberKey[] = "DISPUTE_EPISODE";
inline constexpr char kEpisodeNumberKey[] = "DISPUTE_EPISODE_NUMBER"; // {0} the episode
inline constexpr char kNotStartedKey[] = "DISPUTE_NOT_STARTED";
inline constexpr char kReadyKey[] = "DISPUTE_READY_TO_RESOLVE";
inline constexpr char kCompletionKey[] = "DISPUTE_COMPLETION"; // {0} completed, {1} total
inline constexpr char kTutorialPrefix[] = "dispute_marker_";
// The same fraction as the quest line's star counts.
inline constexpr char kFractionFormat[] = "{0}/{1}";
inline constexpr char kMarkerEventCategory[] = "map";
inline constexpr char kMarkerEventSubcategory[] = "dispute_marker";
inline constexpr char kFriendsCaptionFormat[] = "{0}";
inline constexpr char kFriendsCaptionKey[] = "DISPUTE_FRIENDS";
inline constexpr char kRankSuffix[] = ".";
inline constexpr int32_t kFriendRows = 3;
inline constexpr char kStoryTutorialPrefix[] = "story_marker_";
inline constexpr char kStoryEpisodeNoneKey[] = "STORY_EPISODE_NONE";   // episode below 0
inline constexpr char kStoryEpisodeZeroKey[] = "STORY_EPISODE_PROLOGUE"; // episode 0
inline constexpr char kStoryInactiveKey[] = "STORY_MISSION_LOCKED";
inline constexpr char kStoryEventCategory[] = "story";
inline constexpr char kStorySymbolSubcategory[] = "story_marker_symbol";
inline constexpr char kStoryEpisodeSubcategory[] = "story_marker_episode";
}
namespace WidgetText = DisputeWidgetTexts;

namespace
{
int32_t CaptainLevel()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->level : 0;
}

int32_t ShuttleUnlockLevel()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(String(WidgetText::kShuttleFeature)) : 0;
}

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void ShowPicture(const Ref<WebSprite>& sprite, const Ref<ImageRef>& picture)
{
    if (!sprite)
        return;
    sprite->get_gameObject()->SetActive(true);
    sprite->set_ImageRef(picture);
}

void SetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

String Decimal(int64_t value) { return String(std::to_string(value)); }

// A bar's alive check: a slider destroyed under its tween is left alone.
bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }
}

// [SECTION] The faction row

float DisputeFactionItem::Fill(float points, int32_t maxInfluence)
{
    if (maxInfluence <= 0)
        return 0.0f;
    return std::clamp(points / float(maxInfluence), 0.0f, 1.0f);
}

int32_t DisputeFactionItem::Percent(float points, int32_t maxInfluence)
{
    if (maxInfluence <= 0)
        return 0;
    // Nearest, halves to even (the default rounding mode).
    return int32_t(std::nearbyint(double(points) / double(maxInfluence) * 100.0));
}

void DisputeFactionItem::Subscribe()
{
    if (!entry)
        return;
    const ScriptRuntime::WeakRef<DisputeFactionItem> self(Ref<DisputeFactionItem>(this));
    onChanged = ScriptRuntime::Delegate<void()>::From([self] {
        if (const Ref<DisputeFactionItem> row = self.Lock(); row && Alive(row.Get()))
            row->UpdateFactionPoints();
    });
    entry->add_Changed(onChanged);
}

void DisputeFactionItem::ShowPictures()
{
    if (!entry)
        return;
    if (icon)
    {
        if (hideCurrent)
            icon->get_gameObject()->SetActive(false);
        else
            ShowPicture(icon, entry->icon);
    }
    if (image)
        ShowPicture(image, entry->image);
}

void DisputeFactionItem::Set(Ref<Dispute> d, Ref<FactionData> faction, float gain, bool currentHidden)
{
    ClearDispute();
    if (factionMissionButton && !clickWired)
    {
        clickWired = true; // one action per click, however often the row is filled
        const ScriptRuntime::WeakRef<DisputeFactionItem> self(Ref<DisputeFactionItem>(this));
        factionMissionButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([self] {
            if (const Ref<DisputeFactionItem> row = self.Lock())
                row->OnFactionMissionClick();
        }));
    }
    Show(factionMissionGroup, CaptainLevel() >= ShuttleUnlockLevel());
    hideCurrent = currentHidden;
    bonus = gain;
    dispute = d;
    entry = faction;
    if (!dispute || !entry)
        return;
    UpdateFactionPoints();
    if (!Alive(this) || entry != faction)
        return; // a listener of the refresh replaced or destroyed the row
    Subscribe();
    SetText(nameText, entry->name);
    ShowPictures();
    if (bonus != 0.0f && previewSlider)
        previewSlider->set_value(Fill(float(entry->points) + bonus, dispute->maxInfluence));
    if (factionMissionButton)
        if (const Ref<FeatureUnlockDisplay> unlock = factionMissionButton->get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>())
            unlock->SetFeatureUnlock(String(WidgetText::kShuttleFeature));
    UpdateFactionMissionNotification();
}

void DisputeFactionItem::SetFrom(const Ref<DisputeFactionItem>& other)
{
    ClearDispute();
    if (!other)
        return;
    dispute = other->dispute;
    entry = other->entry;
    hideCurrent = other->hideCurrent;
    bonus = other->bonus;
    if (!dispute || !entry)
        return;
    UpdateFactionPoints();
    Subscribe();
    SetText(nameText, entry->name);
    ShowPictures();
    if (previewSlider && other->previewSlider)
        previewSlider->set_value(other->previewSlider->get_value());
}

void DisputeFactionItem::ClearDispute()
{
    if (entry && onChanged)
        entry->remove_Changed(onChanged);
    onChanged = nullptr;
    dispute = nullptr;
    entry = nullptr;
}

void DisputeFactionItem::UpdateFactionPoints()
{
    if (!dispute || !entry)
        return;
    const int32_t maxInfluence = dispute->maxInfluence;
    if (maxInfluence <= 0)
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
            String("Dispute " + std::to_string(dispute->id) + " has no maximum influence; its faction rows show no influence").Get()));
    const int32_t points = entry->points;
    const float fill = Fill(float(points), maxInfluence);
    if (entry->lastShownPoints >= 0 && points > entry->lastShownPoints)
        UpdateSliders(Fill(float(entry->lastShownPoints), maxInfluence), fill);
    else
        UpdateSliders(fill, fill);
    entry->lastShownPoints = points;
    const int32_t percent = Percent(float(points), maxInfluence);
    const int32_t gain = Percent(float(points) + bonus, maxInfluence) - percent;
    SetText(percentText, String(std::to_string(percent) + WidgetText::kPercentSign));
    SetText(gainText, String(std::string(gain < 0 ? WidgetText::kLossSign : WidgetText::kGainSign) + std::to_string(std::abs(gain)) +
                             WidgetText::kPercentSign));
    if (hideCurrent && bonus > 0.0f && percentText)
        percentText->get_gameObject()->SetActive(false);
    SetText(maxText, String(std::string(WidgetText::kMaxPrefix) + std::to_string(maxInfluence)));
    if (maxInfluence > 0 && points >= maxInfluence)
    {
        const ReravUveruv::Color amber = UIColor::Get(WidgetText::kAmberEntry);
        if (fillGraphic)
            fillGraphic->set_color(amber);
        if (nameText)
            nameText->set_color(amber);
    }
    UpdateResolutionButtons();
}

void DisputeFactionItem::UpdateSliders(float from, float to)
{
    if (mainSlider)
    {
        Tween::Tweens::Kill(mainSlider.Get());
        if (to > from)
        {
            mainSlider->set_value(from);
            Tween::Tweens::Value(mainSlider, to, 1.0f);
        }
        else
            mainSlider->set_value(to);
    }
    if (previewSlider)
        previewSlider->set_value(to);
}

void DisputeFactionItem::AnimateAcquisition()
{
    if (previewSlider && mainSlider && mainSlider->get_value() < previewSlider->get_value())
        Tween::Tweens::Value(mainSlider, previewSlider->get_value(), 1.0f);
}

void DisputeFactionItem::AllowResolution(bool allowed)
{
    allowResolution = allowed;
    UpdateResolutionButtons();
}

void DisputeFactionItem::UpdateResolutionButtons()
{
    if (!resolveGroup || !factionMissionGroup || !dispute || !entry)
        return;
    const bool full = dispute->maxInfluence > 0 && entry->points >= dispute->maxInfluence;
    if (allowResolution && full && entry->resolutionMissionId >= 1)
    {
        resolveGroup->SetActive(true);
        factionMissionGroup->SetActive(false);
    }
    else if (!allowResolution || entry->missionCount >= 1)
    {
        resolveGroup->SetActive(false);
        factionMissionGroup->SetActive(true);
    }
}

void DisputeFactionItem::UpdateFactionMissionNotification()
{
    if (!notificationIcon)
        return;
    int32_t count = 0;
    if (entry)
        if (const Ref<Character> captain = Account::get_Captain())
            if (const Ref<Faction> faction = captain->FindFactionById(entry->id))
                if (const Ref<Item> token = captain->FindItemByArchetypeId(faction->shuttleTokenArchetypeId))
                    count = token->get_Quantity();
    notificationIcon->SetCount(count);
}

void DisputeFactionItem::OnFactionMissionClick() { SendShuttle(entry); }

void DisputeFactionItem::SendShuttle(const Ref<FactionData>& faction)
{
    const int32_t unlockLevel = ShuttleUnlockLevel();
    if (CaptainLevel() < unlockLevel)
    {
        ErrorPanel::DoStandardError(LanguageManager::Get(String(WidgetText::kFeatureLockedTitleKey)),
                                    LanguageManager::Get(String(WidgetText::kFeatureLockedMessageKey), Decimal(unlockLevel)));
        return;
    }
    ShuttleBayPanel::preselectedFactionId() = faction ? faction->id : 0;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<ShuttleBayPanel>();
}

// [SECTION] The map marker

void DisputeInfoPrefab::Start()
{
    const ScriptRuntime::WeakRef<DisputeInfoPrefab> self(Ref<DisputeInfoPrefab>(this));
    for (const Ref<ReravUveruv::UI::Button>& button : {openButton, secondButton})
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([self] {
                if (const Ref<DisputeInfoPrefab> marker = self.Lock())
                    marker->OpenDispute();
            }));
}

void DisputeInfoPrefab::OnDestroy()
{
    if (!tutorialId.IsNull() && TutorialManager::get_exists())
        TutorialManager::DeregisterTutorialID(tutorialId);
}

void DisputeInfoPrefab::PlaceMarker3d(ReravUveruv::Vector2 at) const
{
    if (!marker3d)
        return;
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (map && map->markerRoot)
        marker3d->get_transform()->SetParent(map->markerRoot);
    marker3d->get_transform()->set_localPosition(ReravUveruv::Vector3(at.x, at.y, 0.0f));
}

void DisputeInfoPrefab::Init(Ref<Dispute> d, float a, float b)
{
    if (dispute || !d)
        return;
    dispute = d;
    SetText(episodeLabel, d->episode <= 0 ? LanguageManager::Get(String(WidgetText::kEpisodeNoNumberKey))
                                          : LanguageManager::Get(String(WidgetText::kEpisodeNumberKey), Decimal(d->episode)));
    SetText(nameText, d->name);
    tutorialId = String(std::string(WidgetText::kTutorialPrefix) + (d->symbol.IsNull() ? std::string() : d->symbol.ToUTF8()));
    if (openButton)
        TutorialManager::RegisterTutorialID(tutorialId, openButton->get_gameObject());
    if (billboard)
        billboard->UpdatePosition(d->mapPosition, a, b);
    PlaceMarker3d(d->mapPosition);
    const ScriptRuntime::WeakRef<DisputeInfoPrefab> self(Ref<DisputeInfoPrefab>(this));
    d->Missions(Dispute::MissionPair::From([self](Ref<Mission> intro, Ref<Mission> resolution) {
        const Ref<DisputeInfoPrefab> marker = self.Lock();
        if (!marker || !Alive(marker.Get()) || !marker->dispute)
            return; // the marker went while the missions were fetched
        if (marker->canvasGroup)
            marker->canvasGroup->set_alpha(1.0f);
        Show(marker->historyOnlyObject, false);
        if (marker->openButton)
            if (const Ref<ReravUveruv::UI::Graphic> graphic = marker->openButton->get_gameObject()->GetComponent<ReravUveruv::UI::Graphic>())
                graphic->set_color(marker->markerColour);
        if (marker->marker3d && marker->activeMaterial)
            marker->marker3d->set_sharedMaterial(marker->activeMaterial);
        ShowPicture(marker->disputeImage, marker->dispute->markerImage);
        if (marker->winnerIcon)
            marker->winnerIcon->get_gameObject()->SetActive(false);
        switch (marker->CurrentSpriteType(resolution))
        {
        case 0: SetText(marker->statusText, LanguageManager::Get(String(WidgetText::kNotStartedKey))); break;
        case 1: SetText(marker->statusText, GetDisputeCompletionString(intro, resolution)); break;
        default: SetText(marker->statusText, LanguageManager::Get(String(WidgetText::kReadyKey))); break;
        }
    }));
}

void DisputeInfoPrefab::Init(Ref<History> h, float a, float b)
{
    if (!h)
        return;
    history = h;
    if (billboard)
        billboard->UpdatePosition(h->mapPosition, a, b);
    SetText(historyEpisodeText, Decimal(h->episode));
    Show(disputeOnlyObject, false);
    if (canvasGroup)
        canvasGroup->set_alpha(0.0f);
    Show(historyOnlyObject, true);
    SetText(historyProgressText, FormatText(WidgetText::kFractionFormat, {Decimal(h->progressValue), Decimal(h->progressTotal)}));
    if (marker3d && historyMaterial)
        marker3d->set_sharedMaterial(historyMaterial);
    PlaceMarker3d(h->mapPosition);
    if (disputeImage)
        disputeImage->get_gameObject()->SetActive(false);
    if (winnerIcon)
    {
        winnerIcon->get_gameObject()->SetActive(true);
        const Ref<Character> captain = Account::get_Captain();
        const Ref<Faction> winner = h->winnerFactionId > 0 && captain ? captain->FindFactionById(h->winnerFactionId) : nullptr;
        winnerIcon->set_ImageRef(winner ? winner->icon : nullptr);
    }
}

int32_t DisputeInfoPrefab::CurrentSpriteType(const Ref<Mission>& resolution) const
{
    if (!dispute || !dispute->IsStarted())
        return 0;
    if (resolution || !dispute->CanResolve())
        return 1;
    return dispute->HasQuest() ? 1 : 2;
}

String DisputeInfoPrefab::GetDisputeCompletionString(const Ref<Mission>& intro, const Ref<Mission>& resolution)
{
    int32_t completed = 0;
    int32_t total = 0;
    for (const Ref<Mission>& mission : {intro, resolution})
        if (mission)
        {
            int32_t done = 0;
            int32_t all = 0;
            mission->GetCompletion(done, all);
            completed += done;
            total += all;
        }
    return LanguageManager::Get(String(WidgetText::kCompletionKey), Decimal(completed), Decimal(total));
}

void DisputeInfoPrefab::OpenDispute()
{
    int32_t episode = -1;
    if (dispute)
    {
        episode = dispute->episode;
        const ScriptRuntime::WeakRef<DisputeInfoPrefab> self(Ref<DisputeInfoPrefab>(this));
        const Ref<Dispute> shown = dispute;
        dispute->Missions(Dispute::MissionPair::From([self, shown](Ref<Mission>, Ref<Mission> resolution) {
            const Ref<DisputeInfoPrefab> marker = self.Lock();
            if (!marker || !Alive(marker.Get()))
                return;
            if (marker->CurrentSpriteType(resolution) == 0)
                shown->ShowIntroConfirm(0, 0);
            else
                DisputePanel::Open(shown, 0, 0);
        }));
    }
    else if (history)
    {
        episode = history->episode;
        DisputePanel::Open(history, 0, 0);
    }
    CustomEvent(this, Decimal(episode))
        .Category(String(WidgetText::kMarkerEventCategory))
        .Subcategory(String(WidgetText::kMarkerEventSubcategory))
        .Send();
}

// [SECTION] The main story marker

void MainStoryMissionInfoPrefab::Start()
{
    const ScriptRuntime::WeakRef<MainStoryMissionInfoPrefab> self(Ref<MainStoryMissionInfoPrefab>(this));
    if (button)
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([self] {
            if (const Ref<MainStoryMissionInfoPrefab> marker = self.Lock(); marker && Alive(marker.Get()))
                marker->OpenMainStoryMission();
        }));
}

void MainStoryMissionInfoPrefab::OnDestroy()
{
    if (!tutorialId.IsNull() && !tutorialId.ToUTF8().empty() && TutorialManager::get_exists())
        TutorialManager::DeregisterTutorialID(tutorialId);
}

void MainStoryMissionInfoPrefab::Init(Ref<Mission> m, float a, float b)
{
    if (!m)
        return;
    mission = m;
    tutorialId = String(std::string(WidgetText::kStoryTutorialPrefix) + (m->symbol.IsNull() ? std::string() : m->symbol.ToUTF8()));
    if (button)
        TutorialManager::RegisterTutorialID(tutorialId, button->get_gameObject());
    InitMarker(m->mapPosition.x, m->mapPosition.y, m->markerImage, a, b);
    if (episodeText)
        episodeText->get_gameObject()->SetActive(true);
    SetText(episodeText, m->episode < 0    ? LanguageManager::Get(String(WidgetText::kStoryEpisodeNoneKey))
                         : m->episode > 0  ? LanguageManager::Get(String(WidgetText::kEpisodeNumberKey), Decimal(m->episode))
                                           : LanguageManager::Get(String(WidgetText::kStoryEpisodeZeroKey)));
    SetText(titleText, m->title);
    SetText(progressText, FormatText(WidgetText::kFractionFormat, {Decimal(m->progressValue), Decimal(m->progressTotal)}));
    const bool complete = m->state == int32_t(MissionState::Complete);
    const bool inactive = m->state == int32_t(MissionState::Inactive);
    if (groupA)
        groupA->set_alpha(inactive ? 1.0f : 0.0f);
    if (groupB)
        groupB->set_alpha(complete ? 1.0f : 0.0f);
    Show(completeVisuals, complete);
    if (inactive)
        SetText(stateText, LanguageManager::Get(String(WidgetText::kStoryInactiveKey)));
    if (button)
        if (const Ref<ReravUveruv::UI::Graphic> graphic = button->get_gameObject()->GetComponent<ReravUveruv::UI::Graphic>())
            graphic->set_color(complete ? completedColor : normalColor);
    if (const Ref<ReravUveruv::Material> material = complete ? completedMaterial : normalMaterial; markerObject && material)
        markerObject->set_sharedMaterial(material);
}

void MainStoryMissionInfoPrefab::InitMarker(float x, float y, Ref<ImageRef> icon, float a, float b)
{
    if (billboard)
        billboard->UpdatePosition(ReravUveruv::Vector2(x, y), a, b);
    ShowPicture(markerIcon, icon);
    if (!markerObject)
        return;
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (map && map->markerRoot)
        markerObject->get_transform()->SetParent(map->markerRoot);
    markerObject->get_transform()->set_localPosition(ReravUveruv::Vector3(x, y, 0.0f));
}

void MainStoryMissionInfoPrefab::OpenMainStoryMission()
{
    // The panel's opening may rebuild the markers: only the mission is read afterwards.
    const Ref<Mission> shown = mission;
    if (!shown)
        return;
    DisputePanel::Open(shown, 0, 0);
    if (shown->episode < 0)
        CustomEvent(shown->symbol)
            .Category(String(WidgetText::kStoryEventCategory))
            .Subcategory(String(WidgetText::kStorySymbolSubcategory))
            .Send();
    else
        CustomEvent(Decimal(shown->episode))
            .Category(String(WidgetText::kStoryEventCategory))
            .Subcategory(String(WidgetText::kStoryEpisodeSubcategory))
            .Send();
}

// [SECTION] The small widgets

void MiniDisputeInfoPrefab::Set(const Ref<FactionData>& entry, bool showName)
{
    if (nameText)
    {
        nameText->set_text(entry ? entry->name : String());
        nameText->get_gameObject()->SetActive(showName);
    }
    if (icon && entry)
        icon->set_ImageRef(entry->icon);
}

void DisputeFriendItem::Set(bool show)
{
    Show(friendsGroup, show);
    SetText(caption, FormatText(WidgetText::kFriendsCaptionFormat, {LanguageManager::Get(String(WidgetText::kFriendsCaptionKey))}));
    if (show || !factionItemPrefab || !row)
        return;
    for (int32_t i = 0; i < WidgetText::kFriendRows; ++i)
    {
        const Ref<ReravUveruv::GameObject> made = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(factionItemPrefab->get_gameObject());
        if (!made)
            continue;
        made->get_transform()->SetParent(row, false);
        made->get_transform()->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
    }
}

void DisputeLeaderboardItem::Init(const Entry& entry)
{
    SetText(rankText, String(std::to_string(entry.rank) + WidgetText::kRankSuffix));
    SetText(nameText, entry.name);
    SetText(scoreText, Decimal(entry.score));
}

// The scene references of the faction rows and the map marker, once the texts, pictures and
// badges they hold are registered.
void RegisterDisputeWidgetFields()
{
    ScriptRuntime::ClassBuilder<DisputeFactionItem>(ScriptRuntime::ClassOf<DisputeFactionItem>())
        .Field("icon", &DisputeFactionItem::icon)
        .Field("image", &DisputeFactionItem::image)
        .Field("nameText", &DisputeFactionItem::nameText)
        .Field("mainSlider", &DisputeFactionItem::mainSlider)
        .Field("fillGraphic", &DisputeFactionItem::fillGraphic)
        .Field("previewSlider", &DisputeFactionItem::previewSlider)
        .Field("percentText", &DisputeFactionItem::percentText)
        .Field("gainText", &DisputeFactionItem::gainText)
        .Field("maxText", &DisputeFactionItem::maxText)
        .Field("notificationIcon", &DisputeFactionItem::notificationIcon)
        .Field("factionMissionButton", &DisputeFactionItem::factionMissionButton)
        .Field("resolveGroup", &DisputeFactionItem::resolveGroup)
        .Field("factionMissionGroup", &DisputeFactionItem::factionMissionGroup);
    ScriptRuntime::ClassBuilder<DisputeInfoPrefab>(ScriptRuntime::ClassOf<DisputeInfoPrefab>())
        .Field("billboard", &DisputeInfoPrefab::billboard)
        .Field("openButton", &DisputeInfoPrefab::openButton)
        .Field("secondButton", &DisputeInfoPrefab::secondButton)
        .Field("markerColour", &DisputeInfoPrefab::markerColour)
        .Field("activeMaterial", &DisputeInfoPrefab::activeMaterial)
        .Field("historyMaterial", &DisputeInfoPrefab::historyMaterial)
        .Field("disputeImage", &DisputeInfoPrefab::disputeImage)
        .Field("winnerIcon", &DisputeInfoPrefab::winnerIcon)
        .Field("marker3d", &DisputeInfoPrefab::marker3d)
        .Field("canvasGroup", &DisputeInfoPrefab::canvasGroup)
        .Field("statusText", &DisputeInfoPrefab::statusText)
        .Field("episodeLabel", &DisputeInfoPrefab::episodeLabel)
        .Field("nameText", &DisputeInfoPrefab::nameText)
        .Field("historyEpisodeText", &DisputeInfoPrefab::historyEpisodeText)
        .Field("disputeOnlyObject", &DisputeInfoPrefab::disputeOnlyObject)
        .Field("historyOnlyObject", &DisputeInfoPrefab::historyOnlyObject)
        .Field("historyProgressText", &DisputeInfoPrefab::historyProgressText);
}

void RegisterDisputeWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DisputeFactionItem>("", "DisputeFactionItem").Messages().Field("bonus", &DisputeFactionItem::bonus);
    image.Class<DisputeInfoPrefab>("", "DisputeInfoPrefab").Messages().Field("tutorialId", &DisputeInfoPrefab::tutorialId);
    image.Class<MainStoryMissionInfoPrefab>("", "MainStoryMissionInfoPrefab").Messages().Field("tutorialId", &MainStoryMissionInfoPrefab::tutorialId);
    image.Class<MiniDisputeInfoPrefab>("", "MiniDisputeInfoPrefab").Messages();
    image.Class<DisputeFriendItem>("", "DisputeFriendItem").Messages();
    image.Class<DisputeLeaderboardItem>("", "DisputeLeaderboardItem").Messages();
}
}
