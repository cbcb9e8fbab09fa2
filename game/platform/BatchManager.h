#pragma once
// Batches of items by capacity and time-out. BatchContainer<T> is one batch (capacity, expiry in
// UTC seconds, the items); BatchManager<T> keeps the current batch, checks it on a heartbeat that
// runs as a coroutine of the platform host and hands each expired batch to its listeners;
// PersistentBatchManager<T> also backs the current batch up in PlayerPrefs once per tick when it
// changed, and adds the stored items to its first batch when it is made.
//
// T is a script class; the persistent variant needs a data class (ISerializable) with a
// constructor without arguments. Managers live in a shared_ptr: the heartbeat holds a weak one, so
// a manager that goes away while its heartbeat waits ends it. Listeners are called in the order
// they were added.

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
namespace BatchClock
{
// Whole seconds since 1970-01-01 in UTC, plus the seconds, truncated toward zero (saturated).
int64_t UtcSecondsPlus(double seconds);
}

template <class T>
using BatchItems = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

template <class T>
class IBatchContainer
{
public:
    using Listener = std::function<void(const BatchItems<T>&)>;
    virtual ~IBatchContainer() = default;
    virtual void AddExpiredListener(Listener listener) = 0;
    virtual void RemoveExpiredListeners() = 0;
    virtual bool IsExpired() const = 0;
    virtual int64_t ExpiresTimestamp() const = 0;
    virtual int32_t Capacity() const = 0;
    virtual int32_t Count() const = 0;
    virtual void Add(const ScriptRuntime::Ref<T>& item) = 0;
    virtual void Expire() = 0;
};

template <class T>
class BatchContainer : public IBatchContainer<T>
{
public:
    using Listener = typename IBatchContainer<T>::Listener;
    BatchContainer(int32_t capacity, double timeoutSeconds)
        : m_Expires(BatchClock::UtcSecondsPlus(timeoutSeconds)), m_Capacity(capacity),
          m_Items(ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<T>>>())
    {
    }

    void AddExpiredListener(Listener listener) override { m_Listeners.push_back(std::move(listener)); }
    void RemoveExpiredListeners() override { m_Listeners.clear(); }
    bool IsExpired() const override { return m_IsExpired; }
    int64_t ExpiresTimestamp() const override { return m_Expires; }
    void SetExpiresTimestamp(int64_t expires) { m_Expires = expires; }
    int32_t Capacity() const override { return m_Capacity; }
    int32_t Count() const override { return m_Items ? m_Items->Count() : 0; }
    const BatchItems<T>& Items() const { return m_Items; }
    void SetItems(BatchItems<T> items) { m_Items = std::move(items); }
    // No capacity check: the manager looks at the count on its ticks.
    void Add(const ScriptRuntime::Ref<T>& item) override { m_Items->Add(item); }
    void Expire() override
    {
        m_IsExpired = true;
        const std::vector<Listener> listeners = m_Listeners; // a listener may drop this batch's own
        for (const Listener& listener : listeners)
            listener(m_Items);
    }

protected:
    int64_t m_Expires;
    int32_t m_Capacity;
    BatchItems<T> m_Items;
    bool m_IsExpired = false;
    std::vector<Listener> m_Listeners;
};

// A batch the streaming serializer writes and reads: expiry, capacity, then the items.
template <class T>
class SerializableBatch final : public BatchContainer<T>, public ISerializable
{
public:
    SerializableBatch(int32_t capacity, double timeoutSeconds) : BatchContainer<T>(capacity, timeoutSeconds) {}
    void Serialize(IStreamSerializer& stream) override
    {
        stream.Serialize(Protocol::Batch::kExpiresMember, this->m_Expires);
        stream.Serialize(Protocol::Batch::kCapacityMember, this->m_Capacity);
        stream.SerializeList(Protocol::Batch::kItemsMember, this->m_Items);
    }
};

// The heartbeat's side of a manager, apart from its item type.
class BatchHeartbeatTarget : public std::enable_shared_from_this<BatchHeartbeatTarget>
{
public:
    virtual ~BatchHeartbeatTarget() = default;
    virtual void OnHeartbeat() = 0;
    bool IsRunning() const { return m_Running; }

protected:
    // Sets running and starts the heartbeat on the platform host; nothing when running already
    // (also when a reset of the host ended the heartbeat without clearing it).
    void StartHeartbeat(float intervalSeconds);
    void StopHeartbeat() { m_Running = false; }

private:
    bool m_Running = false;
};

template <class T>
class BatchManager : public BatchHeartbeatTarget
{
public:
    using Listener = std::function<void(const BatchItems<T>&)>;

    BatchManager(int32_t capacity, double timeoutSeconds, float heartbeatSeconds)
        : m_Capacity(capacity), m_Timeout(timeoutSeconds), m_Heartbeat(heartbeatSeconds)
    {
        BatchManager::RotateBatch();
    }
    ~BatchManager() override
    {
        if (m_Current)
            m_Current->RemoveExpiredListeners();
    }
    BatchManager(const BatchManager&) = delete;
    BatchManager& operator=(const BatchManager&) = delete;

