#pragma once
// Localised texts by key. LanguageManager owns the current language, remembers the player's choice
// in PlayerPrefs, loads the language's table from the built-in resources at once and then, when the
// asset-bundle manager holds it, from the language bundle, and answers lookups (composite
// formatting on request). After each table change it refreshes every active LocalizedText, raises
// LanguageChanged and mutes voice-overs outside English. KeywordFormatter substitutes named
// keywords ("%name%") in a text.
//
// A table's keys are sorted and searched under one comparator (LanguageTable::Compare): ASCII
// letters fold to one case, every other character compares by its code unit. A table whose arrays
// differ in length or whose keys are out of order is damaged: a bundle copy of that kind (or an
// asset of another type) leaves the built-in table in place, and lookups never read past either
// array.
//
// Only the newest load applies its table: each load ends the loader of the one before, and a
// loader installs its bundle table only while its language is still the current one.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Game
{
// The engine's system-language numbering for its first forty languages; the member name is the
// ISO 639-1 code in capitals.
enum class ISOLanguage : int32_t
{
    AF, AR, EU, BE, BG, CA, ZH, CS, DA, NL,
    EN, ET, FO, FI, FR, DE, EL, HE, HU, IS,
    ID, IT, JA, KO, LV, LT, NO, PL, PT, RO,
    RU, HR, SK, SL, ES, SV, TH, TR, UK, VI,
};

// One language's texts: keys sorted under Compare, values[i] the text of keys[i].
class LanguageTable final : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(LanguageTable, ReravUveruv::ScriptableObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> keys;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> values;

    // <0, 0 or >0: ASCII letters compare without case, everything else by UTF-16 code unit.
    static int Compare(std::u16string_view a, std::u16string_view b);

    // The text of the key, or null (no keys, a null key, or no such key).
    ScriptRuntime::String Get(const ScriptRuntime::String& key) const;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> GetKeys() const { return keys; }
    // Authoring: the pairs sorted by key. Arrays of different lengths (or a null one) log an error
    // and leave the table as it was.
    void Set(ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> newKeys,
             ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> newValues);
    // Both arrays present, of one length, the keys in order.
    bool IsWellFormed() const;
};

// The empty component that hosts a loading coroutine on its own scene object.
class LanguageLoader final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LanguageLoader, ReravUveruv::ViroZizuvadez)
};

class LanguageManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LanguageManager, ScriptingObject)
public:
    using LanguageChangedHandler = ScriptRuntime::Delegate<void()>;
    using ObjectArray = ScriptRuntime::Array<ScriptRuntime::Ref<ScriptingObject>>;

    static constexpr int32_t kLanguageCount = 40;
    static constexpr ISOLanguage kDefaultLanguage = ISOLanguage::EN;

    LanguageChangedHandler LanguageChanged;
    ScriptRuntime::Ref<LanguageTable> currentTable;

    // Made on first use: the stored choice, else the system language, selected at once.
    static ScriptRuntime::Ref<LanguageManager> get_instance();

    static ISOLanguage get_CurrentLanguage();
    // The language when the built-in resources hold its table, else English (with a warning).
    static void set_CurrentLanguage(ISOLanguage language);
    // A member name in any case ("de", "DE"); anything else is logged as an exception and changes
    // nothing.
    static void SetLanguage(ScriptRuntime::String code);
    static ISOLanguage ISOCodeFromSystemLanguage(int32_t systemLanguage);
    static bool HasLanguage(ISOLanguage language);
    // "FR"; null out of range.
    static const char* MemberName(ISOLanguage language);
    // The member whose name is exactly the text; false when none is.
    static bool TryParse(const std::u16string& name, ISOLanguage& language);
    // The engine's enumerator name of a system language ("English"); "Unknown" out of range.
    static const char* LanguageName(int32_t systemLanguage);

    // The text, or "" (never the key).
    static ScriptRuntime::String Get(ScriptRuntime::String key);
    // The text as a composite format over the arguments (strings, script objects or numbers, boxed).
    template <class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 3)
    static ScriptRuntime::String Get(ScriptRuntime::String key, const A&... arguments)
    {
        ScriptRuntime::Ref<ObjectArray> array = ScriptRuntime::NewArray<ScriptRuntime::Ref<ScriptingObject>>(sizeof...(A));
        size_t i = 0;
        (((*array)[i++] = AsObject(arguments)), ...);
        return get_instance()->GetValue(std::move(key), array);
    }
    static ScriptRuntime::String Get(ScriptRuntime::String key, const ScriptRuntime::Ref<ObjectArray>& arguments)
    {
        return get_instance()->GetValue(std::move(key), arguments);
    }

    ScriptRuntime::String GetValue(const ScriptRuntime::String& key) const;
    // Formatted only when there are arguments; "" when the text is missing. A text that is no valid
    // composite format for them raises System.FormatException.
    ScriptRuntime::String GetValue(const ScriptRuntime::String& key, const ScriptRuntime::Ref<ObjectArray>& arguments) const;
    ScriptRuntime::String GetValueRaw(const ScriptRuntime::String& key) const;
    bool TryGetValue(const ScriptRuntime::String& key, ScriptRuntime::String& value) const;
    bool KeyExists(const ScriptRuntime::String& key) const;
    // The current table's keys; loads the current language first when no table is loaded.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> SortedKeyList();

    void LoadLanguage(ISOLanguage language);
    ScriptRuntime::IEnumeratorRef DownloadLanguage(ScriptRuntime::Ref<LanguageLoader> loader);
    void DoLanguageChange();

    // The loader of the newest load while it runs (tests and the debug console read it).
    ScriptRuntime::Ref<LanguageLoader> ActiveLoader() const { return m_Loader ? m_Loader : nullptr; }

