#pragma once
// The dispute widgets: a faction's influence row, the map marker of a running or finished
// dispute, and three small widgets no screen fills yet. A dispute whose maximum influence is 0
// (or less) has no scale: its rows show 0 % and an empty bar, with a log line.

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <string>

namespace ReravUveruv
{
class Material;
class Renderer;
namespace UI
{
class Button;
class Graphic;
class Slider;
}
}

namespace Game
{
class Dispute;
class FactionData;
class FeatureUnlockDisplay;
class History;
class ImageRef;
class Mission;
class NotificationIcon;
class SectorMapBillboard;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// One faction's influence in a dispute: the bar animates up from the points last shown.
class DisputeFactionItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DisputeFactionItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> mainSlider;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> fillGraphic;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> previewSlider;   // optional
    ScriptRuntime::Ref<Text::LumitextUI> percentText;            // optional
    ScriptRuntime::Ref<Text::LumitextUI> gainText;               // optional
    ScriptRuntime::Ref<Text::LumitextUI> maxText;                // optional
    ScriptRuntime::Ref<NotificationIcon> notificationIcon;       // optional
    ScriptRuntime::Ref<ReravUveruv::UI::Button> factionMissionButton; // optional
    ScriptRuntime::Ref<ReravUveruv::GameObject> resolveGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> factionMissionGroup;
    bool hideCurrent = false;
    float bonus = 0.0f;
    ScriptRuntime::Ref<Dispute> dispute;
    ScriptRuntime::Ref<FactionData> entry;
    bool allowResolution = true;

    void Set(ScriptRuntime::Ref<Dispute> d, ScriptRuntime::Ref<FactionData> faction, float gain, bool currentHidden);
    void SetFrom(const ScriptRuntime::Ref<DisputeFactionItem>& other);
    void ClearDispute();
    void UpdateFactionPoints();
    void UpdateSliders(float from, float to);
    void AnimateAcquisition();
    void AllowResolution(bool allowed);
    void UpdateResolutionButtons();
    void UpdateFactionMissionNotification();
    void OnFactionMissionClick();
    // The level check, then the shuttle bay with the faction preselected.
    static void SendShuttle(const ScriptRuntime::Ref<FactionData>& faction);
    void OnDisable() { ClearDispute(); }
    void Start() {}

    // points / max clamped to 0..1; 0 without a scale.
    static float Fill(float points, int32_t maxInfluence);
    // The nearest whole percent of points / max (halves to even); 0 without a scale.
    static int32_t Percent(float points, int32_t maxInfluence);

private:
    void Subscribe();
    void ShowPictures();
    ScriptRuntime::Delegate<void()> onChanged;
    bool clickWired = false;
};

// The sector map marker of a running dispute or of a finished one.
class DisputeInfoPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DisputeInfoPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<SectorMapBillboard> billboard;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> openButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> secondButton;
    ReravUveruv::Color markerColour;
    ScriptRuntime::Ref<ReravUveruv::Material> activeMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> historyMaterial;
    ScriptRuntime::Ref<WebSprite> disputeImage;
    ScriptRuntime::Ref<WebSprite> winnerIcon;
    ScriptRuntime::Ref<ReravUveruv::Renderer> marker3d; // optional
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    ScriptRuntime::Ref<Text::LumitextUI> episodeLabel;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> historyEpisodeText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> disputeOnlyObject;
    ScriptRuntime::Ref<ReravUveruv::GameObject> historyOnlyObject;
    ScriptRuntime::Ref<Text::LumitextUI> historyProgressText;
    ScriptRuntime::Ref<Dispute> dispute;
    ScriptRuntime::Ref<History> history;
    ScriptRuntime::String tutorialId;

    void Init(ScriptRuntime::Ref<Dispute> d, float a, float b);
    void Init(ScriptRuntime::Ref<History> h, float a, float b);
    void OpenDispute();
    // 0 not started, 1 in progress (or nothing to resolve), 2 ready to resolve.
    int32_t CurrentSpriteType(const ScriptRuntime::Ref<Mission>& resolution) const;
    static ScriptRuntime::String GetDisputeCompletionString(const ScriptRuntime::Ref<Mission>& intro, const ScriptRuntime::Ref<Mission>& resolution);
    void Start();
    void OnDestroy();

private:
    void PlaceMarker3d(ReravUveruv::Vector2 at) const;
};

// The marker of a main story mission on the sector map: its episode, title and progress, its
// state's look, its icon at the mission's map point, and the mission's quest line on a press.
class MainStoryMissionInfoPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MainStoryMissionInfoPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<SectorMapBillboard> billboard;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ReravUveruv::Color normalColor{1, 1, 1, 1};
    ReravUveruv::Color completedColor{1, 1, 1, 1};
    ScriptRuntime::Ref<ReravUveruv::Material> normalMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> completedMaterial;
    ScriptRuntime::Ref<WebSprite> markerIcon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> completeVisuals;
    ScriptRuntime::Ref<ReravUveruv::Renderer> markerObject; // optional; placed under the map's marker root
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> groupA;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> groupB;
    ScriptRuntime::Ref<Text::LumitextUI> stateText;
    ScriptRuntime::Ref<Text::LumitextUI> episodeText;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<Text::LumitextUI> progressText;
    ScriptRuntime::Ref<Mission> mission;
    ScriptRuntime::String tutorialId;

    void Init(ScriptRuntime::Ref<Mission> m, float a, float b);
    void InitMarker(float x, float y, ScriptRuntime::Ref<ImageRef> icon, float a, float b);
    void OpenMainStoryMission();
    void Start();
    void OnDestroy();
};

// A faction's emblem and name.
class MiniDisputeInfoPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MiniDisputeInfoPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    void Set(const ScriptRuntime::Ref<FactionData>& entry, bool showName);
};

// The friends' part of a dispute.
class DisputeFriendItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DisputeFriendItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> row;
    ScriptRuntime::Ref<DisputeFactionItem> factionItemPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> friendsGroup;
    ScriptRuntime::Ref<Text::LumitextUI> caption;
    void Set(bool show);
};

// One line of a dispute leaderboard: its rank, name and score.
class DisputeLeaderboardItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DisputeLeaderboardItem, ReravUveruv::ViroZizuvadez)
public:
    struct Entry
    {
        int32_t rank = 0;
        ScriptRuntime::String name;
        int32_t score = 0;
    };
    ScriptRuntime::Ref<Text::LumitextUI> rankText;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> scoreText;
    void Init(const Entry& entry);
};

void RegisterDisputeWidgetClasses(ScriptRuntime::ImageBuilder& image);
// The faction rows' and the map marker's fields (after the classes they hold).
void RegisterDisputeWidgetFields();
}