    void AddBatchExpiredListener(Listener listener) { m_OnBatchExpired.push_back(std::move(listener)); }

    void Start() { StartHeartbeat(m_Heartbeat); }
    void Stop() { StopHeartbeat(); }
    void SetCapacity(int32_t capacity) { m_Capacity = capacity; }
    void SetTimeoutSeconds(double seconds) { m_Timeout = seconds; }
    int32_t GetCapacity() const { return m_Capacity; }
    double GetTimeoutSeconds() const { return m_Timeout; }
    const std::shared_ptr<IBatchContainer<T>>& CurrentBatch() const { return m_Current; }

    virtual void Add(const ScriptRuntime::Ref<T>& item) { m_Current->Add(item); }
    // Expires the current batch at once, an empty one too.
    virtual void Flush()
    {
        const std::shared_ptr<IBatchContainer<T>> batch = m_Current;
        batch->Expire();
    }
    virtual void RotateBatch() { Install(std::make_shared<BatchContainer<T>>(m_Capacity, m_Timeout)); }
    virtual void CheckBatchExpired()
    {
        const std::shared_ptr<IBatchContainer<T>> batch = m_Current;
        if (batch->Count() == 0)
            return;
        const int64_t now = BatchClock::UtcSecondsPlus(0.0);
        if (batch->Count() >= batch->Capacity() || batch->ExpiresTimestamp() < now)
            batch->Expire();
    }
    void OnHeartbeat() override { CheckBatchExpired(); }

protected:
    void Install(std::shared_ptr<IBatchContainer<T>> batch)
    {
        if (m_Current)
            m_Current->RemoveExpiredListeners();
        m_Current = std::move(batch);
        m_Current->AddExpiredListener([this](const BatchItems<T>& items) { OnExpired(items); });
    }
    void OnExpired(const BatchItems<T>& items)
    {
        RotateBatch();
        const std::vector<Listener> listeners = m_OnBatchExpired;
        for (const Listener& listener : listeners)
            listener(items);
    }

    int32_t m_Capacity;
    double m_Timeout;
    float m_Heartbeat;
    std::shared_ptr<IBatchContainer<T>> m_Current;
    std::vector<Listener> m_OnBatchExpired;
};

template <class T>
class PersistentBatchManager final : public BatchManager<T>
{
public:
    PersistentBatchManager(std::string storageKey, int32_t capacity, double timeoutSeconds, float heartbeatSeconds)
        : BatchManager<T>(capacity, timeoutSeconds, heartbeatSeconds), m_StorageKey(std::move(storageKey))
    {
        PersistentBatchManager::RotateBatch();
        m_Dirty = false;
        RestoreEventBatch();
    }

    bool IsDirty() const { return m_Dirty; }

    void Add(const ScriptRuntime::Ref<T>& item) override
    {
        BatchManager<T>::Add(item);
        m_Dirty = true;
    }
    void RotateBatch() override
    {
        this->Install(std::make_shared<SerializableBatch<T>>(this->m_Capacity, this->m_Timeout));
        m_Dirty = true;
    }
    void OnHeartbeat() override
    {
        BatchManager<T>::OnHeartbeat();
        if (m_Dirty)
            BackupEventBatch();
    }

    void BackupEventBatch()
    {
        try
        {
            auto* batch = dynamic_cast<SerializableBatch<T>*>(this->m_Current.get());
            if (!batch)
                throw std::runtime_error("the current batch cannot be stored");
            const std::string text = Json::Write(JsonSerializable::Serialize(batch));
            ReravUveruv::PlayerPrefs::SetString(ScriptRuntime::String(m_StorageKey), ScriptRuntime::String(text));
            ReravUveruv::PlayerPrefs::Save();
        }
        catch (const std::exception& failure)
        {
            Warn(Protocol::Batch::kBackupFailedWarning, failure.what());
        }
        m_Dirty = false;
    }

    // The stored items join the current batch (its own expiry and capacity stay); a damaged
    // store restores nothing, with a warning.
    void RestoreEventBatch()
    {
        try
        {
            const ScriptRuntime::String stored = ReravUveruv::PlayerPrefs::GetString(ScriptRuntime::String(m_StorageKey), ScriptRuntime::String(""));
            const std::string text = stored.IsNull() ? std::string() : stored.ToUTF8();
            if (text.empty())
                return;
            std::string error;
            const Json::Value root = Json::Read(text, &error);
            if (!root.IsDict())
            {
                Warn(Protocol::Batch::kRestoreFailedWarning, error.empty() ? "not an object" : error);
                return;
            }
            SerializableBatch<T> restored(this->m_Capacity, this->m_Timeout);
            JsonSerializable::Deserialize(&restored, root, 1);
            const BatchItems<T>& items = restored.Items();
            for (int32_t i = 0; items && i < items->Count(); ++i)
                if ((*items)[i])
                    Add((*items)[i]);
        }
        catch (const std::exception& failure)
        {
            Warn(Protocol::Batch::kRestoreFailedWarning, failure.what());
        }
    }

private:
    static void Warn(const char* prefix, const std::string& message)
    {
        ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(prefix + message).Get()));
    }

    std::string m_StorageKey;
    bool m_Dirty = false;
};
}
