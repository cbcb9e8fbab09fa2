// The generic binding cache over a small hierarchy in the script-component world: hashing, binding
// creation, native and script field tables, the active flag, animator parameters, the custom slots,
// value access and the bad bindings a downloaded clip may carry.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/BindingCacheAnimationModule.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/arkimo/animation/MuscleTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

using namespace ScriptComponentTests;
using namespace Korvo::Animation;

void InitializeViroZizuvadezAnimationBindingInterface();
void CleanupViroZizuvadezAnimationBindingInterface();

// A component with one field of every kind the type tree offers the cache.
class BindingProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(BindingProbe, Korvo::Component, 325)
    KORVO_DECLARE_SERIALIZE
public:
    BindingProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override { lastAwake = int(mode); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Transfer(m_Toggle, "m_Toggle", TransferMetaFlags(1u << 8));
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Align();
        transfer.Transfer(m_Hidden, "m_Hidden", TransferMetaFlags(1u << 23));
        transfer.Transfer(m_Tint, "m_Tint");
        transfer.Transfer(m_Target, "m_Target");
    }
    float m_Speed = 1.0f;
    int32_t m_Count = 3;
    bool m_Flag = false;
    uint8_t m_Toggle = 0;
    uint8_t m_Plain = 0;
    float m_Hidden = 0.0f;
    ColorRGBAf m_Tint = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    PPtr<Object> m_Target;
    int lastAwake = -1;
};
KORVO_IMPLEMENT_CLASS(BindingProbe, false)
KORVO_IMPLEMENT_SERIALIZE(BindingProbe)

// A subclass with a field of its own after the base's.
class DerivedBindingProbe : public BindingProbe
{
    KORVO_DECLARE_OBJECT(DerivedBindingProbe, BindingProbe, 326)
    KORVO_DECLARE_SERIALIZE
public:
    DerivedBindingProbe(MemLabelIdentifier label, ObjectCreationMode mode) : BindingProbe(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Extra, "m_Extra");
    }
    float m_Extra = 0.0f;
};
KORVO_IMPLEMENT_CLASS(DerivedBindingProbe, false)
KORVO_IMPLEMENT_SERIALIZE(DerivedBindingProbe)

namespace
{
class Animated : public VZ
{
    KORVO_SCRIPT_CLASS(Animated, VZ)
public:
    float speed;
    bool armed;
    int32_t count;
    Ref<ReravUveruv::Transform> target;
    Ref<ReravUveruv::GameObject> owner;
};
// Its fields are the base's; the instance class gets a table of its own.
class MoreAnimated : public Animated
{
    KORVO_SCRIPT_CLASS(MoreAnimated, Animated)
public:
    float extra;
};

void RegisterBindingGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Animated>("Game", "Animated")
        .Serializable()
        .Field("speed", &Animated::speed)
        .Field("armed", &Animated::armed)
        .Field("count", &Animated::count)
        .Field("target", &Animated::target)
        .Field("owner", &Animated::owner);
    image.Class<MoreAnimated>("Game", "MoreAnimated").Serializable().Field("extra", &MoreAnimated::extra);
}

ScriptingClass* FrontClass(int classID)
{
    switch (classID)
    {
        case 1: return ScriptRuntime::ClassOf<ReravUveruv::GameObject>();
        case 4: return ScriptRuntime::ClassOf<ReravUveruv::Transform>();
        default: return nullptr;
    }
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_BindingProbe();
        RegisterClass_DerivedBindingProbe();
    };
    return true;
}();

// A handler that accepts "probe.<anything>" on float curves and binds with a fixed result.
class ProbeHandler final : public IAnimationBinding
{
public:
    explicit ProbeHandler(uint32_t code) : m_Code(code) {}
    float GetFloatValue(const BoundCurve&) const override { return 7.0f; }
    void SetFloatValue(const BoundCurve&, float value) const override { lastSet = value; }
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& out) const override
    {
        if (isPPtrCurve || std::strncmp(attribute, "probe.", 6) != 0)
            return false;
        out.attribute = m_Code;
        return true;
    }
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& out) const override
    {
        out.targetPtr = reinterpret_cast<void*>(uintptr_t(binding.attribute));
        return binding.attribute == 666 ? kUnbound : kBindResultFloat;
    }
    mutable float lastSet = 0.0f;

