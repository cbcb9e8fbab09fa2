#pragma once
// The fleet starbase on screen: the starbase screen (rooms in priority order, the donation counter
// with its countdown and reset, the fleet items, the buffs view with its new-buff badge, polled
// while open), the room widget with its state groups and actions, and the two-step donation panel.
//
//   starbase->Set... arrive from the server; StarbaseMainPanel::RefreshStarbaseData redraws.
//
// Every request sent on a player's action locks the UI and unlocks it on either answer.

#include "game/core/net/NetMsg.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class AnimatedSlider;
class BuyButton;
class ItemDisplay;
class MersenneTwister;
class StarbaseDonationPanel;
class StarbaseMainPanel;
class UIPulse;
class WebSprite;

// The share of a donation or an upgrade done, in 0 to 1; a total of 0 or less counts as done.
float StarbaseRatio(float current, float total);
// "current/total", written and read in the C locale.
std::string StarbaseCountText(int32_t current, int32_t total);
// The leading decimal integer of the text (0 when there is none).
int32_t StarbaseParseCount(const std::string& text);
// Six upper-case hex digits of the colour's RGB, no sign.
std::string StarbaseHexRGB(const ReravUveruv::Color& color);

// One buff: in the room rows (current and next level) and in the buffs view.
class BonusPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BonusPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> nameText;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> iconImage;
    ScriptRuntime::Ref<ReravUveruv::Material> highlightMaterial;
    ScriptRuntime::Ref<ReravUveruv::GameObject> levelBadge;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> levelText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> newMarker;

    // Style 1 is a buff the player has; any other one a buff of the next level.
    void SetStyle(int32_t style, int32_t level, bool built, bool isNew);
};

class BonusPopupPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(BonusPopupPanel, UIPanel)
public:
    int32_t get_Layer() override { return 9; }
    void Set() {}
};

// One fleet-item slot of the starbase screen.
class StarbaseItemPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StarbaseItemPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> countText;
};

// One donation cost: a row of the donation panel and of the room widget.
class StarbaseDonationItemPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StarbaseDonationItemPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> progressText;
    ScriptRuntime::Ref<AnimatedSlider> progressBar;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> completedMarker;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> donateButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> heldText;
    ScriptRuntime::Ref<ItemDisplay> display;

    ScriptRuntime::Ref<Item> DonationItem;
    int32_t Donated = 0; // what the room still needs of it

    void SetItem(const ScriptRuntime::Ref<Item>& item);
    void Set(const ScriptRuntime::Ref<StarbaseDonationItemPrefab>& other);
    // The progress text and bar of a cost.
    void SetProgress(const DonationCost& cost);
};

// One room row of the starbase screen.
class StarbaseRoom final : public ReravUveruv::ViroZizuvadez, public IViewFor<ScriptRuntime::Ref<StarbaseRoomData>>
{
    KORVO_SCRIPT_CLASS(StarbaseRoom, ReravUveruv::ViroZizuvadez)
public:
    // Looks: the built, upgrading, recommended and unbuilt frame colours.
    ReravUveruv::Color builtColor{1, 1, 1, 1}, upgradingColor{1, 1, 1, 1}, recommendedColor{1, 1, 1, 1}, unbuiltColor{1, 1, 1, 1};
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>>> frames; // null: none
    ScriptRuntime::Ref<WebSprite> background;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> backgroundImage;
    ScriptRuntime::Ref<ReravUveruv::Material> upgradingMaterial, builtMaterial, unbuiltMaterial;
    ScriptRuntime::Ref<ReravUveruv::GameObject> speedUpEffect;
    // Name group.
    ScriptRuntime::Ref<ReravUveruv::UI::Text> roomNameTxt, levelText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> recommendedMarker;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> recommendButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> recommendIcon;
    ScriptRuntime::Ref<ReravUveruv::Sprite> recommendedSprite, notRecommendedSprite;
    ScriptRuntime::Ref<ReravUveruv::GameObject> speedUpArea;
    // Buffs.
    ScriptRuntime::Ref<ReravUveruv::Transform> currentBonusRoot, nextBonusRoot;
    ScriptRuntime::Ref<BonusPrefab> bonusTemplate;
    // Donations.
    ScriptRuntime::Ref<ReravUveruv::GameObject> donateGrp;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StarbaseDonationItemPrefab>>> donationItems; // null: none
    ScriptRuntime::Ref<ReravUveruv::UI::Button> donateButton;
    // Completed.
    ScriptRuntime::Ref<ReravUveruv::GameObject> completeGrp, messageGrp;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> upgradeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> messageText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> maxLevelMarker;
    // Upgrading.
    ScriptRuntime::Ref<ReravUveruv::GameObject> upgradingGrp;
    ScriptRuntime::Ref<AnimatedSlider> upgradeProgress;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> upgradeTimerText;
    ScriptRuntime::Ref<BuyButton> speedUpButton;
    // Effects.
    ScriptRuntime::Ref<ReravUveruv::GameObject> startEffect, completeEffect;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> overlayImage;

    void Set(ScriptRuntime::Ref<StarbaseRoomData> room) override;
    const ScriptRuntime::Ref<StarbaseRoomData>& get_Room() const { return m_Room; }
    int32_t get_Id() const { return m_Room ? m_Room->roomTypeId : 0; }
    static ScriptRuntime::Ref<Starbase> get_Starbase();
    StarbaseList<DonationCost> get_DonationOptions() const;
    ScriptRuntime::Ref<StarbaseMainPanel> get_StarbaseMainPanel();

    void TransitionRoomState(RoomState state);
    void CreateBuffList();
    void InstantiateBuff(const ScriptRuntime::Ref<Item>& item, const ScriptRuntime::Ref<ReravUveruv::Transform>& parent, bool current);
    void CreateDonationItems();

