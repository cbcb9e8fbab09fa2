#include "game/ui/hud/MenuPanel.h"

#include "game/core/account/panels/SupportPanels.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/items/ItemsPanels.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/platform/ReplayKit.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::Hud;

// [SECTION] NotificationIcon

void NotificationIcon::TakeGroup()
{
    if (!iconGroup)
        iconGroup = get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>();
}

void NotificationIcon::SetCount(int32_t value)
{
    if (value == count)
        return;
    TakeGroup();
    count = value;
    if (countText)
        countText->set_text(String(std::to_string(value)));
    if (iconGroup)
        iconGroup->set_alpha(value <= 0 ? 0.0f : 1.0f);
}

void NotificationIcon::SetShriek(bool on)
{
    TakeGroup();
    if (countText)
        countText->set_text(String(on ? Texts::kShriekMark : ""));
    if (iconGroup)
        iconGroup->set_alpha(on ? 1.0f : 0.0f);
    count = -1;
}

// [SECTION] MenuPanel

namespace
{
void SetActive(const Ref<ReravUveruv::UI::Button>& button, bool active)
{
    if (button)
        button->get_gameObject()->SetActive(active);
}

template <class Enter>
void EnterAndClose(const WeakRef<MenuPanel>& weak, const Enter& enter)
{
    if (!weak.Lock())
        return;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager)
        return;
    enter(*manager);
    manager->ClosePanel<MenuPanel>();
}

template <class Panel>
void GotoAndClose(const WeakRef<MenuPanel>& weak)
{
    EnterAndClose(weak, [](UIMgr& manager) { manager.GotoPanel<Panel>(); });
}

// A panel whose library sits above the menu's, entered by its class name.
void GotoByNameAndClose(const WeakRef<MenuPanel>& weak, const char* className)
{
    EnterAndClose(weak, [className](UIMgr& manager) { manager.GotoPanelByName(className); });
}
}

std::vector<MenuPanel::ButtonRef> MenuPanel::Buttons() const
{
    return {btnCloseMenu, btnFeature, btnShips, btnMail, btnFriends, btnSettings, btnEquipment, btnSupport, btnStasisVault, btnVideo, hiddenButtonA, hiddenButtonB};
}

void MenuPanel::Start()
{
    ReplayKit::Initialize();
    ReplayKit::add_RecordingPreviewReady(Delegate<void()>::Bind<&MenuPanel::OnRecordingPreviewReady>(Ref<MenuPanel>(this)));
}