private:
    uint32_t m_Code;
};

class GenericBindingCacheTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        (void)s_Classes;
        if (!ScriptRuntime::FindImage("BindingGame.dll"))
            ScriptRuntime::RegisterImage("BindingGame.dll", &RegisterBindingGameClasses);
        Scripting::SetClassIDToScriptingClassLookup(&FrontClass);
        CleanupGenericAnimationBindingCache();
        InitializeGenericAnimationBindingCache();
        SetIAnimation(&module);
        InitializeViroZizuvadezAnimationBindingInterface();

        // Script assets, so that the components name their script as a loaded one would.
        for (const char* name : {"Animated", "MoreAnimated"})
        {
            ZamoScript* asset = ProduceObject<ZamoScript>();
            asset->InitializeAndRegisterScript("", name, "Game", "BindingGame.dll", false);
            asset->AwakeFromLoad(kDefaultAwakeFromLoad);
            objectIDs.push_back(asset->GetInstanceID());
        }

        // Root/Child/Grandchild; the grandchild carries the probe and a script.
        root = MakeGameObject("Root");
        child = MakeGameObject("Child");
        grandchild = MakeGameObject("Grandchild");
        TransformOf(child).SetParent(&TransformOf(root));
        TransformOf(grandchild).SetParent(&TransformOf(child));
        probe = ProduceObject<BindingProbe>();
        grandchild->AddComponentInternal(probe);
        script = AddScript<Animated>(*grandchild);
        instance = static_cast<Animated*>(script->GetInstance());
    }
    void TearDown() override
    {
        CleanupViroZizuvadezAnimationBindingInterface();
        SetIAnimation(nullptr);
        CleanupGenericAnimationBindingCache();
        instance = nullptr;
        ScriptComponentTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
    }

    GenericAnimationBindingCache& Cache() { return GetGenericAnimationBindingCache(); }
    Transform& TransformOf(Korvo::GameObject* go) { return static_cast<Transform&>(*go->QueryComponentTransform()); }

    // The binding as a clip would store it; a script binding names the component's script asset.
    GenericBinding Make(const char* path, int classID, const char* attribute, bool reference = false,
                        ::ViroZizuvadez* scripted = nullptr)
    {
        GenericBinding binding;
        PPtr<Object> asset;
        if (scripted != nullptr)
            asset.SetInstanceID(scripted->GetScript().GetInstanceID());
        Cache().CreateGenericBinding(path, classID, asset, attribute, reference, binding);
        return binding;
    }
    int Bind(const GenericBinding& binding, Transform& target, BoundCurve& bound)
    {
        return binding.isPPtrCurve ? Cache().BindPPtrGeneric(binding, target, bound)
                                   : Cache().BindGeneric(binding, target, bound);
    }

    BindingCacheAnimation module;
    Korvo::GameObject* root = nullptr;
    Korvo::GameObject* child = nullptr;
    Korvo::GameObject* grandchild = nullptr;
    BindingProbe* probe = nullptr;
    ::ViroZizuvadez* script = nullptr;
    Animated* instance = nullptr;
};

