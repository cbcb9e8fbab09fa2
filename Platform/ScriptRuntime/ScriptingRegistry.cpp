#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>

namespace ScriptRuntime
{
namespace
{
std::atomic<void (*)(const char*)> s_ErrorReporter{nullptr};

Registry& GetRegistry()
{
    // The class library registers on first use; a nested call during it finds the lock its own.
    Registry& registry = GetContext().registry;
    if (!registry.corlibReady.load(std::memory_order_acquire))
    {
        std::lock_guard<std::recursive_mutex> guard(registry.lock);
        if (!registry.corlibStarted)
        {
            registry.corlibStarted = true;
            RegisterCorlib();
            registry.corlibReady.store(true, std::memory_order_release);
        }
    }
    return registry;
}

int TypeCodeForKind(ScriptingClassKind kind)
{
    switch (kind)
    {
        case ScriptingClassKind::kValueType:
        case ScriptingClassKind::kEnum:
            return kScriptingTypeValueType;
        case ScriptingClassKind::kArray:
            return kScriptingTypeSZArray;
        case ScriptingClassKind::kGenericInstance:
            return kScriptingTypeGenericInst;
        default:
            return kScriptingTypeClass;
    }
}

ScriptingClass* CreateClass(Registry& registry, ScriptingImage* image, const char* nameSpace, const char* name,
                            ScriptingClass* parent, ScriptingClassKind kind)
{
    registry.classes.push_back(std::make_unique<ScriptingClass>());
    ScriptingClass* klass = registry.classes.back().get();
    klass->name = name ? name : "";
    klass->nameSpace = nameSpace ? nameSpace : "";
    klass->image = image;
    klass->parent = parent;
    klass->kind = kind;
    klass->byValue.code = TypeCodeForKind(kind);
    klass->byValue.klass = klass;
    if (klass->IsValueType())
        klass->typeAttributes |= kTypeAttributeSealed;
    if (parent && parent->finalizeOnMainThread)
        klass->finalizeOnMainThread = true;
    return klass;
}
} // namespace

void SetErrorReporter(void (*report)(const char* message))
{
    s_ErrorReporter.store(report);
}

void ReportError(const char* message)
{
    if (auto report = s_ErrorReporter.load())
        report(message);
    else
        std::fprintf(stderr, "script runtime: %s\n", message);
}

std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

// [SECTION] Images
ScriptingImage* RegisterImage(const char* imageName, void (*registerClasses)(ImageBuilder& image))
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    if (registry.frozen.load())
    {
        ReportError(Format("the image \"%s\" registers after start-up; the registry is frozen", imageName).c_str());
        return nullptr;
    }
    if (FindImage(imageName))
    {
        ReportError(Format("the image \"%s\" is registered already", imageName).c_str());
        return nullptr;
    }
    registry.ownedImages.push_back(std::make_unique<ScriptingImage>());
    ScriptingImage* image = registry.ownedImages.back().get();
    image->name = imageName;
    image->assemblyName = image->name.size() > 4 && image->name.ends_with(".dll")
                              ? image->name.substr(0, image->name.size() - 4)
                              : image->name;
    image->index = int(registry.images.size());
    registry.images.push_back(image);
    if (registerClasses)
    {
        ImageBuilder builder(image);
        try
        {
            registerClasses(builder);
        }
        catch (const std::exception& e)
        {
            ReportError(Format("the image \"%s\" failed to register: %s", imageName, e.what()).c_str());
        }
    }
    return image;
}

void FreezeRegistry()
{
    GetRegistry().frozen.store(true);
}

bool IsRegistryFrozen()
{
    return GetRegistry().frozen.load();
}

ScriptingImage* FindImage(const char* imageName)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    for (ScriptingImage* image : registry.images)
        if (image->name == imageName)
            return image;
    return nullptr;
}

const std::vector<ScriptingImage*>& GetImages()
{
    return GetRegistry().images;
}

// [SECTION] Lookups
ScriptingClass* FindClassForNativeType(const std::type_info& type)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    auto it = registry.byNativeType.find(std::type_index(type));
    return it == registry.byNativeType.end() ? nullptr : it->second;
}

ScriptingClass* FindClassInImage(const ScriptingImage* image, const char* nameSpace, const char* name)
{
    if (!image || !nameSpace || !name)
        return nullptr;
    for (ScriptingClass* klass : image->classes)
        if (klass->name == name && klass->nameSpace == nameSpace)
            return klass;
    return nullptr;
}

