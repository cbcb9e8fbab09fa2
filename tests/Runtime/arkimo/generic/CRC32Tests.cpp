#include "Runtime/arkimo/generic/CRC32.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace arkimo;

TEST(ArkimoKeys, BuiltInNamesAndTheirCrcKeys)
{
    EXPECT_EQ(CRCKey(ePositionX), 0xF8D29E9Fu);
    EXPECT_EQ(CRCKey(ePositionX), CRC32("PositionX", 9));
    std::set<uint32_t> keys;
    for (int id = ePositionX; id <= eScaleZ; id++)
        keys.insert(CRCKey(eString(id)));
    EXPECT_EQ(keys.size(), 10u);

    const KeywordEntry* table = ReserveKeywordTable();
    EXPECT_EQ(table, ReserveKeywordTable());
    EXPECT_STREQ(table[eT].name, "T");
    EXPECT_STREQ(table[eDynamicCurve].name, "DynamicCurve");
    EXPECT_EQ(eDynamicCurve, 102);
    EXPECT_STREQ(table[eLeftFootWeightT].name, "LeftFoot.WeightT");
    EXPECT_EQ(CRCKey(eLeftFootWeightT), CRC32("LeftFoot.WeightT"));
    EXPECT_NE(CRCKey(eLeftFootWeightT), CRC32("LeftFootWeightT"));
    EXPECT_STREQ(table[eGravityWeight].name, "GravityWeight");
    for (int id = 0; id < eLastString; id++)
        EXPECT_EQ(table[id].key, CRC32(table[id].name)) << table[id].name;
}

// Run in a process of its own (below): eight threads make the first calls at once.
TEST(ArkimoKeys, FirstUseFromEightThreadsChild)
{
    if (std::getenv("ARKIMO_KEYS_CHILD") == nullptr)
        GTEST_SKIP() << "runs as a child process of FirstUseFromEightThreadsSeesOneTable";
    std::vector<std::thread> threads;
    std::vector<uint32_t> sums(8, 0);
    std::vector<const KeywordEntry*> tables(8, nullptr);
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            uint32_t sum = 0;
            for (int id = eLastString - 1; id >= 0; id--)
                sum = sum * 31u + CRCKey(eString(id));
            sums[t] = sum;
            tables[t] = ReserveKeywordTable();
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 1; t < 8; t++)
    {
        EXPECT_EQ(sums[t], sums[0]);
        EXPECT_EQ(tables[t], tables[0]);
    }
    uint32_t expected = 0;
    for (int id = eLastString - 1; id >= 0; id--)
        expected = expected * 31u + CRC32(ReserveKeywordTable()[id].name);
    EXPECT_EQ(sums[0], expected);
}

TEST(ArkimoKeys, FirstUseFromEightThreadsSeesOneTable)
{
    const std::string command =
        "ARKIMO_KEYS_CHILD=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=ArkimoKeys.FirstUseFromEightThreadsChild --gtest_brief=1 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char line[512];
    while (fgets(line, sizeof(line), child) != nullptr)
        output += line;
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}
