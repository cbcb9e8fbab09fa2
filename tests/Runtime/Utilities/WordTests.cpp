#include "Runtime/Utilities/KorvoVersion.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/UTF16String.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(Word, ComparisonsFoldOnlyAsciiLetters)
{
    EXPECT_LT(StrICmp("ABC", "abd"), 0);
    EXPECT_EQ(0, StrICmp("Hello", "hELLO"));
    EXPECT_NE(0, StrICmp("[", "{")); // 0x5B and 0x7B differ by 0x20 but are not letters
    EXPECT_NE(0, StrICmp("]", "}"));
    EXPECT_GT(StrICmp("abc", "ab"), 0);
    EXPECT_GT(StrCmp("\xff", "a"), 0); // bytes compare unsigned
    EXPECT_EQ(0, StrCmp("same", "same"));

    EXPECT_TRUE(BeginsWith("Assets/a.png", "Assets/"));
    EXPECT_TRUE(BeginsWith("x", ""));
    EXPECT_FALSE(BeginsWith("As", "Assets"));

    // A text shorter than the suffix is refused without reading before it.
    const char* text = "ab";
    EXPECT_FALSE(EndsWith(text, 2, "xab", 3));
    EXPECT_TRUE(EndsWith(std::string("file.txt"), std::string(".txt")));
    EXPECT_FALSE(EndsWith(std::string("file.txt"), std::string(".TXT")));
    EXPECT_TRUE(EndsWithCaseInsensitive(std::string("file.txt"), std::string(".TXT")));
}

TEST(Word, FormattingAndNumbers)
{
    const std::string big(20000, 'x');
    EXPECT_EQ(20000u, Format("%s", big.c_str()).size()); // never cut: callers build URLs and headers
    EXPECT_EQ("7 seven", Format("%d %s", 7, "seven"));
    EXPECT_EQ("42", FormatString<std::string>("%i", 42));
    EXPECT_EQ("-12", IntToString(-12));

    struct IntCase
    {
        const char* text;
        int value;
    } ints[] = {{"  42", 42}, {"-7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}};
    for (const IntCase& c : ints)
        EXPECT_EQ(c.value, StringToInt(c.text)) << c.text;

    struct FloatCase
    {
        const char* text;
        float value;
        int consumed;
    } floats[] = {
        {"-12.5x", -12.5f, 5}, {"3.", 3.0f, 2}, {"+0.25", 0.25f, 5}, {"1e5", 1.0f, 1},
        {" 1", 0.0f, 0},       {"inf", 0.0f, 0}, {"7", 7.0f, 1},
    };
    for (const FloatCase& c : floats)
    {
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(2.5f, SimpleStringToFloat("2.5"));
}

namespace
{
int FormatInto(char* buffer, int size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = VFormatBuffer(buffer, size, format, args);
    va_end(args);
    return n;
}
}

TEST(Word, VFormatBufferReportsTheFullLength)
{
    char buffer[4];
    EXPECT_EQ(6, FormatInto(buffer, sizeof(buffer), "%s", "abcdef"));
    EXPECT_STREQ("abc", buffer);
}

TEST(Word, HexRoundTripAndRefusal)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x7f, 0xff};
    EXPECT_EQ("00ab7fff", BytesToHexString(bytes, sizeof(bytes)));

    unsigned char out[4] = {};
    EXPECT_TRUE(HexStringToBytes("00AB7fFF", 4, out));
    EXPECT_EQ(0, memcmp(bytes, out, 4));

    // Anything but hex digits is refused and writes nothing.
    const char* bad[] = {"00ab7fzz", "0x ab7ff", "00ab7f", "g0000000", "00ab-7ff"};
    for (const char* text : bad)
    {
        unsigned char untouched[4] = {1, 2, 3, 4};
        EXPECT_FALSE(HexStringToBytes(text, 4, untouched)) << text;
        EXPECT_EQ(1, untouched[0]) << text;
        EXPECT_EQ(4, untouched[3]) << text;
    }
}

TEST(Word, BuildingTrimmingAndSplitting)
{
    EXPECT_EQ("ab", Append("a", "b"));
    EXPECT_EQ("ab", Append(std::string("a"), "b"));
    EXPECT_EQ("a, b", ConcatWithSeparator("a", ", ", "b"));
    EXPECT_EQ("b", ConcatWithSeparator("", ", ", "b"));
    EXPECT_EQ("a", ConcatWithSeparator("a", ", ", ""));

    EXPECT_EQ("mid", Trim("  mid \t", " \t"));
    EXPECT_EQ("", Trim("xxxx", "x"));
    EXPECT_EQ("a b", Trim("--a b--", "-"));

    struct SplitCase
    {
        const char* text;
        int maxParts;
        std::vector<std::string> parts;
    } cases[] = {
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"a,b,c,d", 0, {"a", "b", "c", "d"}},
        {"a,b,c,d", -1, {"a", "b", "c", "d"}},
        {"a,b,c,d", 1, {"a,b,c,d"}},
        {"a,b,c,d", 2, {"a", "b,c,d"}},
        {",a,,b,", 0, {"a", "b"}}, // no empty pieces, leading or repeated
        {"", 0, {}},
        {",,,", 0, {}},
    };
    for (const SplitCase& c : cases)
    {
        std::vector<std::string> out;
        Split(c.text, ',', out, c.maxParts);
        EXPECT_EQ(c.parts, out) << c.text << " " << c.maxParts;
    }
}

