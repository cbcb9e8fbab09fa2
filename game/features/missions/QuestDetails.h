#pragma once
// What the captain sees of a quest before playing it: the quest popup (layer 8) with its stars,
// rewards and warp buttons, a mission's quest row, the HUD's quest notifier, an item source's
// quest details and the star widget.
//
//   QuestPopup::Build().CurrentQuest(entry).MasteryLevel(level).State(0).OnSelected(play).Show();

#include "game/features/missions/MasteryLevel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace ReravUveruv
{
class CanvasGroup;
class Material;
class RectTransform;
class Sprite;
namespace UI
{
class Button;
class Graphic;
class Image;
}
}

namespace Game
{
class BuyButton;
class DisplayRec;
class ImageRef;
class Mission;
class Quest;
class QuestMastery;
class ReplayableQuest;
class RewardScrollView;
class ScanButtonPanel;
class SectorMapBillboard;
class TopHudBar;
class WarpButtons;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// One star: filled or empty.
class StarDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StarDisplay, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kFilledImage[] = "icon_star_filled";
    static constexpr char kEmptyImage[] = "icon_star_empty";
    ScriptRuntime::Ref<WebSprite> image;
    bool on = false;
    void SetActive(bool value);
};

class QuestPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(QuestPopup, UIPanel)
public:
    using Selected = std::function<void(const ScriptRuntime::Ref<Quest>&)>;
    using Action = std::function<void()>;
    static constexpr int32_t kLayer = 8;
    static constexpr float kWideBody = 1670.0f;
    static constexpr float kNarrowBody = 1150.0f;

    class Builder
    {
    public:
        Builder& CurrentQuest(ScriptRuntime::Ref<ReplayableQuest> quest) { m_Quest = std::move(quest); return *this; }
        Builder& State(int32_t state) { m_State = state; return *this; }
        Builder& MasteryLevel(Game::MasteryLevel level) { m_Level = level; return *this; }
        Builder& OnSelected(Selected action) { onSelected = std::move(action); return *this; }
        Builder& OnWarp(Action action) { onWarp = std::move(action); return *this; }
        Builder& OnWarpComplete(Action action) { onWarpComplete = std::move(action); return *this; }
        // The popup with these settings, opened; nothing without a popup in the scene.
        void Show();

        Selected onSelected;
        Action onWarp, onWarpComplete;

    private:
        ScriptRuntime::Ref<ReplayableQuest> m_Quest;
        int32_t m_State = 0;
        Game::MasteryLevel m_Level = Game::MasteryLevel::Normal;
    };
    static Builder Build() { return Builder(); }
    static void Close();

    ScriptRuntime::Ref<WebSprite> masteryIcon;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<WebSprite> questImage;
    ScriptRuntime::Ref<RewardScrollView> rewardStrip;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> body;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StarDisplay>>> stars;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> actionButton;
    ScriptRuntime::Ref<Text::LumitextUI> actionLabel;
    ScriptRuntime::Ref<WarpButtons> warpButtons;
    ScriptRuntime::Ref<TopHudBar> topBar;

    ScriptRuntime::Ref<ReplayableQuest> quest;
    Game::MasteryLevel masteryLevel = Game::MasteryLevel::Normal;
    Selected onSelected;
    Action onWarp, onWarpComplete;
    ScriptRuntime::Ref<Quest> fetchedQuest;
    ScriptRuntime::String fetchedPlace;
    int32_t state = 0;

    int32_t get_Layer() override { return kLayer; }
    ScriptRuntime::Ref<QuestMastery> get_Mastery() const;
    void Show();
    void OnActionClicked();
    void Start();
    void OnEnter() override;
    void OnExit() override;

private:
    void FetchDescription();
    void SetActionLabel();
    uint32_t generation = 0; // a fetch answered after the popup moved on is dropped
};

// A mission's row in a list.
class QuestListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(QuestListItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Image> questIcon;
    ScriptRuntime::Ref<Text::LumitextUI> titleText, taskText, descriptionText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> actionButton;
    ScriptRuntime::Ref<ReravUveruv::Sprite> narrativeSprite, otherSprite;
    ScriptRuntime::Ref<ReravUveruv::GameObject> contentGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scanPanel; // the scan buttons' object
    ScriptRuntime::Ref<ReravUveruv::GameObject> extraGroup;
    ScriptRuntime::Ref<Mission> mission;

    void SetInfo(ScriptRuntime::Ref<Mission> m);
    void SetResolve();
    void SetScan();
    static ScriptRuntime::String GetTaskString(const ScriptRuntime::Ref<Quest>& quest);
    void OnActionClick();
    void Awake();
};

// The HUD's button of a current quest: its press travels to the quest and resumes it.
class QuestNotifier final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(QuestNotifier, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::Sprite> defaultSprite;
    ScriptRuntime::Ref<Quest> quest;

    void SetQuest(ScriptRuntime::Ref<Quest> value);
    ScriptRuntime::Ref<Quest> GetQuest() const { return quest; }
    void OpenQuest();
    void Start();
};

class QuestNotificationPopup final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(QuestNotificationPopup, ReravUveruv::ViroZizuvadez)
};

// The quest part of an item source's details: the source's kind, reward, mastery, energy cost and
// possible items, with a go button (or, for tokens, a token button).
class QuestDetailContainer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(QuestDetailContainer, ReravUveruv::ViroZizuvadez)
public:
    using Action = std::function<void()>;
    static constexpr int32_t kIndicators = 4;
    // Entries of the UI palette: the emphasised and plain go button, the indicators on and off.
    static constexpr int32_t kEmphasisColour = 15, kPlainColour = 12, kOnColour = 15, kOffColour = 10;

    ScriptRuntime::Ref<Text::LumitextUI> nameText, titleText, descriptionText;
    ScriptRuntime::Ref<WebSprite> kindIcon;
    ScriptRuntime::Ref<Text::LumitextUI> kindText;
    ScriptRuntime::Ref<WebSprite> rewardIcon;
    ScriptRuntime::Ref<Text::LumitextUI> rewardText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> masterySection;
    ScriptRuntime::Ref<WebSprite> masteryIcon;
    ScriptRuntime::Ref<Text::LumitextUI> masteryName;
    ScriptRuntime::Ref<ReravUveruv::GameObject> flagMarker;
    ScriptRuntime::Ref<WebSprite> costIcon;
    ScriptRuntime::Ref<Text::LumitextUI> costText;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>>> possibleItems;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> goButton;
    ScriptRuntime::Ref<BuyButton> tokenButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> questOnlyElement;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hiddenElement; // shown again by Hide
    Action onGo;

    // questData: the item source row (its source and the mission's replayable quest).
    ScriptRuntime::String ChangeDisplayWithQuestData(const ScriptRuntime::Ref<DisplayRec>& questData, Action go, bool emphasise,
                                                     const ScriptRuntime::String& description, const ScriptRuntime::String& title);
    void Hide();
    void SetRewardIcon(int32_t kind);
    void SetEnergyCost(const ScriptRuntime::Ref<DisplayRec>& questData);
    void SetTransmissionCost(ScriptRuntime::Ref<ImageRef> icon);
    void ChangePossibleItemsWithNum(int32_t n);
    void Start();
};

void RegisterQuestDetailClasses(ScriptRuntime::ImageBuilder& image);
// The quest popup's fields (after the classes they hold).
void RegisterQuestPopupFields();
}
