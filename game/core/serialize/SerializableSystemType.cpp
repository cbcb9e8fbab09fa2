#include "game/core/serialize/SerializableSystemType.h"

#include <functional>

namespace Game
{
namespace
{
ScriptingClass* s_MapDefinition = nullptr;
}

ScriptingClass* MapDefinition() { return s_MapDefinition; }

SerializableSystemType::SerializableSystemType(ScriptingClass* type) : m_Type(type), m_Resolved(true)
{
    if (!type)
        return;
    const std::string qualified = ScriptRuntime::AssemblyQualifiedName(type);
    Name = ScriptRuntime::String(type->name);
    AssemblyQualifiedName = ScriptRuntime::String(qualified);
    const size_t comma = qualified.find(", ");
    AssemblyName = ScriptRuntime::String(comma == std::string::npos ? std::string() : qualified.substr(comma + 2));
}

ScriptingClass* SerializableSystemType::get_SystemType()
{
    if (!m_Resolved)
        GetSystemType();
    return m_Type;
}

ScriptingClass* SerializableSystemType::GetSystemType()
{
    m_Type = AssemblyQualifiedName.IsEmpty() ? nullptr : ScriptRuntime::FindClassByName(AssemblyQualifiedName.ToUTF8().c_str());
    m_Resolved = true;
    return m_Type;
}

bool SerializableSystemType::Equals(SerializableSystemType& other) { return get_SystemType() == other.get_SystemType(); }

size_t SerializableSystemType::GetHashCode() { return std::hash<const void*>()(get_SystemType()); }

int32_t SerializableSystemType::Compare(SerializableSystemType& a, SerializableSystemType& b)
{
    ScriptingClass* x = a.get_SystemType();
    ScriptingClass* y = b.get_SystemType();
    const int order = (x ? x->name : std::string()).compare(y ? y->name : std::string());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool SerializableSystemType::op_Equality(SerializableSystemType* a, SerializableSystemType* b)
{
    if (a == b)
        return true;
    return a && b && a->Equals(*b);
}

ScriptRuntime::Ref<ResourceAssetAttribute> ResourceAssetAttribute::Create(ScriptRuntime::Ref<ScriptRuntime::TypeObject> assetType)
{
    ScriptRuntime::Ref<ResourceAssetAttribute> attribute = ScriptRuntime::New<ResourceAssetAttribute>();
    attribute->type = assetType;
    return attribute;
}

void RegisterSerializableTypeClasses(ScriptRuntime::ImageBuilder& image)
{
    s_MapDefinition = image.GenericDefinition("", "Map`2", 2, ScriptRuntime::ClassOf<ReravUveruv::ScriptableObject>());
    image.Class<ResourceAssetAttribute>("", "ResourceAssetAttribute").Field("type", &ResourceAssetAttribute::type);
}
}
