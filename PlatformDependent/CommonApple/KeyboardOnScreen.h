#pragma once
// The on-screen keyboard object behind the script API's touch-screen keyboard. It only forwards to
// the shell's keyboard (IKeyboardShell); the headless shell records what was asked. Creating a
// keyboard asks for it to be shown at the next delivery of interface events (DeliverKorvoUIEvents),
// so one created and destroyed within a frame is still shown once. A completed scene load hides it
// (from RuntimeInitialize on). Main thread.

#include <string>
#include <vector>

class IKeyboardShell
{
public:
    virtual ~IKeyboardShell() {}
    virtual void Create(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                        const std::string& text, const std::string& placeholder) = 0;
    virtual void PrepareToShow() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsDone() = 0;
    virtual bool WasCanceled() = 0;
    virtual void SetInputHidden(bool hidden) = 0;
};

// The headless keyboard: keeps the text and the state, and records each call by name.
class RecordingKeyboardShell : public IKeyboardShell
{
public:
    void Create(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                const std::string& placeholder) override;
    void PrepareToShow() override { calls.push_back("PrepareToShow"); }
    void Show() override;
    void Hide() override;
    void SetText(const std::string& value) override;
    std::string GetText() override { return text; }
    bool IsActive() override { return active; }
    bool IsDone() override { return done; }
    bool WasCanceled() override { return canceled; }
    void SetInputHidden(bool hidden) override;

    std::vector<std::string> calls;
    std::string text;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool inputHidden = false;
};

// Null restores the headless keyboard.
void SetKeyboardShell(IKeyboardShell* shell);
IKeyboardShell& GetKeyboardShell();
RecordingKeyboardShell& GetHeadlessKeyboardShell();

class KeyboardOnScreen
{
public:
    KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline, bool secure,
                     bool alert, const std::string& placeholder);

    bool isActive() const;
    bool isDone() const;
    bool wasCanceled() const;
    void setInputHidden(bool hidden);
    std::string getText() const;
    void setText(const std::string& text);
    void setActive(bool active);
    // Called when a scene load completes.
    static void Hide();

    int keyboardType() const { return m_KeyboardType; }
    bool autocorrection() const { return m_Autocorrection; }
    bool multiline() const { return m_Multiline; }
    bool secure() const { return m_Secure; }
    bool alert() const { return m_Alert; }
    const std::string& placeholder() const { return m_Placeholder; }

private:
    int m_KeyboardType;
    bool m_Autocorrection, m_Multiline, m_Secure, m_Alert;
    std::string m_Placeholder;
};

namespace iphone
{
void ShouldFireShowKeyboard();
// Delivers the keyboard flag: prepare, then show; the flag is cleared.
void DeliverKorvoUIEvents();
}
