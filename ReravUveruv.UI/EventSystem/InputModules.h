#pragma once
// The pointer layer every concrete input module stands on (one PointerEventData per pointer id kept
// from frame to frame, the mouse's three buttons, hover, drags), and the two concrete modules: the
// standalone module (touches, mouse and navigation) and the touch-only module.

#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/ScriptApi/Input.h"

#include <map>
#include <string>
#include <vector>

namespace ReravUveruv::EventSystems
{
class MouseButtonEventData : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MouseButtonEventData, ScriptingObject)
public:
    PointerEventData::FramePressState buttonState = PointerEventData::FramePressState::NotChanged;
    Ref<PointerEventData> buttonData;

    bool PressedThisFrame() const;
    bool ReleasedThisFrame() const;
};

class ButtonState : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ButtonState, ScriptingObject)
public:
    PointerEventData::InputButton button = PointerEventData::InputButton::Left;
    Ref<MouseButtonEventData> eventData;
};

class MouseState
{
public:
    bool AnyPressesThisFrame() const;
    bool AnyReleasesThisFrame() const;
    Ref<ButtonState> GetButtonState(PointerEventData::InputButton button);
    void SetButtonState(PointerEventData::InputButton button, PointerEventData::FramePressState stateForMouseButton,
                        Ref<PointerEventData> data);

private:
    std::vector<Ref<ButtonState>> m_TrackedButtons;
};

class PointerInputModule : public BaseInputModule
{
    KORVO_SCRIPT_CLASS(PointerInputModule, BaseInputModule)
public:
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;
    static constexpr int32_t kFakeTouchesId = -4;

    bool IsPointerOverGameObject(int32_t pointerId) override;
    String ToString() override;

    virtual MouseState& GetMousePointerEventData() { return GetMousePointerEventData(0); }
    virtual MouseState& GetMousePointerEventData(int32_t id);
    virtual void ProcessMove(PointerEventData* pointerEvent);
    virtual void ProcessDrag(PointerEventData* pointerEvent);

    // True when the data was created.
    bool GetPointerData(int32_t id, Ref<PointerEventData>& data, bool create);
    void RemovePointerData(const PointerEventData* data);
    Ref<PointerEventData> GetLastPointerEventData(int32_t id);
    Ref<PointerEventData> GetTouchPointerEventData(const Touch& input, bool& pressed, bool& released);
    static PointerEventData::FramePressState StateForMouseButton(int32_t buttonId);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    void ClearSelection();
    void DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo, BaseEventData* pointerEvent);
    size_t PointerCount() const { return m_PointerData.size(); }

protected:
    // The press and release step shared by touches and mouse buttons.
    void ProcessPress(PointerEventData* pointerEvent, bool pressed, bool released, bool touch);
    void ProcessTouches(); // the touch loop of both modules
    std::map<int32_t, Ref<PointerEventData>> m_PointerData;

private:
    static void CopyFromTo(const PointerEventData& from, PointerEventData& to);
    MouseState m_MouseState;
};

class StandaloneInputModule : public PointerInputModule
{
    KORVO_SCRIPT_CLASS(StandaloneInputModule, PointerInputModule)
public:
    static constexpr float kDoubleClickTime = 0.3f;

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent() { ProcessMouseEvent(0); }
    void ProcessMouseEvent(int32_t id);
    void ProcessMousePress(MouseButtonEventData* data);
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
    {
        ProcessPress(pointerEvent, pressed, released, true);
    }

    // Obsolete: only its first value is ever reported.
    enum class InputMode : int32_t
    {
        Mouse,
        Buttons
    };

    String get_horizontalAxis() const { return m_HorizontalAxis; }
    void set_horizontalAxis(const String& value) { m_HorizontalAxis = value; }
    String get_verticalAxis() const { return m_VerticalAxis; }
    void set_verticalAxis(const String& value) { m_VerticalAxis = value; }
    String get_submitButton() const { return m_SubmitButton; }
    void set_submitButton(const String& value) { m_SubmitButton = value; }
    String get_cancelButton() const { return m_CancelButton; }
    void set_cancelButton(const String& value) { m_CancelButton = value; }
    float get_inputActionsPerSecond() const { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    float get_repeatDelay() const { return m_RepeatDelay; }
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Obsolete.
    InputMode get_inputMode() const { return InputMode::Mouse; }
    // Obsolete alias of forceModuleActive.
    bool get_allowActivationOnMobileDevice() const { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }

    float m_LastActionTime = 0;
    Vector2 m_PrevMove;
    int32_t m_MoveRepeatCount = 0;
    Vector2 m_PrevMousePosition;
    Vector2 m_CurMousePosition;
    String m_HorizontalAxis = String("Horizontal");
    String m_VerticalAxis = String("Vertical");
    String m_SubmitButton = String("Submit");
    String m_CancelButton = String("Cancel");
    float m_InputActionsPerSecond = 10;
    float m_RepeatDelay = 0.5f;
    bool m_ForceModuleActive = false;

private:
    bool ProcessTouchEvents();
    Vector2 GetRawMoveVector();
};

// Obsolete: the standalone module handles touches itself. Still complete and working.
class TouchInputModule : public PointerInputModule
{
    KORVO_SCRIPT_CLASS(TouchInputModule, PointerInputModule)
public:
    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void DeactivateModule() override;
    void Process() override;
    String ToString() override;
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
    {
        ProcessPress(pointerEvent, pressed, released, true);
    }

    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Obsolete alias of forceModuleActive.
    bool get_allowActivationOnStandalone() const { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }

    Vector2 m_PrevMousePosition;
    Vector2 m_CurMousePosition;
    bool m_ForceModuleActive = false;
    // Touch support as the device reports it; tests turn it off to fake touches with the mouse.
    bool touchSupported = Input::touchSupported();

private:
    bool UseFakeInput() const { return !touchSupported; }
    void FakeTouches();
};
} // namespace ReravUveruv::EventSystems
