#pragma once
// CrewSlot: the base of the task slots that take one crew member asking for one or two skills. It
// shows the skills, the chosen crew member on a card (or the empty state) and a bonus highlight;
// a tap opens the host's crew picker through SelectCrewBuilder, which derived slots may extend, and
// the pick comes back through SetCrew, which tells the host's handler.

#include "game/features/crew/SelectCrewPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Sprite.h"

#include <functional>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class CrewCard;

// Receives the crew member put into a slot (null when emptied).
using CrewHandler = std::function<void(const ScriptRuntime::Ref<Crew>&)>;

class CrewSlot : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewSlot, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kHighlightSeconds = 0.2f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> slotButton, unequipButton;
    ScriptRuntime::Ref<CrewCard> card;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> cardGroup, filledGroup, emptyGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> firstSkillIcon, secondSkillIcon;
    ScriptRuntime::Ref<Text::LumitextUI> connectorText;
    ScriptRuntime::Ref<SelectCrewPanel> picker;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> bonusGroup, bonusHighlight;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> bonusParticles;
    bool wireButtons = true;

    CrewHandler handler;
    ScriptRuntime::Delegate<void()> OnSelectPanelOpened;

    virtual ~CrewSlot() = default;
    void OnEnable();
    void Set(const std::vector<std::vector<ScriptRuntime::String>>& requirements);
    // The skill icon of a skill's member name: the skill-challenge screen's, which installs the
    // lookup when its classes register (that screen sits above this library).
    using SkillIconLookup = std::function<ScriptRuntime::Ref<ReravUveruv::Sprite>(const ScriptRuntime::String& skillName)>;
    static SkillIconLookup& InstalledSkillIcons();
    // The image takes the skill's icon, or no sprite without one.
    static void SetSkillIcon(const ScriptRuntime::Ref<ReravUveruv::UI::Image>& image, const ScriptRuntime::String& skillName);
    virtual void SetCrew(const ScriptRuntime::Ref<Crew>& crew);
    virtual SelectCrewPanel::Builder SelectCrewBuilder();
    void OnSlotClick();
    void OnUnequipClick() { SetCrew(nullptr); }
    void ShowBonus();
    void HideBonus();

private:
    bool m_Wired = false;
};

void RegisterCrewSlotClasses(ScriptRuntime::ImageBuilder& image);
}
