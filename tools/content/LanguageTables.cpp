#include "tools/content/LanguageTables.h"

#include "game/core/protocol/LocalisationProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

std::string Unescaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out += '\n';
            ++i;
        }
        else
            out += text[i];
    }
    return out;
}

Ref<Game::LanguageTable> MakeTable(const std::string& name, const LanguageTexts& texts)
{
    Ref<Game::LanguageTable> table = ReravUveruv::ScriptableObject::CreateInstance<Game::LanguageTable>();
    if (!table)
        return nullptr;
    table->set_name(String(name));
    auto keys = ScriptRuntime::NewArray<String>(texts.size());
    auto values = ScriptRuntime::NewArray<String>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        (*keys)[i] = String(texts[i].first);
        (*values)[i] = String(texts[i].second);
    }
    table->Set(keys, values);
    return table;
}
}

bool ParseLanguageTexts(const std::string& content, LanguageTexts& texts, std::string& error)
{
    texts.clear();
    std::istringstream in(content);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
        {
            error = "line " + std::to_string(number) + (tab == 0 ? " has an empty key" : " has no tab between key and text");
            return false;
        }
        texts.emplace_back(line.substr(0, tab), Unescaped(line.substr(tab + 1)));
    }
    // A key given twice would leave the lookup to pick either text.
    std::vector<std::u16string> keys;
    for (const auto& [key, text] : texts)
        keys.push_back(std::u16string(String(key).Units()));
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return Game::LanguageTable::Compare(a, b) < 0; });
    const auto twice = std::adjacent_find(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return Game::LanguageTable::Compare(a, b) == 0; });
    if (twice != keys.end())
    {
        error = "the key '" + String(*twice).ToUTF8() + "' is given twice";
        return false;
    }
    return true;
}

std::vector<BuiltInLanguage> BuiltInLanguages()
{
    std::vector<std::string> codes;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(KORVO_CONTENT_LANGUAGES_DIR, failure))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            codes.push_back(entry.path().stem().string());
    std::sort(codes.begin(), codes.end());
    std::vector<BuiltInLanguage> languages;
    for (const std::string& code : codes)
        languages.push_back({code, std::string(Game::Protocol::Localisation::kResourcePrefix) + code,
                             kLanguageTableScriptPathID + 1 + int64_t(languages.size())});
    return languages;
}

bool WriteLanguageTables(const std::string& dataFolder)
{
    const std::vector<BuiltInLanguage> languages = BuiltInLanguages();
    if (languages.empty())
    {
        ErrorString(std::string("The languages' folder '") + KORVO_CONTENT_LANGUAGES_DIR + "' holds no texts.");
        return false;
    }
    ZamoScript* script = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Game::LanguageTable>());
    if (script == nullptr)
    {
        ErrorString("The language table's script asset cannot be made.");
        return false;
    }
    SerializedFileWriter writer;
    writer.AddObject(*script, kLanguageTableScriptPathID);
    const int scriptType = writer.AddScriptType(0, kLanguageTableScriptPathID);
    std::vector<Ref<Game::LanguageTable>> tables;
    bool ok = true;
    for (const BuiltInLanguage& language : languages)
    {
        const std::string file = std::string(KORVO_CONTENT_LANGUAGES_DIR) + "/" + language.code + ".txt";
        std::ifstream in(file, std::ios::binary);
        std::string error = in ? "" : "it cannot be read";
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LanguageTexts texts;
        Ref<Game::LanguageTable> table;
        if (error.empty() && ParseLanguageTexts(content, texts, error) &&
            !(table = MakeTable(std::string(Game::Protocol::Localisation::kBundlePrefix) + language.code, texts)))
            error = "its table cannot be made";
        if (!table)
        {
            ErrorString("The language texts '" + file + "': " + error + ".");
            ok = false;
            break;
        }
        tables.push_back(table);
        writer.AddObject(*static_cast<::Object*>(table->GetCachedPtr()), language.pathID, scriptType);
    }
    const std::string path = dataFolder + "/" + kLanguageTablesFile;
    if (ok && !writer.WriteToFile(path))
    {
        ErrorString("Writing '" + path + "' failed.");
        ok = false;
    }
    for (const Ref<Game::LanguageTable>& table : tables)
        ReravUveruv::Object::DestroyImmediate(table);
    DestroySingleObject(script);
    return ok;
}
