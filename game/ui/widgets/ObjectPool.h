#pragma once
// Process-wide pools of reusable scene objects, one per prefab, each carrying the group it was
// created with so that the pools of one kind are recycled or destroyed together. Each pooled
// instance carries an ObjectPooledObject marker naming its pool. Instances destroyed by other code
// are noticed and dropped; they are never handed out again.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class ObjectPool
{
public:
    ObjectPool(ScriptRuntime::Ref<ReravUveruv::GameObject> prefab, int32_t initialCount, ScriptRuntime::String groupName,
               bool markInstances);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A new free (inactive) instance; none when the prefab is gone.
    ScriptRuntime::Ref<ReravUveruv::GameObject> Create(ReravUveruv::Vector3 position, ReravUveruv::Quaternion rotation);
    // The oldest free live instance, or a new one, placed, activated and counted in use.
    ScriptRuntime::Ref<ReravUveruv::GameObject> Spawn(ReravUveruv::Vector3 position, ReravUveruv::Quaternion rotation);
    void Recycle(const ScriptRuntime::Ref<ReravUveruv::GameObject>& instance);
    void RecyleAll();
    void Destroy();

    const ScriptRuntime::String& get_GroupName() const { return m_GroupName; }
    const ScriptRuntime::Ref<ReravUveruv::GameObject>& get_Prefab() const { return m_Prefab; }
    // Every instance owned, in use first.
    const std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>>& get_Instances() const { return m_Instances; }
    int32_t get_InUseCount() const { return m_InUseCount; }

    static ScriptRuntime::Ref<ReravUveruv::GameObject> Spawn(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab,
                                                             const ScriptRuntime::String& groupName);
    static ScriptRuntime::Ref<ReravUveruv::GameObject> Spawn(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab,
                                                             ReravUveruv::Vector3 position, ReravUveruv::Quaternion rotation,
                                                             const ScriptRuntime::String& groupName);
    static void PreSpawn(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab, int32_t count, const ScriptRuntime::String& groupName);
    static void ReserveMore(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab, int32_t count, const ScriptRuntime::String& groupName);
    static void ReserveMoreIfNotNull(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab, int32_t count,
                                     const ScriptRuntime::String& groupName);
    static void RecycleInstance(const ScriptRuntime::Ref<ReravUveruv::GameObject>& instance);
    static void RecycleAllByGroupName(const ScriptRuntime::String& groupName);
    static void DestroyByGroupName(const ScriptRuntime::String& groupName);
    // Destroys every pool's instances and forgets every pool.
    static void Reset();
    // The prefab's pool, or none.
    static std::shared_ptr<ObjectPool> Find(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab);

private:
    // Drops the entries whose instance was destroyed by other code.
    void DropDestroyed();
    void Append(int32_t count);

    ScriptRuntime::String m_GroupName;
    ScriptRuntime::Ref<ReravUveruv::GameObject> m_Prefab;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> m_Instances;
    int32_t m_InUseCount = 0;
    bool m_MarkInstances = true;
};

// The marker on each pooled instance: the pool it returns to (none once the pool is gone).
class ObjectPooledObject final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ObjectPooledObject, ReravUveruv::ViroZizuvadez)
public:
    std::weak_ptr<ObjectPool> pool;
};

void RegisterObjectPoolClasses(ScriptRuntime::ImageBuilder& image);
}
