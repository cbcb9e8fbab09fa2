#pragma once
// Game code that ends, disables or reloads what it runs on from inside an engine call. A case names
// the call (as the script method is named) and what the game code does inside it; Perform does it
// at once, as game code does through DestroyImmediate, enabled = false, SetActive(false) or a scene
// load. A test drives each case through the engine and checks that the engine goes on soundly.
//
//   for (const reentrancy::Case& c : reentrancy::Cases({"Awake", "Update"}, reentrancy::ObjectActions()))
//   {
//       SCOPED_TRACE(reentrancy::CaseName(c));
//       ... the script calls reentrancy::Perform(c.action, component, loadScene) inside c.call ...
//   }

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <functional>
#include <string>
#include <vector>

namespace reentrancy
{
enum class Action
{
    DestroyComponent,     // the calling component
    DestroyGameObject,    // its game object
    DestroyParent,        // the father of its game object
    DestroyCamera,        // the camera on its game object
    DisableComponent,     // enabled = false
    DeactivateGameObject, // SetActive(false) on its game object
    LoadScene,            // a single-mode scene load, started
};

inline const char* ActionName(Action action)
{
    switch (action)
    {
        case Action::DestroyComponent: return "destroy the component";
        case Action::DestroyGameObject: return "destroy its game object";
        case Action::DestroyParent: return "destroy its parent";
        case Action::DestroyCamera: return "destroy its camera";
        case Action::DisableComponent: return "disable it";
        case Action::DeactivateGameObject: return "deactivate its game object";
        case Action::LoadScene: return "start a scene load";
    }
    return "?";
}

// Every action but the camera's: what any component can do to itself.
inline std::vector<Action> ObjectActions()
{
    return {Action::DestroyComponent, Action::DestroyGameObject,    Action::DestroyParent,
            Action::DisableComponent, Action::DeactivateGameObject, Action::LoadScene};
}

struct Case
{
    std::string call;
    Action action;
};

inline std::string CaseName(const Case& c)
{
    return c.call + ": " + ActionName(c.action);
}

// Every action on every call, in call order.
inline std::vector<Case> Cases(const std::vector<std::string>& calls, const std::vector<Action>& actions)
{
    std::vector<Case> cases;
    for (const std::string& call : calls)
        for (Action action : actions)
            cases.push_back(Case{call, action});
    return cases;
}

// Does the action for the component at once; `loadScene` starts a scene load in the test's world.
inline void Perform(Action action, Korvo::Component& self, const std::function<void()>& loadScene)
{
    Korvo::GameObject* go = self.GetGameObjectPtr();
    switch (action)
    {
        case Action::DestroyComponent:
            DestroyObjectHighLevel(&self);
            break;
        case Action::DestroyGameObject:
            DestroyObjectHighLevel(go);
            break;
        case Action::DestroyParent:
            if (auto* transform = go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr)
                if (Transform* father = transform->GetParent())
                    DestroyObjectHighLevel(father->GetGameObjectPtr());
            break;
        case Action::DestroyCamera:
            if (go != nullptr)
                DestroyObjectHighLevel(go->QueryComponentImplementation(20));
            break;
        case Action::DisableComponent:
            if (self.IsDerivedFrom(Behaviour::GetClassIDStatic()))
                static_cast<Behaviour&>(self).SetEnabled(false);
            break;
        case Action::DeactivateGameObject:
            if (go != nullptr)
                go->SetSelfActive(false);
            break;
        case Action::LoadScene:
            if (loadScene)
                loadScene();
            break;
    }
}
}
