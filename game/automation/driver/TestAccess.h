#pragma once
// Q, the tests' access point to the framework's components and its run storage, and SceneMaster,
// the object pools of a scene.

#include "game/automation/driver/RunHash.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;

class GameDriver;
class GameAssert;
class GameHelperFunctions;
class GameMaster;

class Q
{
public:
    // The framework's components on its host object. Each is cached until it is destroyed, then
    // looked up again: the host object by its name, then its component of the property's type.
    // NullReferenceException when there is no host object; null when it lacks the component. The
    // caller names the type it reads the component as (the property's type or a base of it), so the
    // access point needs none of the libraries that define them.
    template <class T = GameDriver>
    static Ref<T> get_driver()
    {
        return ReravUveruv::As<T>(Service(Slot::Driver).Get());
    }
    template <class T = GameAssert>
    static Ref<T> get_assert()
    {
        return ReravUveruv::As<T>(Service(Slot::Assert).Get());
    }
    template <class T = GameHelperFunctions>
    static Ref<T> get_help()
    {
        return ReravUveruv::As<T>(Service(Slot::Help).Get());
    }
    template <class T = GameMaster>
    static Ref<T> get_game()
    {
        return ReravUveruv::As<T>(Service(Slot::Game).Get());
    }
    // The process's one run storage, made on first use; never cleared.
    static RunHash& get_storage();

private:
    enum class Slot
    {
        Driver,
        Assert,
        Help,
        Game,
    };
    static Ref<ReravUveruv::Component> Service(Slot slot);
};

class SceneMaster
{
public:
    // Every descendant of every root of the named scene (the active one without a name), roots in
    // the scene's order, each root's descendants in pre-order, the roots themselves left out.
    static std::vector<Ref<ReravUveruv::GameObject>> GetObjectPool(const std::string& sceneName);
    static std::vector<Ref<ReravUveruv::GameObject>> GetObjectPool();
    // The descendants of every object of that pool (so an object below the second level once per
    // ancestor in the pool) that are active, visible and interactable.
    static std::vector<Ref<ReravUveruv::GameObject>> GetActiveObjects(const std::string& sceneName);
    static std::vector<Ref<ReravUveruv::GameObject>> GetActiveObjects();
};
}
