// The secure store on disk and in memory, and the sealed form of credential copies.
#include "Platform/SecureStore/Sealing.h"
#include "Platform/SecureStore/SecureStore.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
using SecureStore::FileStore;
using SecureStore::MemoryStore;

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

const std::pair<std::string, std::string> kOddEntries[] = {
    {"plain", "value"},
    {"tab\tkey", "line\nfeed\rand\\slash"},
    {"empty", ""},
};

TEST(SecureStoreTest, BothStoresKeepSetValuesAndForgetRemovedOnes)
{
    const std::string folder = korvotest::MakeTempDir("securestore");
    std::unique_ptr<SecureStore::Store> stores[] = {std::make_unique<MemoryStore>(),
                                                    std::make_unique<FileStore>(folder + "/s")};
    for (auto& store : stores)
    {
        std::string value = "untouched";
        EXPECT_FALSE(store->Get("missing", value));
        EXPECT_EQ(value, "untouched");
        store->Set("k", "1");
        store->Set("k", "2");
        store->Set("gone", "x");
        store->Remove("gone");
        ASSERT_TRUE(store->Get("k", value));
        EXPECT_EQ(value, "2");
        EXPECT_FALSE(store->Has("gone"));
        EXPECT_TRUE(store->Save());
    }
}

TEST(SecureStoreTest, AFileStoreIsOneOwnerOnlyFileThatReadsBackExactly)
{
    const std::string folder = korvotest::MakeTempDir("securestore") + "/deep/er";
    const std::string path = folder + "/credentials";
    {
        FileStore store(path);
        for (const auto& [key, value] : kOddEntries)
            store.Set(key, value);
        std::string error;
        ASSERT_TRUE(store.Save(&error)) << error;
    }
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"credentials"}) << "no temporary file is left";

    FileStore again(path);
    for (const auto& [key, value] : kOddEntries)
    {
        std::string read;
        ASSERT_TRUE(again.Get(key, read)) << key;
        EXPECT_EQ(read, value);
    }
    again.Remove("plain");
    ASSERT_TRUE(again.Save());
    EXPECT_FALSE(FileStore(path).Has("plain"));
}

TEST(SecureStoreTest, AFileThatCannotBeReadWholeIsNeverReplaced)
{
    const std::string path = korvotest::MakeTempDir("securestore") + "/credentials";
    const std::string big(FileStore::kMaxFileSize + 1, 'x');
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(big.data(), 1, big.size(), f);
        fclose(f);
    }
    FileStore store(path);
    EXPECT_FALSE(store.Has("x"));
    store.Set("k", "v");
    std::string error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(korvotest::ReadFileBytes(path).size(), big.size());
}

TEST(SecureStoreTest, ABadLineIsSkippedAndTheRestLoads)
{
    const std::string path = korvotest::MakeTempDir("securestore") + "/credentials";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("no tab here\nbad\\qescape\tv\na\tb\nlast\tline-without-feed", f);
    fclose(f);
    FileStore store(path);
    std::string value;
    EXPECT_TRUE(store.Get("a", value) && value == "b");
    EXPECT_TRUE(store.Get("last", value) && value == "line-without-feed");
    EXPECT_FALSE(store.Has("no tab here"));
}

class SealingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SecureStore::NewSealKey(key)); }
    std::string key;
};

TEST_F(SealingTest, ASealedValueOpensOnlyWithItsKeyAndName)
{
    std::string sealed, again, opened;
    ASSERT_TRUE(SecureStore::Seal(key, "{\"t\":\"secret\"}", "name", sealed));
    ASSERT_TRUE(SecureStore::Seal(key, "{\"t\":\"secret\"}", "name", again));
    EXPECT_NE(sealed, again) << "a fresh nonce each time";
    EXPECT_EQ(sealed.find("secret"), std::string::npos);
    ASSERT_TRUE(SecureStore::Open(key, sealed, "name", opened));
    EXPECT_EQ(opened, "{\"t\":\"secret\"}");

    std::string otherKey;
    ASSERT_TRUE(SecureStore::NewSealKey(otherKey));
    std::string flipped = sealed;
    flipped[flipped.size() / 2] ^= 1;
    std::string versioned = sealed;
    versioned[0] = 2;
    const struct
    {
        const char* what;
        std::string key, value, name;
    } refused[] = {
        {"another key", otherKey, sealed, "name"},
        {"another name", key, sealed, "other"},
        {"a changed byte", key, flipped, "name"},
        {"another version", key, versioned, "name"},
        {"cut short", key, sealed.substr(0, 20), "name"},
        {"empty", key, "", "name"},
        {"a short key", key.substr(1), sealed, "name"},
    };
    for (const auto& c : refused)
    {
        opened = "untouched";
        EXPECT_FALSE(SecureStore::Open(c.key, c.value, c.name, opened)) << c.what;
        EXPECT_EQ(opened, "untouched") << c.what;
    }
}

TEST_F(SealingTest, AnEmptyValueSealsAndOpens)
{
    std::string sealed, opened = "x";
    ASSERT_TRUE(SecureStore::Seal(key, "", "", sealed));
    EXPECT_EQ(sealed.size(), 1 + SecureStore::kSealNonceBytes + SecureStore::kSealTagBytes);
    ASSERT_TRUE(SecureStore::Open(key, sealed, "", opened));
    EXPECT_EQ(opened, "");
    EXPECT_FALSE(SecureStore::Seal("short", "x", "", sealed));
}
}
