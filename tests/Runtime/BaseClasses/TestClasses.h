#pragma once
// Test-only implementations of classes that the class table names but other modules implement,
// registered once for the whole test binary by the environment in BaseClassesTestEnvironment.cpp.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <string>
#include <vector>

class TextAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(TextAsset, NamedObject, 49)
public:
    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class PreloadData : public NamedObject
{
    KORVO_DECLARE_OBJECT(PreloadData, NamedObject, 150)
public:
    PreloadData(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    std::vector<int> m_Assets;
};

// A minimal transform: a father, ordered children and one local value that merges copy.
class Transform : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Transform, Korvo::Component, 4)
public:
    Transform(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    void SetParent(Transform* father);

    Transform* m_Father = nullptr;
    std::vector<Transform*> m_Children;
    float m_LocalX = 0.0f;
    bool m_MergeCopiedValues = false;
};

class RectTransform : public Transform
{
    KORVO_DECLARE_OBJECT(RectTransform, Transform, 224)
public:
    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode) : Transform(label, mode) {}
};

// Every test component records what happens to it into one shared event log.
class RecordingComponent : public Korvo::Component
{
public:
    RecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    int CalculateSupportedMessages() override { return m_Mask; }
    void SupportedMessagesDidChange(int mask) override { m_ToldMask = mask; }
    void WillDestroyComponent() override { ++m_WillDestroyCalls; }
    std::string Tag() const;

    int m_Mask = 0;
    int m_ToldMask = -1;
    Korvo::GameObject* m_ReenterOnDeactivate = nullptr;
    int m_WillDestroyCalls = 0;
    int m_Counter = 0;
    virtual void Bump() { ++m_Counter; }
};

class MeshFilter : public RecordingComponent
{
    KORVO_DECLARE_OBJECT(MeshFilter, RecordingComponent, 33)
public:
    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : RecordingComponent(label, mode) {}
    static void InitializeClass();
};

// In a namespace of its own: the engine's rigid body is linked into the same programs.
namespace basetest
{
class Rigidbody : public RecordingComponent
{
    KORVO_DECLARE_OBJECT(Rigidbody, RecordingComponent, 54)
public:
    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : RecordingComponent(label, mode) {}
    static void InitializeClass();
};
void RegisterClass_Rigidbody();
} // namespace basetest
using basetest::Rigidbody;

class Behaviour : public RecordingComponent
{
    KORVO_DECLARE_OBJECT(Behaviour, RecordingComponent, 8)
public:
    Behaviour(MemLabelIdentifier label, ObjectCreationMode mode) : RecordingComponent(label, mode) {}
    static void InitializeClass();
};

class ViroZizuvadez : public Behaviour
{
    KORVO_DECLARE_OBJECT(ViroZizuvadez, Behaviour, 114)
public:
    ViroZizuvadez(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass();
    bool m_AcceptsMessages = true;
};

#define KORVO_TEST_GLOBAL_MANAGER(Klass, id)                                                             \
    class Klass : public GlobalGameManager                                                               \
    {                                                                                                    \
        KORVO_DECLARE_OBJECT(Klass, GlobalGameManager, id)                                               \
    public:                                                                                              \
        Klass(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}     \
    };

KORVO_TEST_GLOBAL_MANAGER(TimeManager, 5)
KORVO_TEST_GLOBAL_MANAGER(InputManager, 13)
KORVO_TEST_GLOBAL_MANAGER(GraphicsSettings, 30)
KORVO_TEST_GLOBAL_MANAGER(QualitySettings, 47)
KORVO_TEST_GLOBAL_MANAGER(PlayerSettings, 129)
KORVO_TEST_GLOBAL_MANAGER(BuildSettings, 141)
KORVO_TEST_GLOBAL_MANAGER(RuntimeInitializeOnLoadManager, 300)

// The shared event log of the recording components and of the message handlers.
std::vector<std::string>& TestEvents();
// What the environment's set-up logged (message handler registration runs there).
std::vector<std::string>& EnvironmentLog();

// A game object with the given name and, unless `withTransform` is false, a transform.
Korvo::GameObject* MakeGameObject(const char* name, bool withTransform = true, ClassIDType transformClass = 4);
Transform* TransformOf(Korvo::GameObject& go);
// Registers the object model with the test classes and builds the dispatch table.
void InitializeObjectModelForTests();
void RegisterTestClasses();
// Destroys a game object and its components without the high-level checks.
void DestroyGameObjectForTest(Korvo::GameObject* go);
