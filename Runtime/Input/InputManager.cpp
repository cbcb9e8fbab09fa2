#include "Runtime/Input/InputManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cmath>
#include <cstring>

KORVO_IMPLEMENT_CLASS_INIT(InputManager, false, &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(InputManager)

// [SECTION] InputAxis
InputAxis::InputAxis() { SetName(std::string()); }

InputAxis::InputAxis(const std::string& name) { SetName(name); }

void InputAxis::SetName(const std::string& name)
{
    m_Name = name;
    m_NameHash = FNVHash(m_Name.c_str());
}

void InputAxis::MakeAnalogKey(int positive, int negative, int altPositive, int altNegative)
{
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    type = kKeyOrButton;
    gravity = 3.0f;
    sensitivity = 3.0f;
    snap = true;
}

void InputAxis::MakeButton(int positive, int altPositive)
{
    positiveButton = positive;
    altPositiveButton = altPositive;
    negativeButton = altNegativeButton = 0;
    type = kKeyOrButton;
    gravity = 1000.0f;
    sensitivity = 1000.0f;
    snap = false;
}

void InputAxis::MakeMouse(int mouseAxis)
{
    type = kMouseMovement;
    axis = mouseAxis;
    dead = 0.0f;
    sensitivity = 0.1f;
}

void InputAxis::MakeJoystick(int joystickAxis)
{
    type = kJoystickAxis;
    axis = joystickAxis;
    gravity = 0.0f;
    dead = 0.19f;
    sensitivity = 1.0f;
    snap = false;
    invert = false;
}

void InputAxis::DoGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    if (m_Value > 0.0f)
        m_Value = std::max(m_Value - dt * gravity, 0.0f);
    else if (m_Value < 0.0f)
        m_Value = std::min(m_Value + dt * gravity, 0.0f);
}

void InputAxis::Update(const InputManager& input, float dt)
{
    if (invert)
        m_Value = -m_Value;

    if (type == kJoystickAxis)
    {
        const float raw = input.GetJoystickPosition(joyNum, axis);
        m_RawValue = raw;
        float v = raw * sensitivity;
        if (v > 1.0f)
            v = 1.0f;
        else if (v < -1.0f)
            v = -1.0f;
        else if (-dead < v && v < dead)
            v = 0.0f;
        else if (v > 0.0f)
            v = (v - dead) / (1.0f - dead);
        else
            v = (v + dead) / (1.0f - dead);
        m_Value = v;
    }
    else if (type == kMouseMovement)
    {
        const Vector2f motion = input.GetMouseMotion();
        const Vector2f wheel = input.GetWheelMotion();
        const float d = axis == 0 ? motion.x : axis == 1 ? motion.y : axis == 3 ? wheel.x : wheel.y;
        m_RawValue = d;
        m_Value = d * sensitivity;
    }
    else if (type == kKeyOrButton)
    {
        const bool pos = input.IsKeyDown(positiveButton) || input.IsKeyDown(altPositiveButton);
        const bool neg = input.IsKeyDown(negativeButton) || input.IsKeyDown(altNegativeButton);
        m_RawValue = 0.0f;
        if (pos && neg)
        {
        }
        else if (pos)
        {
            if (snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += dt * sensitivity;
                if (m_Value < 0.0f)
                    m_Value += dt * gravity;
            }
            m_Value = std::min(m_Value, 1.0f);
            m_RawValue = 1.0f;
        }
        else if (neg)
        {
            if (snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= dt * sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= dt * gravity;
            }
            m_Value = std::max(m_Value, -1.0f);
            m_RawValue = -1.0f;
        }
        else
            DoGravity(dt);
    }

    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

void AddGUIAxes(InputAxes& axes)
{
    InputAxis submit("Submit");
    submit.MakeButton(StringToKey("return"), StringToKey("joystick button 0"));
    axes.push_back(submit);
    InputAxis submitKeys("Submit");
    submitKeys.MakeButton(StringToKey("enter"), StringToKey("space"));
    axes.push_back(submitKeys);
    InputAxis cancel("Cancel");
    cancel.MakeButton(StringToKey("escape"), StringToKey("joystick button 1"));
    axes.push_back(cancel);
}

// [SECTION] InputManager
InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    memset(m_JoystickAxes, 0, sizeof m_JoystickAxes);
    MakeDefault();
}

InputManager::~InputManager()
{
    if (inputdetail::InstalledInput() == this)
        SetInputManager(nullptr);
}

void InputManager::InitializeClass() { SetupKeyNameMapping(); }

void InputManager::CleanupClass() { CleanupKeyNameMapping(); }

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_ImeComposition.clear();
    MakeDefault();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

void InputManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetInputManager(this);
}

