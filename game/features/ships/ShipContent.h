#pragma once
// Where ship models and battle set-ups come from: the asset bundle manager's loads and releases,
// or a source installed in its place (tests build their prefabs in code). A load is polled once a
// frame until done; each load takes one reference on its bundle and each release gives one back.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <memory>

namespace Game
{
class ContentLoad
{
public:
    virtual ~ContentLoad() = default;
    virtual bool IsDone() = 0;
    // The loaded asset once done; null when the load failed.
    virtual ScriptRuntime::Ref<ReravUveruv::Object> GetAsset() = 0;
};

class ContentSource
{
public:
    virtual ~ContentSource() = default;
    virtual std::shared_ptr<ContentLoad> Load(const ScriptRuntime::String& bundle, const ScriptRuntime::String& asset) = 0;
    // Nothing when nothing can hold the bundle.
    virtual void Unload(const ScriptRuntime::String& bundle) = 0;
    // A scene copy of a loaded prefab.
    virtual ScriptRuntime::Ref<ReravUveruv::GameObject> Instantiate(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab);
};

class ShipContent
{
public:
    // The installed source, else the asset bundle manager's.
    static ContentSource& Source();
    // Null puts the bundle manager back; the caller keeps the source alive while installed.
    static void Install(ContentSource* source);
};
}
