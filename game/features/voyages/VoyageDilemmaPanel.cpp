#include "game/features/voyages/VoyageDilemmaPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageScreenParts.h"
#include "game/features/voyages/VoyageService.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Transform.h"

#include <string>
#include <vector>

namespace Game
{
namespace
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Screen = Protocol::VoyageScreen;

using VoyageParts::Alive;
using VoyageParts::Listen;
using VoyageParts::SetImage;
using VoyageParts::SetText;
using VoyageParts::Show;
using VoyageParts::Unlisten;

// The object's parent object, or none.
Ref<GameObject> ParentOf(const Ref<GameObject>& go)
{
    if (!Alive(go.Get()))
        return nullptr;
    const Ref<ReravUveruv::Transform> parent = go->get_transform()->get_parent();
    return parent ? parent->get_gameObject() : nullptr;
}

// The first child of the object's first child: a notice's or a resolution's inner content.
Ref<GameObject> InnerContent(const Ref<GameObject>& go)
{
    if (!Alive(go.Get()) || go->get_transform()->get_childCount() == 0)
        return nullptr;
    const Ref<ReravUveruv::Transform> first = go->get_transform()->GetChild(0);
    return first->get_childCount() > 0 ? first->GetChild(0)->get_gameObject() : nullptr;
}

Ref<DilemmaResolution> ResolutionAt(const Ref<Dilemma>& dilemma, int32_t option)
{
    if (!dilemma || !dilemma->resolutions || option < 0 || option >= dilemma->resolutions->Count())
        return nullptr;
    return (*dilemma->resolutions)[option];
}
} // namespace

