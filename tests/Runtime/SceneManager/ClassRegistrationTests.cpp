// The engine's class registration at start-up: the 90 classes in their list order, each with its
// base, over the one class table.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/SceneManager/EngineCore.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Position order of the list: class ID and base class ID.
struct ListedClass
{
    ClassIDType classID;
    ClassIDType baseID;
};
const ListedClass kListedClasses[] = {
    {142, 130}, {130, 18}, {18, 0}, {290, 130}, {104, 3}, {3, 9}, {9, 0}, {47, 6}, {6, 9}, {33, 2}, {2, 18},
    {43, 130}, {137, 25}, {25, 2}, {120, 25}, {23, 25}, {92, 8}, {8, 2}, {27, 130}, {28, 27}, {84, 27},
    {215, 8}, {124, 8}, {148, 8}, {224, 4}, {4, 2}, {49, 130}, {48, 49}, {21, 130}, {200, 130}, {213, 130},
    {212, 25}, {20, 8}, {114, 8}, {108, 8}, {1, 18}, {320, 8}, {198, 2}, {199, 25}, {54, 2}, {56, 2},
    {65, 56}, {135, 56}, {64, 56}, {136, 56}, {53, 8}, {83, 271}, {271, 130}, {81, 180}, {180, 8}, {82, 180},
    {240, 130}, {272, 130}, {158, 27}, {74, 207}, {207, 130}, {111, 8}, {95, 320}, {93, 130}, {90, 130},
    {102, 2}, {128, 130}, {223, 8}, {225, 8}, {222, 2}, {273, 130}, {205, 2}, {150, 130}, {89, 28}, {117, 27},
    {5, 6}, {11, 6}, {13, 6}, {19, 6}, {30, 6}, {55, 6}, {78, 6}, {94, 6}, {98, 6}, {109, 49}, {115, 49},
    {116, 6}, {129, 6}, {141, 6}, {147, 6}, {149, 6}, {155, 6}, {157, 3}, {258, 130}, {300, 6},
};
} // namespace

TEST(ClassRegistration, TheOrderListNamesEveryTableClassOnce)
{
    ASSERT_EQ(int(sizeof(kListedClasses) / sizeof(kListedClasses[0])), kClassRegistrationOrderSize);
    std::set<ClassIDType> seen;
    for (int i = 0; i < kClassRegistrationOrderSize; ++i)
    {
        EXPECT_EQ(kClassRegistrationOrder[i], kListedClasses[i].classID) << "position " << i + 1;
        EXPECT_TRUE(seen.insert(kClassRegistrationOrder[i]).second);
        const ClassTableEntry* entry = FindClassTableEntry(kClassRegistrationOrder[i]);
        ASSERT_NE(entry, nullptr) << kClassRegistrationOrder[i];
        EXPECT_EQ(entry->baseID, kListedClasses[i].baseID) << entry->name;
    }
    EXPECT_EQ(seen.size() + 1, size_t(kClassTableSize)); // and Object
}

TEST(ClassRegistration, RegisteringAllClassesGivesEachItsBaseAndBasesGoFirst)
{
    Object::StaticInitialize();
    RegisterAllClasses();
    for (const ListedClass& listed : kListedClasses)
        EXPECT_TRUE(HasRegisterClassCallback(listed.classID)) << listed.classID;

    // AssetBundle is listed before NamedObject; registering it registers NamedObject first.
    ASSERT_EQ(Object::ClassIDToRTTI(130), nullptr);
    GetRegisterClassCallback(142)();
    ASSERT_NE(Object::ClassIDToRTTI(130), nullptr);
    EXPECT_EQ(Object::GetSuperClassID(142), 130);

    Object::InitializeAllClasses();
    for (const ListedClass& listed : kListedClasses)
    {
        EXPECT_TRUE(Object::IsClassRegistered(listed.classID)) << listed.classID;
        EXPECT_EQ(Object::GetSuperClassID(listed.classID), listed.baseID) << Object::ClassIDToString(listed.classID);
    }
    // The classes implemented here produce; the script asset and manager, the shader and the
    // variant collection among them, and the sprite, which scripts make of loaded textures.
    for (ClassIDType id : {48, 49, 109, 115, 116, 200, 213})
        EXPECT_NE(Object::ClassIDToRTTI(id)->factory, nullptr) << id;
    Object::CleanupAllClasses();
}

TEST(ClassRegistration, ProceduralMaterialsAndTexturesAreRegisteredWithTheirOwnFactories)
{
    Object::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    const std::pair<ClassIDType, ClassIDType> classes[] = {{ClassIDType(185), ClassIDType(21)},
                                                           {ClassIDType(186), ClassIDType(27)}};
    for (const auto& [id, base] : classes)
    {
        EXPECT_TRUE(HasRegisterClassCallback(id)) << id;
        EXPECT_EQ(FindClassTableEntry(id), nullptr) << id << " is the real class, not a stand-in";
        EXPECT_EQ(Object::GetSuperClassID(id), base) << id;
        EXPECT_NE(Object::ClassIDToRTTI(id)->factory, nullptr) << id;
    }
    Object::CleanupAllClasses();
}
