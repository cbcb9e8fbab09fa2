#include "Runtime/Interfaces/IInputManager.h"

#include <cstdio>

namespace
{
std::string g_KeyToName[IInputManager::kKeyCount];
std::map<std::string, int>* g_NameToKey = nullptr;

void SetRange(int first, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        g_KeyToName[first++] = name;
}

bool BuildKeyNames()
{
    SetRange(8, {"backspace", "tab"});
    SetRange(12, {"clear", "return"});
    g_KeyToName[19] = "pause";
    g_KeyToName[27] = "escape";
    g_KeyToName[32] = "space";
    for (int c = 33; c <= 64; ++c)
        if (c != 37)
            g_KeyToName[c] = std::string(1, (char)c);
    for (int c = 91; c <= 122; ++c)
        g_KeyToName[c] = std::string(1, (char)c);
    g_KeyToName[127] = "delete";
    char buffer[32];
    for (int n = 0; n < 96; ++n)
    {
        snprintf(buffer, sizeof buffer, "world %d", n);
        g_KeyToName[160 + n] = buffer;
    }
    for (int n = 0; n < 10; ++n)
    {
        snprintf(buffer, sizeof buffer, "[%d]", n);
        g_KeyToName[256 + n] = buffer;
    }
    SetRange(266, {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right", "left", "insert",
                   "home", "end", "page up", "page down"});
    for (int n = 1; n <= 15; ++n)
    {
        snprintf(buffer, sizeof buffer, "f%d", n);
        g_KeyToName[281 + n] = buffer;
    }
    SetRange(300, {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl",
                   "right alt", "left alt", "right cmd", "left cmd", "left super", "right super", "alt gr",
                   "compose", "help", "print screen", "sys req", "break", "menu", "power", "euro", "undo"});
    for (int b = 0; b < 7; ++b)
    {
        snprintf(buffer, sizeof buffer, "mouse %d", b);
        g_KeyToName[IInputManager::kMouse0 + b] = buffer;
    }
    for (int b = 0; b < 20; ++b)
    {
        snprintf(buffer, sizeof buffer, "joystick button %d", b);
        g_KeyToName[330 + b] = buffer;
    }
    for (int j = 1; j <= 11; ++j)
        for (int b = 0; b < 20; ++b)
        {
            snprintf(buffer, sizeof buffer, "joystick %d button %d", j, b);
            g_KeyToName[330 + 20 * j + b] = buffer;
        }
    return true;
}

const std::string* KeyNames()
{
    static const bool s_Built = BuildKeyNames();
    (void)s_Built;
    return g_KeyToName;
}
}

void SetupKeyNameMapping()
{
    if (g_NameToKey != nullptr)
        return;
    const std::string* names = KeyNames();
    g_NameToKey = new std::map<std::string, int>;
    for (int code = 0; code < IInputManager::kKeyCount; ++code)
        if (!names[code].empty())
            g_NameToKey->emplace(names[code], code);
}

void CleanupKeyNameMapping()
{
    delete g_NameToKey;
    g_NameToKey = nullptr;
}

int StringToKey(const std::string& name)
{
    if (name.empty())
        return 0;
    SetupKeyNameMapping();
    auto it = g_NameToKey->find(name);
    return it == g_NameToKey->end() ? 0 : it->second;
}

const std::string& KeyToString(int key)
{
    static const std::string s_Empty;
    if (key < 0 || key >= IInputManager::kKeyCount)
        return s_Empty;
    return KeyNames()[key];
}