// [SECTION] Timing
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DilemmaPanelAnimation::DilemmaAnimTimming(Ref<GameObject> alertObject, Ref<GameObject> objectB,
                                                                                       Ref<GameObject> objectC)
{
    Alert = get_gameObject()->GetComponent<AlertAnimation>();
    CurrentAlert = alertObject;
    Show(ResolutionFrame, false);
    Show(alertObject, true);
    if (Alive(Alert.Get()))
    {
        Alert->AnimSetup();
        Alert->AminateScanlines();
    }
    co_yield ReravUveruv::WaitForSeconds::Create(kMoveAt);
    if (Alive(Alert.Get()))
        Alert->MoveScaleAlert();
    co_yield ReravUveruv::WaitForSeconds::Create(kIntroBAt - kMoveAt);
    Show(objectB, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kIntroCAt - kIntroBAt);
    Show(objectC, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kRevealAAt - kIntroCAt);
    Show(RevealA, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kRevealBAt - kRevealAAt);
    Show(RevealB, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kRevealGroupAt - kRevealBAt);
    if (Alive(RevealGroup.Get()))
    {
        const Ref<ReravUveruv::Transform> group = RevealGroup->get_transform();
        bool childShown = false;
        for (int32_t i = 0; i < 2 && i < group->get_childCount(); ++i)
            childShown = childShown || group->GetChild(i)->get_gameObject()->get_activeSelf();
        RevealGroup->SetActive(childShown);
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DilemmaPanelAnimation::ResolutionAnimTimming(Ref<GameObject> objectA, Ref<GameObject> objectB,
                                                                                          std::function<void()> onDone)
{
    co_yield ReravUveruv::WaitForSeconds::Create(kStepSeconds);
    Show(objectA, true);
    Show(CurrentAlert, false);
    Show(ResolutionFrame, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kStepSeconds);
    Show(objectB, true);
    if (onDone)
        onDone();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DilemmaPanelAnimation::NotifyAnimTimming(Ref<GameObject> notice)
{
    co_yield ReravUveruv::WaitForSeconds::Create(kStepSeconds);
    Show(notice, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kStepSeconds);
    Show(InnerContent(notice), true);
}

void DilemmaPanelAnimation::CancelAnimation()
{
    if (Alive(Alert.Get()))
        Alert->AnimCleanup();
}

// [SECTION] The panel
void VoyageDilemmaPanel::OnEnter()
{
    ++m_Visit;
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    dilemma = voyage ? voyage->dilemma : nullptr;
    PickedCrew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
    animation = get_gameObject()->GetComponent<DilemmaPanelAnimation>();

    if (voyage && voyage->crewSlots && voyage->crewSlots->Count() > 0)
        if (const Ref<VoyageCrewSlot>& first = (*voyage->crewSlots)[0]; first && first->seatedCrew)
            SetImage(MainCrewImage, first->seatedCrew->portrait);
    Show(IntroObjectB, false);
    Show(IntroObjectC, false);
    Show(InnerContent(ResolutionObjectB), false);
    SetText(SpareText, String());

    if (dilemma)
    {
        const Ref<ImageRef> picture = ImageRef::New(FormatText(Screen::kDilemmaImageFormat, {dilemma->imageName}));
        SetImage(DilemmaImageA, picture);
        SetImage(DilemmaImageB, picture);
    }
    SetImage(BackdropImage, ImageRef::New(String(Screen::kBackgroundImage)));

    if (Alive(animation.Get()))
        StartCoroutine(animation->DilemmaAnimTimming(AlertObject, IntroObjectB, IntroObjectC));

    const WeakRef<VoyageDilemmaPanel> weak(this);
    const auto call = [this](void (VoyageDilemmaPanel::*handler)()) { return VoyageParts::Call(this, handler); };
    for (int32_t j = 0; j < kOptions; ++j)
    {
        if (Alive(OptionRoots[size_t(j)].Get()))
            Listen(OptionRoots[size_t(j)]->GetComponent<ReravUveruv::UI::Button>(), [weak, j] {
                if (const Ref<VoyageDilemmaPanel> self = weak.Lock(); self && Alive(self.Get()))
                    self->OptionClicked(j);
            });
        Listen(LockedOptionButtons[size_t(j)], call(&VoyageDilemmaPanel::EmptyOptionClicked));
    }
    Listen(ReturnButton, call(&VoyageDilemmaPanel::ReturnToLog));

    if (dilemma)
    {
        SetText(TitleText, FormatText(Screen::kDilemmaTitleFormat, {dilemma->title}));
        SetText(BodyText, dilemma->text);
    }
    Show(ResolutionObjectA, false);
    Show(LockedNotice, false);
    SetupOptions();
}

void VoyageDilemmaPanel::SetupOptions()
{
    for (int32_t j = 0; j < kOptions; ++j)
    {
        Show(OptionRoots[size_t(j)], false);
        Show(LockedOptionButtons[size_t(j)], false);
        Show(ParentOf(OptionRoots[size_t(j)]), false);
    }
    const int32_t count = dilemma && dilemma->resolutions ? std::min(dilemma->resolutions->Count(), kOptions) : 0;
    for (int32_t j = 0; j < count; ++j)
    {
        const Ref<DilemmaResolution> resolution = ResolutionAt(dilemma, j);
        const Ref<OwnedCrew> crew = GetCrewForResolution(j);
        // The slot's parent holds the option and its locked button: shown with either.
        Show(ParentOf(OptionRoots[size_t(j)]), true);
        if (resolution && resolution->locked)
        {
            Show(LockedOptionButtons[size_t(j)], true);
            continue;
        }
        SetText(OptionTexts[size_t(j)], resolution ? resolution->option : String());
        SetImage(OptionCrewImages[size_t(j)], crew ? crew->secondImage : nullptr);
        Show(OptionRoots[size_t(j)], true);
    }
}

Ref<OwnedCrew> VoyageDilemmaPanel::GetCrewForResolution(int32_t option)
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    const Ref<DilemmaResolution> resolution = ResolutionAt(dilemma, option);
    std::vector<Ref<OwnedCrew>> candidates;
    if (voyage && voyage->crewSlots && resolution)
        for (int32_t i = 0; i < voyage->crewSlots->Count(); ++i)
        {
            const Ref<VoyageCrewSlot>& slot = (*voyage->crewSlots)[i];
            if (!slot || !slot->seatedCrew || SkillUtil::ToString(slot->skill) != resolution->skill)
                continue;
            bool picked = false;
            for (int32_t k = 0; k < PickedCrew->Count() && !picked; ++k)
                picked = (*PickedCrew)[k] && (*PickedCrew)[k]->id == slot->seatedCrew->id;
            if (!picked)
                candidates.push_back(slot->seatedCrew);
        }
    // Nobody left to picture the option: its entry stays empty, so the indices stay aligned.
    const Ref<OwnedCrew> chosen =
        candidates.empty() ? nullptr : candidates[size_t(ReravUveruv::Random::Range(0, int32_t(candidates.size())))];
    PickedCrew->Add(chosen);
    return chosen;
}

void VoyageDilemmaPanel::OptionClicked(int32_t option)
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage || !dilemma)
        return;
    const WeakRef<VoyageDilemmaPanel> weak(this);
    const uint32_t visit = m_Visit;
    VoyageService::get_Instance()->ResolveDilemma(voyage->id, dilemma->id, option, SuccessCallback::From([weak, visit, option](bool ok) {
        const Ref<VoyageDilemmaPanel> self = weak.Lock();
        if (ok && self && Alive(self.Get()) && self->get_Entered() && self->m_Visit == visit)
            self->TransitionToResolution(option);
    }));
}