void InputManager::MakeDefault()
{
    const auto add = [this](const char* name) -> InputAxis& { return m_Axes.emplace_back(name); };
    add("Horizontal").MakeAnalogKey(StringToKey("right"), StringToKey("left"), StringToKey("d"), StringToKey("a"));
    add("Vertical").MakeAnalogKey(StringToKey("up"), StringToKey("down"), StringToKey("w"), StringToKey("s"));
    add("Fire1").MakeButton(StringToKey("left ctrl"), StringToKey("mouse 0"));
    add("Fire2").MakeButton(StringToKey("left alt"), StringToKey("mouse 1"));
    add("Fire3").MakeButton(StringToKey("left shift"), StringToKey("mouse 2"));
    add("Jump").MakeButton(StringToKey("space"), 0);
    add("Mouse X").MakeMouse(0);
    add("Mouse Y").MakeMouse(1);
    add("Mouse ScrollWheel").MakeMouse(2);
    add("Horizontal").MakeJoystick(0);
    InputAxis& vertical = add("Vertical");
    vertical.MakeJoystick(1);
    vertical.invert = true;
    add("Fire1").MakeButton(StringToKey("joystick button 0"), 0);
    add("Fire2").MakeButton(StringToKey("joystick button 1"), 0);
    add("Fire3").MakeButton(StringToKey("joystick button 2"), 0);
    add("Jump").MakeButton(StringToKey("joystick button 3"), 0);
    AddGUIAxes(m_Axes);
}

void InputManager::ProcessInput()
{
    TimeManager* time = GetTimeManagerPtr();
    ProcessInput(time ? time->GetDeltaTime() : 0.0f);
}

void InputManager::ProcessInput(float dt)
{
    float* merged = m_JoystickAxes[0];
    for (int c = 0; c < kJoystickAxes; ++c)
        merged[c] = 0.0f;
    for (int r = 1; r < kJoystickRows; ++r)
        for (int c = 0; c < kJoystickAxes; ++c)
            if (std::fabs(m_JoystickAxes[r][c]) > std::fabs(merged[c]))
                merged[c] = m_JoystickAxes[r][c];
    for (InputAxis& a : m_Axes)
        a.Update(*this, dt);
}

void InputManager::InputEndFrame()
{
    IInputManager::InputEndFrame();
    for (float& d : mouseDelta)
        d = 0.0f;
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& a : m_Axes)
        a.ResetValues();
    ClearKeyStates();
    memset(m_JoystickAxes, 0, sizeof m_JoystickAxes);
    for (float& d : mouseDelta)
        d = 0.0f;
}

void InputManager::SetJoystickPosition(int joystick, int joystickAxis, float value)
{
    if (joystick < 0 || joystick >= kJoystickRows || joystickAxis < 0 || joystickAxis >= kJoystickAxes)
        return;
    m_JoystickAxes[joystick][joystickAxis] = value;
}

float InputManager::GetJoystickPosition(int joystick, int joystickAxis) const
{
    if (joystick < 0 || joystick >= kJoystickRows || joystickAxis < 0 || joystickAxis >= kJoystickAxes)
        return 0.0f;
    return m_JoystickAxes[joystick][joystickAxis];
}

float InputManager::GetAxis(const std::string& name) const
{
    const uint32_t hash = FNVHash(name.c_str());
    float best = 0.0f;
    for (const InputAxis& a : m_Axes)
        if (a.GetNameHash() == hash && a.GetName() == name && std::fabs(a.GetValue()) > std::fabs(best))
            best = a.GetValue();
    return best;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    const uint32_t hash = FNVHash(name.c_str());
    float best = 0.0f;
    for (const InputAxis& a : m_Axes)
        if (a.GetNameHash() == hash && a.GetName() == name && std::fabs(a.GetValueRaw()) > std::fabs(best))
            best = a.GetValueRaw();
    return best;
}

bool InputManager::IsAnyButtonDown(const InputAxis& a) const
{
    return IsKeyDown(a.positiveButton) || IsKeyDown(a.negativeButton) || IsKeyDown(a.altPositiveButton) ||
           IsKeyDown(a.altNegativeButton);
}

bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& a : m_Axes)
        if (a.GetName() == name && IsAnyButtonDown(a))
            return true;
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& a : m_Axes)
        if (a.type == InputAxis::kKeyOrButton && a.GetName() == name &&
            (IsKeyPressedThisFrame(a.positiveButton) || IsKeyPressedThisFrame(a.negativeButton) ||
             IsKeyPressedThisFrame(a.altPositiveButton) || IsKeyPressedThisFrame(a.altNegativeButton)))
            return true;
    return false;
}

InputManager* GetInputManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kInputManager);
    return manager != nullptr && manager->Is<InputManager>() ? static_cast<InputManager*>(manager) : nullptr;
}
