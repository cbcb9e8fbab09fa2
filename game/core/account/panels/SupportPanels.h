#pragma once
// The ways to customer support. ContactSupportPanel opens the help centre or the privacy policy in
// the system browser, or goes to the ticket form. SupportTicketPanel is the ticket form: e-mail,
// subject and description, checked on every change, sent to the help desk with the account id and
// the device's facts appended; the UI stays locked until the help desk answers.

#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace ReravUveruv::UI
{
class Button;
class InputField;
}

namespace Game
{
class SupportTicketPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SupportTicketPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> subjectInput;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> emailInput;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> bodyInput;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> submitButton;
    // The failure the ticket is about (set by the opener); appended to the body.
    ScriptRuntime::String errorText;

    void Awake() override;
    void Start();
    void OnEnter() override;

    void SetErrorText(ScriptRuntime::String text);
    void SetSubjectText(ScriptRuntime::String text);
    void SetBodyText(ScriptRuntime::String text);

    // The text (or, with none, the e-mail input's) splits into exactly two parts at "@", and is not
    // the guest address of the account in memory.
    bool IsEmailValid(ScriptRuntime::String email = ScriptRuntime::String()) const;
    bool IsSubjectValid() const;
    // Not empty and not the localised prompt.
    bool IsBodyValid() const;
    bool CanSubmit() const;
    void UpdateUI();
    ScriptRuntime::String GetBody() const;
    void OnSubmit();
    void OnTicketSent(bool success);

private:
    bool m_Started = false;
};

class ContactSupportPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ContactSupportPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> helpCenterButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> supportTicketButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> privacyPolicyButton;

    void Awake() override;
    void Start();
    void OnEnter() override;
    void OnExit() override;

    static void HelpCenter();
    static void GoToPrivacyPolicy();
    void OpenSupportTicket();

private:
    bool m_Started = false;
};

void RegisterSupportPanelClasses(ScriptRuntime::ImageBuilder& image);
}
