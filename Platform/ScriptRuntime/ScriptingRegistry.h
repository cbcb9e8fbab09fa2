#pragma once
// Registering C++ classes as script classes.
//
// Each image ("mscorlib.dll", "ReravUveruv.dll", one per game assembly) is linked in statically and
// registers its classes once, at start-up, through a function given to RegisterImage. A class
// declares KORVO_SCRIPT_CLASS(Self, Base) in its body and is registered with
//
//     image.Class<Player>("", "Player")
//         .Messages()                       // Update, Start, ... when Player itself declares them
//         .Field("speed", &Player::speed)
//         .Method<&Player::Hit>("Hit")
//         .Constructor<&Player::Init>();     // the script-level constructor
//
// The registry is frozen after start-up (FreezeRegistry); array classes and closed generic
// instances are still made on first use, under a lock. Creating an object of a C++ class without a
// registration of its own is refused with a TypeLoadException naming the C++ type.

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingString.h"
#include "Runtime/Threads/AtomicWord.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

// The mouse messages the mouse-event dispatch sends to the objects under the pointer.
#define KORVO_MOUSE_MESSAGE_NAMES(X) \
    X(OnMouseDown) X(OnMouseUp) X(OnMouseUpAsButton) X(OnMouseEnter) X(OnMouseExit) X(OnMouseOver) X(OnMouseDrag)

// The message methods the engine calls by name; Messages() registers those a class itself declares.
#define KORVO_SCRIPT_MESSAGE_NAMES(X)                                                                  \
    X(Update) X(LateUpdate) X(FixedUpdate) X(Awake) X(Start) X(Main) X(OnRenderObject) X(OnEnable)     \
    X(OnDisable) X(OnRenderImage) X(OnDrawGizmos) X(OnGUI) X(OnValidate) X(OnDestroy)                  \
    X(OnAudioFilterRead) X(OnDidApplyAnimationProperties) X(OnStateEnter) X(OnStateExit)               \
    X(OnStateUpdate) X(OnStateMove) X(OnStateIK) X(OnStateMachineEnter) X(OnStateMachineExit)          \
    X(Reset) X(OnApplicationPause) X(OnApplicationFocus) X(OnApplicationQuit) X(OnLevelWasLoaded)      \
    X(OnBecameVisible) X(OnBecameInvisible) X(OnPreCull) X(OnPreRender) X(OnPostRender)                \
    X(OnWillRenderObject) X(OnTriggerEnter) X(OnTriggerExit) X(OnTriggerStay) X(OnCollisionEnter)      \
    X(OnCollisionExit) X(OnCollisionStay) X(OnTriggerEnter2D) X(OnTriggerExit2D) X(OnTriggerStay2D)    \
    X(OnCollisionEnter2D) X(OnCollisionExit2D) X(OnCollisionStay2D) X(OnControllerColliderHit)         \
    X(OnJointBreak) X(OnParticleCollision) KORVO_MOUSE_MESSAGE_NAMES(X) X(OnTransformParentChanged)    \
    X(OnTransformChildrenChanged) X(OnAnimatorMove) X(OnAnimatorIK) X(OnRectTransformDimensionsChange) \
    X(OnConnectedToServer) X(OnDisconnectedFromServer) X(OnServerInitialized) X(OnPlayerConnected)     \
    X(OnPlayerDisconnected) X(OnFailedToConnect) X(OnNetworkInstantiate) X(OnSerializeNetworkView)

