#include "Runtime/ScriptApi/KeyCode.h"

#include <array>
#include <string>

namespace ReravUveruv
{
namespace
{
constexpr int kNameCount = int(KeyCode::Joystick11Button19) + 1;

struct KeyCodeNames
{
    std::array<std::string, kNameCount> names;

    void Set(int code, std::string name) { names[code] = std::move(name); }
    void Range(int first, std::initializer_list<const char*> list)
    {
        for (const char* name : list)
            names[first++] = name;
    }

    KeyCodeNames()
    {
        Range(8, {"Backspace", "Tab"});
        Range(12, {"Clear", "Return"});
        Set(19, "Pause");
        Set(27, "Escape");
        Range(32, {"Space", "Exclaim", "DoubleQuote", "Hash", "Dollar"});
        Range(38, {"Ampersand", "Quote", "LeftParen", "RightParen", "Asterisk", "Plus", "Comma", "Minus", "Period",
                   "Slash"});
        for (int n = 0; n < 10; ++n)
            Set(48 + n, "Alpha" + std::to_string(n));
        Range(58, {"Colon", "Semicolon", "Less", "Equals", "Greater", "Question", "At"});
        Range(91, {"LeftBracket", "Backslash", "RightBracket", "Caret", "Underscore", "BackQuote"});
        for (int c = 'a'; c <= 'z'; ++c)
            Set(c, std::string(1, char(c - 'a' + 'A')));
        Set(127, "Delete");
        for (int n = 0; n < 10; ++n)
            Set(256 + n, "Keypad" + std::to_string(n));
        Range(266, {"KeypadPeriod", "KeypadDivide", "KeypadMultiply", "KeypadMinus", "KeypadPlus", "KeypadEnter",
                    "KeypadEquals", "UpArrow", "DownArrow", "RightArrow", "LeftArrow", "Insert", "Home", "End",
                    "PageUp", "PageDown"});
        for (int n = 1; n <= 15; ++n)
            Set(281 + n, "F" + std::to_string(n));
        Range(300, {"Numlock", "CapsLock", "ScrollLock", "RightShift", "LeftShift", "RightControl", "LeftControl",
                    "RightAlt", "LeftAlt", "RightCommand", "LeftCommand", "LeftWindows", "RightWindows", "AltGr"});
        Range(315, {"Help", "Print", "SysReq", "Break", "Menu"});
        for (int n = 0; n < 7; ++n)
            Set(323 + n, "Mouse" + std::to_string(n));
        for (int b = 0; b < 20; ++b)
            Set(330 + b, "JoystickButton" + std::to_string(b));
        for (int j = 1; j <= 11; ++j)
            for (int b = 0; b < 20; ++b)
                Set(330 + 20 * j + b, "Joystick" + std::to_string(j) + "Button" + std::to_string(b));
        Set(0, "None");
    }
};

const KeyCodeNames& Names()
{
    static const KeyCodeNames s_Names;
    return s_Names;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
}

bool TryParseKeyCode(std::string_view name, KeyCode& out)
{
    const auto& names = Names().names;
    for (int code = 0; code < kNameCount; ++code)
        if (!names[code].empty() && EqualIgnoringCase(names[code], name))
        {
            out = KeyCode(code);
            return true;
        }
    return false;
}

std::string_view KeyCodeName(KeyCode code)
{
    const int value = int(code);
    return value >= 0 && value < kNameCount ? std::string_view(Names().names[value]) : std::string_view();
}
}