ScriptingClass* FindClassByName(const char* fullName)
{
    if (!fullName)
        return nullptr;
    std::string text = fullName, assembly;
    if (size_t comma = text.find(','); comma != std::string::npos)
    {
        assembly = text.substr(comma + 1);
        assembly.erase(0, assembly.find_first_not_of(' '));
        assembly.erase(assembly.find_last_not_of(' ') + 1);
        text.resize(comma);
    }
    const size_t dot = text.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? "" : text.substr(0, dot);
    const std::string name = dot == std::string::npos ? text : text.substr(dot + 1);
    for (ScriptingImage* image : GetImages())
    {
        if (!assembly.empty() && image->assemblyName != assembly && image->name != assembly)
            continue;
        if (ScriptingClass* klass = FindClassInImage(image, nameSpace.c_str(), name.c_str()))
            return klass;
    }
    return nullptr;
}

std::string FullName(const ScriptingClass* klass)
{
    if (!klass)
        return std::string();
    if (klass->kind == ScriptingClassKind::kArray)
        return FullName(klass->elementClass) + "[]";
    std::string name;
    if (klass->declaringType)
        name = FullName(klass->declaringType) + "+" + klass->name;
    else
        name = klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
    if (klass->kind == ScriptingClassKind::kGenericInstance)
    {
        name += "[";
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
            name += (i ? "," : "") + FullName(klass->genericArguments[i]);
        name += "]";
    }
    return name;
}

std::string AssemblyQualifiedName(const ScriptingClass* klass)
{
    if (!klass)
        return std::string();
    return klass->image ? FullName(klass) + ", " + klass->image->assemblyName : FullName(klass);
}

ScriptingClass* CorlibClass(const char* name)
{
    Registry& registry = GetRegistry();
    return registry.images.empty() ? nullptr : FindClassInImage(registry.images[0], "System", name);
}

std::vector<ScriptingAttribute> ClassAttributes(const ScriptingClass* klass, bool inherit)
{
    std::vector<ScriptingAttribute> attributes;
    for (; klass; klass = inherit ? klass->parent : nullptr)
        attributes.insert(attributes.end(), klass->attributes.begin(), klass->attributes.end());
    return attributes;
}

std::vector<const ScriptingMethodRecord*> PublicMethods(const ScriptingClass* klass)
{
    std::vector<const ScriptingMethodRecord*> methods;
    for (; klass; klass = klass->parent)
        for (const ScriptingMethodRecord* method : klass->methods)
            if ((method->flags & kMethodPublic) && !(method->flags & kMethodConstructor))
                methods.push_back(method);
    return methods;
}

std::vector<const ScriptingField*> PublicFields(const ScriptingClass* klass)
{
    std::vector<const ScriptingField*> fields;
    for (; klass; klass = klass->parent)
        for (const ScriptingField* field : klass->fields)
            if ((field->flags & kFieldAttributeAccessMask) == kFieldAttributePublic)
                fields.push_back(field);
    return fields;
}

std::vector<const ScriptingProperty*> Properties(const ScriptingClass* klass)
{
    std::vector<const ScriptingProperty*> properties;
    for (; klass; klass = klass->parent)
        for (const ScriptingProperty& property : klass->properties)
            properties.push_back(&property);
    return properties;
}

const ScriptingMethodRecord* FindMethodForNative(ScriptingClass* klass, const void* identity, size_t size)
{
    for (; klass; klass = klass->parent)
        for (const ScriptingMethodRecord* method : klass->methods)
            if (method->nativeIdentity.size() == size && std::memcmp(method->nativeIdentity.data(), identity, size) == 0)
                return method;
    return nullptr;
}

// [SECTION] Records
namespace Detail
{
ScriptingClass* NewClass(ScriptingImage* image, const char* nameSpace, const char* name, ScriptingClass* parent,
                         ScriptingClassKind kind, const std::type_info* nativeType)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    if (nativeType && registry.byNativeType.count(std::type_index(*nativeType)))
        throw std::logic_error("the C++ type " + DemangledName(*nativeType) + " is registered twice");
    if (!parent && kind != ScriptingClassKind::kInterface && !registry.byNativeType.empty())
        parent = registry.byNativeType.at(std::type_index(typeid(ScriptingObject)));
    ScriptingClass* klass = CreateClass(registry, image, nameSpace, name, parent, kind);
    klass->nativeType = nativeType;
    if (nativeType)
        registry.byNativeType[std::type_index(*nativeType)] = klass;
    if (image)
        image->classes.push_back(klass);
    return klass;
}