namespace ScriptRuntime
{
template <class T>
class ClassBuilder;
class ImageBuilder;

// [SECTION] The registry
// Registers an image and runs its class registration; refused (null, with an error) once frozen
// or when an image of that name exists.
ScriptingImage* RegisterImage(const char* imageName, void (*registerClasses)(ImageBuilder& image));
void FreezeRegistry();
bool IsRegistryFrozen();
ScriptingImage* FindImage(const char* imageName);
// Images in registration order (the class library first).
const std::vector<ScriptingImage*>& GetImages();
// The class registered for the C++ type, or null.
ScriptingClass* FindClassForNativeType(const std::type_info& type);
// "Player" or "Game.Player" ("" namespace: the name alone); "Player, KorvoGame" also names
// the assembly. Null when none.
ScriptingClass* FindClassByName(const char* fullName);
ScriptingClass* FindClassInImage(const ScriptingImage* image, const char* nameSpace, const char* name);
// "Game.Player, KorvoGame".
std::string AssemblyQualifiedName(const ScriptingClass* klass);
std::string FullName(const ScriptingClass* klass);
// The attributes of the class in order; with inherit, then those of each base class.
std::vector<ScriptingAttribute> ClassAttributes(const ScriptingClass* klass, bool inherit);
// The public instance methods, properties and fields, the class's own first, then its bases'.
std::vector<const ScriptingMethodRecord*> PublicMethods(const ScriptingClass* klass);
std::vector<const ScriptingField*> PublicFields(const ScriptingClass* klass);
std::vector<const ScriptingProperty*> Properties(const ScriptingClass* klass);
// The corlib class of that name in namespace System ("Int32", "Exception"), or null.
ScriptingClass* CorlibClass(const char* name);

// Reports a refused request (registration after the freeze, an unknown native type); the engine
// installs its logger, the default prints to standard error.
void SetErrorReporter(void (*report)(const char* message));
void ReportError(const char* message);
std::string DemangledName(const std::type_info& type);

// [SECTION] Objects
// Allocates an instance of the class, zero-filled, with its C++ object made; runs no script-level
// constructor. The object starts with count zero, queued: a reference must take it before the next
// safe point.
ScriptingObject* AllocateObject(ScriptingClass* klass);
// Allocates an object whose size is given (strings, arrays), with the C++ object made by construct.
ScriptingObject* AllocateSized(ScriptingClass* klass, size_t bytes, ScriptingObject* (*construct)(void*));
ScriptingObject* BoxValue(ScriptingClass* valueClass, const void* raw);
// A value boxed again into the caller's box: rewritten in place when it is a box of that plain value
// class (copied bytewise) and the caller's reference is its only one (no other, no weak one), so a
// value handed out again and again (an event's argument) makes no new box; else a new box.
ScriptingObject* ReboxValue(ScriptingObject* box, ScriptingClass* valueClass, const void* raw);
inline void* UnboxValue(ScriptingObject* box) { return reinterpret_cast<char*>(box) + kObjectHeaderSize; }
// Runs the class's script-level constructor (nothing for a class without one).
void RunScriptConstructor(ScriptingObject* object);

// [SECTION] Types of C++ values
template <class T>
struct IsRef : std::false_type
{
};
template <class U>
struct IsRef<Ref<U>> : std::true_type
{
    using Target = U;
};

namespace Detail
{
ScriptingClass* ClassForNativeTypeOrThrow(const std::type_info& type);
ScriptingClass* CloseGenericClass(ScriptingClass* definition, std::initializer_list<ScriptingClass*> arguments,
                                  const std::type_info& nativeType, void (*fill)(ScriptingClass* klass));
template <class T>
ScriptingClass* ClassOfUncached()
{
    if (ScriptingClass* klass = FindClassForNativeType(typeid(T)))
        return klass;
    if constexpr (requires { T::ResolveScriptClass(); })
        return T::ResolveScriptClass();
    else
        return ClassForNativeTypeOrThrow(typeid(T));
}
}

// The script class of a C++ type: a registered class or value type, a primitive, String, void.
template <class T>
ScriptingClass* ClassOf()
{
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<D, String>)
        return ClassOf<ScriptingString>();
    else
    {
        static AtomicWord<ScriptingClass*> s_Class{nullptr};
        ScriptingClass* klass = s_Class.load(kAtomicAcquire);
        if (!klass)
        {
            klass = Detail::ClassOfUncached<D>();
            s_Class.store(klass, kAtomicRelease);
        }
        return klass;
    }
}

// The class of the values a C++ slot holds: Ref<U> and U* hold U, String a string, others themselves.
template <class T>
ScriptingClass* SlotClassOf()
{
    using D = std::remove_cvref_t<T>;
    if constexpr (IsRef<D>::value)
        return ClassOf<typename IsRef<D>::Target>();
    else if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, void*>)
        return ClassOf<std::remove_pointer_t<D>>();
    else
        return ClassOf<D>();
}

template <class T>
const ScriptingType* TypeOf()
{
    return &SlotClassOf<T>()->byValue;
}

