// The cloud-save kit's keyed values in a local folder and in memory.
#include "Kits/CloudSave/CloudSave.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace
{
TEST(CloudSaveTest, SavedValuesReachTheNextProcessAndUnsavedOnesDoNot)
{
    const std::string folder = korvotest::MakeTempDir("cloudsave") + "/cloud";
    {
        CloudSave::Storage storage(folder);
        CloudSave::CloudString token(storage, "tok/../en");
        EXPECT_EQ(token.Value(), "");
        token.Set("one");
        ASSERT_TRUE(storage.Save());
        token.Set("two"); // never saved
    }
    CloudSave::Storage next(folder);
    EXPECT_EQ(next.Get("tok/../en"), "one");
    const std::string file = next.FileOf("tok/../en");
    EXPECT_EQ(file, folder + "/746f6b2f2e2e2f656e.value") << "the key never names a path";
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(CloudSaveTest, LoadRereadsTheFolderAndTellsEveryListener)
{
    const std::string folder = korvotest::MakeTempDir("cloudsave");
    CloudSave::Storage storage(folder);
    CloudSave::Storage other(folder);
    EXPECT_EQ(storage.Get("k"), "");
    other.Set("k", "from elsewhere");
    ASSERT_TRUE(other.Save());
    EXPECT_EQ(storage.Get("k"), "") << "read once";
    std::vector<std::string> heard;
    storage.AddLoadListener([&](bool ok) { heard.push_back(ok ? "first" : "?"); });
    storage.AddLoadListener([&](bool ok) { heard.push_back(storage.Get("k") + (ok ? "" : "?")); });
    storage.Load();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "from elsewhere"}));

    CloudSave::Storage memory("");
    memory.Set("k", "v");
    EXPECT_TRUE(memory.Save());
    memory.Load();
    EXPECT_EQ(memory.Get("k"), "v") << "memory is all there is";
}
}