TEST_F(GenericBindingCacheTest, HashesFollowZlibsCrcWithTheirSeparators)
{
    EXPECT_EQ(HashCurvePath("Hips"), 0xded10611u);
    EXPECT_EQ(HashCurvePath("Root/Child"), 0x1ff70d8au);
    EXPECT_EQ(HashCurvePath("m_IsActive"), 0x7c5a22f6u);
    EXPECT_EQ(HashCurvePath(""), 0u);
    // A running state feeds the separator only after the first name.
    EXPECT_EQ(~AppendNameToHashState(AppendNameToHashState(0xFFFFFFFFu, "Root", '/'), "Child", '/'), 0x1ff70d8au);
    EXPECT_EQ(~AppendNameToHashState(AppendNameToHashState(0xFFFFFFFFu, "m_Color", '.'), "r", '.'),
              HashCurvePath("m_Color.r"));

    const int counts[] = {1, 3, 4, 3, 3, 1};
    for (uint32_t code = 0; code < 6; ++code)
        EXPECT_EQ(GetCurveCountForBindingType(code), counts[code]) << code;
}

TEST_F(GenericBindingCacheTest, CreatingBindingsFindsMusclesAndAsksHandlersInRegistrationOrder)
{
    GenericBinding plain = Make("Root/Child", 325, "m_Speed");
    EXPECT_EQ(plain.path, HashCurvePath("Root/Child"));
    EXPECT_EQ(plain.attribute, HashCurvePath("m_Speed"));
    EXPECT_EQ(plain.classID, 325);
    EXPECT_EQ(plain.customType, 0);
    EXPECT_EQ(plain.isPPtrCurve, 0);

    const char* muscle = arkimo::animation::GetMuscleClipName(20);
    GenericBinding animatorMuscle = Make("", 95, muscle);
    EXPECT_EQ(animatorMuscle.customType, kBindCustomMuscle);
    EXPECT_EQ(animatorMuscle.attribute, 20u);
    EXPECT_TRUE(GenericAnimationBindingCache::IsMuscleBinding(animatorMuscle));
    GenericBinding parameter = Make("", 95, "Speed");
    EXPECT_EQ(parameter.customType, 0);
    EXPECT_FALSE(GenericAnimationBindingCache::IsMuscleBinding(parameter));
    EXPECT_EQ(Make("", 95, muscle, true).customType, 0) << "object curves are never muscles";

    // Two handlers for the base class: the first registered that accepts wins, and a class
    // derived from it is asked too.
    ProbeHandler first(11), second(22);
    Cache().RegisterIAnimationBinding(325, 21, &first);
    Cache().RegisterIAnimationBinding(325, 22, &second);
    GenericBinding handled = Make("Root", 326, "probe.value");
    EXPECT_EQ(handled.customType, 21);
    EXPECT_EQ(handled.attribute, 11u);
    EXPECT_EQ(Make("Root", 325, "m_Speed").customType, 0) << "no handler accepts";
    EXPECT_EQ(Make("Root", 4, "probe.value").customType, 0) << "an unrelated class";

    // A null handler takes the registration away; the slot outside the table is ignored.
    Cache().RegisterIAnimationBinding(325, 21, nullptr);
    Cache().RegisterIAnimationBinding(325, 26, &first);
    Cache().RegisterIAnimationBinding(325, -1, &first);
    EXPECT_EQ(Make("Root", 325, "probe.value").customType, 22);
    Cache().RegisterIAnimationBinding(325, 22, nullptr);
    // The script handler registered through the module remains.
    ASSERT_EQ(Cache().GetCustomBindingClasses().size(), 1u);
    EXPECT_EQ(Cache().GetCustomBindingClasses()[0].classID, 114);
    EXPECT_EQ(Cache().GetCustomBindingClasses()[0].customType, 24);
}

struct BindRow
{
    const char* path;
    int classID;
    bool scripted;
    const char* attribute;
    bool reference;
    int result;
    int bindType;
};

