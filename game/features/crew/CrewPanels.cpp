#include "game/features/crew/CrewPanels.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/CrewScreensProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Vector3;
namespace Keys = Protocol::CrewScreens;

namespace
{
template <class C>
void Show(const Ref<C>& component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void SetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text.IsNull() ? String("") : text);
}

void SetAlpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (group)
        group->set_alpha(alpha);
}

void Wire(const Ref<ReravUveruv::UI::Button>& button, CrewDetailSFX* owner, void (CrewDetailSFX::*method)())
{
    if (!button)
        return;
    button->get_onClick()->RemoveAllListeners();
    const WeakRef<CrewDetailSFX> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, method] {
        if (const Ref<CrewDetailSFX> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
            (self.Get()->*method)();
    }));
}

void Unwire(const Ref<ReravUveruv::UI::Button>& button)
{
    if (button)
        button->get_onClick()->RemoveAllListeners();
}

void Play(const Ref<ReravUveruv::ParticleSystem>& particles)
{
    if (particles)
        particles->Play();
}
}

// [SECTION] CrewDetailSFX

void CrewDetailSFX::BlockTouches(bool block)
{
    if (!overlay)
        return;
    if (const Ref<ReravUveruv::UI::Image> image = overlay->get_gameObject()->GetComponent<ReravUveruv::UI::Image>())
        image->set_raycastTarget(block);
}

void CrewDetailSFX::ShowPicture(const Ref<Crew>& crew)
{
    if (picture && crew)
        picture->set_ImageRef(crew->fullBodyImage);
}

