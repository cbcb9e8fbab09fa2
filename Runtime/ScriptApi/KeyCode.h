#pragma once
// Key codes of keyboard keys, mouse buttons and joystick buttons, with their names as scripts write
// them ("Backspace", "Keypad0", "UpArrow", "Joystick3Button7", ...).

#include <cstdint>
#include <string_view>

namespace ReravUveruv
{
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    A = 97,
    Delete = 127,
    Keypad0 = 256,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F15 = 296,
    Mouse0 = 323,
    JoystickButton0 = 330,
    Joystick11Button19 = 569,
};

// The key code named `name`, ignoring case; false when no key code has that name.
bool TryParseKeyCode(std::string_view name, KeyCode& out);
// The name of `code`; empty for a value that names no key.
std::string_view KeyCodeName(KeyCode code);
}
