#include "game/ui/framework/LanguageManager.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <iterator>
#include <string>
#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct Texts
{
    std::unordered_map<std::u16string, String> table;
    int32_t language = LanguageManager::kEnglish;
    std::string code = "EN";
};
Texts& GetTexts()
{
    static Texts s_Texts;
    return s_Texts;
}
[[maybe_unused]] const bool s_TextsReset = (ScriptRuntime::RegisterResetHook("LanguageManager.texts", [] { GetTexts() = Texts(); }), true);
}

bool LanguageManager::TryGetValue(String key, String& text)
{
    if (key.IsNull())
        return false;
    const auto& table = GetTexts().table;
    auto it = table.find(std::u16string(key.Units()));
    if (it == table.end())
        return false;
    text = it->second;
    return true;
}

String LanguageManager::Get(String key)
{
    String text;
    return TryGetValue(key, text) ? text : key;
}

String LanguageManager::Get(String key, String argument)
{
    Ref<ScriptRuntime::Array<Ref<ScriptingObject>>> arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
    (*arguments)[0] = Ref<ScriptingObject>(argument.Get());
    return ScriptRuntime::FormatComposite(Get(key), arguments.Get());
}

void LanguageManager::SetText(String key, String text)
{
    if (!key.IsNull())
        GetTexts().table[std::u16string(key.Units())] = text;
}

void LanguageManager::ClearTexts() { GetTexts().table.clear(); }
int32_t LanguageManager::get_CurrentLanguage() { return GetTexts().language; }
void LanguageManager::set_CurrentLanguage(int32_t code) { GetTexts().language = code; }
int32_t LanguageManager::ISOCodeFromSystemLanguage(int32_t code) { return code >= 0 && code < kLanguageCount ? code : kEnglish; }

const char* LanguageManager::LanguageName(int32_t code)
{
    static constexpr const char* kNames[] = {
        "Afrikaans", "Arabic",     "Basque",    "Belarusian", "Bulgarian",  "Catalan",    "Chinese",       "Czech",
        "Danish",    "Dutch",      "English",   "Estonian",   "Faroese",    "Finnish",    "French",        "German",
        "Greek",     "Hebrew",     "Hungarian", "Icelandic",  "Indonesian", "Italian",    "Japanese",      "Korean",
        "Latvian",   "Lithuanian", "Norwegian", "Polish",     "Portuguese", "Romanian",   "Russian",       "SerboCroatian",
        "Slovak",    "Slovenian",  "Spanish",   "Swedish",    "Thai",       "Turkish",    "Ukrainian",     "Vietnamese",
        "ChineseSimplified", "ChineseTraditional", "Unknown"};
    return code >= 0 && size_t(code) < std::size(kNames) ? kNames[code] : "Unknown";
}

void LanguageManager::SetLanguage(String code)
{
    if (code.IsNull())
        return;
    std::string upper = code.ToUTF8();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    GetTexts().code = upper;
}

String LanguageManager::get_LanguageCode() { return String(GetTexts().code); }
}
