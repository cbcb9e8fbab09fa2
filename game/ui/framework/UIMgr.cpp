#include "game/ui/framework/UIMgr.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/platform/CustomEvent.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/UIReaction.h"
#include "game/util/SafeEvent.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ui = Protocol::Ui;

namespace
{
Ref<UIMgr> s_Instance;
ScriptRuntime::Delegate<void(bool)> s_OnUILockedChanged;
UIMgr::CoveredChangedHandler s_OnCoveredChanged;
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("UIMgr", [] {
                                           s_Instance = nullptr;
                                           s_OnUILockedChanged = {};
                                           s_OnCoveredChanged = {};
                                       }),
                                       true);

// The format with {0} and {1} filled.
std::string PanelFill(std::string text, const std::string& first, const std::string& second = {})
{
    if (size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, first);
    if (size_t at = text.find("{1}"); at != std::string::npos)
        text.replace(at, 3, second);
    return text;
}

void PanelLogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

bool PanelAlive(const ScriptingObject* object)
{
    const auto* engine = static_cast<const ReravUveruv::Object*>(object);
    return engine && ReravUveruv::Object::IsNativeObjectAlive(engine);
}

std::string PanelClassName(const ScriptingObject* object)
{
    const ScriptingClass* klass = object ? scripting_object_get_class(const_cast<ScriptingObject*>(object)) : nullptr;
    return klass ? std::string(klass->name) : std::string();
}
}

// [SECTION] UIReactionRoot
std::string UIReactionRoot::AnalyticsID() { return PanelClassName(this); }

UIPanel* UIReactionRoot::AsPanel()
{
    return scripting_class_is_subclass_of(scripting_object_get_class(this), ScriptRuntime::ClassOf<UIPanel>()) ? static_cast<UIPanel*>(this)
                                                                                                               : nullptr;
}

void UIReactionRoot::SetGroup(bool interactable)
{
    if (!canvasGroup)
        return;
    canvasGroup->set_interactable(interactable);
    canvasGroup->set_blocksRaycasts(interactable);
}

UIReaction* UIReactionRoot::Reaction() const
{
    if (!reaction || !ReravUveruv::Object::IsNativeObjectAlive(reaction.Get()))
        return nullptr;
    return static_cast<UIReaction*>(reaction.Get());
}

void UIReactionRoot::Awake()
{
    canvasGroup = get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>();
    canvas = get_gameObject()->GetComponent<ReravUveruv::Canvas>();
    if (!canvasGroup) // required: added where the object was made without one
        canvasGroup = get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    reaction = get_gameObject()->GetComponent<UIReaction>();
    if (!Reaction() || Reaction()->HasFade())
    {
        if (canvasGroup)
            canvasGroup->set_alpha(0);
        SetVisibility(false);
    }
    SetGroup(false);
}

void UIReactionRoot::SetVisibility(bool visible)
{
    if (canvas)
        canvas->set_enabled(visible);
    if (UIPanel* panel = AsPanel(); panel && panel->ParticleCamera)
        panel->ParticleCamera->set_enabled(visible);
}

void UIReactionRoot::SetGOActive(bool value)
{
    UIPanel* panel = AsPanel();
    if (!panel || !panel->isInitialized)
        return;
    const Ref<ReravUveruv::Transform> transform = get_transform();
    for (int32_t i = 0; transform && i < transform->get_childCount(); ++i)
        if (const Ref<ReravUveruv::Transform> child = transform->GetChild(i))
            child->get_gameObject()->SetActive(value);
}

void UIReactionRoot::AudioTransition(const String& snapshot, float seconds)
{
    // A scene stores "no snapshot" as an empty name.
    if (!MasterMixer::get_exists() || snapshot.IsEmpty())
        return;
    const Ref<MasterMixer> master = MasterMixer::get_instance();
    const Ref<ReravUveruv::Audio::AudioMixer> asset = master ? master->mixer : nullptr;
    const Ref<ReravUveruv::Audio::AudioMixerSnapshot> found = asset ? asset->FindSnapshot(snapshot) : nullptr;
    if (!found)
    {
        ReravUveruv::Debug::LogWarning(
            Ref<ScriptingObject>(String(PanelFill(Ui::kSnapshotMissing, get_gameObject()->get_name().ToUTF8(), snapshot.ToUTF8())).Get()));
        return;
    }
    found->TransitionTo(seconds);
}

