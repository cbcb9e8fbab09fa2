#include "Runtime/Interfaces/IInputManager.h"

#include <cctype>

int StringToKey(const std::string& name)
{
    std::string key;
    for (char c : name)
        key += (char)tolower((unsigned char)c);
    if (key.size() == 1)
        return (key[0] > ' ' && key[0] < 127) ? (unsigned char)key[0] : 0;
    static const struct
    {
        const char* name;
        int code;
    } kNamedKeys[] = {
        {"backspace", 8}, {"tab", 9},        {"return", 13},      {"escape", 27},      {"space", 32},
        {"delete", 127},  {"mouse 0", IInputManager::kMouse0}, {"mouse 1", IInputManager::kMouse0 + 1},
        {"mouse 2", IInputManager::kMouse0 + 2},
    };
    for (const auto& entry : kNamedKeys)
        if (key == entry.name)
            return entry.code;
    return 0;
}
