#include "Runtime/ScriptApi/Attributes.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <functional>
#include <string_view>
#include <vector>

namespace ReravUveruv
{
const char* const kSerializePrivateVariablesObsoleteText =
    "Use SerializeField on the private variables that you want to be serialized instead";

// [SECTION] Made forms

Ref<ZamoPInvokeCallbackAttribute> ZamoPInvokeCallbackAttribute::Create(Ref<TypeObject>)
{
    return New<ZamoPInvokeCallbackAttribute>();
}

Ref<AddComponentMenu> AddComponentMenu::Create(const String& menuName, int32_t order)
{
    Ref<AddComponentMenu> attribute = New<AddComponentMenu>();
    attribute->m_AddComponentMenu = menuName;
    attribute->m_Ordering = order;
    return attribute;
}

Ref<ContextMenu> ContextMenu::Create(const String& itemName)
{
    Ref<ContextMenu> attribute = New<ContextMenu>();
    attribute->m_ItemName = itemName;
    return attribute;
}

namespace
{
Ref<TypeObject> TypeOfClass(ScriptingClass* klass)
{
    return Ref<TypeObject>(static_cast<TypeObject*>(scripting_class_get_object(klass)));
}
ScriptingClass* ClassOfType(const Ref<TypeObject>& type)
{
    return type ? type->representedClass : nullptr;
}
}

Ref<RequireComponent> RequireComponent::Create(ScriptingClass* required)
{
    return Create(required, nullptr, nullptr);
}

Ref<RequireComponent> RequireComponent::Create(ScriptingClass* first, ScriptingClass* second, ScriptingClass* third)
{
    Ref<RequireComponent> attribute = New<RequireComponent>();
    attribute->m_Type0 = TypeOfClass(first);
    attribute->m_Type1 = TypeOfClass(second);
    attribute->m_Type2 = TypeOfClass(third);
    return attribute;
}

Ref<HeaderAttribute> HeaderAttribute::Create(const String& header)
{
    Ref<HeaderAttribute> attribute = New<HeaderAttribute>();
    attribute->header = header;
    return attribute;
}

Ref<SpaceAttribute> SpaceAttribute::Create(float height)
{
    Ref<SpaceAttribute> attribute = New<SpaceAttribute>();
    attribute->height = height;
    return attribute;
}

Ref<TextAreaAttribute> TextAreaAttribute::Create(int32_t minLines, int32_t maxLines)
{
    Ref<TextAreaAttribute> attribute = New<TextAreaAttribute>();
    attribute->minLines = minLines;
    attribute->maxLines = maxLines;
    return attribute;
}

Ref<TooltipAttribute> TooltipAttribute::Create(const String& tooltip)
{
    Ref<TooltipAttribute> attribute = New<TooltipAttribute>();
    attribute->tooltip = tooltip;
    return attribute;
}

Ref<RangeAttribute> RangeAttribute::Create(float min, float max)
{
    Ref<RangeAttribute> attribute = New<RangeAttribute>();
    attribute->min = min;
    attribute->max = max;
    return attribute;
}

Ref<Serialization::FormerlySerializedAsAttribute> Serialization::FormerlySerializedAsAttribute::Create(const String& oldName)
{
    Ref<FormerlySerializedAsAttribute> attribute = New<FormerlySerializedAsAttribute>();
    attribute->m_oldName = oldName;
    return attribute;
}

// [SECTION] DefaultValueAttribute

Ref<DefaultValueAttribute> DefaultValueAttribute::Create(const String& value)
{
    Ref<DefaultValueAttribute> attribute = New<DefaultValueAttribute>();
    attribute->DefaultValue = Ref<ScriptingObject>(value.Get());
    return attribute;
}

namespace
{
// The value's own equality: strings by their text, boxed values by their bytes, objects by identity.
bool ValuesEqual(ScriptingObject* a, ScriptingObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    ScriptingClass* klass = scripting_object_get_class(a);
    if (klass != scripting_object_get_class(b))
        return false;
    if (klass == ClassOf<ScriptingString>())
        return static_cast<ScriptingString*>(a)->View() == static_cast<ScriptingString*>(b)->View();
    if (scripting_class_is_valuetype(klass))
        return std::memcmp(scripting_object_unbox(a), scripting_object_unbox(b), klass->lifecycle.size) == 0;
    return false;
}
}

bool DefaultValueAttribute::Equals(Ref<ScriptingObject> other) const
{
    if (!other || !scripting_class_has_parent(scripting_object_get_class(other.Get()), ClassOf<DefaultValueAttribute>()))
        return false;
    ScriptingObject* otherValue = static_cast<DefaultValueAttribute*>(other.Get())->DefaultValue.Get();
    if (!DefaultValue)
        return otherValue == nullptr;
    return ValuesEqual(DefaultValue.Get(), otherValue);
}

int32_t DefaultValueAttribute::GetHashCode() const
{
    ScriptingObject* value = DefaultValue.Get();
    if (value == nullptr)
        return int32_t(std::hash<const void*>()(scripting_object_get_class(const_cast<DefaultValueAttribute*>(this))));
    if (scripting_object_get_class(value) == ClassOf<ScriptingString>())
        return int32_t(std::hash<std::u16string_view>()(static_cast<ScriptingString*>(value)->View()));
    return int32_t(std::hash<const void*>()(value));
}

// [SECTION] Inference rules and alignment

Ref<TypeInferenceRuleAttribute> TypeInferenceRuleAttribute::Create(const String& rule)
{
    Ref<TypeInferenceRuleAttribute> attribute = New<TypeInferenceRuleAttribute>();
    attribute->_rule = rule;
    return attribute;
}

Ref<TypeInferenceRuleAttribute> TypeInferenceRuleAttribute::Create(TypeInferenceRules rule)
{
    static const char* const kNames[] = {"TypeReferencedByFirstArgument", "TypeReferencedBySecondArgument",
                                         "ArrayOfTypeReferencedByFirstArgument", "TypeOfFirstArgument"};
    const int32_t index = int32_t(rule);
    // An enumeration value without a name reads as its number.
    return Create(index >= 0 && index < 4 ? String(kNames[index]) : String(std::to_string(index)));
}

Ref<ScriptStructAlignmentAttribute> ScriptStructAlignmentAttribute::Create(int32_t alignment)
{
    Ref<ScriptStructAlignmentAttribute> attribute = New<ScriptStructAlignmentAttribute>();
    attribute->Align = alignment;
    return attribute;
}

// [SECTION] AttributeHelperEngine

namespace
{
// The class's own attributes of exactly that attribute class or derived from it, made.
template <class A>
std::vector<Ref<A>> DeclaredAttributes(ScriptingClass* klass)
{
    std::vector<Ref<A>> found;
    for (const ScriptingAttribute& attribute : ScriptRuntime::ClassAttributes(klass, false))
        if (attribute.klass != nullptr && scripting_class_has_parent(attribute.klass, ClassOf<A>()))
            found.push_back(Ref<A>(static_cast<A*>(ScriptRuntime::MakeAttribute(attribute))));
    return found;
}
template <class A>
bool HasDeclaredAttribute(ScriptingClass* klass)
{
    for (const ScriptingAttribute& attribute : klass->attributes)
        if (attribute.klass != nullptr && scripting_class_has_parent(attribute.klass, ClassOf<A>()))
            return true;
    return false;
}
bool IsWalkEnd(ScriptingClass* klass)
{
    return klass == nullptr || klass == ClassOf<ViroZizuvadez>();
}
}

Ref<TypeObject> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Ref<TypeObject> type)
{
    std::vector<ScriptingClass*> stack;
    for (ScriptingClass* klass = ClassOfType(type); !IsWalkEnd(klass); klass = klass->parent)
        stack.push_back(klass);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (HasDeclaredAttribute<DisallowMultipleComponent>(*it))
            return TypeOfClass(*it);
    return {};
}

