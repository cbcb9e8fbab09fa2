#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

using namespace ScriptAssetsTest;

namespace
{
struct TextAssetWithoutPath
{
    std::string m_Name = "Old";
    std::string m_Script = "kept";
    static const char* GetTypeString() { return "TextAsset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Script, "m_Script");
    }
};

class TextAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeScriptAssetsObjectModel(); }
    void TearDown() override
    {
        for (TextAsset* asset : made)
            DestroySingleObject(asset);
        ScriptRuntime::ResetForTests();
    }
    TextAsset* Make()
    {
        made.push_back(ProduceObject<TextAsset>());
        return made.back();
    }
    std::vector<TextAsset*> made;
};
} // namespace

TEST_F(TextAssetTest, ArbitraryBytesRoundTripExactlyAndTheLayoutIsNameScriptPath)
{
    TextAsset* source = Make();
    source->SetName("Config");
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    bytes += std::string("\0\xff\0", 3);
    EXPECT_TRUE(source->SetScript(bytes, true));
    const dynamic_array<uint8_t> stored = WriteExact(*source);
    // "Config" (4 + 6 + 2 padding), the bytes (4 + 259 + 1), the empty path (4).
    EXPECT_EQ(stored.size(), 12u + 264u + 4u);

    TextAsset* copy = Make();
    ASSERT_TRUE(ReadExact(*copy, stored));
    EXPECT_EQ(copy->GetScript(), bytes);
    EXPECT_STREQ(copy->GetName(), "Config");
    EXPECT_EQ(copy->GetPathName(), "");
    EXPECT_EQ(copy->GetScriptClassName(), "");
}

TEST_F(TextAssetTest, TypeTreeNamesBothStringFieldsUnderBase)
{
    TextAsset* asset = Make();
    TypeTree tree;
    GenerateTree(*asset, tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type().c_str(), "TextAsset");
    std::vector<std::string> fields;
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
    {
        fields.push_back(child.Name());
        EXPECT_STREQ(child.Type().c_str(), "string");
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_Script", "m_PathName"}));
}

TEST_F(TextAssetTest, StoredTreeWithoutPathNameLeavesThePathEmpty)
{
    TextAssetWithoutPath old;
    TypeTree tree;
    GenerateValueTree(old, tree);
    TextAsset* asset = Make();
    ReadTolerant(*asset, tree, WriteValue(old));
    EXPECT_STREQ(asset->GetName(), "Old");
    EXPECT_EQ(asset->GetScript(), "kept");
    EXPECT_EQ(asset->GetPathName(), "");
}

TEST_F(TextAssetTest, ScriptTextStopsAtTheFirstZeroByteAndANullReceiverRaises)
{
    RegisterAllInternalCalls();
    TextAsset* asset = Make();
    asset->SetScript(std::string("line one\nline two\0hidden", 25));
    Scripting::SetClassIDToScriptingClassLookup([](int id) -> ScriptingClass* {
        return id == 49 ? scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, "TextAsset") : nullptr;
    });
    ScriptRuntime::Ref<ReravUveruv::TextAsset> wrapper(
        static_cast<ReravUveruv::TextAsset*>(Scripting::ScriptingWrapperFor(asset)));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->get_text().ToUTF8(), "line one\nline two");

    ScriptingException* exception = nullptr;
    ScriptingMethod getText = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<ReravUveruv::TextAsset>(), "get_text", 0);
    ScriptRuntime::Ref<ReravUveruv::TextAsset> orphan = ScriptRuntime::New<ReravUveruv::TextAsset>();
    EXPECT_EQ(scripting_method_invoke(getText, orphan.Get(), nullptr, 0, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(scripting_class_get_name(scripting_object_get_class(exception)), "NullReferenceException");
    Scripting::SetClassIDToScriptingClassLookup(nullptr);
}
