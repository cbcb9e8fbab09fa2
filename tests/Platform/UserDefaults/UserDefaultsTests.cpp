#include "Platform/UserDefaults/UserDefaults.h"
#include "PlatformDependent/CommonApple/ApplePlatformServices.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
class UserDefaultsTest : public ::testing::Test
{
protected:
    std::string m_Path = korvotest::MakeTempDir("userdefaults") + "/Preferences/test.defaults";
    std::string m_Folder = m_Path.substr(0, m_Path.rfind('/'));

    void WriteFile(const std::string& path, const std::string& bytes)
    {
        mkdir(m_Folder.c_str(), 0755);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // The names in the store's folder.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(m_Folder.c_str()))
        {
            while (dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }
    void TearDown() override { UserDefaults::SetMaxFileSizeForTests(UserDefaults::kMaxFileSize); }
};
}

TEST_F(UserDefaultsTest, KindsAndAwkwardTextSurviveSyncAndReload)
{
    {
        UserDefaults store(m_Path);
        store.setBool("flag", true);
        store.setInteger("neg", -2147483647 - 1);
        store.setFloat("pi", 3.14159274f);
        store.setString("text", "tab\there\nnew\\line\r");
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
    EXPECT_EQ("tab\there\nnew\\line\r", v.stringValue);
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
    // A file size limit of one byte makes the write fail (for any user).
    store.setInteger("b", 2);
    rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    rlimit tiny = old;
    tiny.rlim_cur = 1;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &tiny));
    bool synced;
    {
        ConsoleCapture console;
        synced = store.synchronize();
        EXPECT_TRUE(console.Contains("User defaults: could not save '" + m_Path + "'")) << console.Text();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(synced);
    EXPECT_EQ(before, korvotest::ReadFileBytes(m_Path));
    EXPECT_EQ(std::vector<std::string>{"test.defaults"}, FolderEntries()); // the temporary file is gone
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

// A file saved with CR LF line ends loads every value without the CR, and the next sync writes all
// of them back.
TEST_F(UserDefaultsTest, CrLfLinesReadAsLfLinesAndSyncKeepsEveryKey)
{
    WriteFile(m_Path, "i\tcount\t42\r\n"
                      "i\tneg\t-7\r\n"
                      "b\tflag\t1\r\n"
                      "f\thalf\t0.5\r\n"
                      "s\tname\tBob\r\n"
                      "s\tempty\t\r\n"
                      "s\tkey\\r\tkept\\r\r\n" // an escaped CR stays part of the text
                      "i\tlast\t9\r"); // no line break after the final CR
    UserDefaults store(m_Path);
    store.setString("added", "x");
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(std::string::npos, korvotest::ReadFileBytes(m_Path).find('\r'));

    const auto expectAll = [](const UserDefaults& reading) {
        UserDefaultValue v;
        const struct
        {
            const char* key;
            UserDefaultKind kind;
            int32_t number;
        } numbers[] = {{"count", kUserDefaultInt, 42}, {"neg", kUserDefaultInt, -7}, {"flag", kUserDefaultBool, 1},
                       {"last", kUserDefaultInt, 9}};
        for (const auto& expected : numbers)
        {
            ASSERT_TRUE(reading.objectForKey(expected.key, v)) << expected.key;
            EXPECT_EQ(expected.kind, v.kind) << expected.key;
            EXPECT_EQ(expected.number, v.intValue) << expected.key;
        }
        ASSERT_TRUE(reading.objectForKey("half", v));
        EXPECT_EQ(0.5f, v.floatValue);
        const std::pair<const char*, const char*> strings[] = {
            {"name", "Bob"}, {"empty", ""}, {"key\r", "kept\r"}, {"added", "x"}};
        for (const auto& [key, text] : strings)
        {
            ASSERT_TRUE(reading.objectForKey(key, v)) << key;
            EXPECT_EQ(kUserDefaultString, v.kind) << key;
            EXPECT_EQ(text, v.stringValue) << key;
        }
    };
    expectAll(store);
    expectAll(UserDefaults(m_Path));
}

// Sync never opens a name known in advance: a link planted where a temporary file might go is not
// followed, and the store file is the owner's alone.
TEST_F(UserDefaultsTest, SyncWritesAFreshOwnerOnlyFile)
{
    const std::string victim = m_Folder + "/victim";
    WriteFile(victim, "precious");
    WriteFile(m_Path, "i\told\t1\n");
    chmod(m_Path.c_str(), 0644);
    for (const std::string& name : {m_Path + ".tmp", m_Path + "." + std::to_string(getpid()) + ".tmp"})
        ASSERT_EQ(0, symlink(victim.c_str(), name.c_str()));

    UserDefaults store(m_Path);
    store.setString("token", "secret");
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ("precious", korvotest::ReadFileBytes(victim));
    struct stat info;
    ASSERT_EQ(0, lstat(m_Path.c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_EQ(4u, FolderEntries().size()); // the store, the victim and the two links: nothing left over
    UserDefaults reread(m_Path);
    EXPECT_TRUE(reread.hasKey("old"));
    EXPECT_TRUE(reread.hasKey("token"));
}

// A file that cannot be read whole (over the size bound, endless, unreadable) loads as empty with one
// log line and is never replaced; once it can be read, nothing of it was lost.
TEST_F(UserDefaultsTest, FilesThatCannotBeReadWholeAreLeftAsTheyAre)
{
    const std::string content = "i\ta\t1\ns\tb\ttext\n"; // 15 bytes
    struct Case
    {
        const char* name;
        std::function<void()> make;
        size_t limit;
        const char* logged; // null: the file loads
    };
    const Case cases[] = {
        {"at the bound", [&] { WriteFile(m_Path, content); }, content.size(), nullptr},
        {"one byte over the bound", [&] { WriteFile(m_Path, content); }, content.size() - 1,
         "is larger than 14 bytes; it is not read and left as it is"},
        {"endless device", [&] { (void)!symlink("/dev/zero", m_Path.c_str()); }, 4096, "is larger than 4096 bytes"},
        {"a folder", [&] { mkdir(m_Path.c_str(), 0755); }, 4096, "could not read"},
        {"a link loop", [&] { (void)!symlink(m_Path.c_str(), m_Path.c_str()); }, 4096, "could not read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        remove(m_Path.c_str());
        mkdir(m_Folder.c_str(), 0755);
        c.make();
        struct stat before;
        ASSERT_EQ(0, lstat(m_Path.c_str(), &before));
        UserDefaults::SetMaxFileSizeForTests(c.limit);
        ConsoleCapture console;
        UserDefaults store(m_Path);
        store.setInteger("new", 2);
        if (c.logged == nullptr)
        {
            EXPECT_TRUE(console.Lines().empty()) << console.Text();
            EXPECT_TRUE(store.hasKey("a"));
            EXPECT_TRUE(store.synchronize());
            continue;
        }
        ASSERT_EQ(1u, console.Lines().size()) << console.Text();
        EXPECT_TRUE(console.Contains(c.logged)) << console.Text();
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_FALSE(store.synchronize());
        EXPECT_FALSE(store.synchronize());
        EXPECT_EQ(1u, console.Lines().size()) << console.Text();
        struct stat after;
        ASSERT_EQ(0, lstat(m_Path.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
        if (S_ISREG(before.st_mode))
        {
            EXPECT_EQ(content, korvotest::ReadFileBytes(m_Path));
            // With the bound raised the file reads again, and syncs again.
            UserDefaults::SetMaxFileSizeForTests(UserDefaults::kMaxFileSize);
            store.reload();
            EXPECT_TRUE(store.hasKey("b"));
            store.setInteger("new", 2);
            EXPECT_TRUE(store.synchronize());
            EXPECT_TRUE(UserDefaults(m_Path).hasKey("a"));
        }
    }
}

// A damaged or cut-off file never crashes the reader: what still parses is kept, the rest is skipped
// with one warning, and a file with nothing readable gives an empty store.
TEST_F(UserDefaultsTest, DamagedAndTruncatedFilesLoadWhatParsesWithOneWarning)
{
    const std::string good = "i\tlevel\t12\ns\tname\tKa\\tI\n";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<const char*> kept;
        bool warned;
    };
    const Case cases[] = {
        {"intact", good, {"level", "name"}, false},
        {"cut inside the last value", good.substr(0, good.size() - 2), {"level", "name"}, false},
        {"cut inside an escape", "i\tlevel\t12\ns\tname\tKa\\", {"level"}, true},
        {"cut before the value", "i\tlevel\t12\ns\tna", {"level"}, true},
        {"binary garbage", std::string("\x00\xff\xfe\x01\x80\t\t\x00\n\x7f", 10), {}, true},
        {"zeros", std::string(4096, '\0'), {}, true},
        {"damage between good lines", std::string("i\tlevel\t12\n\xc3\x28\x00junk\ns\tname\tx\n", 28), {"level", "name"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(m_Path, c.bytes);
        ConsoleCapture console;
        UserDefaults store(m_Path);
        for (const char* key : {"level", "name"})
            EXPECT_EQ(store.hasKey(key), std::find_if(c.kept.begin(), c.kept.end(), [key](const char* k) {
                                             return std::string(k) == key;
                                         }) != c.kept.end())
                << key;
        EXPECT_EQ(console.Contains("damaged line"), c.warned) << console.Text();
        EXPECT_LE(console.Lines().size(), 1u) << console.Text();
        store.setInteger("after", 1);
        EXPECT_TRUE(store.synchronize()) << "a damaged file is replaced by a sound one";
        UserDefaults reread(m_Path);
        EXPECT_TRUE(reread.hasKey("after"));
    }
}