TEST_F(GenericBindingCacheTest, FixtureHierarchyBindsEachKindOfTarget)
{
    const BindRow rows[] = {
        {"Child/Grandchild", 325, false, "m_Speed", false, kBindResultFloat, kBindFloat},
        {"Child/Grandchild", 325, false, "m_Flag", false, kBindResultBool, kBindFloatToBool},
        {"Child/Grandchild", 325, false, "m_Toggle", false, kBindResultBool, kBindFloatToBool},
        {"Child/Grandchild", 325, false, "m_Tint.g", false, kBindResultFloat, kBindFloat},
        {"Child/Grandchild", 325, false, "m_Count", false, kUnbound, kUnbindType},   // int
        {"Child/Grandchild", 325, false, "m_Plain", false, kUnbound, kUnbindType},   // a byte, no check box
        {"Child/Grandchild", 325, false, "m_Hidden", false, kUnbound, kUnbindType},  // not animatable
        {"Child/Grandchild", 325, false, "m_Missing", false, kUnbound, kUnbindType},
        {"Child/Grandchild", 325, false, "m_Target", true, kUnbound, kUnbindType},   // native reference
        {"Child/Grandchild", 325, false, "m_Speed", true, kUnbound, kUnbindType},
        {"Child/Grandchild", 114, true, "speed", false, kBindResultFloat, kBindFloat},
        {"Child/Grandchild", 114, true, "armed", false, kBindResultBool, kBindFloatToBool},
        {"Child/Grandchild", 114, true, "count", false, kUnbound, kUnbindType},      // int
        {"Child/Grandchild", 114, true, "target", true, 4, kBindScriptObjectReference},
        {"Child/Grandchild", 114, true, "owner", true, 1, kBindScriptObjectReference},
        {"Child/Grandchild", 114, true, "target", false, kUnbound, kUnbindType},
        {"Child/Grandchild", 114, true, "speed", true, kUnbound, kUnbindType},
        {"Child/Grandchild", 114, false, "speed", false, kUnbound, kUnbindType},     // no script asset
        {"Child/Grandchild", 114, true, "m_Enabled", false, kBindResultBool, 24},    // slot 24
        {"Child", 1, false, "m_IsActive", false, kBindResultBool, kBindGameObjectActive},
        {"", 1, false, "m_IsActive", false, kUnbound, kUnbindType},                  // the root's own
        {"Child", 1, false, "m_Name", false, kUnbound, kUnbindType},
        {"Child", 325, false, "m_Speed", false, kUnbound, kUnbindType},              // no such component
        {"Child/Grandchild", 95, false, "Speed", false, kBindResultFloat, kUnbindType}, // handle untouched
    };
    for (const BindRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.attribute) + " on class " + std::to_string(row.classID));
        Korvo::GameObject* target = row.path[0] == 0 ? root : std::strcmp(row.path, "Child") == 0 ? child : grandchild;
        GenericBinding binding = Make(row.path, row.classID, row.attribute, row.reference, row.scripted ? script : nullptr);
        BoundCurve bound;
        EXPECT_EQ(Bind(binding, TransformOf(target), bound), row.result);
        EXPECT_EQ(bound.bindType, row.bindType);
        if (row.bindType == kUnbindType)
        {
            EXPECT_EQ(bound.targetObject, nullptr);
        }
    }

    // Where the handles point.
    BoundCurve speed, tint, scriptSpeed, active;
    Bind(Make("Child/Grandchild", 325, "m_Speed"), TransformOf(grandchild), speed);
    Bind(Make("Child/Grandchild", 325, "m_Tint.g"), TransformOf(grandchild), tint);
    Bind(Make("Child/Grandchild", 114, "speed", false, script), TransformOf(grandchild), scriptSpeed);
    Bind(Make("Child", 1, "m_IsActive"), TransformOf(child), active);
    EXPECT_EQ(speed.targetPtr, &probe->m_Speed);
    EXPECT_EQ(speed.targetObject, probe);
    EXPECT_EQ(tint.targetPtr, &probe->m_Tint.g);
    EXPECT_EQ(scriptSpeed.targetPtr, &instance->speed);
    EXPECT_EQ(scriptSpeed.targetObject, script);
    EXPECT_EQ(active.targetObject, child);
}