void UIReactionRoot::set_Entered(bool value)
{
    SetGroup(value);
    active = value;
    shown = value;
    if (entered == value)
        return;
    entered = value;
    const Ref<UIReactionRoot> self(this); // a hook may destroy the object
    if (UIReaction* animated = Reaction())
    {
        animated->DoReaction(int32_t(value ? ReactionKind::Enter : ReactionKind::Exit), 0.0f);
        if (!PanelAlive(this))
            return;
    }
    else
    {
        if (canvasGroup)
            canvasGroup->set_alpha(value ? 1.0f : 0.0f);
        SetVisibility(value);
        SetGOActive(value);
    }
    if (value)
        OnEnter();
    else
        OnExit();
    if (!PanelAlive(this))
        return;
    RaiseEvent(value ? OnEntered : OnExited);
    if (!value)
    {
        std::vector<std::function<void()>> listeners;
        listeners.swap(m_ExitListeners);
        for (const auto& listener : listeners)
            listener();
    }
    if (!PanelAlive(this))
        return;
    AudioTransition(value ? enterSnapshot : exitSnapshot, value ? fadeInTime : fadeOutTime);
    if (!PanelAlive(this))
        return;
    CustomEvent(this, String(AnalyticsID()))
        .Category(String(Ui::kPanelAnalyticsCategory))
        .Subcategory(String(Ui::kPanelAnalyticsSubcategory))
        .Value(String(value ? Ui::kPanelAnalyticsEnter : Ui::kPanelAnalyticsExit))
        .Send();
}

void UIReactionRoot::set_Active(bool value)
{
    SetGroup(value && shown);
    if (active == value)
        return;
    active = value;
    if (UIReaction* animated = Reaction())
    {
        const Ref<UIReactionRoot> self(this);
        animated->DoReaction(int32_t(value ? ReactionKind::Activate : ReactionKind::Deactivate), 0.0f);
        if (!PanelAlive(this))
            return;
    }
    if (value)
        OnActivate();
    else
        OnDeactivate();
}

void UIReactionRoot::set_Shown(bool value)
{
    if (shown == value)
        return;
    shown = value;
    const Ref<UIReactionRoot> self(this);
    if (UIReaction* animated = Reaction())
    {
        animated->DoReaction(int32_t(value ? ReactionKind::Show : ReactionKind::Hide), 0.0f);
        if (!PanelAlive(this))
            return;
    }
    else
    {
        if (canvasGroup)
            canvasGroup->set_alpha(value ? 1.0f : 0.0f);
        SetVisibility(value);
    }
    SetGroup(shown && active);
    if (value)
        OnShow();
    else
        OnHide();
}

// [SECTION] UIPanel
void UIPanel::Awake()
{
    UIReactionRoot::Awake();
    const int32_t sortingLayer = get_Layer();
    if (canvas)
    {
        const bool enabled = canvas->get_enabled();
        canvas->set_enabled(false);
        canvas->set_sortingOrder(sortingLayer);
        canvas->set_enabled(enabled);
    }
    UIMgr::get_Instance()->Register(Ref<UIPanel>(this));
    if (!PanelAlive(this))
        return;
    const Ref<ReravUveruv::Transform> transform = get_transform();
    if (transform && !transform->get_parent())
        if (const Ref<GameObject> root = UIMgr::GetRootObject(); root && root.Get() != get_gameObject().Get())
            transform->SetParent(root->get_transform(), false);
    if (HasEnabledChildren())
    {
        isInitialized = false;
        StartCoroutine(InitState());
    }
    else
        isInitialized = true;
}

bool UIPanel::HasEnabledChildren()
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    for (int32_t i = 0; transform && i < transform->get_childCount(); ++i)
        if (const Ref<ReravUveruv::Transform> child = transform->GetChild(i); child && child->get_gameObject()->get_activeSelf())
            return true;
    return false;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef UIPanel::InitState()
{
    co_yield Ref<ScriptingObject>(ScriptRuntime::New<ReravUveruv::WaitForEndOfFrame>().Get());
    co_yield Ref<ScriptingObject>(ScriptRuntime::New<ReravUveruv::WaitForEndOfFrame>().Get());
    if (!PanelAlive(this))
        co_return;
    if (!entered)
    {
        const Ref<ReravUveruv::Transform> transform = get_transform();
        for (int32_t i = 0; transform && i < transform->get_childCount(); ++i)
            if (const Ref<ReravUveruv::Transform> child = transform->GetChild(i))
                child->get_gameObject()->SetActive(false);
    }
    isInitialized = true;
}

