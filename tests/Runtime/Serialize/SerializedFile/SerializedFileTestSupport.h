#pragma once
// Test classes, the object-model environment and a fixture that owns a fresh persistent manager.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "Runtime/Utilities/Word.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sftest
{
// What awakened, in order: "<name or instance ID>:<mode>".
std::vector<std::string>& Events();

// One int: the class of the hand-written fixtures.
class FixtureInt : public Object
{
    KORVO_DECLARE_OBJECT(FixtureInt, Object, 322)
    KORVO_DECLARE_SERIALIZE
public:
    FixtureInt(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
    }
    int m_Value = 0;
};

// A named asset with values, a preallocating reference and a plain one.
class TestAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(TestAsset, NamedObject, 320)
    KORVO_DECLARE_SERIALIZE
public:
    TestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Numbers, "m_Numbers");
        transfer.Transfer(m_Ref, "m_Ref");
        transfer.Transfer(m_Weak, "m_Weak");
        if (s_DereferenceWhileReading && transfer.IsReading() && !m_Weak.IsNull())
            s_DereferencedWhileReading = m_Weak.Resolve();
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override { m_AwakeThreaded = true; }

    int m_Value = 0;
    std::vector<int> m_Numbers;
    ImmediatePtr<Object> m_Ref;
    PPtr<Object> m_Weak;
    bool m_AwakeThreaded = false;

    static bool s_DereferenceWhileReading;
    static Object* s_DereferencedWhileReading;
};

// A manager: awakens before every asset of its batch.
class TestManager : public GameManager
{
    KORVO_DECLARE_OBJECT(TestManager, GameManager, 321)
    KORVO_DECLARE_SERIALIZE
public:
    TestManager(MemLabelIdentifier label, ObjectCreationMode mode) : GameManager(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Setting, "m_Setting");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int m_Setting = 0;
};

// Classes of the awake-order rules; each records its instance ID when awakened.
template <class Base, ClassIDType kID>
class Recorder;

class RecordingObject
{
public:
    static void Record(Object& object, AwakeFromLoadMode mode);
};

#define SFTEST_RECORDER(Klass, BaseKlass, id)                                                      \
    class Klass : public BaseKlass                                                                 \
    {                                                                                              \
        KORVO_DECLARE_OBJECT(Klass, BaseKlass, id)                                                 \
    public:                                                                                        \
        Klass(MemLabelIdentifier label, ObjectCreationMode mode) : BaseKlass(label, mode) {}       \
        void AwakeFromLoad(AwakeFromLoadMode mode) override { RecordingObject::Record(*this, mode); } \
    };

SFTEST_RECORDER(RecGameObject, EditorExtension, 1)
SFTEST_RECORDER(RecTransform, Korvo::Component, 4)
SFTEST_RECORDER(RecMaterial, NamedObject, 21)
SFTEST_RECORDER(RecTagManager, GameManager, 78)
SFTEST_RECORDER(RecCanvas, Korvo::Component, 223)
SFTEST_RECORDER(RecRectTransform, RecTransform, 224)
SFTEST_RECORDER(RecRigidbody, Korvo::Component, 54)
SFTEST_RECORDER(RecAnimator, Korvo::Component, 95)
SFTEST_RECORDER(RecScript, NamedObject, 115)

class RecBehaviour : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(RecBehaviour, Korvo::Component, 114)
public:
    RecBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override { RecordingObject::Record(*this, mode); }
    int m_ExecutionOrder = 0;
    int m_ScriptInstanceID = 0;
};

// Destroys every registered object.
void DestroyAllObjects();

// A registered asset named `name` with m_Value = value and m_Numbers = value, value + 1, value + 2.
TestAsset* MakeAsset(const char* name, int value);

// A fresh process manager for each test, a temporary folder and a quiet log.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PersistentManager& PM() { return *GetSerializedFilePersistentManager(); }
    std::string PathOf(const char* name) const { return m_Dir + "/" + name; }
    // Writes the file at PathOf(name).
    void WriteFile(const char* name, SerializedFileWriter& writer);

    std::string m_Dir;
    LogCapture m_Log;
};
}
