#pragma once
// The attribute classes of the script API with their stored values and usage rules, and
// AttributeHelperEngine, through which the engine reads the component rules of a script class
// (DisallowMultipleComponent, RequireComponent, ExecuteInEditMode) when a script is added.
//
// An attribute with constructor arguments is applied with a made form: a function without
// arguments returning the attribute object, for example
//     image.Class<Mover>("", "Mover").Attribute<RequireComponent>(
//         [] { return RequireComponent::Create(ClassOf<Rigidbody>()).Get(); });

#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace ReravUveruv
{
using ScriptRuntime::Attribute;
using ScriptRuntime::TypeObject;

// [SECTION] Marks of native code
class RequiredByNativeCodeAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(RequiredByNativeCodeAttribute, Attribute)
};
class UsedByNativeCodeAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(UsedByNativeCodeAttribute, Attribute)
};
class WrapperlessIcall final : public Attribute
{
    KORVO_SCRIPT_CLASS(WrapperlessIcall, Attribute)
};
class WritableAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(WritableAttribute, Attribute)
};
class AssemblyIsEditorAssembly final : public Attribute
{
    KORVO_SCRIPT_CLASS(AssemblyIsEditorAssembly, Attribute)
};
class ExcludeFromDocsAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(ExcludeFromDocsAttribute, Attribute)
};
// Takes a type, which is not kept.
class ZamoPInvokeCallbackAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(ZamoPInvokeCallbackAttribute, Attribute)
public:
    static Ref<ZamoPInvokeCallbackAttribute> Create(Ref<TypeObject> type);
};

// [SECTION] Component rules
class AddComponentMenu final : public Attribute
{
    KORVO_SCRIPT_CLASS(AddComponentMenu, Attribute)
public:
    String m_AddComponentMenu;
    int32_t m_Ordering;
    static Ref<AddComponentMenu> Create(const String& menuName, int32_t order = 0);
    String componentMenu() const { return m_AddComponentMenu; }
    int32_t componentOrder() const { return m_Ordering; }
};
class ContextMenu final : public Attribute
{
    KORVO_SCRIPT_CLASS(ContextMenu, Attribute)
public:
    String m_ItemName;
    static Ref<ContextMenu> Create(const String& itemName);
};
class CreateAssetMenuAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(CreateAssetMenuAttribute, Attribute)
};
class DisallowMultipleComponent final : public Attribute
{
    KORVO_SCRIPT_CLASS(DisallowMultipleComponent, Attribute)
};
class ExecuteInEditMode final : public Attribute
{
    KORVO_SCRIPT_CLASS(ExecuteInEditMode, Attribute)
};
// One required type, or three (the second and third null in the first form).
class RequireComponent final : public Attribute
{
    KORVO_SCRIPT_CLASS(RequireComponent, Attribute)
public:
    Ref<TypeObject> m_Type0;
    Ref<TypeObject> m_Type1;
    Ref<TypeObject> m_Type2;
    static Ref<RequireComponent> Create(ScriptingClass* required);
    static Ref<RequireComponent> Create(ScriptingClass* first, ScriptingClass* second, ScriptingClass* third);
};
class SelectionBaseAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(SelectionBaseAttribute, Attribute)
};

// [SECTION] Field decorations
class PropertyAttribute : public Attribute
{
    KORVO_SCRIPT_CLASS(PropertyAttribute, Attribute)
};
class HeaderAttribute final : public PropertyAttribute
{
    KORVO_SCRIPT_CLASS(HeaderAttribute, PropertyAttribute)
public:
    String header;
    static Ref<HeaderAttribute> Create(const String& header);
};
class SpaceAttribute final : public PropertyAttribute
{
    KORVO_SCRIPT_CLASS(SpaceAttribute, PropertyAttribute)
public:
    float height;
    void Init() { height = 8.0f; }
    static Ref<SpaceAttribute> Create(float height);
};
class TextAreaAttribute final : public PropertyAttribute
{
    KORVO_SCRIPT_CLASS(TextAreaAttribute, PropertyAttribute)
public:
    int32_t minLines;
    int32_t maxLines;
    static Ref<TextAreaAttribute> Create(int32_t minLines, int32_t maxLines);
};
class TooltipAttribute final : public PropertyAttribute
{
    KORVO_SCRIPT_CLASS(TooltipAttribute, PropertyAttribute)
public:
    String tooltip;
    static Ref<TooltipAttribute> Create(const String& tooltip);
};
class RangeAttribute final : public PropertyAttribute
{
    KORVO_SCRIPT_CLASS(RangeAttribute, PropertyAttribute)
public:
    float min;
    float max;
    static Ref<RangeAttribute> Create(float min, float max);
};
class HideInInspector final : public Attribute
{
    KORVO_SCRIPT_CLASS(HideInInspector, Attribute)
};