void CrewDetailSFX::DismissMoment(const Ref<Crew>& crew)
{
    m_DismissedCrew = crew;
    ShowPicture(crew);
    StartCoroutine(DismissCoroutine());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewDetailSFX::DismissCoroutine()
{
    UISoundMgr::PlayPitchedClip(dismissClip1, kDismissPitch);
    co_yield Yielders::Seconds(kDismissFirstWait);
    Play(dismissParticles);
    UISoundMgr::PlayPitchedClip(dismissClip2, kDismissPitch);
    co_yield Yielders::Seconds(kDismissSecondWait);
    if (dismissElement)
        Tween::Tweens::PunchScale(dismissElement, Vector3(1.2f, 1.2f, 1.0f), kDismissPunchSeconds, 1, 0.0f);
    if (crewActor && m_DismissedCrew)
        crewActor->PlayCrewAction(m_DismissedCrew->portrait, LanguageManager::Get(String(Keys::kFarewellKey)));
}

void CrewDetailSFX::FreezeMoment(const Ref<Crew>& crew)
{
    Show(freezeResult, false);
    BlockTouches(true);
    ShowPicture(crew);
    if (crew)
        SetText(freezeName, crew->name);
    StartCoroutine(FreezeCoroutine());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewDetailSFX::FreezeCoroutine()
{
    m_Sequence = Tween::Sequence::Create();
    if (overlay)
        m_Sequence->Append(Tween::Tweens::Fade(overlay, 1.0f, kFreezeFadeSeconds));
    co_yield Yielders::Seconds(kFreezeFadeSeconds);
    Play(freezeParticles);
    UISoundMgr::PlayPitchedClip(freezeClip, kFreezePitch);
    if (picture)
    {
        if (const Ref<ReravUveruv::UI::Image> image = picture->get_ImageCom())
            Tween::Tweens::Color(image, UIColor::Get(kFrozenColor), kFreezeSeconds);
        Tween::Tweens::ShakePosition(picture->get_transform(), Vector3(kFreezeShakeStrength, kFreezeShakeStrength, kFreezeShakeStrength),
                                     kFreezeSeconds, kFreezeShakeVibrato, kFreezeShakeRandomness);
    }
    co_yield Yielders::Seconds(kFreezeSeconds);
    Show(freezeResult, true);
    Wire(freezeCloseButton, this, &CrewDetailSFX::FreezeExit);
    Wire(freezeVaultButton, this, &CrewDetailSFX::GoToVault);
}

void CrewDetailSFX::FreezeExit()
{
    if (picture)
        if (const Ref<ReravUveruv::UI::Image> image = picture->get_ImageCom())
            image->set_color(UIColor::Get(kWhite));
    SetAlpha(overlay, 0.0f);
    BlockTouches(false);
    if (freezeParticles)
        freezeParticles->Stop();
    Show(freezeResult, false);
    Unwire(freezeCloseButton);
}

void CrewDetailSFX::OpenVault()
{
    if (const Ref<UIPanel> details = owner.Lock())
        details->Close();
    OpenStasisVault();
}

void CrewDetailSFX::GoToVault()
{
    FreezeExit();
    OpenVault();
    Unwire(freezeVaultButton);
}

void CrewDetailSFX::ImmortalMoment(const Ref<Crew>& crew)
{
    if (trainingPopup)
        trainingPopup->Exit();
    if (immortalImage)
        immortalImage->set_ImageRef(ImageRef::New(String(Keys::kImmortalImage)));
    SetAlpha(immortalImageGroup, 0.0f);
    Show(immortalImage, false);
    Show(immortalResult, false);
    BlockTouches(true);
    ShowPicture(crew);
    if (crew)
        SetText(immortalName, crew->name);
    StartCoroutine(ImmortalCoroutine());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewDetailSFX::ImmortalCoroutine()
{
    if (overlay)
        Tween::Tweens::Fade(overlay, 1.0f, kImmortalFadeSeconds);
    UISoundMgr::PlayClip(immortalClip);
    UISoundMgr::PlayMusic(immortalMusic, false, true);
    Play(immortalParticles);
    m_Sequence = Tween::Sequence::Create();
    co_yield Yielders::Seconds(kImmortalFirstWait);
    Show(immortalImage, true);
    if (immortalImageGroup)
        Tween::Tweens::Fade(immortalImageGroup, 1.0f, kImmortalImageFadeSeconds);
    co_yield Yielders::Seconds(kImmortalSecondWait);
    Show(immortalResult, true);
    Wire(immortalCloseButton, this, &CrewDetailSFX::ImmortalExit);
    Wire(immortalVaultButton, this, &CrewDetailSFX::ImmortalGoToVault);
}

void CrewDetailSFX::ImmortalExit()
{
    SetAlpha(overlay, 0.0f);
    BlockTouches(false);
    UISoundMgr::StopMusic();
    Unwire(immortalCloseButton);
    Show(immortalResult, false);
    Show(immortalImage, false);
}

void CrewDetailSFX::ImmortalGoToVault()
{
    ImmortalExit();
    OpenVault();
    Unwire(immortalVaultButton);
}

// [SECTION] MultiCrewExperienceItemHelper

void MultiCrewExperienceItemHelper::Initalize(const Ref<Item>& shown, Ref<ReravUveruv::UI::Button> button, ConsumeMultipleCrewItems callback,
                                              Ref<IncrementProgressControl> control)
{
    item = WeakRef<Item>(shown.Get());
    useButton = std::move(button);
    onConsumeMultiple = std::move(callback);
    progressControl = std::move(control);
    if (progressControl)
    {
        progressControl->get_transform()->set_position(get_transform()->get_position());
        progressControl->Set(0.0f);
        SetText(progressControl->countLabel, String(""));
        SetAlpha(progressControl->ringGroup, 0.0f);
        SetAlpha(progressControl->countGroup, 0.0f);
    }
    isInitialized = true;
}

void MultiCrewExperienceItemHelper::OnEnable() { rectTransform = ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get()); }

void MultiCrewExperienceItemHelper::OnPointerDown(ReravUveruv::EventSystems::PointerEventData*)
{
    if (!isInitialized)
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", Keys::kHelperNotInitialized);
    pointerDownTime = ReravUveruv::Time::get_time();
    heldTime = 0.0f;
    StartCoroutine(StartMultiItemConsumptionTimer());
}

void MultiCrewExperienceItemHelper::OnPointerUp(ReravUveruv::EventSystems::PointerEventData*) { isHolding = false; }

void MultiCrewExperienceItemHelper::OnPointerClick(ReravUveruv::EventSystems::PointerEventData*)
{
    if (ReravUveruv::Time::get_time() - pointerDownTime <= holdDuration && useButton)
        useButton->get_onClick()->Invoke();
}

void MultiCrewExperienceItemHelper::ShowCount(bool shown)
{
    if (!progressControl)
        return;
    SetAlpha(progressControl->ringGroup, shown ? 0.0f : progressControl->ringGroup ? progressControl->ringGroup->get_alpha() : 0.0f);
    SetAlpha(progressControl->countGroup, shown ? 1.0f : 0.0f);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MultiCrewExperienceItemHelper::StartMultiItemConsumptionTimer()
{
    const auto quantity = [this] {
        const Ref<Item> held = item.Lock();
        return held ? held->quantity : 0;
    };
    if (quantity() <= 0)
        co_return;
    currentInterval = initialInterval;
    count = 0;
    isHolding = true;
    while (heldTime <= holdDuration)
    {
        if (!isHolding)
            co_return; // a tap: the click uses one item
        heldTime += ReravUveruv::Time::get_fixedDeltaTime();
        if (progressControl)
        {
            if (heldTime > progressShowDelay && progressControl->ringGroup && progressControl->ringGroup->get_alpha() < 1.0f)
                progressControl->ringGroup->set_alpha(1.0f);
            progressControl->Set(heldTime / holdDuration);
        }
        co_yield Yielders::get_FixedUpdate();
    }
    count = 1;
    ShowCount(true);
    if (progressControl)
        SetText(progressControl->countLabel, String("1"));
    while (isHolding)
    {
        ++count;
        if (progressControl)
            SetText(progressControl->countLabel, String(std::to_string(count)));
        co_yield Yielders::Seconds(currentInterval);
        currentInterval = std::clamp(currentInterval - intervalStep, minimumInterval, initialInterval);
        if (count >= quantity())
        {
            count = quantity();
            isHolding = false;
        }
    }
    if (count < 1)
        co_return;
    if (progressControl)
    {
        progressControl->Set(0.0f);
        SetText(progressControl->countLabel, String(""));
        SetAlpha(progressControl->countGroup, 0.0f);
    }
    const WeakRef<MultiCrewExperienceItemHelper> weak(this);
    ConfirmationPopupPanel::Build()
        ->Title(LanguageManager::Get(String(Keys::kTrainingTitleKey)))
        ->Message(LanguageManager::Get(String(Keys::kTrainingMessageKey), String(std::to_string(count))))
        ->CancelText(String(Keys::kTrainingCancel))
        ->ConfirmText(String(Keys::kTrainingConfirm))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<MultiCrewExperienceItemHelper> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                self->ConsumeMultipleItems();
        }))
        ->Show();
}