// Makes an object of a registered C++ class and runs its script-level constructor.
template <class T>
Ref<T> New()
{
    ScriptingObject* object = AllocateObject(ClassOf<T>());
    Ref<T> result(static_cast<T*>(object));
    RunScriptConstructor(object);
    return result;
}

template <class T>
Ref<Array<T>> NewArray(size_t length)
{
    ClassOf<Array<T>>(); // arrays of this class are made as Array<T>
    return Ref<Array<T>>(static_cast<Array<T>*>(ScriptingArray::New(SlotClassOf<T>(), length)));
}

// [SECTION] Thunks
namespace Detail
{
template <class F>
struct FunctionTraits;
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)>
{
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool kStatic = false;
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)>
{
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)>
{
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...)>
{
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...)>
{
    using Class = void;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool kStatic = true;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)>
{
};

// Argument i as the parameter type wants it.
template <class A>
decltype(auto) Argument(void* slot)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (IsRef<D>::value)
        return D(static_cast<typename IsRef<D>::Target*>(static_cast<ScriptingObject*>(slot)));
    else if constexpr (std::is_same_v<D, String>)
        return String(static_cast<ScriptingString*>(static_cast<ScriptingObject*>(slot)));
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<ScriptingObject, std::remove_pointer_t<D>>)
        return static_cast<D>(static_cast<ScriptingObject*>(slot));
    else
        return static_cast<std::add_lvalue_reference_t<D>>(*static_cast<D*>(slot));
}

template <class R>
ScriptingObject* Result(R&& value)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (IsRef<D>::value || std::is_same_v<D, String>)
        return value.Get();
    else if constexpr (std::is_pointer_v<D>)
        return value;
    else
        return BoxValue(ClassOf<D>(), &value);
}

template <class T>
struct IsEnumeratorRef : std::false_type
{
};
template <class U>
struct IsEnumeratorRef<Ref<U>> : std::is_base_of<IEnumerator, U>
{
};

template <auto M, class Traits, size_t... I>
ScriptingObject* Call(const ScriptingMethodRecord& method, ScriptingObject* target, void* const* args,
                      std::index_sequence<I...>)
{
    using R = typename Traits::Result;
    using Args = typename Traits::Args;
    auto invoke = [&]() -> decltype(auto) {
        if constexpr (Traits::kStatic)
            return M(Argument<std::tuple_element_t<I, Args>>(args[I])...);
        else
            return (static_cast<typename Traits::Class*>(target)->*M)(Argument<std::tuple_element_t<I, Args>>(args[I])...);
    };
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>)
    {
        invoke();
        return nullptr;
    }
    else if constexpr (IsEnumeratorRef<D>::value)
    {
        // An enumerator remembers the method that made it.
        D enumerator = invoke();
        if (enumerator.Get() && !enumerator->GetMethod())
            enumerator->SetMethod(&method);
        return enumerator.Get();
    }
    else
        return Result(invoke());
}

template <auto M>
ScriptingObject* Thunk(const ScriptingMethodRecord& method, ScriptingObject* target, void* const* args)
{
    const StackFrameScope frame(&method);
    using Traits = FunctionTraits<decltype(M)>;
    return Call<M, Traits>(method, target, args, std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>());
}

template <class T>
std::vector<unsigned char> IdentityBytes(const T& value)
{
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Creates the records; the builders below fill them.
ScriptingClass* NewClass(ScriptingImage* image, const char* nameSpace, const char* name, ScriptingClass* parent,
                         ScriptingClassKind kind, const std::type_info* nativeType);
ScriptingField* AddField(ScriptingClass* klass, const char* name, const ScriptingType* type, uint32_t flags,
                         size_t offset, void* staticAddress);
ScriptingMethodRecord* AddMethod(ScriptingClass* klass, const char* name, uint32_t flags,
                                 std::vector<const ScriptingType*> parameters, const ScriptingType* returnType,
                                 ScriptingThunk thunk, std::vector<unsigned char> identity);
ScriptingClass* RequireClass(ScriptingClass* klass, const char* what);
}

