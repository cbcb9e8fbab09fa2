// The name, keyword and tag registries are reached from the main and the loading thread.

#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct InternResults
{
    std::vector<int> names, keywordIds, tagIds;
};

void InternFromThread(int seed, InternResults& out)
{
    for (int i = 0; i < 300; ++i)
    {
        // Both threads intern the same texts in different orders.
        const int k = (seed == 0) ? i : 299 - i;
        const std::string text = "_Shared" + std::to_string(k);
        Vistrel::FastPropertyName name(text.c_str());
        out.names.push_back(name.index);
        EXPECT_EQ(std::string(name.GetName()), text);
        out.keywordIds.push_back(keywords::Create(("KW_T" + std::to_string(k % 60)).c_str()));
        out.tagIds.push_back(shadertag::GetShaderTagID("Tag" + std::to_string(k)));
        Vistrel::FastPropertyName byHash;
        byHash.InitBy28BitHash(Vistrel::GenerateFastPropertyName28BitHash(text.c_str()));
    }
}
} // namespace

TEST(ShaderRegistryThreads, TwoThreadsInternTheSameTextsToTheSameValues)
{
    Vistrel::CommonPropertyNames::ResetForTests(true);
    keywords::ResetForTests();
    shadertag::ResetForTests();

    InternResults a, b;
    std::thread first(InternFromThread, 0, std::ref(a));
    std::thread second(InternFromThread, 1, std::ref(b));
    first.join();
    second.join();

    for (int i = 0; i < 300; ++i)
    {
        EXPECT_EQ(a.names[i], b.names[299 - i]);
        EXPECT_EQ(a.keywordIds[i], b.keywordIds[299 - i]);
        EXPECT_EQ(a.tagIds[i], b.tagIds[299 - i]);
    }
    std::map<int, int> seen;
    for (int v : a.names)
        ++seen[v];
    EXPECT_EQ(seen.size(), 300u); // dense, distinct user indices
    EXPECT_EQ(seen.begin()->first, 0);
    EXPECT_EQ(seen.rbegin()->first, 299);
    EXPECT_EQ(keywords::GetKeywordCount(), 32 + 60);
    EXPECT_EQ(shadertag::GetShaderTagName(shadertag::kBuiltinTagCount + 299).rfind("Tag", 0), 0u);
    EXPECT_EQ(shadertag::GetShaderTagName(shadertag::kBuiltinTagCount + 300), "<unknown tag>");
    Vistrel::CommonPropertyNames::ResetForTests(true);
}
