#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/CGProgram.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
void InitializeObjectModelWithProgramAssets()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TextAsset();
    RegisterClass_CGProgram();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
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
