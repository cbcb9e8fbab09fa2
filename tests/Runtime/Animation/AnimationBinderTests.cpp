// The legacy curve binding over a small hierarchy in the script-component world: curve identities
// and their slots, what each attribute binds to, the transform roots and change mask, float writes,
// and rebinding after a target goes away.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ScriptComponentTests;

// A component with a float and a check-box byte field.
class LegacyBindingProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(LegacyBindingProbe, Korvo::Component, 325)
    KORVO_DECLARE_SERIALIZE
public:
    LegacyBindingProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Toggle, "m_Toggle", TransferMetaFlags(1u << 8));
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(m_Count, "m_Count");
    }
    float m_Speed = 1.0f;
    uint8_t m_Toggle = 0;
    bool m_Flag = false;
    int32_t m_Count = 0;
};
KORVO_IMPLEMENT_CLASS(LegacyBindingProbe, false)
KORVO_IMPLEMENT_SERIALIZE(LegacyBindingProbe)

namespace
{
class LegacyAnimated : public VZ
{
    KORVO_SCRIPT_CLASS(LegacyAnimated, VZ)
public:
    float speed;
    bool armed;
};

void RegisterLegacyBindingGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LegacyAnimated>("Game", "LegacyAnimated")
        .Serializable()
        .Field("speed", &LegacyAnimated::speed)
        .Field("armed", &LegacyAnimated::armed);
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_LegacyBindingProbe();
    };
    return true;
}();

TEST(LegacyCurveID, ElfHashOfPathAndAttribute)
{
    struct Row
    {
        const char* path;
        const char* attribute;
        uint32_t hash;
    };
    const Row rows[] = {
        {"", "m_LocalPosition", 0x05d9be6au},
        {"Child", "m_LocalRotation", 0x05b84eaeu},
        {"", "", 4u},
    };
    for (const Row& row : rows)
    {
        CurveID id(row.path, 4, row.attribute, nullptr);
        id.CalculateHash();
        EXPECT_EQ(row.hash, id.hash) << row.path << " " << row.attribute;
    }
    // A class ID does not enter the hash; results below 2 become 2.
    CurveID other("", 21, "m_LocalPosition", nullptr);
    other.CalculateHash();
    EXPECT_EQ(0x05d9be6au, other.hash);
    CurveID low("", 4, "\x05", nullptr);
    low.CalculateHash();
    EXPECT_EQ(2u, low.hash);
    EXPECT_EQ(0u, ElfHash(""));
    // Bytes above 0x7f are taken sign-extended.
    EXPECT_EQ(0x0FFFFF0Fu, ElfHash("\xff"));
}

