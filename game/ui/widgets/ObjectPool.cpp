#include "game/ui/widgets/ObjectPool.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <unordered_map>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::UiTexts;

namespace
{
void Warn(const char* text, const Ref<GameObject>& about = nullptr)
{
    std::string message = text;
    if (IsLive(about))
        message += about->get_name().ToUTF8();
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(message).Get()));
}

// Keyed by the prefab's script object, which its pool keeps.
using Registry = std::unordered_map<const GameObject*, std::shared_ptr<ObjectPool>>;
Registry& Pools()
{
    static Registry s_Pools;
    return s_Pools;
}
[[maybe_unused]] const bool s_PoolsReset = (ScriptRuntime::RegisterResetHook("ObjectPool.pools", [] { Pools().clear(); }), true);

std::shared_ptr<ObjectPool> Register(const Ref<GameObject>& prefab, int32_t count, const String& groupName)
{
    auto pool = std::make_shared<ObjectPool>(prefab, 0, groupName, true);
    Pools()[prefab.Get()] = pool;
    // Made after registration: the markers need the shared pool.
    for (int32_t i = 0; i < count; ++i)
        pool->Create(Vector3::zero(), Quaternion::identity());
    return pool;
}
}

ObjectPool::ObjectPool(Ref<GameObject> prefab, int32_t initialCount, String groupName, bool markInstances)
    : m_GroupName(std::move(groupName)), m_Prefab(std::move(prefab)), m_MarkInstances(markInstances)
{
    m_Instances.reserve(size_t(std::max(initialCount, 0)));
    for (int32_t i = 0; i < initialCount; ++i)
        Create(Vector3::zero(), Quaternion::identity());
}

Ref<GameObject> ObjectPool::Create(Vector3 position, Quaternion rotation)
{
    if (!IsLive(m_Prefab))
        return nullptr;
    const Ref<GameObject> instance =
        ReravUveruv::CastTo<GameObject>(ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(m_Prefab.Get()), position, rotation).Get());
    if (!IsLive(instance))
        return nullptr;
    if (m_MarkInstances)
    {
        const Ref<ObjectPooledObject> marker = TransformExtensions::FindOrCreate<ObjectPooledObject>(instance);
        // The registry owns every marked pool; one made apart has no shared owner to name.
        if (const auto found = Pools().find(m_Prefab.Get()); found != Pools().end() && found->second.get() == this)
            marker->pool = found->second;
    }
    instance->SetActive(false);
    m_Instances.push_back(instance);
    return instance;
}

void ObjectPool::DropDestroyed()
{
    int32_t kept = 0, inUse = 0;
    for (size_t i = 0; i < m_Instances.size(); ++i)
    {
        if (!IsLive(m_Instances[i]))
            continue;
        if (int32_t(i) < m_InUseCount)
            ++inUse;
        m_Instances[size_t(kept++)] = std::move(m_Instances[i]);
    }
    m_Instances.resize(size_t(kept));
    m_InUseCount = inUse;
}

Ref<GameObject> ObjectPool::Spawn(Vector3 position, Quaternion rotation)
{
    DropDestroyed();
    Ref<GameObject> instance;
    if (m_InUseCount < int32_t(m_Instances.size()))
        instance = m_Instances[size_t(m_InUseCount)];
    else
        instance = Create(position, rotation);
    if (!instance)
        return nullptr;
    ++m_InUseCount;
    const Ref<ReravUveruv::Transform> transform = instance->get_transform();
    transform->set_position(position);
    transform->set_rotation(rotation);
    instance->SetActive(true);
    return instance;
}

void ObjectPool::Recycle(const Ref<GameObject>& instance)
{
    const auto found = std::find(m_Instances.begin(), m_Instances.end(), instance);
    if (found == m_Instances.end())
    {
        Warn(Texts::kPoolNotInPool, instance);
        return;
    }
    instance->SetActive(false);
    instance->get_transform()->SetParent(nullptr, false);
    const int32_t index = int32_t(found - m_Instances.begin());
    if (index >= m_InUseCount)
    {
        Warn(Texts::kPoolAlreadyRecycled, instance);
        return;
    }
    --m_InUseCount;
    m_Instances.erase(found);
    m_Instances.push_back(instance);
}

