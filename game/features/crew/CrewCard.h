#pragma once
// CrewCard: the standard card of one crew member (pictures, names, level, rarity, experience, skills,
// traits, equipment, activity status, marks, notifications and the overflow countdown). The card
// holds its crew member weakly and follows its Changed event (and the captain's item count) while
// enabled; the notification listening stays while disabled. Every part is optional.
//
//   card->set_crew(crew);          // binds and initialises
//   card->set_selected(true);      // white tint and the selection pulse
//
// CrewCardBattleStations shows a battle-station card's ship-bonus skill.

#include "game/features/crew/CrewRecords.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class EquipmentSlotPrefab;
class NotificationIcon;
class RarityDisplay;
class ShipBattleActionDisplay;
class SkillDisplay;
class UIPulse;
class WebSprite;

class CrewCard final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewCard, ReravUveruv::ViroZizuvadez)
public:
    template <class T>
    using ArrayOf = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<T>>>;
    static constexpr float kOverflowTickSeconds = 15.0f;
    static constexpr float kTiredAlpha = 0.2f;
    static constexpr float kTiredLegSeconds = 1.0f;
    static constexpr int32_t kRankSteps = 8;

    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> statusRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> statusLabelRoot;
    ScriptRuntime::Ref<Text::LumitextUI> statusLabel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> selectedHighlight;
    ScriptRuntime::Ref<UIPulse> selectedPulse;
    ScriptRuntime::Ref<ReravUveruv::GameObject> equippedMarker;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> overflowRoot;
    ScriptRuntime::Ref<Text::LumitextUI> overflowText, overflowTimerText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> dismissButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> fusableMarker, duplicateMarker;
    ScriptRuntime::Ref<Text::LumitextUI> shortNameText, nameText, levelText, maxLevelText, traitText;
    ScriptRuntime::Ref<WebSprite> secondImageSprite, fullBodySprite, immortalBadge;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> statusTint;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> xpBar;
    ArrayOf<SkillDisplay> skillDisplays;
    ArrayOf<ReravUveruv::CanvasGroup> rankPips;
    ArrayOf<EquipmentSlotPrefab> equipmentSlots;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ArrayOf<ReravUveruv::UI::Graphic> cardGraphics;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> tiredIndicator;
    ScriptRuntime::Ref<ReravUveruv::GameObject> notOwnedMarker, favoriteMarker;
    ScriptRuntime::Ref<ShipBattleActionDisplay> actionDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<NotificationIcon> notificationIcon;

    ReravUveruv::Color highlightColor{1, 1, 1, 1};
    ReravUveruv::Color inactiveColor{0.5f, 0.5f, 0.5f, 1};
    bool onlyHighlightedTraits = false;
    bool showActiveStatus = false;

    // Raised when a different crew member is bound.
    ScriptRuntime::Delegate<void()> OnCrewSet;

    // Null once the server deleted the crew member; the card keeps its last look.
    ScriptRuntime::Ref<Crew> get_crew() const;
    void set_crew(const ScriptRuntime::Ref<Crew>& value);
    bool get_selected() const { return m_Selected; }
    void set_selected(bool value);
    bool get_equipped() const { return m_Equipped; }
    void set_equipped(bool value);
    bool get_DisplayNotifications() const { return bool(notificationIcon); }
    bool get_ShowAsTired() const;
    bool get_OverflowTimerRunning() const { return m_OverflowTimerRunning; }
    const std::vector<Tween::TweenRef>& TiredTweens() const { return m_TiredTweens; }
    ScriptRuntime::Ref<Text::LumitextUI> get_statusText() const;

    void SetCardColor(ReravUveruv::Color color);
    void HighlightTraits(std::vector<ScriptRuntime::String> traits);
    void SetStatus(const ScriptRuntime::String& text);
    void ShowSkillAtIndex(Skill skill, int32_t index);
    // A modifier is told apart by its identity: pass the same object to keep it.
    void SetSkillModifier(std::shared_ptr<SkillModifier> modifier);

    void UpdateMutableCrewUI();
    void UpdateNotifications();
    void UpdateTraitUI();
    void SetEquipment();
    void UpdateSkillDisplays();
    void SellCrew();
    ScriptRuntime::String BuildTraitText();
    // Pip j of n shows while j x (steps / n) is below the rank (the large card has its own steps).
    static void ShowRankPips(const ArrayOf<ReravUveruv::CanvasGroup>& pips, int32_t rank, int32_t steps);

    void OnEnable();
    void OnDisable();
    void OnDestroy();

private:
    void InitializeUI();
    void ApplySelection();
    void ShowActiveStatus(const ScriptRuntime::Ref<Crew>& crew);
    void ShowOverflowInfo(const ScriptRuntime::Ref<Crew>& crew);
    void StopOverflowTimer();
    void Listen(const ScriptRuntime::Ref<Crew>& crew, bool on);
    void ListenNotifications(const ScriptRuntime::Ref<Crew>& crew, bool on);
    void StopTired();
    ScriptRuntime::IEnumeratorRef OverflowCountdown();

    ScriptRuntime::WeakRef<Crew> m_Crew;
    ScriptRuntime::Ref<Text::LumitextUI> m_StatusText;
    bool m_Selected = false;
    bool m_Equipped = false;
    bool m_ListenersDetached = false;
    bool m_Listening = false; // Changed and the item count are attached
    bool m_OverflowTimerRunning = false;
    std::vector<ScriptRuntime::String> m_HighlightedTraits;
    bool m_HasHighlightedTraits = false;
    std::vector<Tween::TweenRef> m_TiredTweens;
    std::shared_ptr<SkillModifier> m_SkillModifier;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Countdown;
};

class CrewCardBattleStations final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewCardBattleStations, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<SkillDisplay> bonusDisplay;
    ScriptRuntime::Ref<CrewCard> card;

    void Awake();
    void SetBonus(Skill skill);
};

void RegisterCrewCardClasses(ScriptRuntime::ImageBuilder& image);
}
