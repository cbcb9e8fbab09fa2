#pragma once
// CrewDetailsPanel: the crew quarters' screen for one crew member at a time: the crew picker as the
// list of candidates, the large card of the one selected, and every crew action: equipping a slot,
// equipment rank-up, fusion, training, favourite, dismissal and buy back, and more crew slots. The
// equip, crafting, item-source and training sub-panels live inside it.
//
//   CrewDetailsPanel::Open(crew);                  // shows crew, unless the last one shown is still held
//   UIMgr::get_Instance()->GotoPanel<CrewDetailsPanel>();   // the crew member shown last
//
// The panel never keeps a crew member the server deleted: the picker leaves it and reselects.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class Character;
class Cost;
class CraftingPanel;
class Crew;
class CrewCardXL;
class CrewDetailSFX;
class CrewDetailsGallery;
class CrewDetailsPanel;
class EquipItemPanel;
class ImageRef;
class ItemGetPanel;
class NetMsgResponse;
class RarityDisplay;
class Reward;
class SelectCrewPanel;
class TopHudBar;
class TrainingPopUpPanel;
class UIPulse;
class WebSprite;

// The full-screen portrait of the crew member shown; next and previous step the panel's picker.
class CrewDetailsGallery final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewDetailsGallery, ReravUveruv::ViroZizuvadez)
public:
    // Scene references; every one may be absent.
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<RarityDisplay> rarity;
    ScriptRuntime::Ref<WebSprite> portrait;
    ScriptRuntime::Ref<Text::LumitextUI> nameLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextButton, prevButton, closeButton;
    ScriptRuntime::Ref<ReravUveruv::Animation> animation;
    ScriptRuntime::Ref<ReravUveruv::AnimationClip> nextClip, prevClip;
    ScriptRuntime::WeakRef<CrewDetailsPanel> panel;

    // Shows the crew member (nothing without one); wires the buttons when the root was hidden.
    void OpenGallery(const ScriptRuntime::Ref<Crew>& crew);
    void NextCrew();
    void PrevCrew();
    // Hides the root and unwires the buttons.
    void CloseGallery();
    bool get_IsOpen() const;

private:
    void Step(bool next);
};

class CrewDetailsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CrewDetailsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    // Palette entries of the two button colourings: highlighted and normal.
    static constexpr int32_t kAttentionHighlighted = 14, kAttentionNormal = 15;
    static constexpr int32_t kDefaultHighlighted = 7, kDefaultNormal = 8;
    // Item type of the training items.
    static constexpr int32_t kExperienceTrainingType = 7;
    // Honor, the buy-back and dismissal currency.
    static constexpr int32_t kHonorCurrency = 7;
    static constexpr float kDimmedAlpha = 0.3f;
    static constexpr float kExpiryTickSeconds = 1.0f;

    // Scene references; every one may be absent.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, detailsViewButton, secondViewButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> detailsView, secondView;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> detailsViewGroup;
    ScriptRuntime::Ref<Text::LumitextUI> crewCountLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> fuseButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> fuseHighlight;
    ScriptRuntime::Ref<UIPulse> fusePulse;
    ScriptRuntime::Ref<RarityDisplay> fusionPreview;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> fusionPreviewGroup;
    ScriptRuntime::Ref<Text::LumitextUI> fusionPreviewLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> immortalMarker;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> trainingButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rankUpButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> rankUpHighlight;
    ScriptRuntime::Ref<UIPulse> rankUpPulse;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> rankUpParticles;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> buyBackToggle;
    ScriptRuntime::Ref<BuyButton> buyBackButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> buyBackModeObject, emptyStateObject, rosterFullObject;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> emptyStateImage;
    ScriptRuntime::Ref<CrewCardXL> crewCard;
    ScriptRuntime::Ref<CrewDetailSFX> detailEffects;
    ScriptRuntime::Ref<CrewDetailsGallery> gallery;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> galleryButton;
    // The second view: the crew member's name, portrait and flavour text.
    ScriptRuntime::Ref<Text::LumitextUI> secondViewName, secondViewFlavor;
    ScriptRuntime::Ref<WebSprite> secondViewPortrait;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> sellButton;
    ScriptRuntime::Ref<WebSprite> kindImage;
    ScriptRuntime::Ref<ImageRef> immortalSprite, normalSprite;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> actionButton;
    ScriptRuntime::Ref<Text::LumitextUI> actionLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> crewPurchaseContainer;
    ScriptRuntime::Ref<BuyButton> crewPurchaseButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> favoriteToggle;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hiddenInBuyBack;
    ScriptRuntime::Ref<ReravUveruv::GameObject> lockMarker;
    ScriptRuntime::Ref<SelectCrewPanel> picker;
    ScriptRuntime::Ref<EquipItemPanel> equipPanel;
    ScriptRuntime::Ref<ItemGetPanel> itemGetPanel;
    ScriptRuntime::Ref<CraftingPanel> craftingPanel;
    ScriptRuntime::Ref<TrainingPopUpPanel> trainingPopup;
    ScriptRuntime::Ref<Text::LumitextUI> traitsLabel;
    ScriptRuntime::Ref<Text::LumitextUI> maxDetailsLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> maxDetailsObject;
    // The expiry display of a crew member in overflow or buy back.
    ScriptRuntime::Ref<ReravUveruv::GameObject> expiryGroup;
    ScriptRuntime::Ref<Text::LumitextUI> expiryTitle, expiryTimeLabel;

    // Shows crew (the crew member shown last, while it is still held, takes precedence).
    static void Open(const ScriptRuntime::Ref<Crew>& crew);
    // The registered panel, or none.
    static ScriptRuntime::Ref<CrewDetailsPanel> Find();
    // Whether the fusion screen just made the shown crew member immortal (read and cleared on entry).
    static bool& ImmortalMomentPending();
    // Opens the fusion screen on the crew member and its candidates (installed by the fusion screen;
    // unset, the fuse button logs and does nothing more).
    using FusionOpener = std::function<void(const ScriptRuntime::Ref<Crew>&, const std::vector<ScriptRuntime::Ref<Crew>>&)>;
    static FusionOpener& OpenFusion();

    int32_t get_Layer() override { return kLayer; }
    int32_t get_lastCrewId() const { return lastCrewId; }
    ScriptRuntime::Ref<Crew> get_currentCrew() const { return currentCrew; }
    ScriptRuntime::Ref<Crew> get_crewBeingSold() const { return crewBeingSold; }
    bool get_HasExpirationTimer() const { return m_ExpirationRunning; }

    // Points the gallery and the detail effects back at this panel (they hold it weakly).
    void Awake() override;
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnEscapePressed() override;

    void OnCrewSelected(const ScriptRuntime::Ref<Crew>& crew);
    void OpenGallery();
    // Larger first on each key in turn: available, favourite, notifications, level, max rarity, rarity.
    static int32_t CrewSelectorSort(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    void UpdateCrewDetails();
    void CheckButtonState();
    void CheckTrainingButtonState();
    void UpdateActionButtonStates();
    bool CanFuseWithAvailableItem();

    void RankUp();
    void OnFuseClick();
    void OpenXpTrainingSelector();
    void SetFavorite(bool value);
    void OnEquipmentSlotClick(int32_t index);
    // Reopens the equip sub-panel on the slot of the crew member shown.
    void OpenEquip(int32_t slotIndex);
    // Selects the crew member through the picker (directly without one).
    void ShowCrew(const ScriptRuntime::Ref<Crew>& crew);
    void OnMoreCrewClick();
    void OnMoreVeltriumClick();
    void OnCrewMaxIncreasePurchaseClick();
    void UpdateUnlockCrewButton();
    void UpdateCrewCount();
    void OnItemCountChanged();
    void OnCrewLimitChanged();
    void OnNextCostCrewLimitIncreaseChanged();

    // Dismissal and buy back.
    void SellCrew();
    void OnSellSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnSellError(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void HandleBuyBackToggleHandle(bool isOn);
    void _updateVisibiliyOfNoneObjectForBuyBack();
    void OnBuyBackClick();
    void OnBuyBackSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void clearExpirationCoroutine();
    // Rarity × the honor table's entry for the max rarity; false (logged) when the table has none.
    static bool HonorValueOfCrew(const Crew& crew, const Character& character, int32_t& value);
    // The buy-back cost and the dismissal's reward preview in honor; none without an honor value.
    ScriptRuntime::Ref<Cost> _createCostForBuyBack();
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> _createRewardForSell();
    bool BuyBackModeOn() const;
    // How often the expiry timer has written the time left.
    int32_t get_ExpiryTicks() const { return m_ExpiryTicks; }

private:
    ScriptRuntime::IEnumeratorRef UpdateExpirationTimer();
    void ShowOverflowAndBuyBack();
    void Listen(const ScriptRuntime::Ref<Crew>& crew, bool on);
    void SubscribeCharacter(bool on);
    void SetupSubPanels();
    void SetButtonColors(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, bool attention);

    ScriptRuntime::Ref<Crew> crewToOpen;
    ScriptRuntime::Ref<Crew> currentCrew;
    int32_t lastCrewId = 0;
    ScriptRuntime::Ref<Character> character;
    ScriptRuntime::Ref<Crew> crewBeforeBuyBack;
    ScriptRuntime::Ref<Crew> crewBeingSold;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> expirationCoroutine;
    bool m_ExpirationRunning = false;
    int32_t m_ExpiryTicks = 0;
    ScriptRuntime::Delegate<void()> m_CountHandler, m_ItemHandler, m_LimitHandler, m_CostHandler, m_ChangedHandler;
    bool m_Started = false;
    uint32_t m_ExpirationGeneration = 0;
};

void RegisterCrewDetailsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