void MultiCrewExperienceItemHelper::ConsumeMultipleItems()
{
    if (!onConsumeMultiple)
        return;
    const Ref<Item> held = item.Lock();
    onConsumeMultiple(held ? held->get_TargetedCrew() : nullptr, count);
}

void OpenStasisVault()
{
    if (!UIMgr::get_exists())
        return;
    // By name: the vault's screen is built above this one.
    if (const Ref<UIPanel> vault = UIMgr::get_Instance()->FindPanelByName(Keys::kStasisVaultPanel))
        vault->Open();
    else
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Keys::kNoStasisVault).Get()));
}

void RegisterCrewPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    namespace ES = ReravUveruv::EventSystems;
    image.Class<MultiCrewExperienceItemHelper>("", "MultiCrewExperienceItemHelper")
        .Implements<ES::IPointerDownHandler>()
        .Implements<ES::IPointerUpHandler>()
        .Implements<ES::IPointerClickHandler>()
        .Method<&MultiCrewExperienceItemHelper::OnEnable>("OnEnable");
    // The scene references (the owning panel, a back-pointer, is set by the panel itself).
    image.Class<CrewDetailSFX>("", "CrewDetailSFX")
        .Field("trainingPopup", &CrewDetailSFX::trainingPopup)
        .Field("picture", &CrewDetailSFX::picture)
        .Field("overlay", &CrewDetailSFX::overlay)
        .Field("dismissParticles", &CrewDetailSFX::dismissParticles)
        .Field("dismissClip1", &CrewDetailSFX::dismissClip1)
        .Field("dismissClip2", &CrewDetailSFX::dismissClip2)
        .Field("dismissElement", &CrewDetailSFX::dismissElement)
        .Field("crewActor", &CrewDetailSFX::crewActor)
        .Field("immortalResult", &CrewDetailSFX::immortalResult)
        .Field("immortalImage", &CrewDetailSFX::immortalImage)
        .Field("immortalImageGroup", &CrewDetailSFX::immortalImageGroup)
        .Field("immortalName", &CrewDetailSFX::immortalName)
        .Field("immortalMusic", &CrewDetailSFX::immortalMusic)
        .Field("immortalClip", &CrewDetailSFX::immortalClip)
        .Field("immortalParticles", &CrewDetailSFX::immortalParticles)
        .Field("immortalCloseButton", &CrewDetailSFX::immortalCloseButton)
        .Field("immortalVaultButton", &CrewDetailSFX::immortalVaultButton)
        .Field("freezeResult", &CrewDetailSFX::freezeResult)
        .Field("freezeClip", &CrewDetailSFX::freezeClip)
        .Field("freezeCloseButton", &CrewDetailSFX::freezeCloseButton)
        .Field("freezeVaultButton", &CrewDetailSFX::freezeVaultButton)
        .Field("freezeName", &CrewDetailSFX::freezeName)
        .Field("freezeParticles", &CrewDetailSFX::freezeParticles);
}
}