void UIPanel::OnDestroy()
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->Unregister(this);
}

Ref<UIPanel> UIPanel::Open() { return UIMgr::get_Instance()->GotoPanel(scripting_object_get_class(this)); }

void UIPanel::Close()
{
    if (ExclusiveToLayer && entered)
    {
        const Ref<UIMgr> manager = UIMgr::get_Instance();
        if (manager->PanelOnLayer(get_Layer()).Get() == this)
        {
            manager->CloseLayer(get_Layer());
            return;
        }
    }
    set_Entered(false);
}

Ref<UIPanel> UIPanel::GotoPanel(ScriptingClass* type) { return UIMgr::get_Instance()->GotoPanel(type); }

ScriptRuntime::Delegate<void()> UIPanel::Resumer()
{
    const ScriptRuntime::WeakRef<UIPanel> weak(this);
    return ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<UIPanel> panel = weak.Lock(); panel && PanelAlive(panel.Get()))
            panel->Open();
    });
}

void UIPanel::OnEscapePressed()
{
    if (backButton && backButton->get_gameObject()->get_activeInHierarchy() && backButton->IsInteractable() &&
        UIExtensions::IsVisibleInHierarchy(backButton->get_gameObject()))
    {
        if (const Ref<ReravUveruv::UI::Button::ButtonClickedEvent> click = backButton->get_onClick())
            click->Invoke();
        return;
    }
    if (escapeEventEnabled && onEscape)
        onEscape->Invoke();
}

void AndroidBackButton::Update()
{
    if (ReravUveruv::Input::GetKeyUp(kEscapeKey))
        UIMgr::get_Instance()->OnEscapeKeyPressed();
}

// [SECTION] UIMgr
// Layers and the panels that declare them:
//  0 HUDHideable; 1 SectorMapUIPanel; 2 HUD; 3 TopMenuPanel, RewardsPanel, LevelUpPanel;
//  4 side menus (MenuPanel, DailyRewardsPanel, DailyActivityPanel, VipPanel, ShipSelectPanel,
//    FactionStorePanel, StasisVaultPanel, NPESubtitlesPanel, DisputeResolutionPopup); 5 none;
//  6 full-screen feature screens (AutoSignInPanel, CharacterPanel, ChatPanel, EventsPanel,
//    MailPanel, MOTDPanel, ShipBattlePanel, VoyagePanel and the other feature screens);
//  7 store screens (StoreFront, CurrencyStorePanel, ConsumableStorePanel, HonorStorePanel,
//    SpecialOfferPanel, PurchaseResultsPanel, ZelboWheelPanel);
//  8 popups over screens (AddMultiplePopupPanel, CinematicBarsPanel, ContactSupportPanel,
//    QuestPopup, SupportTicketPanel, SwitchAccountPanel, UpdateAccountPanel and others);
//  9 information popups (SettingsPanel, PurchasePopupPanel, NotificationPopupPanel, CreditsPanel
//    and others); 10 TutorialMaskPanel; 11 TutorialTooltipPanel, MilestonePanel;
//  12 TutorialResetPanel; 13 ConfirmationPopupPanel, ConfirmationScanningPopupPanel,
//    LoadingServerPanel, SpecialRewardPopup; 14 ItemInfoPopup; 15 ErrorPanel.
const std::array<UIMgr::LayerMask, UIMgr::LayerCount> UIMgr::kMasks = {{
    {0, false},  {0, false}, {0, false}, {0, false}, {11, false}, {0, false}, {31, true}, {95, true},
    {4, true},   {0, false}, {0, false}, {0, false}, {0, false},  {0, false}, {0, false}, {4, true},
}};

Ref<UIMgr> UIMgr::get_Instance()
{
    if (!s_Instance)
        s_Instance = ScriptRuntime::New<UIMgr>();
    return s_Instance;
}

