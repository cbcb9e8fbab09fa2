#pragma once
// The crew screens' types the widgets below them use: the stasis vault's panel type, the crew
// details' moments (CrewDetailSFX: dismiss, freeze and immortal, each a timed coroutine ending in a
// result screen or by itself), and the training tile's hold helper (MultiCrewExperienceItemHelper:
// a tap uses one item, a hold counts up items at an accelerating pace and asks to use that many).

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Kits/Tween/Tween.h"

#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Crew;
class IncrementProgressControl;
class Item;
class ShipBattleCrewActor;
class WebSprite;

class CrewDetailSFX final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewDetailSFX, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kDismissPitch = 0.8f;
    static constexpr float kDismissFirstWait = 1.4f, kDismissSecondWait = 1.5f;
    static constexpr float kDismissPunchSeconds = 2.0f;
    static constexpr float kFreezeFadeSeconds = 0.5f, kFreezeSeconds = 1.5f;
    static constexpr float kFreezePitch = 2.0f;
    static constexpr float kFreezeShakeStrength = 10.0f, kFreezeShakeRandomness = 0.0f;
    static constexpr int32_t kFreezeShakeVibrato = 5;
    static constexpr int32_t kFrozenColor = 7, kWhite = 0;
    static constexpr float kImmortalFadeSeconds = 1.5f, kImmortalFirstWait = 2.5f;
    static constexpr float kImmortalImageFadeSeconds = 3.0f, kImmortalSecondWait = 6.5f;

    // Shared.
    ScriptRuntime::WeakRef<UIPanel> owner; // the crew details panel
    ScriptRuntime::Ref<UIReactionRoot> trainingPopup;
    ScriptRuntime::Ref<WebSprite> picture;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> overlay;
    // Dismiss.
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> dismissParticles;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> dismissClip1, dismissClip2;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> dismissElement;
    ScriptRuntime::Ref<ShipBattleCrewActor> crewActor;
    // Immortalized.
    ScriptRuntime::Ref<ReravUveruv::GameObject> immortalResult;
    ScriptRuntime::Ref<WebSprite> immortalImage;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> immortalImageGroup;
    ScriptRuntime::Ref<Text::LumitextUI> immortalName;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> immortalMusic, immortalClip;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> immortalParticles;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> immortalCloseButton, immortalVaultButton;
    // Freeze.
    ScriptRuntime::Ref<ReravUveruv::GameObject> freezeResult;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> freezeClip;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> freezeCloseButton, freezeVaultButton;
    ScriptRuntime::Ref<Text::LumitextUI> freezeName;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> freezeParticles;

    const std::shared_ptr<Tween::Sequence>& get_sequence() const { return m_Sequence; }
    ScriptRuntime::Ref<Crew> get_dismissedCrew() const { return m_DismissedCrew; }

    void DismissMoment(const ScriptRuntime::Ref<Crew>& crew);
    void FreezeMoment(const ScriptRuntime::Ref<Crew>& crew);
    void ImmortalMoment(const ScriptRuntime::Ref<Crew>& crew);
    void FreezeExit();
    void GoToVault();
    void ImmortalExit();
    void ImmortalGoToVault();

private:
    ScriptRuntime::IEnumeratorRef DismissCoroutine();
    ScriptRuntime::IEnumeratorRef FreezeCoroutine();
    ScriptRuntime::IEnumeratorRef ImmortalCoroutine();
    void BlockTouches(bool block);
    void ShowPicture(const ScriptRuntime::Ref<Crew>& crew);
    // Closes the details panel and shows the stasis vault.
    void OpenVault();

    std::shared_ptr<Tween::Sequence> m_Sequence;
    ScriptRuntime::Ref<Crew> m_DismissedCrew;
};

// Uses count items of the tile's kind on a crew member.
using ConsumeMultipleCrewItems = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Crew>, int32_t)>;

class MultiCrewExperienceItemHelper final : public ReravUveruv::ViroZizuvadez,
                                            public ReravUveruv::EventSystems::IPointerDownHandler,
                                            public ReravUveruv::EventSystems::IPointerUpHandler,
                                            public ReravUveruv::EventSystems::IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(MultiCrewExperienceItemHelper, ReravUveruv::ViroZizuvadez)
public:
    float progressShowDelay = 0.5f;
    float initialInterval = 0.35f;
    float minimumInterval = 0.03f;
    float intervalStep = 0.025f;
    float currentInterval = 0.0f;
    bool isHolding = false;
    bool isInitialized = false;
    ScriptRuntime::WeakRef<Item> item;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> useButton;
    ConsumeMultipleCrewItems onConsumeMultiple;
    ScriptRuntime::Ref<IncrementProgressControl> progressControl;
    float pointerDownTime = 0.0f;
    float heldTime = 0.0f;
    float holdDuration = 1.0f;
    int32_t count = 0;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> rectTransform;

    void Initalize(const ScriptRuntime::Ref<Item>& shown, ScriptRuntime::Ref<ReravUveruv::UI::Button> button, ConsumeMultipleCrewItems callback,
                   ScriptRuntime::Ref<IncrementProgressControl> control);
    void OnEnable();
    void OnPointerDown(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void ConsumeMultipleItems();
    ScriptRuntime::IEnumeratorRef StartMultiItemConsumptionTimer();

private:
    void ShowCount(bool shown);
};

// Enters the stasis vault (StasisVault.h) when its panel is registered; logs an error otherwise.
void OpenStasisVault();

void RegisterCrewPanelClasses(ScriptRuntime::ImageBuilder& image);
}