TEST(LegacyMaterialAttribute, ParsesIndexPropertyAndComponent)
{
    struct Row
    {
        const char* attribute;
        bool ok;
        int material;
        const char* property;
        uint32_t kind;
        int component;
    };
    const Row rows[] = {
        {"_Glossiness", true, 0, "_Glossiness", kLegacyMaterialFloat, 0},
        {"[1]._Color.a", true, 1, "_Color", kLegacyMaterialColor, 3},
        {"_Color.r", true, 0, "_Color", kLegacyMaterialColor, 0},
        {"_Color.g", true, 0, "_Color", kLegacyMaterialColor, 1},
        {"_Color.z", true, 0, "_Color", kLegacyMaterialColor, 2},
        {"_MainTex_ST.x", true, 0, "_MainTex_ST", kLegacyMaterialColor, 0},
        {"_MainTex.s.x", true, 0, "_MainTex", kLegacyMaterialScaleOffset, 0},
        {"_MainTex.s.y", true, 0, "_MainTex", kLegacyMaterialScaleOffset, 1},
        {"_MainTex.o.x", true, 0, "_MainTex", kLegacyMaterialScaleOffset, 2},
        {"_MainTex.o.y", true, 0, "_MainTex", kLegacyMaterialScaleOffset, 3},
        {"_Color.rgb", false, 0, "_Color", kLegacyUnbound, 0},
        {"_Color.q", false, 0, "_Color", kLegacyUnbound, 0},
        {"[2]_Color", false, 0, "", kLegacyUnbound, 0},
        {"[", false, 0, "", kLegacyUnbound, 0},
        {"_Color.", false, 0, "_Color", kLegacyUnbound, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        int material = -5, component = -5;
        std::string property;
        uint32_t kind = 99;
        ASSERT_EQ(row.ok, ParseMaterialAttribute(row.attribute, material, property, kind, component));
        if (!row.ok)
            continue;
        EXPECT_EQ(row.material, material);
        EXPECT_EQ(row.property, property);
        EXPECT_EQ(row.kind, kind);
        EXPECT_EQ(row.component, component);
    }
}

class AnimationBinderTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("LegacyBindingGame.dll"))
            ScriptRuntime::RegisterImage("LegacyBindingGame.dll", &RegisterLegacyBindingGameClasses);
        // The script asset, so that the component names its script as a loaded one would.
        asset = ProduceObject<ZamoScript>();
        asset->InitializeAndRegisterScript("", "LegacyAnimated", "Game", "LegacyBindingGame.dll", false);
        asset->AwakeFromLoad(kDefaultAwakeFromLoad);
        root = MakeGameObject("Root");
        child = MakeGameObject("Child");
        grandChild = MakeGameObject("GrandChild");
        Tr(*child).SetParent(&Tr(*root));
        Tr(*grandChild).SetParent(&Tr(*child));
        probe = AddComponent<LegacyBindingProbe>(*child);
        script = AddScript<LegacyAnimated>(*grandChild);
    }
    void TearDown() override
    {
        for (AnimationState* s : states)
            delete s;
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        DestroyAnimationBinder();
        DestroySingleObject(asset);
        ScriptComponentTest::TearDown();
    }

    static Transform& Tr(Korvo::GameObject& go) { return *go.QueryComponent<Transform>(); }

    template <class T>
    T* AddComponent(Korvo::GameObject& go)
    {
        T* component = ProduceObject<T>();
        go.AddComponentInternal(component);
        return component;
    }

    AnimationClip& NewClip()
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        clips.push_back(clip);
        return *clip;
    }
    static void AddPosition(AnimationClip& clip, const char* path)
    {
        Vector3Curve c;
        c.path = path;
        c.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        clip.GetPositionCurves().push_back(c);
    }
    static void AddFloat(AnimationClip& clip, const char* path, int classID, const char* attribute,
                         ZamoScript* behaviourScript = nullptr)
    {
        FloatCurve c;
        c.path = path;
        c.classID = classID;
        c.attribute = attribute;
        c.script = behaviourScript;
        c.curve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        clip.GetFloatCurves().push_back(c);
    }
    AnimationState& NewState(AnimationClip& clip)
    {
        clip.ClipWasModified();
        AnimationState* s = new AnimationState();
        s->Init(clip.GetName(), &clip, 0.0, kWrapLoop);
        states.push_back(s);
        return *s;
    }
    void Rebind() { RebuildLegacyBindings(&Tr(*root), states, bound, transformRoots, changeMask); }

    ZamoScript* asset = nullptr;
    Korvo::GameObject* root = nullptr;
    Korvo::GameObject* child = nullptr;
    Korvo::GameObject* grandChild = nullptr;
    LegacyBindingProbe* probe = nullptr;
    ::ViroZizuvadez* script = nullptr;
    std::vector<AnimationClip*> clips;
    std::vector<AnimationState*> states;
    BoundCurves bound;
    std::vector<Transform*> transformRoots;
    int changeMask = 0;
};