private:
    static ScriptRuntime::Ref<ScriptingObject> AsObject(const ScriptRuntime::String& text)
    {
        return ScriptRuntime::Ref<ScriptingObject>(text.Get());
    }
    static ScriptRuntime::Ref<ScriptingObject> AsObject(const char* text) { return AsObject(ScriptRuntime::String(text)); }
    template <class T>
    static ScriptRuntime::Ref<ScriptingObject> AsObject(const ScriptRuntime::Ref<T>& object)
    {
        return ScriptRuntime::Ref<ScriptingObject>(object.Get());
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    static ScriptRuntime::Ref<ScriptingObject> AsObject(T value)
    {
        return ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
    }

    ISOLanguage m_Language = kDefaultLanguage;
    ScriptRuntime::Ref<LanguageLoader> m_Loader;
    uint64_t m_LoadGeneration = 0;
};

// Shows the text of its key on the LumitextUI of its object and follows language changes.
class LocalizedText final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LocalizedText, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String key;

    void Start() { Refresh(); }
    void Refresh();
    void SetKey(ScriptRuntime::String newKey);
};

class KeywordFormatter
{
public:
    // What a null text formats to.
    static const char* NullText();
    // Every "%name%" whose name is in the map becomes the value's text; unknown names, and "%%",
    // stay as they stand. T is a string, a script object or a number.
    template <class T>
    static ScriptRuntime::String KeywordFormat(const ScriptRuntime::String& text, const std::unordered_map<std::u16string, T>& values)
    {
        if (text.IsNull())
            return ScriptRuntime::String(NullText());
        return Substitute(text, [&values](const std::u16string& name, std::u16string& out) {
            const auto found = values.find(name);
            if (found == values.end())
                return false;
            out += TextOf(found->second);
            return true;
        });
    }

private:
    template <class F>
    static ScriptRuntime::String Substitute(const ScriptRuntime::String& text, F&& lookup);
    static std::u16string TextOf(const ScriptRuntime::String& value) { return std::u16string(value.Units()); }
    template <class T>
    static std::u16string TextOf(const ScriptRuntime::Ref<T>& value)
    {
        return std::u16string(ScriptRuntime::String(ScriptRuntime::ObjectToString(value.Get())).Units());
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    static std::u16string TextOf(T value)
    {
        return std::u16string(ScriptRuntime::String(ScriptRuntime::ObjectToString(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value))).Units());
    }
};

// The scan: "%" then name characters (letters, digits, '_') then "%"; anything else is copied.
template <class F>
ScriptRuntime::String KeywordFormatter::Substitute(const ScriptRuntime::String& text, F&& lookup)
{
    const std::u16string_view in = text.Units();
    std::u16string out;
    out.reserve(in.size());
    auto isName = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; };
    size_t i = 0;
    while (i < in.size())
    {
        if (in[i] != u'%')
        {
            out += in[i++];
            continue;
        }
        size_t end = i + 1;
        while (end < in.size() && isName(in[end]))
            ++end;
        if (end >= in.size() || in[end] != u'%')
        {
            // No match here: the percent sign is plain text.
            out.append(in.substr(i, end - i));
            i = end;
            continue;
        }
        const std::u16string name(in.substr(i + 1, end - i - 1));
        if (name.empty() || !lookup(name, out))
            out.append(in.substr(i, end + 1 - i));
        i = end + 1;
    }
    return ScriptRuntime::String(out);
}

void RegisterLocalisationClasses(ScriptRuntime::ImageBuilder& image);
}
