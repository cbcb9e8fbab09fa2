#include "tests/Shared/game/kit/LanguageTexts.h"

#include "tests/Shared/TestPaths.h"

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <fstream>
#include <map>
#include <sstream>

namespace GameTests
{
namespace
{
std::map<std::string, std::string>& TestTexts()
{
    static std::map<std::string, std::string> s_Texts;
    return s_Texts;
}
[[maybe_unused]] const bool s_TestTextsReset = (ScriptRuntime::RegisterResetHook("GameTests.texts", [] { TestTexts().clear(); }), true);
}

LanguagePairs ReadLanguageSource(const std::string& code)
{
    LanguagePairs pairs;
    std::ifstream in(korvotest::SourceDir() + "/tests/Shared/game/fixtures/languages/" + code + ".txt");
    std::string line;
    while (std::getline(in, line))
    {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return pairs;
}

ScriptRuntime::Ref<Game::LanguageTable> MakeLanguageTable(const LanguagePairs& pairs)
{
    auto table = ReravUveruv::ScriptableObject::CreateInstance<Game::LanguageTable>();
    auto keys = ScriptRuntime::NewArray<ScriptRuntime::String>(pairs.size());
    auto values = ScriptRuntime::NewArray<ScriptRuntime::String>(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        (*keys)[i] = ScriptRuntime::String(pairs[i].first);
        (*values)[i] = ScriptRuntime::String(pairs[i].second);
    }
    table->Set(keys, values);
    return table;
}

void SetLanguageText(const std::string& key, const std::string& text)
{
    TestTexts()[key] = text;
    Game::LanguageManager::get_instance()->currentTable = MakeLanguageTable(LanguagePairs(TestTexts().begin(), TestTexts().end()));
}

void ClearLanguageTexts()
{
    TestTexts().clear();
    Game::LanguageManager::get_instance()->currentTable = MakeLanguageTable({});
}

void UseEnglishTexts(std::initializer_list<std::string> prefixes)
{
    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tools/content/Languages/en.txt"));
    for (std::string line; std::getline(lines, line);)
    {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                SetLanguageText(line.substr(0, tab), line.substr(tab + 1));
                break;
            }
    }
}
}