void MenuPanel::OnEnter()
{
    UIPanel::OnEnter();
    const WeakRef<MenuPanel> weak(this);
    const auto wire = [](const ButtonRef& button, std::function<void()> action) {
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
    };
    wire(btnCloseMenu, [weak] {
        if (weak.Lock())
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->TogglePanel(ScriptRuntime::ClassOf<MenuPanel>());
    });

    const Ref<Account> account = Account::get_Instance();
    m_MailCounts = account ? account->mailCounts : nullptr;
    if (m_MailCounts)
        m_MailCounts->OnCountChanges += Delegate<void()>::Bind<&MenuPanel::OnMailboxChanged>(Ref<MenuPanel>(this));
    OnMailboxChanged();
    ShipSchematicManager::add_BuildableShipsChanged(Delegate<void()>::Bind<&MenuPanel::OnShipSchematicsCountChanged>(Ref<MenuPanel>(this)));
    OnShipSchematicsCountChanged();

    const Ref<PlayerEnvironment> environment = account ? account->environment : nullptr;
    if (btnStasisVault && !(environment && environment->menuEntryVisible))
        SetActive(btnStasisVault, false);
    SetActive(hiddenButtonA, false);
    SetActive(hiddenButtonB, false);

    if (btnVideo)
    {
        ReplayKit::add_RecordingStarted(Delegate<void()>::Bind<&MenuPanel::OnRecordingStarted>(Ref<MenuPanel>(this)));
        ReplayKit::add_RecordingStopped(Delegate<void()>::Bind<&MenuPanel::OnRecordingStopped>(Ref<MenuPanel>(this)));
        if (ReplayKit::GetIsAvailable())
        {
            UIExtensions::SetVisible(recordingGroup, ReplayKit::GetIsRecording());
            UIExtensions::SetVisible(idleGroup, !ReplayKit::GetIsRecording());
            SetActive(btnVideo, true);
            wire(btnVideo, [weak] {
                if (const Ref<MenuPanel> self = weak.Lock())
                    self->OnVideoButtonPressed();
            });
        }
        else
            SetActive(btnVideo, false);
    }
    m_Subscribed = true;

    wire(btnSupport, [weak] { GotoAndClose<ContactSupportPanel>(weak); });
    if (btnFeature)
    {
        if (const Ref<FeatureUnlockDisplay> display = btnFeature->get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>())
            display->SetFeatureUnlock(featureKey);
        wire(btnFeature, [weak] {
            const Ref<MenuPanel> self = weak.Lock();
            if (self && PassFeatureGate(self->featureKey, self->featureMessageKey))
                if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                    manager->ClosePanel<MenuPanel>();
        });
    }
    wire(btnShips, [weak] { GotoByNameAndClose(weak, Texts::kShipSelectPanelClass); });
    wire(btnSettings, [weak] { GotoAndClose<SettingsPanel>(weak); });
    wire(btnMail, [weak] { GotoAndClose<MailPanel>(weak); });
    wire(btnFriends, [weak] { GotoAndClose<FriendPanel>(weak); });
    wire(btnEquipment, [weak] { GotoAndClose<ItemsInventoryPanel>(weak); });
    wire(btnStasisVault, [weak] {
        if (!weak.Lock())
            return;
        OpenStasisVault();
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->ClosePanel<MenuPanel>();
    });
}

void MenuPanel::OnExit()
{
    if (m_Subscribed)
    {
        if (m_MailCounts)
            m_MailCounts->OnCountChanges -= Delegate<void()>::Bind<&MenuPanel::OnMailboxChanged>(Ref<MenuPanel>(this));
        m_MailCounts = nullptr;
        ShipSchematicManager::remove_BuildableShipsChanged(Delegate<void()>::Bind<&MenuPanel::OnShipSchematicsCountChanged>(Ref<MenuPanel>(this)));
        ReplayKit::remove_RecordingStarted(Delegate<void()>::Bind<&MenuPanel::OnRecordingStarted>(Ref<MenuPanel>(this)));
        ReplayKit::remove_RecordingStopped(Delegate<void()>::Bind<&MenuPanel::OnRecordingStopped>(Ref<MenuPanel>(this)));
        m_Subscribed = false;
    }
    for (const ButtonRef& button : Buttons())
        if (button)
            button->get_onClick()->RemoveAllListeners();
    UIPanel::OnExit();
}

void MenuPanel::OnDestroy()
{
    if (m_Subscribed)
        OnExit();
    ReplayKit::remove_RecordingPreviewReady(Delegate<void()>::Bind<&MenuPanel::OnRecordingPreviewReady>(Ref<MenuPanel>(this)));
    UIPanel::OnDestroy();
}

void MenuPanel::OnMailboxChanged()
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<Counts> counts = account ? account->mailCounts : nullptr;
    // The eighth reason has a badge of its own.
    const int32_t reason = counts && counts->reasons ? counts->reasons->reason8 : 0;
    NotificationIcon::SetCountOf(mailNotification, counts ? int32_t(int64_t(counts->get_received()) - reason) : 0);
    NotificationIcon::SetCountOf(reasonNotification, reason);
    NotificationIcon::SetCountOf(extraNotification, 0);
}

void MenuPanel::OnShipSchematicsCountChanged() { NotificationIcon::SetCountOf(shipsNotification, ShipSchematicManager::BuildableShips()); }