TEST_F(GenericBindingCacheTest, BoundValuesReadAndWriteTheirTargets)
{
    BoundCurve speed, flag, toggle, scriptArmed, active, enabled;
    Bind(Make("G", 325, "m_Speed"), TransformOf(grandchild), speed);
    Bind(Make("G", 325, "m_Flag"), TransformOf(grandchild), flag);
    Bind(Make("G", 325, "m_Toggle"), TransformOf(grandchild), toggle);
    Bind(Make("G", 114, "armed", false, script), TransformOf(grandchild), scriptArmed);
    Bind(Make("Child", 1, "m_IsActive"), TransformOf(child), active);
    Bind(Make("G", 114, "m_Enabled", false, script), TransformOf(grandchild), enabled);

    EXPECT_TRUE(SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_FALSE(SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_EQ(probe->m_Speed, 2.5f);
    EXPECT_EQ(GetBoundCurveFloatValue(speed), 2.5f);

    // Bools: true beyond 0.001 either way.
    struct
    {
        float value;
        bool stored;
    } const thresholds[] = {{0.0005f, false}, {-0.002f, true}, {0.001f, false}, {-0.0005f, false}, {1.0f, true}};
    for (const auto& t : thresholds)
    {
        SetBoundCurveFloatValue(flag, t.value);
        SetBoundCurveFloatValue(toggle, t.value);
        SetBoundCurveFloatValue(scriptArmed, t.value);
        EXPECT_EQ(probe->m_Flag, t.stored) << t.value;
        EXPECT_EQ(probe->m_Toggle, t.stored ? 1 : 0) << t.value;
        EXPECT_EQ(instance->armed, t.stored) << t.value;
        EXPECT_EQ(GetBoundCurveFloatValue(flag), t.stored ? 1.0f : 0.0f);
    }
    EXPECT_FALSE(SetBoundCurveFloatValue(flag, 1.0f)) << "unchanged";
    EXPECT_TRUE(SetBoundCurveFloatValue(flag, 0.0f));

    EXPECT_FALSE(SetBoundCurveFloatValue(active, 0.0f));
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_EQ(GetBoundCurveFloatValue(active), 0.0f);
    SetBoundCurveFloatValue(active, 1.0f);
    EXPECT_TRUE(child->IsSelfActive());

    EXPECT_EQ(GetBoundCurveFloatValue(enabled), 1.0f);
    EXPECT_FALSE(SetBoundCurveFloatValue(enabled, 0.0f));
    EXPECT_FALSE(script->GetEnabled());

    // An unbound handle is skipped.
    BoundCurve none;
    EXPECT_FALSE(SetBoundCurveFloatValue(none, 1.0f));
    EXPECT_EQ(GetBoundCurveFloatValue(none), 0.0f);
    EXPECT_EQ(GetBoundCurveIntValue(none), 0);
    EXPECT_FALSE(SetBoundCurveIntValue(none, 5));

    BoundCurveValueAwakeGeneric(*probe);
    EXPECT_EQ(probe->lastAwake, 16);
}

TEST_F(GenericBindingCacheTest, ScriptReferenceFieldsTakeOnlyObjectsOfTheirClass)
{
    BoundCurve target, owner;
    ASSERT_EQ(Bind(Make("G", 114, "target", true, script), TransformOf(grandchild), target), 4);
    ASSERT_EQ(Bind(Make("G", 114, "owner", true, script), TransformOf(grandchild), owner), 1);
    Transform& childTransform = TransformOf(child);

    EXPECT_EQ(GetBoundCurveIntValue(target), 0);
    EXPECT_TRUE(SetBoundCurveIntValue(target, childTransform.GetInstanceID()));
    EXPECT_FALSE(SetBoundCurveIntValue(target, childTransform.GetInstanceID()));
    ASSERT_FALSE(instance->target.IsNull());
    EXPECT_EQ(GetBoundCurveIntValue(target), childTransform.GetInstanceID());
    // A game object does not fit a Transform field: the field keeps its value.
    EXPECT_FALSE(SetBoundCurveIntValue(target, child->GetInstanceID()));
    EXPECT_EQ(GetBoundCurveIntValue(target), childTransform.GetInstanceID());
    EXPECT_TRUE(SetBoundCurveIntValue(owner, child->GetInstanceID()));
    EXPECT_EQ(GetBoundCurveIntValue(owner), child->GetInstanceID());
    // None, and an ID that names nothing, clear it.
    EXPECT_TRUE(SetBoundCurveIntValue(target, 0));
    EXPECT_TRUE(instance->target.IsNull());
    EXPECT_TRUE(SetBoundCurveIntValue(owner, 987654));
    EXPECT_EQ(GetBoundCurveIntValue(owner), 0);
}

TEST_F(GenericBindingCacheTest, FieldTablesAreSharedPerClassAndScriptTablesRebuiltAfterADomainReload)
{
    BoundCurve a, b;
    Bind(Make("G", 325, "m_Speed"), TransformOf(grandchild), a);
    const CachedComponentBindings* table = Cache().GetClassBindings(325);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->classID, 325);
    EXPECT_EQ(table->scriptingClass, nullptr);
    EXPECT_EQ(table->count, 7) << "m_Speed, m_Flag, m_Toggle and m_Tint's four";
    Bind(Make("G", 325, "m_Flag"), TransformOf(grandchild), b);
    EXPECT_EQ(Cache().GetClassBindings(325), table);

    // Two components of one script class share one table; a subclass gets its own.
    Korvo::GameObject* other = MakeGameObject("Other");
    ::ViroZizuvadez* second = AddScript<Animated>(*other);
    ::ViroZizuvadez* derived = AddScript<MoreAnimated>(*other);
    Bind(Make("G", 114, "speed", false, script), TransformOf(grandchild), a);
    Bind(Make("O", 114, "speed", false, second), TransformOf(other), b);
    EXPECT_EQ(Cache().GetScriptBindingCount(), 1u);
    EXPECT_EQ(b.targetPtr, &static_cast<Animated*>(second->GetInstance())->speed);
    BoundCurve extra;
    EXPECT_EQ(Bind(Make("O", 114, "extra", false, derived), TransformOf(other), extra), kBindResultFloat);
    EXPECT_EQ(Cache().GetScriptBindingCount(), 2u);

    GlobalCallbacks::Get().didReloadDomain.Invoke();
    EXPECT_EQ(Cache().GetScriptBindingCount(), 0u);
    EXPECT_EQ(Cache().GetClassBindings(325), table) << "native layouts do not change";
    EXPECT_EQ(Bind(Make("G", 114, "speed", false, script), TransformOf(grandchild), a), kBindResultFloat);
    EXPECT_EQ(Cache().GetScriptBindingCount(), 1u);
}

TEST_F(GenericBindingCacheTest, CustomSlotsBindThroughTheirHandlerOnly)
{
    ProbeHandler handler(33);
    Cache().RegisterIAnimationBinding(325, 21, &handler);
    GenericBinding binding = Make("G", 325, "probe.x");
    ASSERT_EQ(binding.customType, 21);
    BoundCurve bound;
    EXPECT_EQ(Bind(binding, TransformOf(grandchild), bound), kBindResultFloat);
    EXPECT_EQ(bound.bindType, 21);
    EXPECT_EQ(bound.customBinding, &handler);
    EXPECT_EQ(bound.targetObject, probe);
    EXPECT_EQ(bound.targetPtr, reinterpret_cast<void*>(uintptr_t(33)));
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 7.0f);
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 4.0f));
    EXPECT_EQ(handler.lastSet, 4.0f);

    // The handler's refusal leaves the handle as it was; so does a slot without a handler.
    BoundCurve untouched;
    untouched.bindType = 99;
    binding.attribute = 666;
    EXPECT_EQ(Bind(binding, TransformOf(grandchild), untouched), kUnbound);
    EXPECT_EQ(untouched.bindType, 99);
    binding.customType = 23;
    EXPECT_EQ(Bind(binding, TransformOf(grandchild), untouched), kUnbound);
    EXPECT_EQ(untouched.bindType, 99);
    Cache().RegisterIAnimationBinding(325, 21, nullptr);
    EXPECT_EQ(Bind(Make("G", 325, "probe.x"), TransformOf(grandchild), untouched), kUnbound);
}

