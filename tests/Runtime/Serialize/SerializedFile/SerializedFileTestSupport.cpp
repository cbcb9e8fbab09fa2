#include "SerializedFileTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Utilities/Word.h"
#include "tests/Shared/TestPaths.h"

namespace sftest
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

bool TestAsset::s_DereferenceWhileReading = false;
Object* TestAsset::s_DereferencedWhileReading = nullptr;

void TestAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Events().push_back(Format("%s:%d", GetName(), int(mode)));
}

void TestManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Events().push_back(Format("manager:%d", int(mode)));
}

void RecordingObject::Record(Object& object, AwakeFromLoadMode)
{
    Events().push_back(Format("%d", object.GetInstanceID()));
}

KORVO_IMPLEMENT_CLASS(FixtureInt, false)
KORVO_IMPLEMENT_SERIALIZE(FixtureInt)
KORVO_IMPLEMENT_CLASS(TestAsset, false)
KORVO_IMPLEMENT_SERIALIZE(TestAsset)
KORVO_IMPLEMENT_CLASS(TestManager, false)
KORVO_IMPLEMENT_SERIALIZE(TestManager)
KORVO_IMPLEMENT_CLASS(RecGameObject, false)
KORVO_IMPLEMENT_CLASS(RecTransform, false)
KORVO_IMPLEMENT_CLASS(RecMaterial, false)
KORVO_IMPLEMENT_CLASS(RecTagManager, false)
KORVO_IMPLEMENT_CLASS(RecCanvas, false)
KORVO_IMPLEMENT_CLASS(RecRectTransform, false)
KORVO_IMPLEMENT_CLASS(RecRigidbody, false)
KORVO_IMPLEMENT_CLASS(RecAnimator, false)
KORVO_IMPLEMENT_CLASS(RecScript, false)
KORVO_IMPLEMENT_CLASS(RecBehaviour, false)

namespace
{
class SerializedFileEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Object::StaticInitialize();
        RegisterClass_FixtureInt();
        RegisterClass_TestAsset();
        RegisterClass_TestManager();
        RegisterClass_RecGameObject();
        RegisterClass_RecTransform();
        RegisterClass_RecMaterial();
        RegisterClass_RecTagManager();
        RegisterClass_RecCanvas();
        RegisterClass_RecRectTransform();
        RegisterClass_RecRigidbody();
        RegisterClass_RecAnimator();
        RegisterClass_RecScript();
        RegisterClass_RecBehaviour();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new SerializedFileEnvironment());
}

void DestroyAllObjects()
{
    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(0, ids, false);
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            UnloadObject(object);
}

void PersistentManagerTest::SetUp()
{
    m_Dir = korvotest::MakeTempDir("serfiles");
    Events().clear();
    InstallPathNamePersistentManager();
    InitPathNamePersistentManager();
    ASSERT_NE(GetSerializedFilePersistentManager(), nullptr);
}

void PersistentManagerTest::TearDown()
{
    PM().IntegrateAllThreadedObjects();
    DestroyAllObjects();
    CleanupPersistentManager();
    SetPersistentManagerFactory(nullptr);
    TestAsset::s_DereferenceWhileReading = false;
}

void PersistentManagerTest::WriteFile(const char* name, SerializedFileWriter& writer)
{
    ASSERT_TRUE(writer.WriteToFile(PathOf(name)));
}

TestAsset* MakeAsset(const char* name, int value)
{
    TestAsset* asset = ProduceObject<TestAsset>();
    asset->SetName(name);
    asset->m_Value = value;
    asset->m_Numbers = {value, value + 1, value + 2};
    return asset;
}
}