void VoyageDilemmaPanel::TransitionToResolution(int32_t option)
{
    Show(IntroObjectB, false);
    Show(IntroObjectC, false);
    if (PickedCrew && option >= 0 && option < PickedCrew->Count())
        if (const Ref<OwnedCrew>& crew = (*PickedCrew)[option])
            SetImage(MainCrewImage, crew->portrait);
    if (const Ref<DilemmaResolution> resolution = ResolutionAt(dilemma, option))
        SetText(OutcomeText, resolution->outcome);
    if (!Alive(animation.Get()))
    {
        Show(ResolutionObjectA, true);
        Show(ResolutionObjectB, true);
        ShowRewards();
        return;
    }
    const WeakRef<VoyageDilemmaPanel> weak(this);
    StartCoroutine(animation->ResolutionAnimTimming(ResolutionObjectA, ResolutionObjectB, [weak] {
        if (const Ref<VoyageDilemmaPanel> self = weak.Lock(); self && Alive(self.Get()))
            self->ShowRewards();
    }));
}

void VoyageDilemmaPanel::ShowRewards()
{
    m_Reveal = dilemma && dilemma->rewards ? dilemma->rewards->loot : nullptr;
    const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get();
    if (!popup)
        return;
    const WeakRef<VoyageDilemmaPanel> weak(this);
    m_RevealStep = ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<VoyageDilemmaPanel> self = weak.Lock(); self && Alive(self.Get()))
            self->ShowReward();
    });
    popup->add_PopupAnimationsComplete(m_RevealStep);
    ShowReward();
}

void VoyageDilemmaPanel::ShowReward()
{
    const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get();
    while (true)
    {
        if (!m_Reveal || m_Reveal->Count() == 0 || !popup)
        {
            if (popup && m_RevealStep)
                popup->remove_PopupAnimationsComplete(m_RevealStep);
            m_RevealStep = ScriptRuntime::Delegate<void()>();
            m_Reveal = nullptr;
            return;
        }
        // The first reward leaves the dilemma's list.
        const Ref<Reward> reward = (*m_Reveal)[0];
        std::vector<Ref<Reward>> rest;
        for (int32_t i = 1; i < m_Reveal->Count(); ++i)
            rest.push_back((*m_Reveal)[i]);
        m_Reveal->Clear();
        for (const Ref<Reward>& next : rest)
            m_Reveal->Add(next);
        if (reward && reward->quantity > 0)
        {
            popup->ShowReward(reward, ReravUveruv::Vector3(kRevealScale, kRevealScale, kRevealScale), get_transform()->get_position(), kRevealHold,
                              String(Screen::kDilemmaRewardCaption), reward->rarity > kSpecialRarity);
            return;
        }
    }
}

void VoyageDilemmaPanel::EmptyOptionClicked()
{
    Listen(NoticeCloseButton, VoyageParts::Call(this, &VoyageDilemmaPanel::CloseNotify));
    Show(LockedNotice, true);
    if (Alive(animation.Get()))
        StartCoroutine(animation->NotifyAnimTimming(LockedNotice));
}

void VoyageDilemmaPanel::CloseNotify()
{
    Show(InnerContent(LockedNotice), false);
    Show(LockedNotice, false);
}

void VoyageDilemmaPanel::ReturnToLog() { UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>(); }

void VoyageDilemmaPanel::PanelClose()
{
    OnExit();
    Close();
}

