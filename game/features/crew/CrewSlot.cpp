#include "game/features/crew/CrewSlot.h"

#include "game/features/crew/CrewCard.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/Extensions.h"

#include "Kits/Tween/Tween.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
constexpr char kOneGroupKey[] = "crew_slot_skills_and";
constexpr char kTwoGroupsKey[] = "crew_slot_skills_or";

void SetShown(const Ref<ReravUveruv::Component>& part, bool shown)
{
    if (part)
        part->get_gameObject()->SetActive(shown);
}

void SetAlpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (group)
        group->set_alpha(alpha);
}
} // namespace

void CrewSlot::OnEnable()
{
    if (!wireButtons || m_Wired)
        return;
    m_Wired = true;
    const WeakRef<CrewSlot> weak(this);
    if (slotButton)
        slotButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<CrewSlot> slot = weak.Lock(); slot && IsLiveObject(slot.Get()))
                slot->OnSlotClick();
        }));
    if (unequipButton)
        unequipButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<CrewSlot> slot = weak.Lock(); slot && IsLiveObject(slot.Get()))
                slot->OnUnequipClick();
        }));
}

CrewSlot::SkillIconLookup& CrewSlot::InstalledSkillIcons()
{
    static SkillIconLookup lookup;
    return lookup;
}

void CrewSlot::SetSkillIcon(const Ref<ReravUveruv::UI::Image>& image, const String& skillName)
{
    if (!image)
        return;
    const SkillIconLookup& lookup = InstalledSkillIcons();
    image->set_sprite(lookup ? lookup(skillName) : nullptr);
}

void CrewSlot::Set(const std::vector<std::vector<String>>& requirements)
{
    if (requirements.size() == 1)
    {
        const std::vector<String>& group = requirements[0];
        if (!group.empty())
            SetSkillIcon(firstSkillIcon, group[0]);
        const bool two = group.size() >= 2;
        SetShown(secondSkillIcon, two);
        SetShown(connectorText, two);
        if (two)
        {
            SetSkillIcon(secondSkillIcon, group[1]);
            if (connectorText)
                connectorText->set_text(LanguageManager::Get(String(kOneGroupKey)));
        }
    }
    else if (requirements.size() == 2)
    {
        SetShown(secondSkillIcon, true);
        SetShown(connectorText, true);
        if (!requirements[0].empty())
            SetSkillIcon(firstSkillIcon, requirements[0][0]);
        if (!requirements[1].empty())
            SetSkillIcon(secondSkillIcon, requirements[1][0]);
        if (connectorText)
            connectorText->set_text(LanguageManager::Get(String(kTwoGroupsKey)));
    }
    SetCrew(nullptr);
}

void CrewSlot::SetCrew(const Ref<Crew>& crew)
{
    if (card)
        if (const Ref<Crew> previous = card->get_crew(); previous && previous->get_ActiveStatus() == CrewActiveStatus::ChoosingShuttle)
            previous->activeLocation.status = CrewActiveStatus::Idle;
    SetAlpha(filledGroup, crew ? 1.0f : 0.0f);
    SetAlpha(emptyGroup, crew ? 0.0f : 1.0f);
    if (card)
        card->set_crew(crew);
    if (cardGroup)
    {
        cardGroup->set_alpha(crew ? 1.0f : 0.0f);
        cardGroup->set_interactable(bool(crew));
        cardGroup->set_blocksRaycasts(bool(crew));
    }
    if (handler)
        handler(crew);
    if (picker && IsLiveObject(picker.Get()))
        picker->set_Entered(false);
}

SelectCrewPanel::Builder CrewSlot::SelectCrewBuilder()
{
    const WeakRef<CrewSlot> weak(this);
    SelectCrewPanel::Builder builder = SelectCrewPanel::Build(picker);
    builder.CurrentCrew(card ? card->get_crew() : nullptr)
        .OnSelected([weak](const Ref<Crew>& crew) {
            if (const Ref<CrewSlot> slot = weak.Lock(); slot && IsLiveObject(slot.Get()))
                slot->SetCrew(crew);
        })
        .ShowActiveStatus(true)
        .ShowCloseButton();
    return builder;
}

void CrewSlot::OnSlotClick()
{
    if (!picker)
        return;
    SelectCrewBuilder().Show();
    OnSelectPanelOpened.Invoke();
}

void CrewSlot::ShowBonus()
{
    SetAlpha(bonusGroup, 1.0f);
    if (IsLiveObject(bonusParticles.Get()) && bonusParticles->get_isPlaying())
    {
        HideBonus();
        return;
    }
    if (IsLiveObject(bonusParticles.Get()))
        bonusParticles->Play();
    if (bonusHighlight)
        Tween::Tweens::Fade(bonusHighlight, 1.0f, kHighlightSeconds);
}

void CrewSlot::HideBonus()
{
    SetAlpha(bonusGroup, 0.0f);
    if (IsLiveObject(bonusParticles.Get()))
        bonusParticles->Stop();
}

void RegisterCrewSlotClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewSlot>("", "CrewSlot")
        .Field("slotButton", &CrewSlot::slotButton)
        .Field("unequipButton", &CrewSlot::unequipButton)
        .Field("card", &CrewSlot::card)
        .Field("cardGroup", &CrewSlot::cardGroup)
        .Field("filledGroup", &CrewSlot::filledGroup)
        .Field("emptyGroup", &CrewSlot::emptyGroup)
        .Field("firstSkillIcon", &CrewSlot::firstSkillIcon)
        .Field("secondSkillIcon", &CrewSlot::secondSkillIcon)
        .Field("connectorText", &CrewSlot::connectorText)
        .Field("picker", &CrewSlot::picker)
        .Field("bonusGroup", &CrewSlot::bonusGroup)
        .Field("bonusHighlight", &CrewSlot::bonusHighlight)
        .Field("bonusParticles", &CrewSlot::bonusParticles)
        .Field("wireButtons", &CrewSlot::wireButtons)
        .Method<&CrewSlot::OnEnable>("OnEnable");
}
}