// [SECTION] Serialization marks
class SerializeField final : public Attribute
{
    KORVO_SCRIPT_CLASS(SerializeField, Attribute)
};
class SerializePrivateVariables final : public Attribute
{
    KORVO_SCRIPT_CLASS(SerializePrivateVariables, Attribute)
};
extern const char* const kSerializePrivateVariablesObsoleteText;
namespace Serialization
{
class FormerlySerializedAsAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(FormerlySerializedAsAttribute, Attribute)
public:
    String m_oldName;
    static Ref<FormerlySerializedAsAttribute> Create(const String& oldName);
    String oldName() const { return m_oldName; }
};
}

// [SECTION] Values of parameters and code generation
class DefaultValueAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(DefaultValueAttribute, Attribute)
public:
    Ref<ScriptingObject> DefaultValue;
    static Ref<DefaultValueAttribute> Create(const String& value);
    Ref<ScriptingObject> Value() const { return DefaultValue; }
    // By value: only another DefaultValueAttribute can be equal; two null values are.
    bool Equals(Ref<ScriptingObject> other) const;
    int32_t GetHashCode() const;
};

enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};
class TypeInferenceRuleAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(TypeInferenceRuleAttribute, Attribute)
public:
    String _rule;
    static Ref<TypeInferenceRuleAttribute> Create(const String& rule);
    // The rule's name as its text.
    static Ref<TypeInferenceRuleAttribute> Create(TypeInferenceRules rule);
    String ToString() const { return _rule; }
};

class ScriptStructAlignmentAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(ScriptStructAlignmentAttribute, Attribute)
public:
    int32_t Align;
    void Init() { Align = 1; }
    static Ref<ScriptStructAlignmentAttribute> Create(int32_t alignment);
};

// [SECTION] Helpers of the engine assembly
// Reads the component rules. Every walk looks at the attributes each class declares itself and
// stops before ViroZizuvadez (which, with its bases, is never examined).
class AttributeHelperEngine : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AttributeHelperEngine, ScriptingObject)
public:
    // The most basic class below ViroZizuvadez carrying DisallowMultipleComponent, or null.
    static Ref<TypeObject> GetParentTypeDisallowingMultipleInclusion(Ref<TypeObject> type);
    // The RequireComponent types, most derived class first; a class right under ViroZizuvadez with
    // one attribute gives its three stored entries, nulls included. Null when there are none.
    static Ref<Array<Ref<TypeObject>>> GetRequiredComponents(Ref<TypeObject> type);
    static bool CheckIsEditorScript(Ref<TypeObject> type);
};

// A stack of the class library's kind, used by the immediate-mode GUI.
class GenericStack final : public ScriptRuntime::Stack
{
    KORVO_SCRIPT_CLASS(GenericStack, ScriptRuntime::Stack)
};

// Calls a method of the target by name with at most one argument, the way reflection binds it: a
// null argument calls a parameterless method; a boxed value reaches a value-type parameter of its
// own type. No method fits: MissingMethodException.
class SetupCoroutine : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SetupCoroutine, ScriptingObject)
public:
    static Ref<ScriptingObject> InvokeMember(Ref<ScriptingObject> target, String name, Ref<ScriptingObject> argument);
    // Steps an enumerator once for the engine and writes MoveNext's result as one byte at the
    // address; a zero address raises ArgumentException before the step.
    static bool InvokeMoveNext(Ref<ScriptingObject> enumerator, void* returnValueAddress);
    // The same for an object known to be an enumerator (the engine's coroutine steps).
    static bool InvokeMoveNextOn(IEnumerator& enumerator, void* returnValueAddress);
    static constexpr const char* kInvokeMoveNextZeroAddressMessage =
        "The address to write the result to is zero.\nParameter name: returnValueAddress";
};

// ReravUveruv.MissingReferenceException: a reference to an object that no longer exists.
class MissingReferenceException final : public ScriptingException
{
    KORVO_SCRIPT_CLASS(MissingReferenceException, ScriptingException)
public:
    // The standard invalid-pointer code.
    static constexpr int32_t kInvalidPointerResult = int32_t(0x80004003u);
    int32_t HResult;
    void Init();
    static Ref<MissingReferenceException> Create(const String& message);
};

// Registers the classes above into the engine image (called by RegisterEngineClasses).
void RegisterScriptAttributes(ScriptRuntime::ImageBuilder& image);
}
