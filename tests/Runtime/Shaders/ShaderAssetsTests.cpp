#include "Runtime/Shaders/CGProgram.h"
#include "tests/Runtime/Input/TimeTestSupport.h"

#include <gtest/gtest.h>


namespace
{
void InitializeObjectModelWithProgramAssets()
{
    // The class hooks are recorded before the shared start-up registers the rest.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterClass_TextAsset();
        RegisterClass_CGProgram();
        s_Registered = true;
    }
    InitializeObjectModelWithTimeManager();
}
} // namespace

TEST(ProgramAsset, CGProgramIsATextAssetOfClass109)
{
    InitializeObjectModelWithProgramAssets();
    EXPECT_EQ(Object::GetSuperClassID(109), 49);
    EXPECT_EQ(Object::GetSuperClassID(49), 130);
    EXPECT_STREQ(Object::ClassIDToString(109), "CGProgram");

    CGProgram* program = ProduceObject<CGProgram>();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetClassID(), 109);
    EXPECT_TRUE(program->Is<TextAsset>());
    EXPECT_EQ(program->GetScriptClassName(), "");
    program->SetScript("Program text");
    EXPECT_EQ(program->GetScript(), "Program text");
    EXPECT_EQ(program->GetPathName(), "");
    DestroySingleObject(program);

    TextAsset* text = ProduceObject<TextAsset>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetClassID(), 49);
    DestroySingleObject(text);
}
