#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>

namespace nettest
{
KORVO_IMPLEMENT_CLASS_INIT(NetworkListener, false, &NetworkListener::InitializeClass, nullptr, nullptr)

namespace
{
std::vector<std::string> s_Notifications;
void (*s_Hook)(const std::string&) = nullptr;

void Record(void*, int messageID, MessageData& data)
{
    std::string text = Korvo::GameObject::GetMessageHandler().MessageIDToName(messageID);
    if (data.type == kMessageParameterInt)
        text += Format("(%d)", int(data.data));
    s_Notifications.push_back(text);
    if (s_Hook != nullptr)
        s_Hook(text);
}
}

void NetworkListener::InitializeClass()
{
    for (MessageIdentifier* message : {&kServerInitialized, &kPlayerConnected, &kPlayerDisconnected,
                                       &kDisconnectedFromServer, &kConnectionAttemptFailed,
                                       &kMasterServerConnectionAttemptFailed, &kDisconnectedFromMasterServer,
                                       &kMasterServerEvent})
        Korvo::GameObject::RegisterMessageHandler(kClassID, *message, &Record, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kConnectedToServer, &Record, 0);
}

std::vector<std::string> TakeNotifications()
{
    std::vector<std::string> out;
    out.swap(s_Notifications);
    return out;
}

void SetNotificationHook(void (*hook)(const std::string&)) { s_Hook = hook; }

void InitializeNetworkTestWorld()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
    RegisterClass_Transform();
    RegisterClass_NetworkManager();
    RegisterClass_Behaviour();
    RegisterClass_NetworkView();
    RegisterClass_MasterServerInterface();
    RegisterClass_NetworkListener();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
}

NetworkWorld::NetworkWorld()
{
    m_Listener = ProduceObject<Korvo::GameObject>();
    m_Listener->SetName("Listener");
    m_Listener->AddComponentInternal(ProduceObject<Transform>());
    m_Listener->AddComponentInternal(ProduceObject<NetworkListener>());
    m_Listener->Activate();
    TakeNotifications();
}

NetworkWorld::~NetworkWorld()
{
    SetNotificationHook(nullptr);
    for (const auto& [manager, id] : m_Managers)
    {
        if (GetManagerPtrFromContext(kNetworkManager) == manager)
            SetManagerPtrInContext(kNetworkManager, nullptr);
        if (Object::IDToPointer(id) == manager)
            DestroySingleObject(manager);
    }
    DestroyObjectHighLevel(m_Listener);
    TakeNotifications();
}

NetworkManager* NetworkWorld::NewManager()
{
    NetworkManager* manager = ProduceObject<NetworkManager>();
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Managers.emplace_back(manager, manager->GetInstanceID());
    TakeNotifications();
    return manager;
}

void NetworkWorld::Frame(int ms)
{
    time.Frame(ms / 1000.0);
    for (const auto& [manager, id] : m_Managers)
    {
        if (Object::IDToPointer(id) != manager)
            continue;
        manager->NetworkUpdate();
        for (std::string& heard : TakeNotifications())
            m_Heard[manager].push_back(heard);
    }
}
} // namespace nettest