void ObjectPool::RecyleAll()
{
    for (int32_t i = 0; i < m_InUseCount && i < int32_t(m_Instances.size()); ++i)
        if (IsLive(m_Instances[size_t(i)]))
            m_Instances[size_t(i)]->SetActive(false);
    m_InUseCount = 0;
}

void ObjectPool::Destroy()
{
    for (const Ref<GameObject>& instance : m_Instances)
        if (IsLive(instance))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(instance.Get()));
    m_Instances.clear();
    m_InUseCount = 0;
}

void ObjectPool::Append(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Create(Vector3::zero(), Quaternion::identity());
}

// [SECTION] The registry

std::shared_ptr<ObjectPool> ObjectPool::Find(const Ref<GameObject>& prefab)
{
    const auto found = prefab ? Pools().find(prefab.Get()) : Pools().end();
    return found != Pools().end() ? found->second : nullptr;
}

Ref<GameObject> ObjectPool::Spawn(const Ref<GameObject>& prefab, const String& groupName)
{
    return Spawn(prefab, Vector3::zero(), Quaternion::identity(), groupName);
}

Ref<GameObject> ObjectPool::Spawn(const Ref<GameObject>& prefab, Vector3 position, Quaternion rotation, const String& groupName)
{
    if (!IsLive(prefab))
    {
        Warn(Texts::kPoolNullPrefab);
        return nullptr;
    }
    std::shared_ptr<ObjectPool> pool = Find(prefab);
    if (!pool)
        pool = Register(prefab, 0, groupName);
    return pool->Spawn(position, rotation);
}

void ObjectPool::PreSpawn(const Ref<GameObject>& prefab, int32_t count, const String& groupName)
{
    if (!IsLive(prefab))
    {
        Warn(Texts::kPoolNullPrefab);
        return;
    }
    if (const std::shared_ptr<ObjectPool> pool = Find(prefab))
    {
        pool->DropDestroyed();
        pool->Append(count - int32_t(pool->m_Instances.size()));
        return;
    }
    Register(prefab, count, groupName);
}

void ObjectPool::ReserveMore(const Ref<GameObject>& prefab, int32_t count, const String& groupName)
{
    if (!IsLive(prefab))
    {
        Warn(Texts::kPoolNullPrefab);
        return;
    }
    if (const std::shared_ptr<ObjectPool> pool = Find(prefab))
        pool->Append(count);
    else
        Register(prefab, count, groupName);
}

void ObjectPool::ReserveMoreIfNotNull(const Ref<GameObject>& prefab, int32_t count, const String& groupName)
{
    if (prefab)
        ReserveMore(prefab, count, groupName);
}

void ObjectPool::RecycleInstance(const Ref<GameObject>& instance)
{
    if (!IsLive(instance))
        return;
    const Ref<ObjectPooledObject> marker = instance->GetComponent<ObjectPooledObject>();
    const std::shared_ptr<ObjectPool> pool = marker ? marker->pool.lock() : nullptr;
    if (!pool)
    {
        Warn(Texts::kPoolNoMarker, instance);
        return;
    }
    pool->Recycle(instance);
}

void ObjectPool::RecycleAllByGroupName(const String& groupName)
{
    for (const auto& [prefab, pool] : Pools())
        if (pool->m_GroupName == groupName)
            pool->RecyleAll();
}

void ObjectPool::DestroyByGroupName(const String& groupName)
{
    for (const auto& [prefab, pool] : Pools())
        if (pool->m_GroupName == groupName)
            pool->Destroy();
}

void ObjectPool::Reset()
{
    Registry pools = std::move(Pools());
    Pools().clear();
    for (const auto& [prefab, pool] : pools)
        pool->Destroy();
}

void RegisterObjectPoolClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ObjectPooledObject>("", "ObjectPooledObject"); }
}
