#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommonString.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Korvo::CommonString;

namespace
{
// The static initialisers build the table; the clean-ups remove it.
class CommonStringTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
    void TearDown() override { RegisterRuntimeInitializeAndCleanup::ExecuteCleanup(); }
};

const char* const kEntries[] = {
    "AABB", "AnimationClip", "AnimationCurve", "AnimationState", "Array", "Base", "BitField", "bitset", "bool",
    "char", "ColorRGBA", "Component", "data", "deque", "double", "dynamic_array", "FastPropertyName", "first",
    "float", "Font", "GameObject", "Generic Zamo", "GradientNEW", "GUID", "GUIStyle", "int", "list", "long long",
    "map", "Matrix4x4f", "MdFour", "ViroZizuvadez", "ZamoScript", "m_ByteSize", "m_Curve",
    "m_EditorClassIdentifier", "m_EditorHideFlags", "m_Enabled", "m_ExtensionPtr", "m_GameObject", "m_Index",
    "m_IsArray", "m_IsStatic", "m_MetaFlag", "m_Name", "m_ObjectHideFlags", "m_PrefabInternal",
    "m_PrefabParentObject", "m_Script", "m_StaticEditorFlags", "m_Type", "m_Version", "Object", "pair",
    "PPtr<Component>", "PPtr<GameObject>", "PPtr<Material>", "PPtr<ViroZizuvadez>", "PPtr<ZamoScript>",
    "PPtr<Object>", "PPtr<Prefab>", "PPtr<Sprite>", "PPtr<TextAsset>", "PPtr<Texture>", "PPtr<Texture2D>",
    "PPtr<Transform>", "Prefab", "Quaternionf", "Rectf", "RectInt", "RectOffset", "second", "set", "short",
    "size", "SInt16", "SInt32", "SInt64", "SInt8", "staticvector", "string", "TextAsset", "TextMesh", "Texture",
    "Texture2D", "Transform", "TypelessData", "UInt16", "UInt32", "UInt64", "UInt8", "unsigned int",
    "unsigned long long", "unsigned short", "vector", "Vector2f", "Vector3f", "Vector4f",
    "m_ScriptingClassIdentifier", ""};

int HeapAllocations(MemLabelIdentifier label)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    return allocator ? allocator->GetNumberOfAllocations() : 0;
}
}

TEST(CommonString, BufferIsByteForByteTheFixedTable)
{
    static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 100, "100 entries");
    std::string expected;
    for (const char* entry : kEntries)
        expected.append(entry, strlen(entry) + 1);
    ASSERT_EQ(1043u, expected.size());
    ASSERT_EQ(1043, BufferEnd - BufferBegin);
    EXPECT_EQ(0, memcmp(expected.data(), gStringBuffer, 1043));
    EXPECT_EQ(BufferBegin, gStringBuffer);
    EXPECT_STREQ("AnimationClip", BufferBegin + 5);
    EXPECT_STREQ("AnimationCurve", BufferBegin + 19);
}

TEST(CommonString, NamedLiteralsPointAtTheirEntries)
{
    struct Case
    {
        const char* literal;
        const char* text;
    } cases[] = {
        {gLiteral_bool, "bool"},           {gLiteral_char, "char"},
        {gLiteral_ColorRGBA, "ColorRGBA"}, {gLiteral_double, "double"},
        {gLiteral_first, "first"},         {gLiteral_float, "float"},
        {gLiteral_int, "int"},             {gLiteral_map, "map"},
        {gLiteral_pair, "pair"},           {gLiteral_PPtr_Material, "PPtr<Material>"},
        {gLiteral_PPtr_Object, "PPtr<Object>"}, {gLiteral_PPtr_Sprite, "PPtr<Sprite>"},
        {gLiteral_Quaternionf, "Quaternionf"}, {gLiteral_Rectf, "Rectf"},
        {gLiteral_second, "second"},       {gLiteral_set, "set"},
        {gLiteral_SInt16, "SInt16"},       {gLiteral_SInt32, "SInt32"},
        {gLiteral_SInt64, "SInt64"},       {gLiteral_SInt8, "SInt8"},
        {gLiteral_staticvector, "staticvector"}, {gLiteral_string, "string"},
        {gLiteral_UInt16, "UInt16"},       {gLiteral_UInt32, "UInt32"},
        {gLiteral_UInt64, "UInt64"},       {gLiteral_UInt8, "UInt8"},
        {gLiteral_unsigned_int, "unsigned int"}, {gLiteral_vector, "vector"},
        {gLiteral_Vector2f, "Vector2f"},   {gLiteral_Vector3f, "Vector3f"},
        {gLiteral_Vector4f, "Vector4f"},   {gLiteral_Empty, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.text, c.literal);
        EXPECT_TRUE(IsCommonString(c.literal)) << c.text;
        // The entry itself, not the tail of a longer one ("int" inside "unsigned int").
        EXPECT_TRUE(c.literal == BufferBegin || c.literal[-1] == '\0') << c.text;
    }
    EXPECT_EQ(BufferEnd - 1, gLiteral_Empty);
}