bool UIMgr::get_exists() { return bool(s_Instance); }
ScriptRuntime::Delegate<void(bool)>& UIMgr::OnUILockedChanged() { return s_OnUILockedChanged; }
UIMgr::CoveredChangedHandler& UIMgr::OnCoveredChanged() { return s_OnCoveredChanged; }

void UIMgr::Register(Ref<UIPanel> panel)
{
    if (!panel || !PanelAlive(panel.Get()))
        return;
    for (const Ref<UIPanel>& known : m_Panels)
        if (known.Get() == panel.Get())
            return;
    const int32_t layer = panel->get_Layer();
    if (layer < 0 || layer >= LayerCount)
    {
        PanelLogError(PanelFill(Ui::kPanelLayerOutOfRange, PanelClassName(panel.Get()), std::to_string(layer)));
        return;
    }
    m_Panels.push_back(panel);
}

void UIMgr::Unregister(UIPanel* panel)
{
    m_Panels.erase(std::remove_if(m_Panels.begin(), m_Panels.end(), [panel](const Ref<UIPanel>& known) { return known.Get() == panel; }),
                   m_Panels.end());
    for (Ref<UIPanel>& slot : m_Layers)
        if (slot.Get() == panel)
            slot = nullptr;
}

Ref<UIPanel> UIMgr::PanelOnLayer(int32_t layer)
{
    if (layer < 0 || layer >= LayerCount)
        return nullptr;
    const Ref<UIPanel>& slot = m_Layers[size_t(layer)];
    return slot && PanelAlive(slot.Get()) ? slot : nullptr;
}

Ref<UIPanel> UIMgr::FindPanel(ScriptingClass* type)
{
    if (!type)
        return nullptr;
    for (const Ref<UIPanel>& panel : m_Panels)
        if (PanelAlive(panel.Get()) && scripting_object_get_class(panel.Get()) == type)
            return panel;
    return nullptr;
}

Ref<UIPanel> UIMgr::FindPanelByName(const std::string& className)
{
    for (const Ref<UIPanel>& panel : m_Panels)
        if (PanelAlive(panel.Get()) && PanelClassName(panel.Get()) == className)
            return panel;
    return nullptr;
}

Ref<UIPanel> UIMgr::GotoPanelByName(const std::string& className)
{
    const Ref<UIPanel> panel = FindPanelByName(className);
    return panel ? GotoPanel(panel->GetScriptingClass()) : nullptr;
}

Ref<UIPanel> UIMgr::GotoPanel(ScriptingClass* type)
{
    const Ref<UIMgr> self(this);
    const Ref<UIPanel> panel = FindPanel(type);
    if (!panel)
    {
        PanelLogError(PanelFill(Ui::kNoPanelOfType, type ? std::string(type->name) : std::string("null")));
        return nullptr;
    }
    if (panel->ExclusiveToLayer)
    {
        const size_t layer = size_t(panel->get_Layer());
        if (m_Layers[layer].Get() == panel.Get())
        {
            panel->set_Entered(true);
            SetTopLayerActive();
            return PanelAlive(panel.Get()) ? panel : nullptr;
        }
        if (const Ref<UIPanel> previous = PanelOnLayer(int32_t(layer)))
            previous->set_Entered(false);
        m_Layers[layer] = panel;
    }
    panel->set_Entered(true);
    SetTopLayerActive();
    previousPanelType = currentPanelType;
    currentPanelType = type;
    return PanelAlive(panel.Get()) ? panel : nullptr;
}

Ref<UIPanel> UIMgr::GotoPreviousPanel() { return previousPanelType ? GotoPanel(previousPanelType) : nullptr; }

void UIMgr::TogglePanel(ScriptingClass* type)
{
    const Ref<UIPanel> panel = FindPanel(type);
    if (!panel)
        return;
    if (panel->get_Entered())
        panel->Close();
    else
        panel->Open();
}

void UIMgr::ClosePanel(ScriptingClass* type)
{
    if (const Ref<UIPanel> panel = FindPanel(type))
        panel->Close();
}

void UIMgr::CloseLayer(int32_t layer)
{
    const Ref<UIMgr> self(this);
    if (layer >= 0 && layer < LayerCount)
    {
        const Ref<UIPanel> panel = PanelOnLayer(layer);
        m_Layers[size_t(layer)] = nullptr;
        if (panel)
            panel->set_Entered(false);
    }
    SetTopLayerActive();
}

