#pragma once
// FusionPanel: two crew slots side by side, each stepping through the crew eligible for this
// fusion (the second also through the fuse item when the honor store is on), a preview of the
// expected rarity and level, the confirmation, the request, the fusion animation and the return
// to the crew details on the resulting crew member. Every scene reference is optional.
//
//   panel->Open(crew, candidates);  UIMgr::get_Instance()->GotoPanel<FusionPanel>();

#include "game/core/net/NetMsg.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class CrewCard;
class ItemDisplay;
class RarityDisplay;

// One of the two slots: a plain object stored inside the panel's scene data.
class FusionCrew final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FusionCrew, ScriptingObject)
public:
    ScriptRuntime::Ref<CrewCard> crewCard;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> previousButton, nextButton, shuttleButton;
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    int32_t index = 0;
};

class FusionPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FusionPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr int32_t kRed = 20, kWhite = 0; // palette entries of the quantity label
    static constexpr float kFadeSeconds = 1.5f, kMoveSeconds = 1.5f, kWaitSeconds = 3.0f;
    static constexpr float kResultY = 25.0f, kResultScale = 2.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, honorStoreButton;
    ScriptRuntime::Ref<BuyButton> fuseButton;
    ScriptRuntime::Ref<FusionCrew> first, second;
    ScriptRuntime::Ref<ItemDisplay> fuseItemDisplay;
    ScriptRuntime::Ref<Text::LumitextUI> fuseItemQuantity, baseNameText, expectedLevelText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> secondCrewObject, entryObject, honorStoreCompanion;
    ScriptRuntime::Ref<RarityDisplay> previewRarity, fuseItemRarity;
    ScriptRuntime::Ref<ReravUveruv::Animation> slotAnimation;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> audioSource;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> fusionClip, closingClip, changeClip;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> entryParticles, fusionParticles;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::CanvasGroup>>> fadeList;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> resultElement;

    ScriptRuntime::Ref<Crew> baseCrew;
    bool showImmortalMoment = false;

    int32_t get_Layer() override { return kLayer; }
    const std::vector<ScriptRuntime::Ref<Crew>>* get_ElligibleCrew() const { return m_Listed ? &m_Eligible : nullptr; }
    bool get_ShowingFuseItem() const;
    // The crew of a slot (none at the fuse item position).
    ScriptRuntime::Ref<Crew> CrewOf(const FusionCrew& slot) const;

    void Start();
    void Open(const ScriptRuntime::Ref<Crew>& crew, const std::vector<ScriptRuntime::Ref<Crew>>& candidates);
    void OnEnter() override;
    void OnExit() override;

    int32_t ExpectedRarity() const;
    int32_t ExpectedRarityCross() const;
    // The maximum rarity the preview shows the expected rarity of.
    int32_t ExpectedRarityOf() const;
    int32_t ExpectedLevel() const;
    static bool IsCrewFusable(const ScriptRuntime::Ref<Crew>& crew) { return crew && crew->get_ActiveIdle(); }

    void SetSecondListIndex(int32_t index);
    void UpdateItemUI();
    void OnCrewChange(FusionCrew& slot, FusionCrew& other, int32_t step);
    void AfterCrewChange();
    void UpdateFuseButton();
    void FuseCrew();
    void OnFuseConfirm();
    void OnFuseComplete(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnClose();
    void GoToHonorStore();
    void OnCrewAction(FusionCrew& slot);

private:
    bool SameArchetype() const;
    ScriptRuntime::IEnumeratorRef AnimateFusion(ScriptRuntime::Ref<Crew> result);
    void Unwire();

    std::vector<ScriptRuntime::Ref<Crew>> m_Eligible;
    bool m_Listed = false;
    ReravUveruv::Vector3 m_StartPosition;
    int32_t m_FusedFirst = 0, m_FusedSecond = 0;
    bool m_FusedWithItem = false, m_FusedCross = false;
};

void RegisterFusionPanelClasses(ScriptRuntime::ImageBuilder& image);
}
