#include "Platform/UserDefaults/UserDefaults.h"
#include "PlatformDependent/CommonApple/ApplePlatformServices.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class UserDefaultsTest : public ::testing::Test
{
protected:
    std::string m_Path = korvotest::MakeTempDir("userdefaults") + "/Preferences/test.defaults";
};
}

TEST_F(UserDefaultsTest, KindsAndAwkwardTextSurviveSyncAndReload)
{
    {
        UserDefaults store(m_Path);
        store.setBool("flag", true);
        store.setInteger("neg", -2147483647 - 1);
        store.setFloat("pi", 3.14159274f);
        store.setString("text", "tab\there\nnew\\line");
        store.setString("key\twith\nbreaks", "");
        store.removeObjectForKey("missing");
        EXPECT_TRUE(store.synchronize());
    }
    UserDefaults store(m_Path);
    UserDefaultValue v;
    ASSERT_TRUE(store.objectForKey("flag", v));
    EXPECT_EQ(kUserDefaultBool, v.kind);
    EXPECT_EQ(1, v.intValue);
    ASSERT_TRUE(store.objectForKey("neg", v));
    EXPECT_EQ(kUserDefaultInt, v.kind);
    EXPECT_EQ(-2147483647 - 1, v.intValue);
    ASSERT_TRUE(store.objectForKey("pi", v));
    EXPECT_EQ(kUserDefaultFloat, v.kind);
    EXPECT_EQ(3.14159274f, v.floatValue);
    ASSERT_TRUE(store.objectForKey("text", v));
    EXPECT_EQ(kUserDefaultString, v.kind);
    EXPECT_EQ("tab\there\nnew\\line", v.stringValue);
    EXPECT_TRUE(store.hasKey("key\twith\nbreaks"));
    EXPECT_FALSE(store.hasKey("missing"));
}

TEST_F(UserDefaultsTest, UnsyncedChangesAreNotStoredAndBadLinesAreSkipped)
{
    UserDefaults store(m_Path);
    store.setInteger("kept", 1);
    ASSERT_TRUE(store.synchronize());
    store.setInteger("lost", 2);
    store.reload();
    EXPECT_TRUE(store.hasKey("kept"));
    EXPECT_FALSE(store.hasKey("lost"));

    FILE* f = fopen(m_Path.c_str(), "ab");
    fputs("garbage\ni\tbad\t12x\ni\thuge\t99999999999\nz\tk\tv\ns\tbadescape\t\\q\ni\tgood\t7", f);
    fclose(f);
    store.reload();
    UserDefaultValue v;
    EXPECT_TRUE(store.objectForKey("good", v));
    EXPECT_EQ(7, v.intValue);
    for (const char* key : {"bad", "huge", "k", "badescape"})
        EXPECT_FALSE(store.hasKey(key)) << key;
}

// A child process writes, syncs and is killed at once: every synced key is on disk, intact, and no
// temporary file is left in place of the store.
TEST_F(UserDefaultsTest, KillRightAfterSyncKeepsEverySyncedKey)
{
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ready[0]);
        UserDefaults store(m_Path);
        for (int i = 0; i < 500; ++i)
            store.setInteger("key@" + std::to_string(i), i);
        store.setString("last", "done");
        store.synchronize();
        (void)!write(ready[1], "s", 1);
        // Keeps changing the store without syncing until it is killed.
        for (int i = 0;; ++i)
            store.setInteger("unsynced", i);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    UserDefaults store(m_Path);
    UserDefaultValue v;
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_TRUE(store.objectForKey("key@" + std::to_string(i), v)) << i;
        EXPECT_EQ(i, v.intValue);
    }
    ASSERT_TRUE(store.objectForKey("last", v));
    EXPECT_EQ("done", v.stringValue);
    EXPECT_FALSE(store.hasKey("unsynced"));
}

TEST_F(UserDefaultsTest, FailedSyncKeepsTheOldFileAndThePendingChanges)
{
    UserDefaults store(m_Path);
    store.setInteger("a", 1);
    ASSERT_TRUE(store.synchronize());
    const std::string before = korvotest::ReadFileBytes(m_Path);
    // A folder where the temporary file goes makes the write fail (for any user).
    const std::string temporary = m_Path + "." + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(0, mkdir(temporary.c_str(), 0755));
    store.setInteger("b", 2);
    const bool synced = store.synchronize();
    rmdir(temporary.c_str());
    EXPECT_FALSE(synced);
    EXPECT_EQ(before, korvotest::ReadFileBytes(m_Path));
    EXPECT_TRUE(store.synchronize()); // still pending, written now
    EXPECT_TRUE(UserDefaults(m_Path).hasKey("b"));
}

TEST_F(UserDefaultsTest, PlayerPrefsKindRulesAndKeyMapping)
{
    UserDefaults store(m_Path);
    PlayerPrefs::SetUserDefaultsForTests(&store);

    EXPECT_TRUE(PlayerPrefs::SetInt("a@b", 5));
    EXPECT_EQ(5, PlayerPrefs::GetInt("a_b", 0));
    EXPECT_TRUE(PlayerPrefs::HasKey("a@b"));
    EXPECT_TRUE(PlayerPrefs::HasKey("a_b"));
    EXPECT_EQ("a__b_", GetPreferencesKey("a@@b@"));

    EXPECT_TRUE(PlayerPrefs::SetString("k", "7"));
    EXPECT_EQ(3, PlayerPrefs::GetInt("k", 3));
    PlayerPrefs::SetInt("k", 7);
    EXPECT_EQ("x", PlayerPrefs::GetString("k", "x"));

    store.setBool("b", true);
    EXPECT_EQ(1, PlayerPrefs::GetInt("b", 9));
    store.setFloat("f", 2.5f);
    EXPECT_EQ(9, PlayerPrefs::GetInt("f", 9));
    EXPECT_EQ("d", PlayerPrefs::GetString("f", "d"));

    PlayerPrefs::DeleteKey("absent");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));

    PlayerPrefs::SetString("s", "\xC3\xA9t\xC3\xA9");
    PlayerPrefs::Sync();
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", PlayerPrefs::GetString("s", ""));
    UserDefaults reread(m_Path);
    UserDefaultValue v;
    ASSERT_TRUE(reread.objectForKey("a_b", v));
    // The platform services' sync (pause, resume, clean-up) writes what was set since.
    PlayerPrefs::SetInt("paused", 1);
    InstallApplePlatformServices();
    GetPlatformServices().SyncPlayerPrefs();
    SetPlatformServices(nullptr);
    EXPECT_TRUE(UserDefaults(m_Path).hasKey("paused"));
    EXPECT_EQ(kUserDefaultInt, v.kind);
    EXPECT_FALSE(reread.hasKey("k"));
    PlayerPrefs::SetUserDefaultsForTests(nullptr);
}