void UIMgr::CloseTopLayer()
{
    for (int32_t layer = LayerCount - 1; layer >= 0; --layer)
    {
        if (layer == kHudLayer)
            continue;
        if (const Ref<UIPanel> panel = PanelOnLayer(layer))
        {
            panel->Close();
            return;
        }
    }
}

void UIMgr::SetTopLayerActive()
{
    const Ref<UIMgr> self(this);
    bool blocked = isUILocked;
    int32_t top = isUILocked ? LayerCount : -1;
    int32_t hidden = 0;
    bool covers = false;
    for (int32_t layer = LayerCount - 1; layer >= 0; --layer)
    {
        Ref<UIPanel> panel = PanelOnLayer(layer);
        // A panel destroyed, or left by other code, frees its slot.
        if (!panel || !panel->get_Entered())
        {
            m_Layers[size_t(layer)] = nullptr;
            continue;
        }
        panel->set_Active(!blocked);
        hidden |= kMasks[size_t(layer)].hiddenLayers;
        if (!PanelAlive(panel.Get()))
            continue;
        panel->set_Shown((hidden >> layer & 1) == 0);
        if (PanelAlive(panel.Get()) && panel->CoversScreen && panel->get_Shown())
            covers = true;
        if (!blocked)
            blocked = kMasks[size_t(layer)].blocksBelow;
        if (blocked)
            top = std::max(top, layer);
    }
    // By index: a hook may register or unregister panels while this runs.
    for (size_t i = 0; i < m_Panels.size(); ++i)
        if (UIPanel* panel = m_Panels[i].Get(); PanelAlive(panel) && !panel->ExclusiveToLayer && panel->get_Entered())
        {
            const Ref<UIPanel> keep(panel);
            panel->set_Active(panel->get_Layer() >= top);
        }
    if (covers != isCoveringWorld)
    {
        isCoveringWorld = covers;
        RaiseEvent(s_OnCoveredChanged, covers);
    }
}

void UIMgr::SetUILocked(bool locked)
{
    if (const Ref<UIMgr> manager = get_Instance())
        manager->set_IsUILocked(locked);
}

void UIMgr::set_IsUILocked(bool locked)
{
    if (isUILocked == locked)
        return;
    isUILocked = locked;
    SetTopLayerActive();
    RaiseEvent(s_OnUILockedChanged, locked);
}

void UIMgr::LockUIQuiet()
{
    if (isUILocked)
        return;
    isUILocked = true;
    SetTopLayerActive();
}

bool UIMgr::IsWorldBlocked()
{
    if (isUILocked)
        return false;
    for (int32_t layer = 0; layer < LayerCount; ++layer)
        if (const Ref<UIPanel> panel = PanelOnLayer(layer); panel && panel->BlockWorld)
            return true;
    return false;
}

bool UIMgr::IsPanelHighestShown(UIPanel* panel)
{
    UIPanel* best = nullptr;
    int32_t bestLayer = -1;
    for (const Ref<UIPanel>& known : m_Panels)
        if (PanelAlive(known.Get()) && known->get_Shown() && known->get_Layer() > bestLayer)
        {
            best = known.Get();
            bestLayer = known->get_Layer();
        }
    return best && best == panel;
}

void UIMgr::OnEscapeKeyPressed()
{
    if (isUILocked)
        return;
    for (int32_t layer = LayerCount - 1; layer >= 0; --layer)
        if (const Ref<UIPanel> panel = PanelOnLayer(layer))
        {
            panel->OnEscapePressed();
            return;
        }
}

Ref<GameObject> UIMgr::GetRootObject()
{
    const String name(Ui::kUIRootName);
    Ref<GameObject> root = GameObject::Find(name);
    if (!root)
        root = GameObject::New(name);
    return root;
}

Ref<ReravUveruv::CanvasGroup> UIMgr::GetRootCanvasGroup()
{
    const Ref<GameObject> root = GetRootObject();
    if (!root)
        return nullptr;
    Ref<ReravUveruv::CanvasGroup> group = root->GetComponent<ReravUveruv::CanvasGroup>();
    if (!group)
        group = root->AddComponent<ReravUveruv::CanvasGroup>();
    return group;
}
}
