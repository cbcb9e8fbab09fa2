#include "Runtime/arkimo/animation/MuscleTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace arkimo;
using namespace arkimo::animation;

TEST(ArkimoMuscleTable, ChannelLayout)
{
    InitializeMuscleClipTables();
    const struct
    {
        int32_t index;
        const char* name;
    } rows[] = {
        {0, "MotionT.x"},
        {6, "MotionQ.w"},
        {7, "RootT.x"},
        {13, "RootQ.w"},
        {14, "LeftFootT.x"},
        {20, "LeftFootQ.w"},
        {21, "RightFootT.x"},
        {28, "LeftHandT.x"},
        {35, "RightHandT.x"},
        {41, "RightHandQ.w"},
        {42, "Spine Front-Back"},
        {59, "Jaw Left-Right"},
        {93, "Right Hand In-Out"},
        {94, "LeftHand.Thumb.1 Stretched"},
        {95, "LeftHand.Thumb.Spread"},
        {98, "LeftHand.Index.1 Stretched"},
        {113, "LeftHand.Little.3 Stretched"},
        {114, "RightHand.Thumb.1 Stretched"},
        {133, "RightHand.Little.3 Stretched"},
        {134, "SpineTDOF.x"},
        {137, "ChestTDOF.x"},
        {152, "RightShoulderTDOF.x"},
        {154, "RightShoulderTDOF.z"},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(GetMuscleClipName(row.index), row.name) << row.index;
        EXPECT_EQ(GetMuscleClipId(row.index), CRC32(row.name)) << row.name;
        EXPECT_EQ(FindMuscleIndex(CRC32(row.name)), row.index) << row.name;
    }
    EXPECT_EQ(s_ClipMuscleCount, 155);
    EXPECT_EQ(kClipTDoFStart + 3 * human::kLastTDoF, int(s_ClipMuscleCount));
}

TEST(ArkimoMuscleTable, SortedIdTableFindsEveryRow)
{
    EXPECT_EQ(FindMuscleIndex(CRC32("RootT.x")), 7);
    EXPECT_EQ(FindMuscleIndex(CRC32("RootT.w")), -1);
    EXPECT_EQ(FindMuscleIndex(CRC32("")), -1);

    const MuscleIndexId* table = GetMuscleClipIndexIdTable();
    std::set<int32_t> indices;
    std::set<uint32_t> ids;
    for (int32_t i = 0; i < s_ClipMuscleCount; i++)
    {
        if (i > 0)
            EXPECT_LT(table[i - 1].id, table[i].id) << i;
        EXPECT_EQ(table[i].id, GetMuscleClipId(table[i].index));
        indices.insert(table[i].index);
        ids.insert(table[i].id);
        const char* name = GetMuscleClipName(i);
        EXPECT_GT(std::strlen(name), 0u);
        EXPECT_LT(std::strlen(name), size_t(s_ClipMuscleNameSize));
        EXPECT_EQ(FindMuscleIndex(CRC32(name)), i) << name;
    }
    EXPECT_EQ(indices.size(), size_t(s_ClipMuscleCount));
    EXPECT_EQ(ids.size(), size_t(s_ClipMuscleCount));
}

// Run in a process of its own (below): eight threads make the first lookups at once.
TEST(ArkimoMuscleTable, FirstUseFromEightThreadsChild)
{
    if (std::getenv("ARKIMO_MUSCLE_CHILD") == nullptr)
        GTEST_SKIP() << "runs as a child process of FirstUseFromEightThreadsBuildsOneTable";
    std::vector<std::thread> threads;
    std::vector<int64_t> sums(8, 0);
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            int64_t sum = 0;
            for (const char* name : {"RightShoulderTDOF.z", "RootT.x", "Jaw Close", "MotionT.x"})
                sum = sum * 1000 + FindMuscleIndex(CRC32(name));
            sums[t] = sum;
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 8; t++)
        EXPECT_EQ(sums[t], int64_t(154007058000)) << t;
}

TEST(ArkimoMuscleTable, FirstUseFromEightThreadsBuildsOneTable)
{
    const std::string command =
        "ARKIMO_MUSCLE_CHILD=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=ArkimoMuscleTable.FirstUseFromEightThreadsChild --gtest_brief=1 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char line[512];
    while (fgets(line, sizeof(line), child) != nullptr)
        output += line;
    EXPECT_EQ(pclose(child), 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}