// Finds the method record made from a C++ member or function pointer, or null.
const ScriptingMethodRecord* FindMethodForNative(ScriptingClass* klass, const void* identity, size_t size);
template <auto M>
const ScriptingMethodRecord* MethodRecordOf()
{
    using Traits = Detail::FunctionTraits<decltype(M)>;
    auto identity = Detail::IdentityBytes(M);
    if constexpr (Traits::kStatic)
    {
        for (ScriptingImage* image : GetImages())
            for (ScriptingClass* klass : image->classes)
                if (auto* method = FindMethodForNative(klass, identity.data(), identity.size()))
                    return method;
        return nullptr;
    }
    else
        return FindMethodForNative(ClassOf<typename Traits::Class>(), identity.data(), identity.size());
}

// [SECTION] Builders
template <class T>
class ClassBuilder
{
public:
    explicit ClassBuilder(ScriptingClass* klass) : m_Class(klass) {}
    ScriptingClass* Get() const { return m_Class; }

    // An instance field; a value type's offsets still include the object header (as when boxed).
    template <class M, class C>
    ClassBuilder& Field(const char* name, M C::* member, uint32_t flags = kFieldAttributePublic)
    {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        alignas(T) static unsigned char probe[sizeof(T)];
        T* object = reinterpret_cast<T*>(probe);
        size_t offset = size_t(reinterpret_cast<unsigned char*>(&(object->*member)) - probe);
        if (m_Class->IsValueType())
            offset += kObjectHeaderSize;
        m_Last = Detail::AddField(m_Class, name, TypeOf<M>(), flags & ~uint32_t(kFieldAttributeStatic), offset, nullptr);
        m_Last->retains = IsRef<std::remove_cv_t<M>>::value || std::is_same_v<std::remove_cv_t<M>, String>;
        return *this;
    }
    // A public instance field kept inside an embedded member (or a member of one), registered as
    // T's own field at its full offset.
    template <class M, class N, class C>
    ClassBuilder& Field(const char* name, N C::* outer, M N::* member)
    {
        return NestedField(name, [=](T& object) -> M& { return (object.*outer).*member; });
    }
    template <class M, class O, class N, class C>
    ClassBuilder& Field(const char* name, N C::* outer, O N::* inner, M O::* member)
    {
        return NestedField(name, [=](T& object) -> M& { return ((object.*outer).*inner).*member; });
    }

    template <class M>
    ClassBuilder& StaticField(const char* name, M* address, uint32_t flags = kFieldAttributePublic)
    {
        m_Last = Detail::AddField(m_Class, name, TypeOf<M>(), flags | kFieldAttributeStatic, 0, address);
        return *this;
    }
    template <class A>
    ClassBuilder& FieldAttribute(ScriptingObject* (*make)() = nullptr)
    {
        if (m_Last)
            m_Last->attributes.push_back({ClassOf<A>(), make});
        return *this;
    }

    template <auto M>
    ClassBuilder& Method(const char* name, uint32_t flags = kMethodPublic)
    {
        using Traits = Detail::FunctionTraits<decltype(M)>;
        if constexpr (!Traits::kStatic)
            static_assert(std::is_base_of_v<typename Traits::Class, T>, "a method of another class");
        m_LastMethod = Detail::AddMethod(m_Class, name, flags | (Traits::kStatic ? kMethodStatic : 0u),
                                         ParameterTypes(static_cast<typename Traits::Args*>(nullptr)),
                                         TypeOf<typename Traits::Result>(), &Detail::Thunk<M>,
                                         Detail::IdentityBytes(M));
        return *this;
    }
    template <auto M>
    ClassBuilder& VirtualMethod(const char* name)
    {
        return Method<M>(name, kMethodPublic | kMethodVirtual);
    }
    // The definition of a generic method: listed and found by name, never invoked.
    ClassBuilder& OpenGenericMethod(const char* name, int parameterCount)
    {
        std::vector<const ScriptingType*> parameters(size_t(parameterCount), TypeOf<ScriptingObject>());
        m_LastMethod = Detail::AddMethod(m_Class, name, kMethodPublic | kMethodGenericDefinition, parameters,
                                         TypeOf<void>(), nullptr, {});
        return *this;
    }
    template <class A>
    ClassBuilder& MethodAttribute(ScriptingObject* (*make)() = nullptr)
    {
        if (m_LastMethod)
            m_LastMethod->attributes.push_back({ClassOf<A>(), make});
        return *this;
    }

