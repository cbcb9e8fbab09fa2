// The access token: its expiry on the wall clock, its stored form in the secure store and its
// protected cloud copy, what loads back and what counts as no stored token.
#include "tests/game/core/account/AccountTestSupport.h"

#include "game/core/account/Base64.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/ScriptApi/Screen.h"

#include "Platform/SecureStore/Sealing.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace GameTests
{
namespace
{
namespace Store = Game::Protocol::TokenStore;

int64_t Ticks(const Ref<AccessToken>& token) { return ReravUveruv::DateTimeTicks(token->ExpiresAt); }

class AccessTokenTest : public AccountWorld
{
protected:
    std::string CloudValue(const std::string& key) { return Game::CredentialStore::Cloud().Get(key); }
};

TEST_F(AccessTokenTest, ALifetimeOfOneDayOrLessIsExpiredAtOnce)
{
    const struct
    {
        int64_t lifetime;
        bool expired;
    } cases[] = {{0, true}, {AccessToken::kOneDayMilliseconds, true}, {AccessToken::kOneDayMilliseconds + 1, false}, {-5, true}};
    const int64_t now = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
    for (const auto& c : cases)
    {
        const Ref<AccessToken> token = AccessToken::New(String("t"), String("r"), c.lifetime);
        EXPECT_EQ(token->get_IsExpired(), c.expired) << c.lifetime;
        EXPECT_EQ(Ticks(token) - now, c.lifetime * 10000) << "the lifetime counts milliseconds";
    }
    const Ref<AccessToken> later = AccessToken::New(String("t"), String("r"), AccessToken::kOneDayMilliseconds + 60000);
    SetWallTime(kNow + 61, 0);
    EXPECT_TRUE(later->get_IsExpired()) << "a minute later less than a day is left";
}

TEST_F(AccessTokenTest, SavingNoTokenFailsAndChangesNothing)
{
    const Ref<AccessToken> current = AccessToken::New(String("current"));
    AccessToken::TokenInstance = current;
    EXPECT_FALSE(AccessToken::SaveInstance(nullptr));
    EXPECT_EQ(AccessToken::TokenInstance.Get(), current.Get());
    EXPECT_TRUE(secure.Entries().empty());
    EXPECT_TRUE(AccessToken::IsCloudEmpty());
}

TEST_F(AccessTokenTest, ASavedTokenIsThreeMembersInTheSecureStoreAndASealedCloudCopyThatLoadsAfterARestart)
{
    UseFiles();
    AccessToken::SetServerTarget(String("qa"));
    const Ref<AccessToken> token = AccessToken::New(String("acc-secret"), String("ref-secret"), 7LL * 86400000);
    ASSERT_TRUE(AccessToken::SaveInstance(token));
    EXPECT_EQ(AccessToken::TokenInstance.Get(), token.Get());

    const std::string key = std::string(Store::kKeyPrefix) + "qa";
    std::string stored;
    ASSERT_TRUE(secureFile->Get(key, stored));
    const Game::Json::Value record = Game::Json::Read(stored);
    ASSERT_TRUE(record.IsDict());
    ASSERT_EQ(record.AsDict()->get_Count(), 3);
    EXPECT_EQ(record.AsDict()->KeyAt(0), Store::kTokenMember);
    EXPECT_EQ(record.AsDict()->ValueAt(0).AsText(), "acc-secret");
    EXPECT_EQ(record.AsDict()->KeyAt(1), Store::kRefreshMember);
    EXPECT_EQ(record.AsDict()->KeyAt(2), Store::kExpiresMember);
    EXPECT_EQ(record.AsDict()->ValueAt(2).AsText(), "2027-01-22T08:00:00");

    const std::string copy = CloudValue(key);
    EXPECT_EQ(copy.rfind(Store::kSealedMarker, 0), 0u) << "the cloud copy is sealed";
    EXPECT_EQ(copy.find("secret"), std::string::npos);
    struct stat info;
    ASSERT_EQ(stat((folder + "/credentials.store").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(korvotest::ReadFileBytes(cloudFolder->FileOf(key)).find("secret"), std::string::npos);

    Restart();
    ASSERT_TRUE(AccessToken::LoadInstance());
    EXPECT_EQ(AccessToken::TokenInstance->Token.ToUTF8(), "acc-secret");
    EXPECT_EQ(AccessToken::TokenInstance->RefreshToken.ToUTF8(), "ref-secret");
    EXPECT_EQ(Ticks(AccessToken::TokenInstance), Ticks(token));
}

TEST_F(AccessTokenTest, AnOlderBase64CopyLoadsAndAnythingUnusableIsNoToken)
{
    const std::string key = AccessToken::StorageKey().ToUTF8();
    const std::string json = R"({"token":"old","refresh":"r","expires":"2030-01-01T00:00:00"})";
    cloud.Set(key, Game::Base64::Encode(json));
    EXPECT_FALSE(Game::CloudOnceDelegate::get_IsCloudInitialized());
    Game::CloudOnceDelegate::onCloudLoadComplete(false); // the cloud load loads the token, whatever its flag
    EXPECT_TRUE(Game::CloudOnceDelegate::get_IsCloudInitialized());
    ASSERT_TRUE(AccessToken::TokenInstance);
    EXPECT_EQ(AccessToken::TokenInstance->Token.ToUTF8(), "old");
    EXPECT_FALSE(AccessToken::TokenInstance->get_IsExpired());

    std::string sealKey, sealed;
    ASSERT_TRUE(SecureStore::NewSealKey(sealKey));
    ASSERT_TRUE(SecureStore::Seal(sealKey, json, key, sealed));
    const std::string foreignSeal = Store::kSealedMarker + Game::Base64::Encode(sealed);
    const std::string garbage[] = {
        "",
        "not base64 at all!",
        Game::Base64::Encode("not json"),
        Game::Base64::Encode("[1,2]"),
        Game::Base64::Encode(""),
        std::string(Store::kSealedMarker) + "@@",
        foreignSeal, // sealed with a key this installation does not hold
    };
    const Ref<AccessToken> before = AccessToken::TokenInstance;
    for (const std::string& value : garbage)
    {
        cloud.Set(key, value);
        EXPECT_FALSE(AccessToken::LoadInstance()) << value;
        EXPECT_EQ(AccessToken::TokenInstance.Get(), before.Get()) << value;
    }
    secure.Set(Store::kSealKeyEntry, sealKey);
    cloud.Set(key, foreignSeal);
    EXPECT_TRUE(AccessToken::LoadInstance()) << "the same copy opens with its key";
}

TEST_F(AccessTokenTest, TargetsKeepSeparateTokensAndClearLeavesTheCloudCopy)
{
    AccessToken::SetServerTarget(String("dev"));
    ASSERT_TRUE(AccessToken::SaveInstance(AccessToken::New(String("dev-token"))));
    AccessToken::SetServerTarget(String("live"));
    EXPECT_EQ(AccessToken::TokenInstance->Token.ToUTF8(), "dev-token") << "the target leaves the current token";
    EXPECT_FALSE(AccessToken::LoadInstance()) << "nothing stored for this target yet";
    ASSERT_TRUE(AccessToken::SaveInstance(AccessToken::New(String("live-token"))));

    AccessToken::SetServerTarget(String("dev"));
    ASSERT_TRUE(AccessToken::LoadInstance());
    EXPECT_EQ(AccessToken::TokenInstance->Token.ToUTF8(), "dev-token");
    EXPECT_EQ(secure.Entries().count(std::string(Store::kKeyPrefix) + "live"), 1u);

    AccessToken::Clear();
    EXPECT_EQ(secure.Entries().count(std::string(Store::kKeyPrefix) + "dev"), 0u);
    AccessToken::TokenInstance = nullptr;
    ASSERT_TRUE(AccessToken::LoadInstance()) << "the cloud copy stays";
    EXPECT_EQ(AccessToken::TokenInstance->Token.ToUTF8(), "dev-token");
}
}
}
