#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/File/ApplicationDataLocations.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

TEST(ApplicationDataLocations, FoldersComeFromThePlatformRoots)
{
    const std::string root = korvotest::MakeTempDir("datalocations");
    SetKorvoDirectoryRoots((root + "/app").c_str(), (root + "/home/deeper").c_str());

    const std::string data = GetAppDataPath();
    EXPECT_EQ(GetFileSystem().GetApplicationFolder() + "/Data", data);
    EXPECT_EQ("Shared", GetDefaultApplicationIdentifierForCache());

    // Removed with its parents after the platform made it: the first call creates it again, the
    // next answers it as it is.
    const std::string documents = root + "/home/deeper/Documents";
    EXPECT_EQ(documents, std::string(KorvoDocumentsDir()));
    ASSERT_EQ(0, rmdir(documents.c_str()));
    ASSERT_EQ(0, rmdir((root + "/home/deeper/Library/Caches").c_str()));
    ASSERT_EQ(0, rmdir((root + "/home/deeper/Library").c_str()));
    ASSERT_EQ(0, rmdir((root + "/home/deeper").c_str()));
    EXPECT_FALSE(IsDirectoryCreated(documents.c_str()));
    EXPECT_EQ(documents, GetPersistentDataPathApplicationSpecific());
    EXPECT_TRUE(IsDirectoryCreated(documents.c_str()));
    EXPECT_EQ(documents, GetPersistentDataPathApplicationSpecific());

    // Under a plain file nothing can be created.
    FILE* f = fopen((root + "/blocker").c_str(), "wb");
    fclose(f);
    SetKorvoDirectoryRoots((root + "/app").c_str(), (root + "/blocker/home").c_str());
    EXPECT_EQ("", GetPersistentDataPathApplicationSpecific());
    SetKorvoDirectoryRoots(nullptr, nullptr);
}
