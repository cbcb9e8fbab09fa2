#include "game/ui/framework/LanguageManager.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using StringArray = ScriptRuntime::Array<String>;
namespace L10n = Protocol::Localisation;

namespace
{
constexpr const char* kMemberNames[LanguageManager::kLanguageCount] = {
    "AF", "AR", "EU", "BE", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO", "FI", "FR", "DE", "EL", "HE", "HU", "IS",
    "ID", "IT", "JA", "KO", "LV", "LT", "NO", "PL", "PT", "RO", "RU", "HR", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI",
};

Ref<LanguageManager>& Instance()
{
    static Ref<LanguageManager> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_InstanceReset = (ScriptRuntime::RegisterResetHook("LanguageManager", [] { Instance() = nullptr; }), true);

String Formatted(const char* format, const std::string& a, const std::string& b = std::string())
{
    Ref<LanguageManager::ObjectArray> arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(2);
    (*arguments)[0] = Ref<ScriptingObject>(String(a).Get());
    (*arguments)[1] = Ref<ScriptingObject>(String(b).Get());
    return ScriptRuntime::FormatComposite(String(format), arguments.Get());
}
void LogWarning(const String& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(text.Get())); }
void LogError(const String& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(text.Get())); }

std::string LowerCode(ISOLanguage language)
{
    std::string code = LanguageManager::MemberName(language);
    for (char& c : code)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

Ref<LanguageTable> BuiltInTable(ISOLanguage language)
{
    const String path(std::string(L10n::kResourcePrefix) + LowerCode(language));
    return ReravUveruv::As<LanguageTable>(ReravUveruv::Resources::Load(path, ReravUveruv::SystemTypeOf<LanguageTable>()).Get());
}

bool Alive(const ReravUveruv::Object* object) { return object != nullptr && object->GetCachedPtr() != nullptr; }
}

// [SECTION] LanguageTable

int LanguageTable::Compare(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + (u'a' - u'A'));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

String LanguageTable::Get(const String& key) const
{
    if (!keys || key.IsNull())
        return String();
    const std::u16string_view wanted = key.Units();
    size_t low = 0, high = keys->GetLength();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        const int order = Compare((*keys)[middle].Units(), wanted);
        if (order == 0)
            return values && middle < values->GetLength() ? (*values)[middle] : String();
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return String();
}

void LanguageTable::Set(Ref<StringArray> newKeys, Ref<StringArray> newValues)
{
    const size_t keyCount = newKeys ? newKeys->GetLength() : 0;
    const size_t valueCount = newValues ? newValues->GetLength() : 0;
    if (!newKeys || !newValues || keyCount != valueCount)
    {
        LogError(Formatted(L10n::kLengthMismatch, std::to_string(keyCount), std::to_string(valueCount)));
        return;
    }
    std::vector<size_t> order(keyCount);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Compare((*newKeys)[a].Units(), (*newKeys)[b].Units()) < 0; });
    Ref<StringArray> sortedKeys = ScriptRuntime::NewArray<String>(keyCount);
    Ref<StringArray> sortedValues = ScriptRuntime::NewArray<String>(keyCount);
    for (size_t i = 0; i < keyCount; ++i)
    {
        (*sortedKeys)[i] = (*newKeys)[order[i]];
        (*sortedValues)[i] = (*newValues)[order[i]];
    }
    keys = sortedKeys;
    values = sortedValues;
}

bool LanguageTable::IsWellFormed() const
{
    if (!keys || !values || keys->GetLength() != values->GetLength())
        return false;
    for (size_t i = 1; i < keys->GetLength(); ++i)
        if (Compare((*keys)[i - 1].Units(), (*keys)[i].Units()) > 0)
            return false;
    return true;
}

// [SECTION] Choosing the language

Ref<LanguageManager> LanguageManager::get_instance()
{
    if (Instance())
        return Instance();
    Instance() = ScriptRuntime::New<LanguageManager>();
    const Ref<LanguageManager> self = Instance();
    self->m_Language = kDefaultLanguage;
    const String stored = ReravUveruv::PlayerPrefs::GetString(String(L10n::kPreferenceKey), String(""));
    ISOLanguage language = kDefaultLanguage;
    if (stored.IsEmpty() || !TryParse(std::u16string(stored.Units()), language))
    {
        if (!stored.IsEmpty())
            LogWarning(Formatted(L10n::kUnknownStoredChoice, stored.ToUTF8()));
        language = ISOCodeFromSystemLanguage(ReravUveruv::Application::get_systemLanguage());
    }
    set_CurrentLanguage(language);
    return self;
}

