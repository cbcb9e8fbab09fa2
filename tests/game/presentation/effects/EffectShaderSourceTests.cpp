// The effects' shader sources: every variant switch a program tests is the vertex or fragment stage
// or a keyword its shader declares, so a misspelt switch cannot leave a variant's code out unseen.
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace GameTests
{
namespace
{
TEST(EffectShaderSource, EveryTestedSwitchIsAStageOrADeclaredKeyword)
{
    const std::filesystem::path folder = korvotest::SourceDir() + "/game/presentation/effects/shaders";
    const std::regex keywordList(R"(Keywords\s*\{([^}]*)\})");
    const std::regex quoted(R"re("([^"]+)")re");
    const std::regex test(R"(#\s*(?:ifdef|ifndef|if\s+defined\s*\()\s*([A-Za-z_][A-Za-z0-9_]*))");
    int shaders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".shader")
            continue;
        ++shaders;
        const std::string source = korvotest::ReadFileBytes(entry.path().string());
        std::set<std::string> known = {"VERTEX", "FRAGMENT"};
        for (std::sregex_iterator list(source.begin(), source.end(), keywordList), end; list != end; ++list)
        {
            const std::string names = (*list)[1];
            for (std::sregex_iterator name(names.begin(), names.end(), quoted); name != end; ++name)
                known.insert((*name)[1]);
        }
        for (std::sregex_iterator use(source.begin(), source.end(), test), end; use != end; ++use)
            EXPECT_TRUE(known.count((*use)[1])) << entry.path().filename() << " tests " << (*use)[1] << ", which it never declares";
    }
    EXPECT_GT(shaders, 0);
}
}
}
