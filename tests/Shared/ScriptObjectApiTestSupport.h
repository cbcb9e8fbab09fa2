#pragma once
// The script object API tests: the script-component world with the script manager's class tables,
// every internal call registered, and a game image of small behaviours that record what reaches
// them. Game objects made through the script API are destroyed after each test.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <string>
#include <vector>

class ZamoManager;

namespace ObjectApiTests
{
using ReravUveruv::Component;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ScriptComponentTests::Calls;
using ScriptComponentTests::Record;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using VZ = ReravUveruv::ViroZizuvadez;

// A plain interface some behaviours implement.
class IPickup
{
public:
    virtual ~IPickup() = default;
};

// Records "<game object name>.Ping" for each Ping it receives.
class Receiver : public VZ
{
    KORVO_SCRIPT_CLASS(Receiver, VZ)
public:
    void Ping();
};
class Enemy : public VZ
{
    KORVO_SCRIPT_CLASS(Enemy, VZ)
public:
    void Update() { Record(get_gameObject()->get_name().ToUTF8() + ".Update"); }
};
class Boss : public Enemy
{
    KORVO_SCRIPT_CLASS(Boss, Enemy)
};
class Coin : public VZ, public IPickup
{
    KORVO_SCRIPT_CLASS(Coin, VZ)
};
// On Ping destroys its own game object at once.
class SelfDestroyer : public VZ
{
    KORVO_SCRIPT_CLASS(SelfDestroyer, VZ)
public:
    void Ping();
};
// On Ping destroys s_Victim at once.
class VictimKiller : public VZ
{
    KORVO_SCRIPT_CLASS(VictimKiller, VZ)
public:
    static inline Ref<GameObject> s_Victim;
    void Ping();
};
// Known by its full name "Game.AI.Brain" only.
class Brain : public VZ
{
    KORVO_SCRIPT_CLASS(Brain, VZ)
};
class Tuning : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Tuning, ReravUveruv::ScriptableObject)
public:
    int32_t level;
    void Awake() { Record("Tuning.Awake"); }
};
// A plain script class, neither a behaviour nor named like an engine class.
class Loot : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Loot, ScriptingObject)
};

template <class T>
Ref<ScriptRuntime::TypeObject> TypeOf()
{
    return ReravUveruv::SystemTypeOf<T>();
}

// Destroys every game object (with its components and children).
void DestroyAllGameObjects();
// Destroys what the script API made: game objects, then scriptable objects and script assets.
void DestroyScriptMadeObjects();

// The game image, every internal call, and a script manager over the engine and game images (the
// script-component world must be initialised).
void InitializeObjectApiWorld();
ZamoManager* MakeObjectApiManager();

class ObjectApiTest : public ScriptComponentTests::ScriptComponentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object made through the script API, under a parent when given; inactive when asked.
    Ref<GameObject> Make(const char* name, const Ref<GameObject>& parent = nullptr, bool active = true);
    // Adds a script behaviour of T through the script API.
    template <class T>
    Ref<T> Add(const Ref<GameObject>& gameObject)
    {
        return gameObject->AddComponent<T>();
    }

    ZamoManager* manager = nullptr;
};
}