Ref<Array<Ref<TypeObject>>> AttributeHelperEngine::GetRequiredComponents(Ref<TypeObject> type)
{
    ScriptingClass* klass = ClassOfType(type);
    if (klass == nullptr)
        return {};
    std::vector<Ref<TypeObject>> list;
    bool listMade = false;
    for (; !IsWalkEnd(klass); klass = klass->parent)
    {
        const std::vector<Ref<RequireComponent>> attributes = DeclaredAttributes<RequireComponent>(klass);
        for (const Ref<RequireComponent>& attribute : attributes)
        {
            if (!listMade && attributes.size() == 1 && klass->parent == ClassOf<ViroZizuvadez>())
            {
                Ref<Array<Ref<TypeObject>>> three = ScriptRuntime::NewArray<Ref<TypeObject>>(3);
                (*three)[0] = attribute->m_Type0;
                (*three)[1] = attribute->m_Type1;
                (*three)[2] = attribute->m_Type2;
                return three;
            }
            listMade = true;
            for (const Ref<TypeObject>* required : {&attribute->m_Type0, &attribute->m_Type1, &attribute->m_Type2})
                if (*required)
                    list.push_back(*required);
        }
    }
    if (!listMade)
        return {};
    Ref<Array<Ref<TypeObject>>> result = ScriptRuntime::NewArray<Ref<TypeObject>>(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        (*result)[i] = list[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(Ref<TypeObject> type)
{
    for (ScriptingClass* klass = ClassOfType(type); !IsWalkEnd(klass); klass = klass->parent)
        if (HasDeclaredAttribute<ExecuteInEditMode>(klass))
            return true;
    return false;
}

// [SECTION] SetupCoroutine

namespace
{
// The parameter accepts the argument as reflection's binder would: a reference it derives from, a
// boxed value of exactly its value type, or anything for System.Object.
bool ParameterAccepts(const ScriptingType* parameter, ScriptingObject* argument)
{
    ScriptingClass* parameterClass = scripting_class_from_type(parameter);
    if (parameterClass == nullptr)
        return false;
    if (argument == nullptr)
        return !scripting_class_is_valuetype(parameterClass);
    ScriptingClass* argumentClass = scripting_object_get_class(argument);
    if (scripting_class_is_valuetype(parameterClass))
        return argumentClass == parameterClass;
    return scripting_class_is_subclass_of(argumentClass, parameterClass);
}
}

Ref<ScriptingObject> SetupCoroutine::InvokeMember(Ref<ScriptingObject> target, String name, Ref<ScriptingObject> argument)
{
    if (!target)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "InvokeMember on a null target");
    const std::string methodName = name.ToUTF8();
    const int count = argument ? 1 : 0;
    ScriptingClass* targetClass = scripting_object_get_class(target.Get());
    ScriptingMethod found = ScriptingMethod::Null;
    for (ScriptingClass* klass = targetClass; klass != nullptr && found.IsNull(); klass = klass->parent)
        for (const ScriptingMethodRecord* record : klass->methods)
            if (!record->IsStatic() && !record->IsOpenGeneric() && record->name == methodName &&
                int(record->parameters.size()) == count && (count == 0 || ParameterAccepts(record->parameters[0], argument.Get())))
            {
                found = scripting_produce_method_from_backend(record);
                break;
            }
    if (found.IsNull())
        ScriptRuntime::ThrowCorlibException(
            "MissingMethodException",
            ScriptRuntime::Format("Method '%s.%s' not found.", ScriptRuntime::FullName(targetClass).c_str(), methodName.c_str())
                .c_str());
    void* arguments[1] = {argument.Get()};
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_invoke_method_raw(found, target.Get(), arguments, count, &exception, true);
    if (exception != nullptr)
        ScriptRuntime::Throw(exception);
    return Ref<ScriptingObject>(result);
}

bool SetupCoroutine::InvokeMoveNext(Ref<ScriptingObject> enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        ScriptRuntime::ThrowCorlibException("ArgumentException", kInvokeMoveNextZeroAddressMessage);
    auto* typed = dynamic_cast<IEnumerator*>(enumerator.Get());
    if (typed == nullptr)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "InvokeMoveNext needs an enumerator");
    return InvokeMoveNextOn(*typed, returnValueAddress);
}

bool SetupCoroutine::InvokeMoveNextOn(IEnumerator& enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        ScriptRuntime::ThrowCorlibException("ArgumentException", kInvokeMoveNextZeroAddressMessage);
    const bool more = enumerator.MoveNext();
    *static_cast<bool*>(returnValueAddress) = more;
    return more;
}

// [SECTION] MissingReferenceException

void MissingReferenceException::Init()
{
    message = String("The object you want to use no longer exists.");
    HResult = kInvalidPointerResult;
}

Ref<MissingReferenceException> MissingReferenceException::Create(const String& text)
{
    Ref<MissingReferenceException> exception = ScriptRuntime::New<MissingReferenceException>();
    exception->message = text;
    // What the base exception gives a message-only construction.
    exception->HResult = int32_t(0x80131500u);
    return exception;
}

// [SECTION] Registration

namespace
{
using ScriptRuntime::MakeUsage;
using Targets = ScriptRuntime::AttributeTargets;
constexpr int32_t kClassTarget = int32_t(Targets::Class);
constexpr int32_t kFieldTarget = int32_t(Targets::Field);
constexpr int32_t kMethodTarget = int32_t(Targets::Method);
// Class, struct, enum, constructor, method, property, field and interface.
constexpr int32_t kNativeCodeTargets = 1532;
// Parameter and generic parameter.
constexpr int32_t kDefaultValueTargets = 18432;

ScriptingObject* MakeObsoleteSerializePrivateVariables()
{
    return ScriptRuntime::ObsoleteAttribute::Create(String(kSerializePrivateVariablesObsoleteText)).Get();
}

template <class T>
ScriptRuntime::ClassBuilder<T> Sealed(ScriptRuntime::ImageBuilder& image, const char* name, const char* nameSpace = kEngineNameSpace)
{
    return image.Class<T>(nameSpace, name).TypeAttributes(kTypeAttributeSealed);
}
}

void RegisterScriptAttributes(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    // The marks first: the classes below carry them.
    Sealed<RequiredByNativeCodeAttribute>(image, "RequiredByNativeCodeAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kNativeCodeTargets, false>);
    Sealed<UsedByNativeCodeAttribute>(image, "UsedByNativeCodeAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kNativeCodeTargets, false>);
    Sealed<WrapperlessIcall>(image, "WrapperlessIcall");
    Sealed<WritableAttribute>(image, "WritableAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<int32_t(Targets::Parameter), false>);
    Sealed<AssemblyIsEditorAssembly>(image, "AssemblyIsEditorAssembly")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<int32_t(Targets::Assembly)>)
        .Attribute<RequiredByNativeCodeAttribute>();
    Sealed<ExcludeFromDocsAttribute>(image, "ExcludeFromDocsAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kMethodTarget>);
    Sealed<ZamoPInvokeCallbackAttribute>(image, "ZamoPInvokeCallbackAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kMethodTarget>);

    Sealed<AddComponentMenu>(image, "AddComponentMenu")
        .Field("m_AddComponentMenu", &AddComponentMenu::m_AddComponentMenu, kFieldAttributePrivate)
        .Field("m_Ordering", &AddComponentMenu::m_Ordering, kFieldAttributePrivate)
        .Method<&AddComponentMenu::componentMenu>("get_componentMenu")
        .Method<&AddComponentMenu::componentOrder>("get_componentOrder")
        .Property("componentMenu", "get_componentMenu")
        .Property("componentOrder", "get_componentOrder");
    Sealed<ContextMenu>(image, "ContextMenu").Field("m_ItemName", &ContextMenu::m_ItemName, kFieldAttributePrivate);
    Sealed<CreateAssetMenuAttribute>(image, "CreateAssetMenuAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kClassTarget, false, false>);
    Sealed<DisallowMultipleComponent>(image, "DisallowMultipleComponent")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kClassTarget, false, false>);
    Sealed<ExecuteInEditMode>(image, "ExecuteInEditMode");
    Sealed<RequireComponent>(image, "RequireComponent")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kClassTarget, true>)
        .Field("m_Type0", &RequireComponent::m_Type0)
        .Field("m_Type1", &RequireComponent::m_Type1)
        .Field("m_Type2", &RequireComponent::m_Type2);
    Sealed<SelectionBaseAttribute>(image, "SelectionBaseAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kClassTarget, false, true>);

    image.Class<PropertyAttribute>(ns, "PropertyAttribute")
        .TypeAttributes(kTypeAttributeAbstract)
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, false, true>);
    image.Class<HeaderAttribute>(ns, "HeaderAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, true, true>)
        .Field("header", &HeaderAttribute::header);
    image.Class<SpaceAttribute>(ns, "SpaceAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, true, true>)
        .Field("height", &SpaceAttribute::height)
        .Constructor<&SpaceAttribute::Init>();
    image.Class<TextAreaAttribute>(ns, "TextAreaAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, false, true>)
        .Field("minLines", &TextAreaAttribute::minLines)
        .Field("maxLines", &TextAreaAttribute::maxLines);
    image.Class<TooltipAttribute>(ns, "TooltipAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, false, true>)
        .Field("tooltip", &TooltipAttribute::tooltip);
    image.Class<RangeAttribute>(ns, "RangeAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, false, true>)
        .Field("min", &RangeAttribute::min)
        .Field("max", &RangeAttribute::max);
    Sealed<HideInInspector>(image, "HideInInspector").Attribute<UsedByNativeCodeAttribute>();

    Sealed<SerializeField>(image, "SerializeField").Attribute<RequiredByNativeCodeAttribute>();
    Sealed<SerializePrivateVariables>(image, "SerializePrivateVariables")
        .Attribute<RequiredByNativeCodeAttribute>()
        .Attribute<ScriptRuntime::ObsoleteAttribute>(&MakeObsoleteSerializePrivateVariables);
    Sealed<Serialization::FormerlySerializedAsAttribute>(image, "FormerlySerializedAsAttribute", "ReravUveruv.Serialization")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kFieldTarget, true, false>)
        .Attribute<RequiredByNativeCodeAttribute>()
        .Field("m_oldName", &Serialization::FormerlySerializedAsAttribute::m_oldName, kFieldAttributePrivate)
        .Method<&Serialization::FormerlySerializedAsAttribute::oldName>("get_oldName")
        .Property("oldName", "get_oldName");

    Sealed<DefaultValueAttribute>(image, "DefaultValueAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kDefaultValueTargets>)
        .Field("DefaultValue", &DefaultValueAttribute::DefaultValue, kFieldAttributePrivate)
        .Method<&DefaultValueAttribute::Value>("get_Value")
        .Property("Value", "get_Value")
        .Method<&DefaultValueAttribute::Equals>("Equals", kMethodPublic | kMethodVirtual)
        .Method<&DefaultValueAttribute::GetHashCode>("GetHashCode", kMethodPublic | kMethodVirtual);
    image.Enum<TypeInferenceRules>(ns, "TypeInferenceRules");
    Sealed<TypeInferenceRuleAttribute>(image, "TypeInferenceRuleAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<kMethodTarget>)
        .Field("_rule", &TypeInferenceRuleAttribute::_rule, kFieldAttributePrivate)
        .Method<&TypeInferenceRuleAttribute::ToString>("ToString", kMethodPublic | kMethodVirtual);
    Sealed<ScriptStructAlignmentAttribute>(image, "ScriptStructAlignmentAttribute")
        .Attribute<ScriptRuntime::AttributeUsageAttribute>(&MakeUsage<int32_t(Targets::Struct)>)
        .Field("Align", &ScriptStructAlignmentAttribute::Align)
        .Constructor<&ScriptStructAlignmentAttribute::Init>();

    image.Class<AttributeHelperEngine>(ns, "AttributeHelperEngine")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Attribute<RequiredByNativeCodeAttribute>()
        .Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript", kMethodPublic | kMethodStatic)
        .Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>("GetParentTypeDisallowingMultipleInclusion",
                                                                                  kMethodPublic | kMethodStatic)
        .Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents", kMethodPublic | kMethodStatic);
    image.Class<GenericStack>(ns, "GenericStack");
    image.Class<SetupCoroutine>(ns, "SetupCoroutine")
        .Method<&SetupCoroutine::InvokeMember>("InvokeMember", kMethodPublic | kMethodStatic)
        .Method<&SetupCoroutine::InvokeMoveNext>("InvokeMoveNext", kMethodPublic | kMethodStatic);
    image.Class<MissingReferenceException>(ns, "MissingReferenceException")
        .Serializable()
        .Field("HResult", &MissingReferenceException::HResult, kFieldAttributePrivate)
        .Constructor<&MissingReferenceException::Init>();
}
}
