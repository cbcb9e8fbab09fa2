// The variant map: which bundle a name stands for, given the variant level and the language.
#include "game/core/assets/AssetBundleManager.h"

#include "game/core/assets/AssetTexts.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/ui/framework/LanguageManager.h"

#include <algorithm>
#include <cctype>

namespace Game
{
namespace Text = Protocol::Assets;

namespace
{
std::string LanguageSuffix()
{
    const ISOLanguage language = LanguageManager::get_CurrentLanguage();
    if (language == ISOLanguage::EN)
        return std::string();
    std::string name = LanguageManager::LanguageName(int32_t(language));
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return Text::kLanguageSeparator + name;
}

bool ConfigHasKey(const char* key)
{
    const String wanted(key);
    for (const String& name : Config::GetAllValueNames())
        if (TrimText(name).ToUTF8() == wanted.ToUTF8())
            return true;
    return false;
}
}

int32_t AssetBundleManager::get_variantLevel()
{
    // A configuration without the key (or with a value out of range) takes the fallback.
    if (ConfigHasKey(Text::kVariantLevelKey))
    {
        const int32_t level = Config::GetInt(String(Text::kVariantLevelKey));
        if (level >= 0 && level <= 3)
            return level;
    }
    return fallbackVariantLevel;
}

void AssetBundleManager::set_variantLevel(int32_t level)
{
    if (level == fallbackVariantLevel)
        return;
    fallbackVariantLevel = level;
    Ref<AssetBundleManager> manager = get_instance();
    if (manager && manager->get_isReady())
    {
        AssetLog::Error(Text::kVariantLevelChanged);
        manager->GenerateVariantMap();
    }
}

void AssetBundleManager::GenerateVariantMap()
{
    if (!manifest)
        return;
    const int32_t level = get_variantLevel();
    Ref<ScriptRuntime::Array<String>> variants = manifest->GetAllAssetBundlesWithVariant();
    const size_t count = variants ? variants->GetLength() : 0;
    if (count == 0)
        AssetLog::Error(Text::kNoVariants);
    std::set<std::u16string> listed;
    for (size_t i = 0; i < count; ++i)
        listed.insert(std::u16string((*variants)[i].Units()));
    const std::string suffix = LanguageSuffix();
    const std::set<std::u16string>& allNames = GetAllAssetBundleNames();

    for (size_t i = 0; i < count; ++i)
    {
        const std::string variant = (*variants)[i].ToUTF8();
        if (variant.empty())
        {
            AssetLog::Error(Text::kEmptyVariant);
            continue;
        }
        const size_t separator = variant.find(Text::kVariantSeparator);
        if (separator == std::string::npos)
        {
            AssetLog::Error(Text::kVariantWithoutSeparator + variant);
            continue;
        }
        const std::string base = variant.substr(0, separator);
        std::string chosen;
        std::vector<std::string> alternatives;
        for (int32_t candidateLevel = 0; candidateLevel <= 3; ++candidateLevel)
        {
            const std::string candidate = base + Text::kVariantSeparator + Text::kVariantLevelNames[candidateLevel];
            if (listed.count(std::u16string(String(candidate).Units())) == 0)
                continue;
            if (candidateLevel != level)
                alternatives.push_back(candidate);
            // The highest existing level not above the configured one, else the lowest existing.
            if (chosen.empty() || candidateLevel <= level)
                chosen = candidate;
        }
        if (chosen.empty())
            continue;
        variantMap[std::u16string(String(base).Units())] = std::u16string(String(chosen).Units());
        for (const std::string& alternative : alternatives)
        {
            if (!suffix.empty() && allNames.count(std::u16string(String(chosen + suffix).Units())) != 0)
                chosen += suffix;
            variantMap[std::u16string(String(alternative).Units())] = std::u16string(String(chosen).Units());
        }
    }
    // The script heap frees unreferenced objects at the frame's safe point; nothing to ask for here.
    isReady = true;
}

String AssetBundleManager::RemapVariantName(String name)
{
    if (name.IsEmpty())
    {
        AssetLog::Error(Text::kRemapEmpty);
        return name;
    }
    const auto found = variantMap.find(name.Units());
    return found == variantMap.end() ? name : String(std::u16string_view(found->second));
}
}