TEST_F(AnimationBinderTest, SlotsFollowFirstInsertionAndClipsShareThem)
{
    AnimationClip& a = NewClip();
    QuaternionCurve rotation;
    rotation.path = "Child";
    rotation.curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    a.GetRotationCurves().push_back(rotation);
    Vector3Curve euler;
    euler.path = "Child/GrandChild";
    euler.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
    a.GetEulerCurves().push_back(euler);
    AddPosition(a, "Child");
    Vector3Curve scale;
    scale.path = "";
    scale.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(1, 1, 1)));
    a.GetScaleCurves().push_back(scale);
    AddFloat(a, "Child", 325, "m_Speed");
    AnimationClip& b = NewClip();
    AddFloat(b, "Child", 325, "m_Toggle");
    AddPosition(b, "Child");
    AnimationState& sa = NewState(a);
    AnimationState& sb = NewState(b);
    Rebind();

    ASSERT_EQ(6u, bound.size());
    const uint32_t kinds[] = {kLegacyRotation, kLegacyEuler, kLegacyPosition, kLegacyScale, kLegacyFloat, kLegacyBool};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(kinds[i], bound[i].Kind()) << i;
    EXPECT_EQ(Tr(*child).GetLocalRotationPtr(), bound[0].targetPtr);
    EXPECT_EQ(Tr(*grandChild).GetLocalRotationPtr(), bound[1].targetPtr);
    EXPECT_EQ(&probe->m_Speed, bound[4].targetPtr);
    EXPECT_EQ(&probe->m_Toggle, bound[5].targetPtr);
    EXPECT_EQ(probe->GetInstanceID(), bound[4].targetInstanceID);
    // Both states supply the shared position slot, each with its own clip's curve.
    EXPECT_EQ(&a.GetPositionCurves()[0].curve, sa.GetCurves()[2]);
    EXPECT_EQ(&b.GetPositionCurves()[0].curve, sb.GetCurves()[2]);
    EXPECT_EQ(nullptr, sb.GetCurves()[0]);
    EXPECT_EQ(&b.GetFloatCurves()[0].curve, sb.GetCurves()[5]);
    // The root itself is scaled, so it is the one transform root.
    EXPECT_EQ(std::vector<Transform*>{&Tr(*root)}, transformRoots);
    EXPECT_EQ(kAnimatedPosition | kAnimatedRotation | kAnimatedScale, changeMask);
    EXPECT_NE(0, a.GetPositionCurves()[0].hash);
}

TEST_F(AnimationBinderTest, TransformRootsAreTheTopmostAnimatedTransforms)
{
    void* pointer = nullptr;
    uint32_t kind = 0;
    EXPECT_EQ(probe, GetComponentWithScript(*child, 325, nullptr));
    EXPECT_TRUE(GetAnimationBinder().CalculateTargetPtr(325, probe, "m_Speed", &pointer, &kind));
    EXPECT_EQ(&probe->m_Speed, pointer);
    AnimationClip& a = NewClip();
    AddPosition(a, "Child");
    AddPosition(a, "Child/GrandChild");
    AddPosition(a, "Nobody");
    AddFloat(a, "Child", 325, "m_Speed");
    NewState(a);
    Rebind();
    EXPECT_EQ(std::vector<Transform*>{&Tr(*child)}, transformRoots);
    EXPECT_EQ(kAnimatedPosition, changeMask);
    // A path that names no child binds nothing; the others still bind.
    EXPECT_EQ(kLegacyUnbound, bound[2].Kind());
    EXPECT_EQ(kLegacyPosition, bound[1].Kind());
    EXPECT_EQ(kLegacyFloat, bound[3].Kind());
}

