#pragma once
// The engine's one input state (manager slot 1): the key bit sets, the pointer and its motion
// (kept in the IInputManager fields the touch layer writes), the 12 x 28 joystick table (row 0 the
// merge of joysticks 1..11), the input-method state, the text-field and quit flags, and the named
// virtual axes. The axes are the only stored field ("globalgamemanagers", "m_Axes").
// Once a frame ProcessInput merges the joysticks and updates every axis; InputEndFrame clears the
// frame's presses, releases and motion. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <string>
#include <vector>

class InputManager;

// One virtual axis: a key axis (type 0) driven by its buttons, a mouse axis (type 1) or a joystick
// axis (type 2). Several axes may share a name.
struct InputAxis
{
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis();
    explicit InputAxis(const std::string& name);
    virtual ~InputAxis() {}

    virtual void Update(const InputManager& input, float dt);

    void SetName(const std::string& name);
    const std::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    float GetValue() const { return m_Value; }
    // The raw value of a key axis, the value of mouse and joystick axes.
    float GetValueRaw() const { return type == kKeyOrButton ? m_RawValue : m_Value; }
    void ResetValues() { m_Value = m_RawValue = 0.0f; }
    void DoGravity(float dt);

    // Presets over some fields; button arguments are key codes.
    void MakeAnalogKey(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouse(int mouseAxis);
    void MakeJoystick(int joystickAxis);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    uint32_t m_NameHash = 0;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    int joyNum = 0;
    int type = kKeyOrButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
};

typedef std::vector<InputAxis> InputAxes;

// Appends "Submit" (return / joystick button 0), "Submit" (enter / space), "Cancel" (escape /
// joystick button 1).
void AddGUIAxes(InputAxes& axes);

class InputManager : public GlobalGameManager, public IInputManager
{
    KORVO_DECLARE_OBJECT(InputManager, GlobalGameManager, 13)
    KORVO_DECLARE_SERIALIZE
public:
    enum
    {
        kJoystickRows = 12,
        kJoystickAxes = 28,
    };

    InputManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~InputManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    // Installs this manager as the one the touch layer and the script side write and read.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MakeDefault();
    // Merges the joysticks, then updates every axis with the time manager's scaled delta time.
    void ProcessInput();
    void ProcessInput(float dt);
    void InputEndFrame() override;
    void ResetInputAxes();

    // Key held, or pressed this frame (a press and release within one frame still counts). Code 0
    // is no key.
    bool IsKeyDown(int key) const { return key != 0 && (GetKey(key) || GetKeyDown(key)); }
    bool IsKeyPressedThisFrame(int key) const { return key != 0 && GetKeyDown(key); }

    void SetJoystickPosition(int joystick, int axis, float value) override;
    float GetJoystickPosition(int joystick, int axis) const override;

    // 0 or false for a name no axis has.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;

    Vector2f GetMousePosition() const { return mousePosition; }
    Vector2f GetMouseMotion() const { return Vector2f(mouseDelta[0], mouseDelta[1]); }
    Vector2f GetWheelMotion() const { return Vector2f(mouseDelta[2], mouseDelta[3]); }
    void SetWheelMotion(Vector2f motion)
    {
        mouseDelta[2] = motion.x;
        mouseDelta[3] = motion.y;
    }

    bool GetTextFieldInput() const { return m_TextFieldFocused; }
    void SetTextFieldInput(bool focused) { m_TextFieldFocused = focused; }
    const std::string& GetCompositionString() const { return m_ImeComposition; }
    void SetCompositionString(const std::string& text) { m_ImeComposition = text; }
    Vector2f GetCompositionCursorPos() const { return m_ImeCursor; }
    void SetCompositionCursorPos(Vector2f position) { m_ImeCursor = position; }
    int GetIMECompositionMode() const { return m_ImeMode; }
    void SetIMECompositionMode(int mode) { m_ImeMode = mode; }
    bool ShouldQuit() const { return m_QuitRequested; }
    void QuitApplication() { m_QuitRequested = true; }

    InputAxes& GetAxes() { return m_Axes; }
    const InputAxes& GetAxes() const { return m_Axes; }

private:
    bool IsAnyButtonDown(const InputAxis& axis) const;

    InputAxes m_Axes;
    float m_JoystickAxes[kJoystickRows][kJoystickAxes];
    std::string m_ImeComposition;
    Vector2f m_ImeCursor{0, 0};
    bool m_TextFieldFocused = false;
    int m_ImeMode = 0;
    bool m_QuitRequested = false;
};

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(m_Name);
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    // The buttons are stored by key name.
    int* const buttons[4] = {&negativeButton, &positiveButton, &altNegativeButton, &altPositiveButton};
    static const char* const kButtonNames[4] = {"negativeButton", "positiveButton", "altNegativeButton",
                                                "altPositiveButton"};
    for (int i = 0; i < 4; ++i)
    {
        std::string name = KeyToString(*buttons[i]);
        transfer.Transfer(name, kButtonNames[i]);
        if constexpr (TransferFunction::IsReading())
            *buttons[i] = StringToKey(name);
    }
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsVersionSmallerOrEqual(1))
            AddGUIAxes(m_Axes);
}

// The manager in context slot 1; null when none is loaded.
InputManager* GetInputManagerPtr();

void RegisterClass_InputManager();