TEST(PathNameUtility, Table)
{
    struct Case
    {
        std::string (*fn)(const std::string&);
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {GetPathNameExtension, "ext", "a/b.c.d", "d"},
        {GetPathNameExtension, "ext", "a.b/c", ""},
        {GetPathNameExtension, "ext", "noext", ""},
        {DeletePathNameExtension, "delext", "a/b.c.d", "a/b.c"},
        {DeletePathNameExtension, "delext", "a.b/c", "a.b/c"},
        {DeletePathNameExtension, "delext", "plain", "plain"},
        {GetLastPathNameComponent, "last", "a/b/c", "c"},
        {GetLastPathNameComponent, "last", "abc", "abc"},
        {GetLastPathNameComponent, "last", "a/b/", ""},
        {DeleteFirstPathNameComponent, "delfirst", "a/b/c", "b/c"},
        {DeleteFirstPathNameComponent, "delfirst", "abc", ""},
        {DeleteLastPathNameComponent, "dellast", "a/b/c", "a/b"},
        {DeleteLastPathNameComponent, "dellast", "a/b/", "a"},
        {DeleteLastPathNameComponent, "dellast", "a//b", "a"},
        {DeleteLastPathNameComponent, "dellast", "/a", "/"},
        {DeleteLastPathNameComponent, "dellast", "a", ""},
        {DeleteLastPathNameComponent, "dellast", "///", ""},
        {DeleteLastPathNameComponent, "dellast", "", ""},
        {StandardizePathName, "std", "/a/b", "a/b"},
        {StandardizePathName, "std", "//a", "//a"},
        {StandardizePathName, "std", "/", "/"},
        {StandardizePathName, "std", "a/b", "a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, c.fn(c.in)) << c.name << "(" << c.in << ")";

    struct Append2
    {
        const char* a;
        const char* b;
        const char* out;
    } appends[] = {
        {"a/", "/b", "a/b"}, {"", "b", "b"}, {"a", "", "a"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},
    };
    for (const Append2& c : appends)
        EXPECT_EQ(c.out, AppendPathName(c.a, c.b)) << c.a << " + " << c.b;
    EXPECT_EQ("a.txt", AppendPathNameExtension("a", "txt"));
    EXPECT_EQ("a", AppendPathNameExtension("a", ""));

    const char* components = "//a/bc//d/";
    EXPECT_EQ((std::vector<std::string>{"a", "bc", "d"}),
              FindSeparatedPathComponents(components, strlen(components), '/'));

    const char* path = "/root//Data/file";
    EXPECT_STREQ("Data/file", SkipPathPrefix(path, "/root", 5, true));
    EXPECT_STREQ("root//Data/file", SkipPathPrefix(path, "Data", 4, true)); // not at start: only slashes
    EXPECT_STREQ("file", SkipPathPrefix(path, "Data", 4, false));
    EXPECT_STREQ("root//Data/file", SkipPathPrefix(path, "zzz", 3, false));

    char foreign[] = "C:\\dir\\file.txt";
    ConvertSeparatorsToKorvo(foreign);
    EXPECT_STREQ("C:/dir/file.txt", foreign);
}

TEST(KorvoVersion, PackedNumericVersions)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    } cases[] = {
        {"5.3.6p1", 0x0536A001u}, {"2.6.1f3", 0x02618003u}, {"1.6.0", 0x01608000u}, {"19.1.0f1", 0x19108001u},
        {"", 0u},                 {"4.6.2b12", 0x04626012u}, {"5.0.0a123", 0x05004123u}, {"5.0.0x9999", 0x05000999u},
        {"5", 0x05008000u},       {"5.", 0x05008000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, GetNumericVersion(c.text)) << c.text;
    EXPECT_LT(GetNumericVersion("5.3.6f1"), GetNumericVersion("5.3.6p1"));
    EXPECT_LT(GetNumericVersion("5.2.9p9"), GetNumericVersion("5.3.0a1"));
}

TEST(UTF16String, ConvertsOwnsCopiesAndBorrows)
{
    UTF16String empty("");
    EXPECT_EQ(nullptr, empty.text);
    EXPECT_EQ(0, empty.length);
    EXPECT_FALSE(empty.owns);

    // a, e-acute (2 bytes), euro (3 bytes), U+1F600 (4 bytes: a surrogate pair).
    UTF16String text("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    ASSERT_EQ(5, text.length);
    EXPECT_TRUE(text.owns);
    const UTF16Char expected[] = {'a', 0xE9, 0x20AC, 0xD83D, 0xDE00};
    EXPECT_EQ(0, memcmp(expected, text.text, sizeof(expected)));

    UTF16String copy(text);
    EXPECT_NE(text.text, copy.text);
    EXPECT_EQ(5, copy.length);
    copy = empty;
    EXPECT_EQ(nullptr, copy.text);

    copy.BorrowString(expected, 5);
    EXPECT_EQ(expected, copy.text);
    EXPECT_FALSE(copy.owns);

    // Malformed input: a stray continuation byte, a truncated sequence and an overlong NUL.
    UTF16String bad("\x80x\xe2\x82\xc0\x80");
    const UTF16Char replaced[] = {0xFFFD, 'x', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD};
    ASSERT_EQ(6, bad.length);
    EXPECT_EQ(0, memcmp(replaced, bad.text, sizeof(replaced)));
}
