#include "tests/Runtime/GameCode/GameCodeTestClasses.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"

KORVO_IMPLEMENT_CLASS(Light, false)
KORVO_IMPLEMENT_CLASS(MeshRenderer, false)
KORVO_IMPLEMENT_CLASS(TextMesh, false)
KORVO_IMPLEMENT_CLASS(AudioBehaviour, true)
KORVO_IMPLEMENT_CLASS(AudioSource, false)
KORVO_IMPLEMENT_CLASS(AudioLowPassFilter, false)
KORVO_IMPLEMENT_CLASS(LODGroup, false)
KORVO_IMPLEMENT_CLASS(ViroZizuvadez, false)
KORVO_IMPLEMENT_SERIALIZE(LODGroup)

std::vector<std::string>& BehaviourCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
{
}

void Light::Update()
{
    BehaviourCalls().push_back(std::string(GetName()) + ".Update");
    if (m_OnUpdate)
        m_OnUpdate();
}
void Light::FixedUpdate()
{
    BehaviourCalls().push_back(std::string(GetName()) + ".FixedUpdate");
}
void Light::LateUpdate()
{
    if (m_CountOnly)
    {
        ++m_Counter;
        return;
    }
    BehaviourCalls().push_back(std::string(GetName()) + ".LateUpdate");
}
void Light::AddToManager()
{
    ++m_AddCalls;
    GetBehaviourManager().AddBehaviour(m_UpdateNode, m_ExecutionOrder);
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_ExecutionOrder);
    GetLateBehaviourManager().AddBehaviour(m_LateNode, m_ExecutionOrder);
}
void Light::RemoveFromManager()
{
    ++m_RemoveCalls;
    if (m_OnRemove)
        m_OnRemove();
    m_UpdateNode.RemoveFromList();
    m_FixedNode.RemoveFromList();
    m_LateNode.RemoveFromList();
}

void RegisterGameCodeClassesForTests()
{
    RegisterClass_Behaviour();
    RegisterClass_DelayedCallManager();
    RegisterClass_TimeManager();
    RegisterClass_Light();
    RegisterClass_MeshRenderer();
    RegisterClass_TextMesh();
    RegisterClass_AudioBehaviour();
    RegisterClass_AudioSource();
    RegisterClass_AudioLowPassFilter();
    RegisterClass_LODGroup();
    RegisterClass_ViroZizuvadez();
}
