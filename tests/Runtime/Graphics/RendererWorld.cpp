#include "tests/Runtime/Graphics/RendererWorld.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

KORVO_IMPLEMENT_CLASS_INIT(VisibilityListener, false, &VisibilityListener::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_CLASS(AnimatorStandIn, false)

namespace
{
void RecordMessage(void* receiver, int messageID, MessageData&)
{
    Korvo::Component* c = static_cast<Korvo::Component*>(static_cast<Object*>(receiver));
    VisibilityListener::Messages().push_back(std::string(c->GetName()) + ":" +
                                             Korvo::GameObject::GetMessageHandler().MessageIDToName(messageID));
}
} // namespace

std::vector<std::string>& VisibilityListener::Messages()
{
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

void VisibilityListener::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBecameVisible, &RecordMessage, 0);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBecameInvisible, &RecordMessage, 0);
    Korvo::GameObject::RegisterMessageHandler(
        kClassID, kOnWillRenderObject,
        [](void* receiver, int messageID, MessageData& data) {
            RecordMessage(receiver, messageID, data);
            if (VisibilityListener::WillRender())
                VisibilityListener::WillRender()(*static_cast<VisibilityListener*>(static_cast<Object*>(receiver)));
        },
        0);
}

std::function<void(VisibilityListener&)>& VisibilityListener::WillRender()
{
    static std::function<void(VisibilityListener&)> s_Hook;
    return s_Hook;
}

namespace renderertest
{
void StartWorld(void (*extraClasses)())
{
    static bool s_Started = [extraClasses] {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Transform();
        RegisterClass_Behaviour();
        RegisterClass_Camera();
        RegisterClass_Mesh();
        RegisterClass_TextAsset();
        RegisterClass_Shader();
        Korvo::RegisterClass_Material();
        RegisterClass_Renderer();
        RegisterClass_MeshFilter();
        RegisterClass_MeshRenderer();
        RegisterClass_LineRenderer();
        RegisterClass_SkinnedMeshRenderer();
        RegisterClass_PlayerSettings();
        RegisterClass_AnimatorStandIn();
        RegisterClass_VisibilityListener();
        if (extraClasses != nullptr)
            extraClasses();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
        InitializeGlobalNameConversion(); // the runtime initialisation's part that readers use
        return true;
    }();
    (void)s_Started;
}
} // namespace renderertest
