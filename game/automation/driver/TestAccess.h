#pragma once
// Q, the tests' access point to the framework's run storage, and SceneMaster, the object pools
// of a scene.

#include "game/automation/driver/RunHash.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <string>
#include <vector>

namespace Game
{
class Q
{
public:
    // The process's one run storage, made on first use; never cleared.
    static RunHash& get_storage();
};

class SceneMaster
{
public:
    // Every descendant of every root of the named scene (the active one without a name), roots in
    // the scene's order, each root's descendants in pre-order, the roots themselves left out.
    static std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> GetObjectPool(const std::string& sceneName);
    static std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> GetObjectPool();
};
}