ISOLanguage LanguageManager::get_CurrentLanguage() { return get_instance()->m_Language; }

void LanguageManager::set_CurrentLanguage(ISOLanguage language)
{
    const Ref<LanguageManager> self = get_instance();
    if (HasLanguage(language))
    {
        self->LoadLanguage(language);
        return;
    }
    LogWarning(Formatted(L10n::kNoBuiltInTable, MemberName(language) ? MemberName(language) : std::to_string(int32_t(language))));
    self->LoadLanguage(kDefaultLanguage);
}

void LanguageManager::SetLanguage(String code)
{
    try
    {
        if (code.IsNull())
            Scripting::RaiseDotNetException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: value");
        std::u16string upper(code.Units());
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - (u'a' - u'A'));
        ISOLanguage language;
        if (!TryParse(upper, language))
            Scripting::RaiseArgumentException("%s", Formatted(L10n::kUnknownCode, code.ToUTF8()).ToUTF8().c_str());
        set_CurrentLanguage(language);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        ReravUveruv::Debug::LogException(Ref<ScriptingException>(thrown.GetException()));
    }
}

ISOLanguage LanguageManager::ISOCodeFromSystemLanguage(int32_t systemLanguage)
{
    return systemLanguage >= 0 && systemLanguage < kLanguageCount ? ISOLanguage(systemLanguage) : kDefaultLanguage;
}

bool LanguageManager::HasLanguage(ISOLanguage language) { return MemberName(language) && BuiltInTable(language); }

const char* LanguageManager::MemberName(ISOLanguage language)
{
    const int32_t index = int32_t(language);
    return index >= 0 && index < kLanguageCount ? kMemberNames[index] : nullptr;
}

bool LanguageManager::TryParse(const std::u16string& name, ISOLanguage& language)
{
    for (int32_t i = 0; i < kLanguageCount; ++i)
        if (name == String(kMemberNames[i]).Units())
        {
            language = ISOLanguage(i);
            return true;
        }
    return false;
}

const char* LanguageManager::LanguageName(int32_t systemLanguage)
{
    static constexpr const char* kNames[] = {
        "Afrikaans", "Arabic",     "Basque",    "Belarusian", "Bulgarian",  "Catalan",    "Chinese",       "Czech",
        "Danish",    "Dutch",      "English",   "Estonian",   "Faroese",    "Finnish",    "French",        "German",
        "Greek",     "Hebrew",     "Hungarian", "Icelandic",  "Indonesian", "Italian",    "Japanese",      "Korean",
        "Latvian",   "Lithuanian", "Norwegian", "Polish",     "Portuguese", "Romanian",   "Russian",       "SerboCroatian",
        "Slovak",    "Slovenian",  "Spanish",   "Swedish",    "Thai",       "Turkish",    "Ukrainian",     "Vietnamese",
        "ChineseSimplified", "ChineseTraditional", "Unknown"};
    return systemLanguage >= 0 && size_t(systemLanguage) < std::size(kNames) ? kNames[systemLanguage] : "Unknown";
}

// [SECTION] Lookups

String LanguageManager::Get(String key) { return get_instance()->GetValue(key); }

String LanguageManager::GetValueRaw(const String& key) const
{
    if (key.IsNull() || !currentTable)
        return String();
    return currentTable->Get(key);
}

String LanguageManager::GetValue(const String& key) const
{
    const String text = GetValueRaw(key);
    return text.IsNull() ? String("") : text;
}

String LanguageManager::GetValue(const String& key, const Ref<ObjectArray>& arguments) const
{
    const String text = GetValueRaw(key);
    if (text.IsNull())
        return String("");
    if (!arguments || arguments->GetLength() == 0)
        return text;
    return ScriptRuntime::FormatComposite(text, arguments.Get());
}

bool LanguageManager::TryGetValue(const String& key, String& value) const
{
    const String text = GetValueRaw(key);
    value = text.IsNull() ? String("") : text;
    return !text.IsNull();
}

bool LanguageManager::KeyExists(const String& key) const { return !GetValueRaw(key).IsNull(); }

Ref<StringArray> LanguageManager::SortedKeyList()
{
    if (!currentTable)
        set_CurrentLanguage(m_Language);
    return currentTable ? currentTable->GetKeys() : nullptr;
}

// [SECTION] Loading