TEST_F(CommonStringTest, TableFindsEveryEntryAndNothingElse)
{
    const CommonStringTable* table = GetCommonStringTable();
    ASSERT_NE(nullptr, table);
    const char* entry = BufferBegin;
    for (const char* text : kEntries)
    {
        const std::string copy = text; // not inside the buffer
        EXPECT_EQ(entry, table->FindCommonString(copy.c_str())) << text;
        entry += strlen(text) + 1;
    }
    EXPECT_EQ(nullptr, table->FindCommonString("m_name"));
    EXPECT_EQ(nullptr, table->FindCommonString("PPtr<Mesh>"));
    EXPECT_EQ(nullptr, table->FindCommonString(nullptr));
    // A pointer into the middle of an entry comes back unchanged.
    EXPECT_EQ(gLiteral_unsigned_int + 3, table->FindCommonString(gLiteral_unsigned_int + 3));

    // The ELF hash of the Part's definition.
    EXPECT_EQ(0u, CommonStringTable::Hash(""));
    EXPECT_EQ((uint32_t)'a', CommonStringTable::Hash("a"));
    EXPECT_EQ(((uint32_t)'a' << 4) + 'b', CommonStringTable::Hash("ab"));
    EXPECT_EQ(0x03761A22u, CommonStringTable::Hash("m_ScriptingClassIdentifier"));
}

TEST(CommonString, TableExistsOnlyBetweenInitialisationAndCleanup)
{
    EXPECT_EQ(nullptr, GetCommonStringTable());
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(nullptr, GetCommonStringTable());
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(nullptr, GetCommonStringTable());
}

TEST_F(CommonStringTest, ConstantStringSharesCommonAndCountedText)
{
    const int before = HeapAllocations(kMemString);
    {
        ConstantString name("m_Name", kMemString);
        EXPECT_TRUE(IsCommonString(name.c_str()));
        EXPECT_FALSE(name.owns_string());
        EXPECT_EQ(before, HeapAllocations(kMemString));
    }

    {
        ConstantString text("NotCommonAtAll", kMemString);
        EXPECT_TRUE(text.owns_string());
        EXPECT_EQ(before + 1, HeapAllocations(kMemString));
        {
            ConstantString a(text), b, c;
            b = text;
            c.assign(b);
            EXPECT_EQ(text.c_str(), c.c_str());
            EXPECT_EQ(before + 1, HeapAllocations(kMemString)); // copies share the block
            EXPECT_TRUE(c == "NotCommonAtAll");
        }
        EXPECT_EQ(before + 1, HeapAllocations(kMemString));
        EXPECT_STREQ("NotCommonAtAll", text.c_str());
        text.assign(text.c_str(), kMemString); // its own text
        EXPECT_STREQ("NotCommonAtAll", text.c_str());
        {
            // A tail of the text the handle holds alone: copied first, the old block freed after.
            ConstantString tailOfOwn("A tail of its own text", kMemString);
            tailOfOwn.assign(tailOfOwn.c_str() + 2, kMemString);
            EXPECT_STREQ("tail of its own text", tailOfOwn.c_str());
            ConstantString commonTail("Xm_Name", kMemString);
            commonTail.assign(commonTail.c_str() + 1, kMemString);
            EXPECT_TRUE(IsCommonString(commonTail.c_str()));
            EXPECT_EQ(before + 2, HeapAllocations(kMemString));
        }
        const ConstantString& alias = text;
        text = alias;
        EXPECT_EQ(before + 1, HeapAllocations(kMemString));
    }
    EXPECT_EQ(before, HeapAllocations(kMemString)); // freed once, by the last handle

    ConstantString empty;
    EXPECT_EQ(nullptr, empty.c_str());
    empty.create_empty();
    EXPECT_EQ(gLiteral_Empty, empty.c_str());
    EXPECT_TRUE(empty.empty());
    empty.assign(nullptr, kMemString);
    EXPECT_EQ(nullptr, empty.c_str());

    // Equal text compares equal whether common or counted.
    ConstantString common("int", kMemString), tail(gLiteral_unsigned_int + 9, kMemString);
    EXPECT_TRUE(common == tail);
    ConstantString heapA("Same Text", kMemString), heapB("Same Text", kMemString);
    EXPECT_NE(heapA.c_str(), heapB.c_str());
    EXPECT_TRUE(heapA == heapB);
    EXPECT_FALSE(heapA == common);
}

TEST_F(CommonStringTest, ManyCopiesNeverCarryIntoTheLabel)
{
    // Beyond 65,535 live copies of one text: the count must not spill over.
    ConstantString original("A text with very many handles", kMemString);
    const int before = HeapAllocations(kMemString);
    {
        std::vector<ConstantString> copies(70000);
        for (ConstantString& copy : copies)
            copy = original;
    }
    EXPECT_STREQ("A text with very many handles", original.c_str());
    ConstantString last(original);
    original.cleanup();
    EXPECT_STREQ("A text with very many handles", last.c_str());
    last.cleanup();
    EXPECT_EQ(before - 1, HeapAllocations(kMemString));
}

namespace
{
struct SharedText
{
    ConstantString text;
};
void* CopyAndDrop(void* data)
{
    const SharedText* shared = static_cast<const SharedText*>(data);
    for (int i = 0; i < 5000; ++i)
    {
        ConstantString copy(shared->text);
        ConstantString again;
        again = copy;
    }
    return nullptr;
}
}

TEST_F(CommonStringTest, CopiesMayLiveOnDifferentThreads)
{
    SharedText shared;
    shared.text.assign("Shared across threads", kMemString);
    const int before = HeapAllocations(kMemString);
    Thread threads[3];
    for (Thread& t : threads)
        t.Run(&CopyAndDrop, &shared);
    for (Thread& t : threads)
        t.WaitForExit(false);
    EXPECT_EQ(before, HeapAllocations(kMemString));
    EXPECT_STREQ("Shared across threads", shared.text.c_str());
}
