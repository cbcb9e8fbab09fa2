// Base64 against the test vectors of RFC 4648, and the texts it refuses.
#include "game/core/account/Base64.h"

#include <gtest/gtest.h>

namespace
{
TEST(Base64Test, TheRfcVectorsEncodeAndDecode)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors)
    {
        EXPECT_EQ(Game::Base64::Encode(plain), encoded);
        std::string decoded = "x";
        ASSERT_TRUE(Game::Base64::Decode(encoded, decoded)) << encoded;
        EXPECT_EQ(decoded, plain);
    }
    std::string bytes;
    ASSERT_TRUE(Game::Base64::Decode("/+8A\r\n", bytes)) << "line breaks are left out";
    EXPECT_EQ(bytes, std::string("\xFF\xEF\x00", 3));
    EXPECT_EQ(Game::Base64::Encode(bytes), "/+8A");
}

TEST(Base64Test, TextThatIsNotBase64IsRefusedWithNothingWritten)
{
    for (const char* text : {"Zg=", "Zm9v!A==", "Zg==Zg==", "=Zm9", "Z===", "Zm-_", "Zm9vY"})
    {
        std::string bytes = "untouched";
        EXPECT_FALSE(Game::Base64::Decode(text, bytes)) << text;
        EXPECT_EQ(bytes, "untouched") << text;
    }
}
}