void LanguageManager::LoadLanguage(ISOLanguage language)
{
    if (!MemberName(language))
        language = kDefaultLanguage;
    if (language == m_Language && currentTable)
        return;
    m_Language = language;
    ReravUveruv::PlayerPrefs::SetString(String(L10n::kPreferenceKey), String(MemberName(language)));
    currentTable = BuiltInTable(language);
    if (currentTable && !currentTable->IsWellFormed())
        LogError(Formatted(L10n::kDamagedBuiltIn, MemberName(language)));

    // The newest load alone may apply a table: the earlier loader goes.
    ++m_LoadGeneration;
    if (Alive(m_Loader.Get()))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(m_Loader->get_gameObject().Get()));
    m_Loader = nullptr;
    Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(L10n::kLoaderObject));
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    Ref<LanguageLoader> loader = host->AddComponent<LanguageLoader>();
    if (!Alive(loader.Get()))
        return;
    m_Loader = loader;
    loader->StartCoroutine(DownloadLanguage(loader));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LanguageManager::DownloadLanguage(Ref<LanguageLoader> loader)
{
    const uint64_t generation = m_LoadGeneration;
    auto current = [this, generation, &loader] { return generation == m_LoadGeneration && Alive(loader.Get()); };
    const String name(std::string(L10n::kBundlePrefix) + LowerCode(m_Language));
    auto manager = [] { return AssetBundleManager::get_exists() ? AssetBundleManager::get_instance() : nullptr; };
    auto ready = [&manager] {
        const Ref<AssetBundleManager> abm = manager();
        return abm && abm->get_isReady();
    };
    {
        const Ref<AssetBundleManager> abm = manager();
        if (!(abm && abm->get_isReady() && abm->ExistsAndBundleIsDownloaded(name, name)))
        {
            DoLanguageChange();
            if (!current())
                co_return;
        }
    }
    while (!ready())
    {
        co_yield Ref<ScriptingObject>();
        if (!current())
            co_return;
    }
    // A bundle the manifest does not list has nothing to give: the built-in table stays.
    if (manager()->AssetBundleExists(name))
    {
        const Ref<AssetBundleLoadAssetOperation> operation = manager()->LoadAssetAsync(name, name);
        while (operation && !operation->IsDone())
        {
            co_yield Ref<ScriptingObject>();
            if (!current())
                co_return;
        }
        const Ref<LanguageTable> table =
            operation ? AssetBundleManager::ConvertObject<LanguageTable>(operation->GetAsset()) : Ref<LanguageTable>();
        if (table && table->IsWellFormed())
            currentTable = table;
        else
            LogWarning(Formatted(L10n::kBadBundleTable, name.ToUTF8()));
    }
    DoLanguageChange();
    if (!current())
        co_return;
    m_Loader = nullptr;
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(loader->get_gameObject().Get()));
}

void LanguageManager::DoLanguageChange()
{
    if (LanguageChanged)
        LanguageChanged.Invoke();
    const Ref<ScriptRuntime::Array<Ref<LocalizedText>>> texts = ReravUveruv::Object::FindObjectsOfType<LocalizedText>();
    for (size_t i = 0; texts && i < texts->GetLength(); ++i)
    {
        const Ref<LocalizedText> text = (*texts)[i];
        // An earlier refresh may have destroyed it.
        if (Alive(text.Get()))
            if (const Ref<Text::LumitextUI> label = text->GetComponent<Text::LumitextUI>())
                label->set_text(GetValue(text->key));
    }
    if (MasterMixer::get_exists())
    {
        if (m_Language == ISOLanguage::EN)
            MasterMixer::get_instance()->unmuteVoiceOvers();
        else
            MasterMixer::get_instance()->muteVoiceOvers();
    }
}

// [SECTION] LocalizedText and the keyword formatter

void LocalizedText::Refresh()
{
    if (const Ref<Text::LumitextUI> label = GetComponent<Text::LumitextUI>())
        label->set_text(LanguageManager::get_instance()->GetValue(key));
}

void LocalizedText::SetKey(String newKey)
{
    key = newKey;
    Refresh();
}

const char* KeywordFormatter::NullText() { return L10n::kKeywordNullText; }

void RegisterLocalisationClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LanguageTable>("", "LanguageTable").Field("keys", &LanguageTable::keys).Field("values", &LanguageTable::values);
    image.Class<LanguageLoader>("", "LanguageLoader");
    image.Class<LanguageManager>("", "LanguageManager").Field("currentTable", &LanguageManager::currentTable);
    image.Class<LocalizedText>("", "LocalizedText")
        .Attribute<ReravUveruv::RequireComponent>(
            []() -> ::ScriptingObject* { return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<Text::LumitextUI>()).Get(); })
        .Messages()
        .Field("key", &LocalizedText::key);
}
}
