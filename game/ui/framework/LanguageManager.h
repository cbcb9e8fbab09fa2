#pragma once
// Localised texts by key in the current language: one key-to-text table, filled by whoever loads
// the language's texts. A key without a text gives the key itself.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>

namespace Game
{
class LanguageManager
{
public:
    // The language codes of the device (the engine's system-language numbering).
    static constexpr int32_t kEnglish = 10;
    static constexpr int32_t kLanguageCount = 40;

    static ScriptRuntime::String Get(ScriptRuntime::String key);
    // The text with {0} replaced by the argument.
    static ScriptRuntime::String Get(ScriptRuntime::String key, ScriptRuntime::String argument);
    static bool TryGetValue(ScriptRuntime::String key, ScriptRuntime::String& text);

    // Adds or replaces a text of the current language.
    static void SetText(ScriptRuntime::String key, ScriptRuntime::String text);
    static void ClearTexts();

    static int32_t get_CurrentLanguage();
    static void set_CurrentLanguage(int32_t code);
    // The code itself below kLanguageCount, English otherwise.
    static int32_t ISOCodeFromSystemLanguage(int32_t code);
    // The engine's enumerator name of a language code ("English"); "Unknown" out of range.
    static const char* LanguageName(int32_t code);

    // The language the player's account names, by its code (kept upper-cased; loading its texts
    // comes with the language tables).
    static void SetLanguage(ScriptRuntime::String code);
    static ScriptRuntime::String get_LanguageCode();
};
}
