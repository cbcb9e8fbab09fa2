#pragma once
// The main menu (layer 4): the ways to the ships, mail, friends, settings, equipment, support and
// stasis vault screens, the screen-recording controls, the quit prompt and the badges of mail and
// buildable ships; and NotificationIcon, the count badge of the menu and the HUD.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
class Counts;

class NotificationIcon final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NotificationIcon, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kNewCount = -63;

    ScriptRuntime::Ref<Text::LumitextUI> countText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> iconGroup;
    int32_t count = kNewCount;

    // Shows the number, hidden at 0 or below; the same count again changes nothing.
    void SetCount(int32_t value);
    // The attention mark shown (or nothing, hidden); the next SetCount always applies.
    void SetShriek(bool on);
    int32_t get_Count() const { return count; }
    // SetCount on a badge that may be missing.
    static void SetCountOf(const ScriptRuntime::Ref<NotificationIcon>& icon, int32_t value)
    {
        if (icon)
            icon->SetCount(value);
    }

private:
    void TakeGroup();
};

class MenuPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MenuPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 4;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;

    ButtonRef btnCloseMenu;
    ButtonRef btnFeature;
    ButtonRef btnShips;
    ButtonRef btnMail;
    ButtonRef btnFriends;
    ButtonRef btnSettings;
    ButtonRef btnEquipment;
    ButtonRef btnSupport;
    ButtonRef hiddenButtonA;
    ButtonRef hiddenButtonB;
    ButtonRef btnStasisVault;
    ButtonRef btnVideo;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> recordingGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> idleGroup;
    ScriptRuntime::Ref<NotificationIcon> mailNotification;
    ScriptRuntime::Ref<NotificationIcon> reasonNotification;
    ScriptRuntime::Ref<NotificationIcon> extraNotification;
    ScriptRuntime::Ref<NotificationIcon> shipsNotification;
    // The scene's feature key of btnFeature and the key of its locked-feature message.
    ScriptRuntime::String featureKey;
    ScriptRuntime::String featureMessageKey;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;

    void OnMailboxChanged();
    void OnShipSchematicsCountChanged();
    void OnVideoButtonPressed();
    void OnRecordingStarted();
    void OnRecordingStopped();
    void OnRecordingPreviewReady();
    void OnQuitButtonPressed();
    static void DoQuit() {}

private:
    std::vector<ButtonRef> Buttons() const;
    ScriptRuntime::Ref<Counts> m_MailCounts; // the counts subscribed to
    bool m_Subscribed = false;
};

void RegisterMenuPanelClasses(ScriptRuntime::ImageBuilder& image);
}