    // The message methods (Update, Start, ...) that T itself declares; a base's are the base's.
    ClassBuilder& Messages()
    {
#define KORVO_ADD_MESSAGE(name)                                                                   \
    if constexpr (requires { &T::name; })                                                         \
        if constexpr (std::is_same_v<typename Detail::FunctionTraits<decltype(&T::name)>::Class, T>) \
            Method<&T::name>(#name);
        KORVO_SCRIPT_MESSAGE_NAMES(KORVO_ADD_MESSAGE)
#undef KORVO_ADD_MESSAGE
        return *this;
    }

    // The script-level constructor: run by scripting_object_init and New, never by allocation.
    template <auto M>
    ClassBuilder& Constructor()
    {
        m_Class->lifecycle.scriptConstructor = [](ScriptingObject* object) { (static_cast<T*>(object)->*M)(); };
        Method<M>(".ctor", kMethodPublic | kMethodConstructor);
        return *this;
    }

    // The counted references of T's own C++ members that are no registered fields: Visit calls
    // visitor.Visit with each, Drop releases them all. The collection of cycles uses both.
    template <auto Visit, auto Drop>
    ClassBuilder& NativeReferences()
    {
        m_Class->lifecycle.visitNativeReferences = [](const ScriptingObject* object, ScriptingReferenceVisitor& visitor) {
            (static_cast<const T*>(object)->*Visit)(visitor);
        };
        m_Class->lifecycle.dropNativeReferences = [](ScriptingObject* object) { (static_cast<T*>(object)->*Drop)(); };
        return *this;
    }

    // A property over methods already registered by name (null names: none).
    ClassBuilder& Property(const char* name, const char* getter, const char* setter = nullptr)
    {
        m_Class->properties.push_back({name, Declared(getter), Declared(setter)});
        return *this;
    }
    template <class A>
    ClassBuilder& Attribute(ScriptingObject* (*make)() = nullptr)
    {
        m_Class->attributes.push_back({ClassOf<A>(), make});
        return *this;
    }
    template <class I>
    ClassBuilder& Implements()
    {
        m_Class->interfaces.push_back(Detail::RequireClass(ClassOf<I>(), "interface"));
        return *this;
    }
    template <class D>
    ClassBuilder& DeclaringType()
    {
        m_Class->declaringType = ClassOf<D>();
        return *this;
    }
    ClassBuilder& TypeAttributes(uint32_t bits)
    {
        m_Class->typeAttributes |= bits;
        return *this;
    }
    ClassBuilder& Serializable() { return TypeAttributes(kTypeAttributeSerializable); }
    ClassBuilder& FinalizeOnMainThread()
    {
        m_Class->finalizeOnMainThread = true;
        return *this;
    }

    static void SetLifecycle(ScriptingClass* klass)
    {
        ScriptingClassLifecycle& life = klass->lifecycle;
        life.size = sizeof(T);
        life.alignment = alignof(T);
        if constexpr (std::is_base_of_v<ScriptingObject, T>)
        {
            klass->instanceSize = sizeof(T);
            if constexpr (requires(const T* p) { p->IsScriptNull(); })
                life.isScriptNull = [](const ScriptingObject* object) {
                    return static_cast<const T*>(object)->IsScriptNull();
                };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                life.construct = [](void* memory) -> ScriptingObject* { return new (memory) T; };
        }
        else
        {
            static_assert(alignof(T) <= alignof(void*), "a value type boxes right after the header");
            klass->instanceSize = kObjectHeaderSize + sizeof(T);
            klass->arrayElementSize = sizeof(T);
            if constexpr (!std::is_trivially_destructible_v<T>)
                life.destroyValue = [](void* value) { static_cast<T*>(value)->~T(); };
            if constexpr (!std::is_trivially_copyable_v<T>)
                life.copyValue = [](void* to, const void* from) { new (to) T(*static_cast<const T*>(from)); };
        }
        if constexpr (std::is_abstract_v<T>)
            klass->typeAttributes |= kTypeAttributeAbstract;
    }

private:
    template <class... A>
    static std::vector<const ScriptingType*> ParameterTypes(std::tuple<A...>*)
    {
        return {TypeOf<A>()...};
    }
    const ScriptingMethodRecord* Declared(const char* name)
    {
        if (!name)
            return nullptr;
        for (ScriptingMethodRecord* method : m_Class->methods)
            if (method->name == name)
                return method;
        return nullptr;
    }

    ScriptingClass* m_Class;
    template <class Reach>
    ClassBuilder& NestedField(const char* name, Reach reach)
    {
        // Only addresses are taken inside the probe: no object is made there.
        alignas(T) static unsigned char probe[sizeof(T)];
        auto& value = reach(*reinterpret_cast<T*>(probe));
        using M = std::remove_cv_t<std::remove_reference_t<decltype(value)>>;
        size_t offset = size_t(reinterpret_cast<unsigned char*>(&value) - probe);
        if (m_Class->IsValueType())
            offset += kObjectHeaderSize;
        m_Last = Detail::AddField(m_Class, name, TypeOf<M>(), kFieldAttributePublic, offset, nullptr);
        m_Last->retains = IsRef<M>::value || std::is_same_v<M, String>;
        return *this;
    }

    ScriptingField* m_Last = nullptr;
    ScriptingMethodRecord* m_LastMethod = nullptr;
};

class ImageBuilder
{
public:
    explicit ImageBuilder(ScriptingImage* image) : m_Image(image) {}
    ScriptingImage* Get() const { return m_Image; }