    void OpenDonationPopUp();
    void SetRecommended();
    void BeginRoomUpgrade();
    void FinishUpgrade();
    void PopupConfirmation();
    void OnSetRecommendedSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnBeginUpgradeSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnCompleteUpgradeSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void SpeedUpSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void SpeedUpError(const ScriptRuntime::Ref<NetMsgResponse>& response);

    void UpdateUpgradeTimer();
    void OnDisable();
    bool get_IsTicking() const { return m_Ticking; }

private:
    void Subscribe(bool on);
    ScriptRuntime::Delegate<void()> TickDelegate();

    ScriptRuntime::Ref<StarbaseRoomData> m_Room;
    ScriptRuntime::WeakRef<StarbaseMainPanel> m_MainPanel;
    bool m_Ticking = false;
};

class StarbaseMainPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(StarbaseMainPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;

    // The saved viewed-buff symbols (a JSON array; a non-text entry reads as empty). A missing or
    // malformed text leaves `viewed` as it was and returns false.
    static bool ReadBuffsViewed(const std::string& stored, std::vector<ScriptRuntime::String>& viewed);

    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> topBar; // a TopHudBar when the scene has one
    ScriptRuntime::Ref<ReravUveruv::UI::Button> fleetHubButton, closeButton, buffsViewButton, roomsViewButton, buyResetButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> roomsView, buffsView;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> pulseGraphic;
    ScriptRuntime::Ref<UIPulse> pulse;
    ScriptRuntime::Ref<ReravUveruv::GameObject> resetEffect;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StarbaseItemPrefab>>> itemSlots; // null: none
    ScriptRuntime::Ref<ReravUveruv::UI::Text> countdownText, donationCountText;
    ScriptRuntime::Ref<AbstractVirtualList> roomsList;
    ScriptRuntime::Ref<WebSprite> screenBackground;
    ScriptRuntime::Ref<ReravUveruv::Transform> buffContainer;
    ScriptRuntime::Ref<BonusPrefab> buffTemplate;
    ScriptRuntime::Ref<ReravUveruv::GameObject> newBuffBadge;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> newBuffCountText;

    StarbaseMainPanel();
    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;

    void SetStarbase(const ScriptRuntime::Ref<Starbase>& starbase, bool resort);
    void RefreshStarbaseData(bool resort);
    void RefreshStarbaseData() { RefreshStarbaseData(false); }
    void ShowRooms();
    void ShowStarbase();
    void FillBonusPanel();
    const std::vector<ScriptRuntime::String>& get_BuffsViewed();
    int32_t get_NewBuffsCount();
    void UpdateBuffsViewed();
    void UpdateNewBuffBadge();
    void UpdateRefreshTimer();
    ScriptRuntime::IEnumeratorRef CountdownRefreshStarbase();
    void Success(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void RefreshLimit();
    void PurchaseRefresh();
    void ToFleetHub();
    void SetStarbaseItems();
    static void CheckForBlockedRooms(const StarbaseList<StarbaseRoomData>& rooms);

    const ScriptRuntime::Ref<Starbase>& get_Starbase() const { return m_Starbase; }
    const std::shared_ptr<std::vector<ScriptRuntime::Ref<StarbaseRoomData>>>& get_SortedRooms() const { return m_SortedRooms; }
    bool get_DataLoaded() const { return m_DataLoaded; }
    // The seconds the poll waits before its next round.
    float NextPollWait();
    // The poll's generator; seeded from the clock unless a test seeds it.
    static int32_t& PollSeed();

private:
    ScriptRuntime::Delegate<void()> ChangedDelegate();
    ScriptRuntime::Delegate<void()> TickDelegate();

    ScriptRuntime::Ref<Starbase> m_Starbase;
    bool m_DataLoaded = false;
    bool m_RefreshPending = false; // a refresh-timer request is out
    std::shared_ptr<std::vector<ScriptRuntime::Ref<StarbaseRoomData>>> m_SortedRooms;
    bool m_ViewedDirty = true;
    std::vector<ScriptRuntime::String> m_Viewed;
    std::shared_ptr<MersenneTwister> m_Random;
};

class StarbaseDonationPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(StarbaseDonationPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, backButton, confirmButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText, remainingText, quantityText, maxText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> donationEffect;
    ScriptRuntime::Ref<WebSprite> roomImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> step1, step2;
    ScriptRuntime::Ref<ReravUveruv::Transform> rowContainer;
    ScriptRuntime::Ref<StarbaseDonationItemPrefab> rowTemplate, selectedRow;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> quantitySlider;

    int32_t get_Layer() override { return kLayer; }
    void Set(const ScriptRuntime::Ref<StarbaseRoom>& room);
    void OnEnter() override;
    void OnExit() override;
    void Reset();
    void DonationStepOne();
    void SetDonationItems();
    void DonationStepTwo(const ScriptRuntime::Ref<StarbaseDonationItemPrefab>& row);
    void Donate(int32_t itemId);
    void OnDonationSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void SetDonationText(float value);
    ScriptRuntime::Ref<StarbaseMainPanel> get_StarbaseMainPanel();

    const std::vector<ScriptRuntime::Ref<StarbaseDonationItemPrefab>>& get_Rows() const { return m_Rows; }
    const ScriptRuntime::Ref<StarbaseRoom>& get_Room() const { return m_Room; }

private:
    ScriptRuntime::Ref<StarbaseRoom> m_Room;
    int32_t m_DonatingItem = 0;
    std::vector<ScriptRuntime::Ref<StarbaseDonationItemPrefab>> m_Rows;
    ScriptRuntime::WeakRef<StarbaseMainPanel> m_MainPanel;
};

void RegisterStarbaseScreenClasses(ScriptRuntime::ImageBuilder& image);
}