TEST_F(AnimationBinderTest, AttributesBindByClassAndField)
{
    AnimationClip& a = NewClip();
    AddFloat(a, "Child", 1, "m_IsActive");
    AddFloat(a, "Child", 325, "m_Flag");
    AddFloat(a, "Child", 325, "m_Count");   // an int does not bind
    AddFloat(a, "Child", 325, "m_Missing");
    AddFloat(a, "Child", 33, "m_Speed");    // no component of that class
    AddFloat(a, "Child/GrandChild", 114, "speed", script->GetScript());
    AddFloat(a, "Child/GrandChild", 114, "armed", script->GetScript());
    AddFloat(a, "Child", 21, "_Color.a");   // no renderer
    NewState(a);
    Rebind();
    ASSERT_EQ(8u, bound.size());
    EXPECT_EQ(kLegacyGameObjectActive, bound[0].Kind());
    EXPECT_EQ(child, bound[0].targetObject);
    EXPECT_EQ(kLegacyBool, bound[1].Kind());
    EXPECT_EQ(&probe->m_Flag, bound[1].targetPtr);
    EXPECT_EQ(kLegacyUnbound, bound[2].Kind());
    EXPECT_EQ(kLegacyUnbound, bound[3].Kind());
    EXPECT_EQ(kLegacyUnbound, bound[4].Kind());
    auto* instance = static_cast<LegacyAnimated*>(script->GetInstance());
    {
        void* pointer = nullptr;
        uint32_t kind = 0;
        EXPECT_EQ(script, GetComponentWithScript(*grandChild, 114, script->GetScript()->GetClass()));
        EXPECT_TRUE(GetAnimationBinder().CalculateTargetPtr(114, script, "speed", &pointer, &kind));
    }
    EXPECT_EQ(kLegacyFloat, bound[5].Kind());
    EXPECT_EQ(&instance->speed, bound[5].targetPtr);
    EXPECT_EQ(kLegacyBool, bound[6].Kind());
    EXPECT_EQ(&instance->armed, bound[6].targetPtr);
    EXPECT_EQ(kLegacyUnbound, bound[7].Kind());

    // Writes: a float as it is, a bool true beyond 0.001 either way, the active flag likewise.
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[5], 2.5f));
    EXPECT_FLOAT_EQ(2.5f, instance->speed);
    const std::pair<float, bool> bools[] = {{-0.5f, true}, {0.0005f, false}, {0.002f, true}, {-0.0005f, false}};
    for (auto [value, expected] : bools)
    {
        EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[1], value));
        EXPECT_EQ(expected, probe->m_Flag) << value;
    }
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[0], 0.0005f));
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[0], 1.0f));
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(AnimationBinder::SetFloatValue(bound[2], 1.0f));
}

TEST_F(AnimationBinderTest, ADestroyedTargetMakesTheNextSampleRebind)
{
    AnimationClip& a = NewClip();
    AddPosition(a, "Child/GrandChild");
    AddPosition(a, "Child");
    NewState(a);
    Rebind();
    ASSERT_EQ(kLegacyPosition, bound[0].Kind());
    EXPECT_TRUE(ValidateBoundCurves(bound));
    DestroyObjectHighLevel(grandChild);
    grandChild = nullptr;
    EXPECT_FALSE(ValidateBoundCurves(bound));
    EXPECT_TRUE(bound.empty());
    Rebind();
    EXPECT_EQ(kLegacyUnbound, bound[0].Kind());
    EXPECT_EQ(kLegacyPosition, bound[1].Kind());
}

TEST_F(AnimationBinderTest, MixingTransformsKeepTheStateOffOtherTransforms)
{
    AnimationClip& a = NewClip();
    AddPosition(a, "Child");
    AddPosition(a, "Child/GrandChild");
    AddFloat(a, "Child", 325, "m_Speed");
    AnimationState& s = NewState(a);
    s.AddMixingTransform(Tr(*grandChild), true);
    Rebind();
    EXPECT_EQ(nullptr, s.GetCurves()[0]);
    EXPECT_EQ(&a.GetPositionCurves()[1].curve, s.GetCurves()[1]);
    // Only transform slots are restricted.
    EXPECT_EQ(&a.GetFloatCurves()[0].curve, s.GetCurves()[2]);
}
}