ScriptingField* AddField(ScriptingClass* klass, const char* name, const ScriptingType* type, uint32_t flags,
                         size_t offset, void* staticAddress)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    registry.fields.push_back(std::make_unique<ScriptingField>());
    ScriptingField* field = registry.fields.back().get();
    field->name = name;
    field->parent = klass;
    field->type = type;
    field->flags = flags;
    field->offset = offset;
    field->staticAddress = staticAddress;
    klass->fields.push_back(field);
    return field;
}

ScriptingMethodRecord* AddMethod(ScriptingClass* klass, const char* name, uint32_t flags,
                                 std::vector<const ScriptingType*> parameters, const ScriptingType* returnType,
                                 ScriptingThunk thunk, std::vector<unsigned char> identity)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    registry.methods.push_back(std::make_unique<ScriptingMethodRecord>());
    ScriptingMethodRecord* method = registry.methods.back().get();
    method->name = name;
    method->declaringClass = klass;
    method->flags = flags;
    method->parameters = std::move(parameters);
    method->returnType = returnType;
    method->thunk = thunk;
    method->nativeIdentity = std::move(identity);
    klass->methods.push_back(method);
    return method;
}

ScriptingClass* RequireClass(ScriptingClass* klass, const char* what)
{
    if (!klass)
        throw std::logic_error(std::string("a ") + what + " that is not registered");
    return klass;
}

ScriptingClass* ClassForNativeTypeOrThrow(const std::type_info& type)
{
    ThrowCorlibException("TypeLoadException",
                         Format("No script class is registered for the C++ type '%s'", DemangledName(type).c_str())
                             .c_str());
}

ScriptingClass* CloseGenericClass(ScriptingClass* definition, std::initializer_list<ScriptingClass*> arguments,
                                  const std::type_info& nativeType, void (*fill)(ScriptingClass* klass))
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    auto known = registry.byNativeType.find(std::type_index(nativeType));
    if (known != registry.byNativeType.end())
        return known->second;
    std::vector<ScriptingClass*> args(arguments);
    auto key = std::make_pair(definition, args);
    auto closed = registry.closedGenerics.find(key);
    if (closed != registry.closedGenerics.end())
    {
        registry.byNativeType[std::type_index(nativeType)] = closed->second;
        return closed->second;
    }
    ScriptingClass* klass = CreateClass(registry, definition->image, definition->nameSpace.c_str(),
                                        definition->name.c_str(), nullptr, ScriptingClassKind::kGenericInstance);
    klass->genericDefinition = definition;
    klass->genericArguments = args;
    klass->nativeType = &nativeType;
    klass->typeAttributes = definition->typeAttributes;
    registry.byNativeType[std::type_index(nativeType)] = klass;
    registry.closedGenerics[key] = klass;
    fill(klass);
    return klass;
}
}

ScriptingClass* ImageBuilder::GenericDefinition(const char* nameSpace, const char* name, int parameterCount,
                                                ScriptingClass* parent)
{
    ScriptingClass* klass =
        Detail::NewClass(m_Image, nameSpace, name, parent, ScriptingClassKind::kGenericDefinition, nullptr);
    klass->genericParameterCount = parameterCount;
    return klass;
}

ScriptingClass* ArrayClassOf(ScriptingClass* elementClass)
{
    if (!elementClass)
        return nullptr;
    if (ScriptingClass* known = elementClass->arrayClass.load(kAtomicAcquire))
        return known;
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    if (ScriptingClass* known = elementClass->arrayClass.load(kAtomicAcquire))
        return known;
    ScriptingClass* klass = CreateClass(registry, elementClass->image, elementClass->nameSpace.c_str(),
                                        (elementClass->name + "[]").c_str(), CorlibClass("Array"),
                                        ScriptingClassKind::kArray);
    klass->elementClass = elementClass;
    klass->instanceSize = kArrayHeaderSize;
    klass->typeAttributes |= kTypeAttributeSealed | kTypeAttributeSerializable;
    elementClass->arrayClass.store(klass, kAtomicRelease);
    return klass;
}

bool IsReferenceType(const ScriptingType* type)
{
    if (!type)
        return false;
    switch (type->code)
    {
        case kScriptingTypeString:
        case kScriptingTypeClass:
        case kScriptingTypeObject:
        case kScriptingTypeSZArray:
            return true;
        case kScriptingTypeGenericInst:
            return !type->klass->IsValueType();
        default:
            return false;
    }
}
}
