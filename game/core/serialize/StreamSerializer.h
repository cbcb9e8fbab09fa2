#pragma once
// The streaming serializer, in the least form the server messaging needs until the player data
// model brings the full one under the same names: the visitor IStreamSerializer with a load
// stream over one dictionary of the game's JSON value (modes 0 merge and 1 replace) for the plain
// member visits, a delete stream (mode 3) whose visits do nothing, the JsonSerializable entry
// points, and RootObject, the base of every server object, which files itself with the server
// object registry after each load and leaves it after a delete. Every load and delete is recorded
// (JsonSerializable::Recorded) so tests can see what was applied, in order, with its mode.

#include "game/core/json/ArrayDict.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class IStreamSerializer
{
public:
    virtual ~IStreamSerializer() = default;
    virtual bool isSaving() const = 0;
    virtual bool isLoading() const = 0;
    // The raw value under the key (null when absent).
    virtual Json::Value GetValue(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual int32_t Mode() const = 0;
    // Each visit returns whether it did something with the key.
    virtual bool Serialize(std::string_view key, Json::Value& dictionary) = 0;
    virtual bool Serialize(std::string_view key, bool& value) = 0;
    virtual bool Serialize(std::string_view key, int32_t& value) = 0;
    virtual bool Serialize(std::string_view key, int64_t& value) = 0;
    virtual bool Serialize(std::string_view key, float& value) = 0;
    virtual bool Serialize(std::string_view key, ScriptRuntime::String& value) = 0;
};

class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual void Serialize(IStreamSerializer& stream) = 0;
};
class IRootObject
{
public:
    virtual ~IRootObject() = default;
    virtual ScriptRuntime::String GetObjectTypeName() = 0;
};
class IDeletable
{
public:
    virtual ~IDeletable() = default;
    virtual void AfterDelete() = 0;
};

class RootObject;
// Where RootObject's hooks report: the server object registry installs itself here.
struct RootObjectRegistry
{
    void (*onObjectCreated)(RootObject& object) = nullptr;
    void (*onObjectDeleted)(RootObject& object) = nullptr;
};
void SetRootObjectRegistry(RootObjectRegistry registry);

// The base of every server object class. A class declares its 32-bit id under the protocol's id
// member, returns its type name, and ends its Serialize with AfterLoad when loading.
class RootObject : public ScriptingObject, public ISerializable, public IRootObject, public IDeletable
{
    KORVO_SCRIPT_CLASS(RootObject, ScriptingObject)
public:
    int32_t id;

    // Files the object with the registry under its type name and id.
    virtual void AfterLoad();
    // Takes it out of the registry.
    void AfterDelete() override;
    // Visits the id; subclasses call it first.
    void Serialize(IStreamSerializer& stream) override;
};

class JsonSerializable
{
public:
    // Loads the object from the dictionary through its Serialize (modes 0 and 1). True when the
    // visit ran (an object and a dictionary were given).
    static bool Deserialize(ISerializable* object, const Json::Value& data, int32_t mode);
    // Applies a delete payload to the object through its Serialize (mode 3).
    static void Delete(ISerializable* object, const Json::Value& data);

    struct Record
    {
        ISerializable* object;
        int32_t mode; // 0 or 1 for a load, 3 for a delete
        Json::Value data;
    };
    static const std::vector<Record>& Recorded();
    static void ClearRecorded();
};

// The serializer's classes in the game image.
void RegisterSerializeClasses(ScriptRuntime::ImageBuilder& image);
}