void VoyageDilemmaPanel::OnExit()
{
    ++m_Visit;
    for (int32_t j = 0; j < kOptions; ++j)
    {
        if (Alive(OptionRoots[size_t(j)].Get()))
            Unlisten(OptionRoots[size_t(j)]->GetComponent<ReravUveruv::UI::Button>());
        Unlisten(LockedOptionButtons[size_t(j)]);
    }
    Unlisten(ReturnButton);
    if (PickedCrew)
        PickedCrew->Clear();
    if (Alive(animation.Get()))
        animation->CancelAnimation();
    StopAllCoroutines();
}

namespace
{
// Each option slot's element as a field of its own ("<name><index>"), as a layout saves it.
template <class M>
void SlotFields(ScriptingClass* klass, const std::string& name, std::array<M, VoyageDilemmaPanel::kOptions> VoyageDilemmaPanel::* member)
{
    // Only addresses are taken inside the probe: no panel is made there.
    alignas(VoyageDilemmaPanel) static unsigned char probe[sizeof(VoyageDilemmaPanel)];
    VoyageDilemmaPanel* panel = reinterpret_cast<VoyageDilemmaPanel*>(probe);
    for (size_t i = 0; i < size_t(VoyageDilemmaPanel::kOptions); ++i)
    {
        const size_t offset = size_t(reinterpret_cast<unsigned char*>(&(panel->*member)[i]) - probe);
        ScriptRuntime::Detail::AddField(klass, (name + std::to_string(i)).c_str(), ScriptRuntime::TypeOf<M>(), kFieldAttributePublic,
                                        offset, nullptr)
            ->retains = true;
    }
}
}

void RegisterVoyageDilemmaPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DilemmaPanelAnimation>("", "DilemmaPanelAnimation")
        .Field("RevealA", &DilemmaPanelAnimation::RevealA)
        .Field("RevealB", &DilemmaPanelAnimation::RevealB)
        .Field("RevealGroup", &DilemmaPanelAnimation::RevealGroup)
        .Field("ResolutionFrame", &DilemmaPanelAnimation::ResolutionFrame);
    image.Class<VoyageDilemmaPanel>("", "VoyageDilemmaPanel")
        .Field("BackdropImage", &VoyageDilemmaPanel::BackdropImage)
        .Field("MainCrewImage", &VoyageDilemmaPanel::MainCrewImage)
        .Field("DilemmaImageA", &VoyageDilemmaPanel::DilemmaImageA)
        .Field("DilemmaImageB", &VoyageDilemmaPanel::DilemmaImageB)
        .Field("TitleText", &VoyageDilemmaPanel::TitleText)
        .Field("BodyText", &VoyageDilemmaPanel::BodyText)
        .Field("OutcomeText", &VoyageDilemmaPanel::OutcomeText)
        .Field("SpareText", &VoyageDilemmaPanel::SpareText)
        .Field("LockedNotice", &VoyageDilemmaPanel::LockedNotice)
        .Field("NoticeCloseButton", &VoyageDilemmaPanel::NoticeCloseButton)
        .Field("AlertObject", &VoyageDilemmaPanel::AlertObject)
        .Field("IntroObjectB", &VoyageDilemmaPanel::IntroObjectB)
        .Field("IntroObjectC", &VoyageDilemmaPanel::IntroObjectC)
        .Field("ResolutionObjectA", &VoyageDilemmaPanel::ResolutionObjectA)
        .Field("ResolutionObjectB", &VoyageDilemmaPanel::ResolutionObjectB)
        .Field("ReturnButton", &VoyageDilemmaPanel::ReturnButton)
        .Field("animation", &VoyageDilemmaPanel::animation)
        .Messages();
    ScriptingClass* const panel = ScriptRuntime::ClassOf<VoyageDilemmaPanel>();
    SlotFields(panel, "OptionRoots", &VoyageDilemmaPanel::OptionRoots);
    SlotFields(panel, "OptionTexts", &VoyageDilemmaPanel::OptionTexts);
    SlotFields(panel, "OptionCrewImages", &VoyageDilemmaPanel::OptionCrewImages);
    SlotFields(panel, "LockedOptionButtons", &VoyageDilemmaPanel::LockedOptionButtons);
}
}
