#pragma once
// One state object per distinct render-state description, compared byte-wise; the objects live
// as long as the cache.

#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

template <typename Description, typename StateObject>
class DeviceStateCache
{
public:
    // The object of the description, created on first request; created tells whether it is new.
    StateObject* Get(const Description& description, bool* created = nullptr)
    {
        static_assert(std::is_trivially_copyable_v<Description>, "descriptions compare as bytes");
        Key key;
        std::memcpy(key.bytes, &description, sizeof(Description));
        auto it = m_Objects.find(key);
        if (created)
            *created = it == m_Objects.end();
        if (it != m_Objects.end())
            return it->second.get();
        std::unique_ptr<StateObject> object(new StateObject());
        object->sourceState = description;
        StateObject* result = object.get();
        m_Objects.emplace(key, std::move(object));
        return result;
    }
    size_t Count() const { return m_Objects.size(); }

private:
    struct Key
    {
        unsigned char bytes[sizeof(Description)];
        bool operator<(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) < 0; }
    };
    std::map<Key, std::unique_ptr<StateObject>> m_Objects;
};