void MenuPanel::OnVideoButtonPressed()
{
    if (ReplayKit::GetIsRecording())
    {
        ReplayKit::StopRecording();
        return;
    }
    ReplayKit::StartRecording();
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->ClosePanel<MenuPanel>();
}

void MenuPanel::OnRecordingStarted()
{
    if (!btnVideo)
        return;
    UIExtensions::SetVisible(recordingGroup, true);
    UIExtensions::SetVisible(idleGroup, false);
}

void MenuPanel::OnRecordingStopped()
{
    if (!btnVideo)
        return;
    UIExtensions::SetVisible(recordingGroup, false);
    UIExtensions::SetVisible(idleGroup, true);
}

void MenuPanel::OnRecordingPreviewReady()
{
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Texts::kRecordingPreviewTitleKey))
        ->TMessage(String(Texts::kRecordingPreviewMessageKey))
        ->UseBigConfirm(true)
        ->OnConfirm(Action::From([] { ReplayKit::DisplayRecording(); }))
        ->OnCancel(Action::From([] { ReplayKit::DiscardRecording(); }))
        ->Show();
}

void MenuPanel::OnQuitButtonPressed()
{
    const String title = LanguageManager::Get(String(Texts::kQuitTitleKey));
    const String message = LanguageManager::Get(String(Texts::kQuitMessageKey));
    if (ConfirmationPopupPanel::IsAvailable())
        ConfirmationPopupPanel::Build()->UseBigConfirm(true)->Title(title)->Message(message)->OnConfirm(Action::From([] { DoQuit(); }))->Show();
    else
        ErrorPanel::DoStandardError(title, message, Action::From([] { DoQuit(); }));
}

void RegisterMenuPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NotificationIcon>("", "NotificationIcon")
        .Field("countText", &NotificationIcon::countText)
        .Field("iconGroup", &NotificationIcon::iconGroup);
    image.Class<MenuPanel>("", "MenuPanel")
        .Field("btnCloseMenu", &MenuPanel::btnCloseMenu)
        .Field("btnFeature", &MenuPanel::btnFeature)
        .Field("btnShips", &MenuPanel::btnShips)
        .Field("btnMail", &MenuPanel::btnMail)
        .Field("btnFriends", &MenuPanel::btnFriends)
        .Field("btnSettings", &MenuPanel::btnSettings)
        .Field("btnEquipment", &MenuPanel::btnEquipment)
        .Field("btnSupport", &MenuPanel::btnSupport)
        .Field("hiddenButtonA", &MenuPanel::hiddenButtonA)
        .Field("hiddenButtonB", &MenuPanel::hiddenButtonB)
        .Field("btnStasisVault", &MenuPanel::btnStasisVault)
        .Field("btnVideo", &MenuPanel::btnVideo)
        .Field("recordingGroup", &MenuPanel::recordingGroup)
        .Field("idleGroup", &MenuPanel::idleGroup)
        .Field("mailNotification", &MenuPanel::mailNotification)
        .Field("reasonNotification", &MenuPanel::reasonNotification)
        .Field("extraNotification", &MenuPanel::extraNotification)
        .Field("shipsNotification", &MenuPanel::shipsNotification)
        .Field("featureKey", &MenuPanel::featureKey)
        .Field("featureMessageKey", &MenuPanel::featureMessageKey)
        .Method<&MenuPanel::Start>("Start")
        .Method<&MenuPanel::OnMailboxChanged>("OnMailboxChanged")
        .Method<&MenuPanel::OnShipSchematicsCountChanged>("OnShipSchematicsCountChanged")
        .Method<&MenuPanel::OnRecordingStarted>("OnRecordingStarted")
        .Method<&MenuPanel::OnRecordingStopped>("OnRecordingStopped")
        .Method<&MenuPanel::OnRecordingPreviewReady>("OnRecordingPreviewReady");
}
}
