#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ObjectApiTests
{
namespace
{
const char* const kObjectApiGameImage = "ObjectApiGame.dll";

void RegisterObjectApiGameClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Game";
    image.Interface<IPickup>(ns, "IPickup");
    image.Class<Receiver>(ns, "Receiver").Method<&Receiver::Ping>("Ping");
    image.Class<Enemy>(ns, "Enemy").Messages();
    image.Class<Boss>(ns, "Boss");
    image.Class<Coin>(ns, "Coin").Implements<IPickup>();
    image.Class<SelfDestroyer>(ns, "SelfDestroyer").Method<&SelfDestroyer::Ping>("Ping");
    image.Class<VictimKiller>(ns, "VictimKiller").Method<&VictimKiller::Ping>("Ping");
    image.Class<Brain>("Game.AI", "Brain");
    image.Class<Tuning>(ns, "Tuning").Messages().Field("level", &Tuning::level);
    image.Class<Loot>(ns, "Loot");
}
} // namespace

void Receiver::Ping() { Record(get_gameObject()->get_name().ToUTF8() + ".Ping"); }

void SelfDestroyer::Ping()
{
    Record(get_gameObject()->get_name().ToUTF8() + ".Ping");
    ReravUveruv::Object::DestroyImmediate(get_gameObject());
}

void VictimKiller::Ping()
{
    Record(get_gameObject()->get_name().ToUTF8() + ".Ping");
    ReravUveruv::Object::DestroyImmediate(s_Victim);
}

void InitializeObjectApiWorld()
{
    if (!ScriptRuntime::FindImage(kObjectApiGameImage))
        ScriptRuntime::RegisterImage(kObjectApiGameImage, &RegisterObjectApiGameClasses);
    RegisterAllInternalCalls();
}

ZamoManager* MakeObjectApiManager()
{
    ZamoManager* manager = ProduceObject<ZamoManager>();
    manager->SetAssemblyNames({kEngineAssemblyName, "ComponentGame.dll", kObjectApiGameImage});
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return manager;
}

void ObjectApiTest::SetUp()
{
    ScriptComponentTest::SetUp();
    InitializeObjectApiWorld();
    manager = MakeObjectApiManager();
}

void DestroyAllGameObjects()
{
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), found, false);
    std::vector<int> ids;
    for (Object* object : found)
        ids.push_back(object->GetInstanceID());
    // Destroying one may destroy others (its children): each is looked up again.
    for (int id : ids)
        if (auto* go = dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(id)))
            DestroyObjectHighLevel(go);
}

void DestroyScriptMadeObjects()
{
    DestroyAllGameObjects();
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(kScriptBehaviourClassID, found, false);
    for (Object* object : found)
        DestroySingleObject(object);
    found.clear();
    Object::FindObjectsOfType(ZamoScript::GetClassIDStatic(), found, false);
    for (Object* object : found)
        DestroySingleObject(object);
}

void ObjectApiTest::TearDown()
{
    VictimKiller::s_Victim = nullptr;
    SetIsWorldPlaying(true);
    DestroyScriptMadeObjects();
    DestroySingleObject(manager);
    manager = nullptr;
    ScriptComponentTest::TearDown();
}

Ref<GameObject> ObjectApiTest::Make(const char* name, const Ref<GameObject>& parent, bool active)
{
    Ref<GameObject> gameObject = GameObject::New(String(name));
    if (parent)
        gameObject->get_transform()->SetParent(parent->get_transform(), false);
    if (!active)
        gameObject->SetActive(false);
    return gameObject;
}
}