    // A class deriving (through KORVO_SCRIPT_CLASS) from its registered script base.
    template <class T>
    ClassBuilder<T> Class(const char* nameSpace, const char* name)
    {
        static_assert(std::is_same_v<typename T::ScriptSelf, T>, "the class lacks KORVO_SCRIPT_CLASS");
        static_assert(std::is_base_of_v<typename T::ScriptBase, T>);
        return Make<T>(nameSpace, name, ClassOf<typename T::ScriptBase>(), ScriptingClassKind::kClass);
    }
    // A value type: a plain struct, boxed as the object header followed by its bytes.
    template <class T>
    ClassBuilder<T> ValueType(const char* nameSpace, const char* name)
    {
        static_assert(!std::is_base_of_v<ScriptingObject, T>);
        return Make<T>(nameSpace, name, CorlibClass("ValueType"), ScriptingClassKind::kValueType);
    }
    template <class E>
    ClassBuilder<E> Enum(const char* nameSpace, const char* name)
    {
        static_assert(std::is_enum_v<E>);
        ClassBuilder<E> builder = Make<E>(nameSpace, name, CorlibClass("Enum"), ScriptingClassKind::kEnum);
        builder.Get()->elementClass = ClassOf<std::underlying_type_t<E>>();
        return builder;
    }
    // An interface: any C++ type (usually an abstract class not deriving from ScriptingObject).
    template <class I>
    ClassBuilder<I> Interface(const char* nameSpace, const char* name)
    {
        ScriptingClass* klass = Detail::NewClass(m_Image, nameSpace, name, nullptr, ScriptingClassKind::kInterface, &typeid(I));
        klass->typeAttributes |= kTypeAttributeInterface | kTypeAttributeAbstract;
        return ClassBuilder<I>(klass);
    }
    // The definition of a generic class ("List`1"); its closed instances are made on first use.
    ScriptingClass* GenericDefinition(const char* nameSpace, const char* name, int parameterCount,
                                      ScriptingClass* parent = nullptr);

private:
    template <class T>
    ClassBuilder<T> Make(const char* nameSpace, const char* name, ScriptingClass* parent, ScriptingClassKind kind)
    {
        ScriptingClass* klass = Detail::NewClass(m_Image, nameSpace, name, parent, kind, &typeid(T));
        ClassBuilder<T>::SetLifecycle(klass);
        return ClassBuilder<T>(klass);
    }

    ScriptingImage* m_Image;
};

// Closes a generic definition for a C++ class template instance T on its first use; T fills the
// closed class in its static FillScriptClass(ClassBuilder<T>&).
template <class T>
ScriptingClass* CloseGeneric(ScriptingClass* definition, std::initializer_list<ScriptingClass*> arguments)
{
    return Detail::CloseGenericClass(definition, arguments, typeid(T), [](ScriptingClass* klass) {
        klass->parent = ClassOf<typename T::ScriptBase>();
        ClassBuilder<T>::SetLifecycle(klass);
        ClassBuilder<T> builder(klass);
        T::FillScriptClass(builder);
    });
}
}