TEST_F(GenericBindingCacheTest, BindingsFromAFileCannotReachOutsideTheirTables)
{
    // Class IDs at or above the table's 327 slots, and custom types above its 26, stay unbound.
    for (int classID : {327, 400, 65535})
    {
        GenericBinding binding = Make("G", 325, "m_Speed");
        binding.classID = uint16_t(classID);
        BoundCurve bound;
        EXPECT_EQ(Cache().BindGeneric(binding, TransformOf(grandchild), bound), kUnbound) << classID;
        EXPECT_EQ(bound.bindType, kUnbindType);
        binding.customType = 20;
        EXPECT_EQ(Cache().BindGeneric(binding, TransformOf(grandchild), bound), kUnbound) << classID;
    }
    for (int customType : {9, 26, 200, 255})
    {
        GenericBinding binding = Make("G", 325, "m_Speed");
        binding.customType = uint8_t(customType);
        BoundCurve bound;
        EXPECT_EQ(Cache().BindGeneric(binding, TransformOf(grandchild), bound), kUnbound) << customType;
        EXPECT_EQ(Cache().BindPPtrGeneric(binding, TransformOf(grandchild), bound), kUnbound) << customType;
    }
    // A slot's handler never sees a component of a class it did not register for.
    ProbeHandler handler(5);
    Cache().RegisterIAnimationBinding(325, 21, &handler);
    for (auto [classID, customType] : {std::pair(4, 21), std::pair(4, 24), std::pair(114, 21)})
    {
        GenericBinding binding = Make("G", 325, "probe.x");
        binding.classID = uint16_t(classID);
        binding.customType = uint8_t(customType);
        binding.script.SetInstanceID(script->GetScript().GetInstanceID());
        BoundCurve bound;
        EXPECT_EQ(Cache().BindGeneric(binding, TransformOf(grandchild), bound), kUnbound) << classID << " " << customType;
        EXPECT_EQ(bound.bindType, kUnbindType);
    }
    Cache().RegisterIAnimationBinding(325, 21, nullptr);

    // A script binding whose script reference names a non-script object.
    GenericBinding wrongScript = Make("G", 114, "speed");
    wrongScript.script = PPtr<Object>(probe);
    BoundCurve bound;
    EXPECT_EQ(Cache().BindGeneric(wrongScript, TransformOf(grandchild), bound), kUnbound);

    // A destroyed component no longer binds.
    DestroyObjectHighLevel(probe);
    probe = nullptr;
    EXPECT_EQ(Cache().BindGeneric(Make("G", 325, "m_Speed"), TransformOf(grandchild), bound), kUnbound);
}

TEST_F(GenericBindingCacheTest, EachConcreteClassBindsThroughItsOwnTable)
{
    // A subclass's table holds a field the base class lacks: a base component must not bind it
    // through that table (the write would land past its end).
    Korvo::GameObject* other = MakeGameObject("Other");
    DerivedBindingProbe* derived = ProduceObject<DerivedBindingProbe>();
    other->AddComponentInternal(derived);
    BoundCurve bound;
    ASSERT_EQ(Cache().BindGeneric(Make("O", 325, "m_Extra"), TransformOf(other), bound), kBindResultFloat);
    EXPECT_EQ(bound.targetPtr, &derived->m_Extra);
    EXPECT_EQ(Cache().BindGeneric(Make("G", 325, "m_Extra"), TransformOf(grandchild), bound), kUnbound);
    ASSERT_EQ(Cache().BindGeneric(Make("G", 325, "m_Speed"), TransformOf(grandchild), bound), kBindResultFloat);
    EXPECT_EQ(bound.targetPtr, &probe->m_Speed);
    EXPECT_NE(Cache().GetClassBindings(325), Cache().GetClassBindings(326));
}
} // namespace
