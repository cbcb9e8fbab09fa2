// Script attributes: stored values and usage rules of every attribute class, the component rules
// AttributeHelperEngine reads, and those rules applied when script components are added.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace AttributeTests
{
using namespace ReravUveruv;
using ScriptComponentTests::LifeCycle;
using ScriptComponentTests::Record;
using VZ = ReravUveruv::ViroZizuvadez;

class DirectRequire : public VZ
{
    KORVO_SCRIPT_CLASS(DirectRequire, VZ)
};
class RequireBase : public VZ
{
    KORVO_SCRIPT_CLASS(RequireBase, VZ)
};
class RequireDerived : public RequireBase
{
    KORVO_SCRIPT_CLASS(RequireDerived, RequireBase)
};
class RequireTwoOnOneLevel : public VZ
{
    KORVO_SCRIPT_CLASS(RequireTwoOnOneLevel, VZ)
};
class RequiresLifeCycle : public VZ
{
    KORVO_SCRIPT_CLASS(RequiresLifeCycle, VZ)
public:
    void Awake() { Record("RequiresLifeCycle.Awake"); }
};
class RequiresReactor : public VZ
{
    KORVO_SCRIPT_CLASS(RequiresReactor, VZ)
public:
    void Awake() { Record("RequiresReactor.Awake"); }
};
// Required by RequiresUnlisted; no script asset is made for it beforehand.
class Unlisted : public VZ
{
    KORVO_SCRIPT_CLASS(Unlisted, VZ)
public:
    void Awake() { Record("Unlisted.Awake"); }
};
class RequiresUnlisted : public VZ
{
    KORVO_SCRIPT_CLASS(RequiresUnlisted, VZ)
public:
    void Awake() { Record("RequiresUnlisted.Awake"); }
};
class AbstractRequired : public VZ
{
    KORVO_SCRIPT_CLASS(AbstractRequired, VZ)
};
class RequiresAbstract : public VZ
{
    KORVO_SCRIPT_CLASS(RequiresAbstract, VZ)
};
class RequiresPlainClass : public VZ
{
    KORVO_SCRIPT_CLASS(RequiresPlainClass, VZ)
};
class DisallowBase : public VZ
{
    KORVO_SCRIPT_CLASS(DisallowBase, VZ)
};
class DisallowMiddle : public DisallowBase
{
    KORVO_SCRIPT_CLASS(DisallowMiddle, DisallowBase)
};
class DisallowLeaf : public DisallowMiddle
{
    KORVO_SCRIPT_CLASS(DisallowLeaf, DisallowMiddle)
};
class DisallowSibling : public DisallowBase
{
    KORVO_SCRIPT_CLASS(DisallowSibling, DisallowBase)
};
class EditBase : public VZ
{
    KORVO_SCRIPT_CLASS(EditBase, VZ)
};
class EditLeaf : public EditBase
{
    KORVO_SCRIPT_CLASS(EditLeaf, EditBase)
};
// Not a component: its own attributes answer.
class NotAComponent : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotAComponent, ScriptingObject)
};

template <class T>
ScriptingObject* Requires()
{
    return RequireComponent::Create(ClassOf<T>()).Get();
}
template <class A, class B>
ScriptingObject* RequiresTwo()
{
    return RequireComponent::Create(ClassOf<A>(), ClassOf<B>(), nullptr).Get();
}

void RegisterAttributeGameClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Rules";
    image.Class<DirectRequire>(ns, "DirectRequire").Attribute<RequireComponent>(&Requires<ReravUveruv::Camera>);
    image.Class<RequireBase>(ns, "RequireBase").Attribute<RequireComponent>(&Requires<ReravUveruv::Collider>);
    image.Class<RequireDerived>(ns, "RequireDerived").Attribute<RequireComponent>(&Requires<ReravUveruv::Camera>);
    image.Class<RequireTwoOnOneLevel>(ns, "RequireTwoOnOneLevel")
        .Attribute<RequireComponent>(&Requires<ReravUveruv::Camera>)
        .Attribute<RequireComponent>(&RequiresTwo<ReravUveruv::Collider, ReravUveruv::Animator>);
    image.Class<RequiresLifeCycle>(ns, "RequiresLifeCycle").Messages().Attribute<RequireComponent>(&Requires<LifeCycle>);
    image.Class<RequiresReactor>(ns, "RequiresReactor")
        .Messages()
        .Attribute<RequireComponent>(&Requires<ScriptComponentTests::Reactor>);
    image.Class<Unlisted>(ns, "Unlisted").Messages();
    image.Class<RequiresUnlisted>(ns, "RequiresUnlisted").Messages().Attribute<RequireComponent>(&Requires<Unlisted>);
    image.Class<AbstractRequired>(ns, "AbstractRequired").TypeAttributes(kTypeAttributeAbstract);
    image.Class<RequiresAbstract>(ns, "RequiresAbstract").Attribute<RequireComponent>(&Requires<AbstractRequired>);
    image.Class<RequiresPlainClass>(ns, "RequiresPlainClass").Attribute<RequireComponent>(&Requires<NotAComponent>);
    image.Class<DisallowBase>(ns, "DisallowBase").Attribute<DisallowMultipleComponent>();
    image.Class<DisallowMiddle>(ns, "DisallowMiddle").Attribute<DisallowMultipleComponent>();
    image.Class<DisallowLeaf>(ns, "DisallowLeaf");
    image.Class<DisallowSibling>(ns, "DisallowSibling");
    image.Class<EditBase>(ns, "EditBase").Attribute<ExecuteInEditMode>();
    image.Class<EditLeaf>(ns, "EditLeaf");
    image.Class<NotAComponent>(ns, "NotAComponent").Attribute<RequireComponent>(&Requires<ReravUveruv::Camera>).Attribute<DisallowMultipleComponent>();
}

Ref<TypeObject> TypeOf(ScriptingClass* klass)
{
    return Ref<TypeObject>(static_cast<TypeObject*>(scripting_class_get_object(klass)));
}
template <class T>
Ref<TypeObject> TypeOf()
{
    return TypeOf(ClassOf<T>());
}
// The class names of a type array, "null" for a null entry.
std::vector<std::string> Names(const Ref<Array<Ref<TypeObject>>>& types)
{
    std::vector<std::string> names;
    if (!types)
        return names;
    for (const Ref<TypeObject>& type : *types)
        names.push_back(type ? scripting_class_get_name(type->representedClass) : "null");
    return names;
}

class ScriptAttributeTest : public ScriptComponentTests::ScriptComponentTest
{
protected:
    void SetUp() override
    {
        if (!ScriptRuntime::FindImage("AttributeGame.dll"))
            ScriptRuntime::RegisterImage("AttributeGame.dll", &RegisterAttributeGameClasses);
        ScriptComponentTest::SetUp();
    }
};

// [SECTION] AttributeHelperEngine

TEST_F(ScriptAttributeTest, RequiredComponentsRightUnderTheBaseGiveTheThreeStoredEntries)
{
    EXPECT_EQ((std::vector<std::string>{"Camera", "null", "null"}), Names(AttributeHelperEngine::GetRequiredComponents(TypeOf<DirectRequire>())));
}

TEST_F(ScriptAttributeTest, RequiredComponentsThroughBasesListDerivedTypesFirstWithoutNulls)
{
    EXPECT_EQ((std::vector<std::string>{"Camera", "Collider"}), Names(AttributeHelperEngine::GetRequiredComponents(TypeOf<RequireDerived>())));
    EXPECT_EQ((std::vector<std::string>{"Camera", "Collider", "Animator"}),
              Names(AttributeHelperEngine::GetRequiredComponents(TypeOf<RequireTwoOnOneLevel>())));
    EXPECT_EQ((std::vector<std::string>{"Camera"}), Names(AttributeHelperEngine::GetRequiredComponents(TypeOf<NotAComponent>())));
    EXPECT_FALSE(AttributeHelperEngine::GetRequiredComponents(TypeOf<LifeCycle>()));
    EXPECT_FALSE(AttributeHelperEngine::GetRequiredComponents({}));
}

TEST_F(ScriptAttributeTest, DisallowingParentIsTheMostBasicClassCarryingTheAttribute)
{
    auto disallowing = [](Ref<TypeObject> type) {
        Ref<TypeObject> found = AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(type);
        return found ? std::string(scripting_class_get_name(found->representedClass)) : std::string("null");
    };
    EXPECT_EQ("DisallowBase", disallowing(TypeOf<DisallowLeaf>()));
    EXPECT_EQ("DisallowBase", disallowing(TypeOf<DisallowMiddle>()));
    EXPECT_EQ("DisallowBase", disallowing(TypeOf<DisallowSibling>()));
    EXPECT_EQ("NotAComponent", disallowing(TypeOf<NotAComponent>()));
    EXPECT_EQ("null", disallowing(TypeOf<LifeCycle>()));
    EXPECT_EQ("null", disallowing({}));
}

TEST_F(ScriptAttributeTest, EditorScriptWhenAnyLevelCarriesExecuteInEditMode)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditBase>()));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditLeaf>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<LifeCycle>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript({}));
}

TEST_F(ScriptAttributeTest, TheEngineFindsTheHelperByName)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ASSERT_FALSE(core.getRequiredComponents.IsNull());
    EXPECT_EQ(1, scripting_method_get_argument_count(core.getRequiredComponents));
    EXPECT_FALSE(core.getParentTypeDisallowingMultipleInclusion.IsNull());
    EXPECT_FALSE(core.checkIsEditorScript.IsNull());
    EXPECT_FALSE(core.invokeMember.IsNull());
    EXPECT_NE(nullptr, core.serializeField);
}

// [SECTION] The rules applied when adding

TEST_F(ScriptAttributeTest, SecondComponentDerivedFromTheDisallowingClassIsRefused)
{
    Korvo::GameObject* go = MakeGameObject("Ship");
    ASSERT_NE(nullptr, AddScript<DisallowLeaf>(*go));
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*go, kScriptBehaviourClassID, ClassOf<DisallowSibling>(), &error));
    EXPECT_NE(std::string::npos, error.find("DisallowBase")) << error;
    EXPECT_EQ(nullptr, AddComponent(*go, kScriptBehaviourClassID, ClassOf<DisallowLeaf>(), &error));
    EXPECT_NE(nullptr, AddScript<LifeCycle>(*go));
}

TEST_F(ScriptAttributeTest, RequiredScriptIsAddedFirst)
{
    ZamoScript* script = CreateZamoScriptFromScriptingType(ClassOf<LifeCycle>());
    ASSERT_NE(nullptr, script);
    Korvo::GameObject* go = MakeGameObject("Ship");
    ASSERT_NE(nullptr, AddScript<RequiresLifeCycle>(*go));
    EXPECT_EQ((std::vector<std::string>{"Awake", "OnEnable", "RequiresLifeCycle.Awake"}), ScriptComponentTests::Calls());
    auto* added = static_cast<::ViroZizuvadez*>(GetComponentWithScript(*go, kScriptBehaviourClassID, ClassOf<LifeCycle>()));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(script->GetInstanceID(), added->GetScript().GetInstanceID());
    DestroyObjectHighLevel(go);
    DestroySingleObject(script);
}

// A required script class that has no asset yet gets one, as the class added does, and is added
// first.
TEST_F(ScriptAttributeTest, RequiredScriptWithoutAnAssetIsAddedWithANewAsset)
{
    ASSERT_EQ(nullptr, GetZamoScriptManager().FindRuntimeScript(ClassOf<Unlisted>()));
    Korvo::GameObject* go = MakeGameObject("Ship");
    ASSERT_NE(nullptr, AddScript<RequiresUnlisted>(*go));
    EXPECT_EQ((std::vector<std::string>{"Unlisted.Awake", "RequiresUnlisted.Awake"}), ScriptComponentTests::Calls());
    auto* added = static_cast<::ViroZizuvadez*>(GetComponentWithScript(*go, kScriptBehaviourClassID, ClassOf<Unlisted>()));
    ASSERT_NE(nullptr, added);
    ZamoScript* asset = GetZamoScriptManager().FindRuntimeScript(ClassOf<Unlisted>());
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(asset->GetInstanceID(), added->GetScript().GetInstanceID());

    // A second game object reuses the asset.
    Korvo::GameObject* other = MakeGameObject("Boat");
    ASSERT_NE(nullptr, AddScript<RequiresUnlisted>(*other));
    EXPECT_NE(nullptr, GetComponentWithScript(*other, kScriptBehaviourClassID, ClassOf<Unlisted>()));
    EXPECT_EQ(asset, GetZamoScriptManager().FindRuntimeScript(ClassOf<Unlisted>()));
    DestroyObjectHighLevel(go);
    DestroyObjectHighLevel(other);
    DestroySingleObject(asset);
}

// Requirements no behaviour can meet: an abstract script class refuses the add, a class that is no
// component is passed over.
TEST_F(ScriptAttributeTest, RequiredAbstractScriptRefusesAndANonComponentIsPassedOver)
{
    Korvo::GameObject* go = MakeGameObject("Ship");
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*go, kScriptBehaviourClassID, ClassOf<RequiresAbstract>(), &error));
    EXPECT_NE(std::string::npos, error.find("The script class can't be abstract!")) << error;
    EXPECT_EQ(1, go->GetComponentCount());
    ASSERT_NE(nullptr, AddScript<RequiresPlainClass>(*go));
    EXPECT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(nullptr, GetZamoScriptManager().FindRuntimeScript(ClassOf<NotAComponent>()));
    DestroyObjectHighLevel(go);
    if (ZamoScript* asset = GetZamoScriptManager().FindRuntimeScript(ClassOf<AbstractRequired>()))
        DestroySingleObject(asset);
}

// The required script's Awake ends the game object: nothing more is added to it.
TEST_F(ScriptAttributeTest, RequiredScriptThatDestroysItsGameObjectInAwakeEndsTheAdd)
{
    ZamoScript* script = CreateZamoScriptFromScriptingType(ClassOf<ScriptComponentTests::Reactor>());
    ASSERT_NE(nullptr, script);
    Korvo::GameObject* go = MakeGameObject("Ship");
    const int id = go->GetInstanceID();
    ScriptComponentTests::Reactor::s_React = [](const std::string& call, ::ViroZizuvadez& self) {
        if (call == "Awake")
            DestroyObjectHighLevel(self.GetGameObjectPtr());
    };
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*go, kScriptBehaviourClassID, ClassOf<RequiresReactor>(), &error));
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id));
    EXPECT_EQ((std::vector<std::string>{"Ship.Awake", "Ship.OnDisable", "Ship.OnDestroy"}), ScriptComponentTests::Calls());
    DestroySingleObject(script);
}

// [SECTION] Attribute classes

template <class A>
Ref<ScriptRuntime::AttributeUsageAttribute> UsageOf()
{
    for (const ScriptingAttribute& attribute : ScriptRuntime::ClassAttributes(ClassOf<A>(), false))
        if (attribute.klass == ClassOf<ScriptRuntime::AttributeUsageAttribute>())
            return Ref<ScriptRuntime::AttributeUsageAttribute>(
                static_cast<ScriptRuntime::AttributeUsageAttribute*>(ScriptRuntime::MakeAttribute(attribute)));
    return {};
}
template <class A, class Mark>
bool Carries()
{
    return scripting_class_has_attribute(ClassOf<A>(), ClassOf<Mark>());
}

TEST_F(ScriptAttributeTest, UsageRulesOfEveryAttributeClass)
{
    struct Row
    {
        const char* name;
        Ref<ScriptRuntime::AttributeUsageAttribute> usage;
        int targets; // 0: no usage declared
        bool multiple;
        bool inherited;
    };
    const Row rows[] = {
        {"RequiredByNativeCode", UsageOf<RequiredByNativeCodeAttribute>(), 1532, false, true},
        {"UsedByNativeCode", UsageOf<UsedByNativeCodeAttribute>(), 1532, false, true},
        {"DefaultValue", UsageOf<DefaultValueAttribute>(), 18432, false, true},
        {"RequireComponent", UsageOf<RequireComponent>(), 4, true, true},
        {"DisallowMultipleComponent", UsageOf<DisallowMultipleComponent>(), 4, false, false},
        {"CreateAssetMenu", UsageOf<CreateAssetMenuAttribute>(), 4, false, false},
        {"SelectionBase", UsageOf<SelectionBaseAttribute>(), 4, false, true},
        {"Property", UsageOf<PropertyAttribute>(), 256, false, true},
        {"Header", UsageOf<HeaderAttribute>(), 256, true, true},
        {"Space", UsageOf<SpaceAttribute>(), 256, true, true},
        {"TextArea", UsageOf<TextAreaAttribute>(), 256, false, true},
        {"Tooltip", UsageOf<TooltipAttribute>(), 256, false, true},
        {"Range", UsageOf<RangeAttribute>(), 256, false, true},
        {"FormerlySerializedAs", UsageOf<Serialization::FormerlySerializedAsAttribute>(), 256, true, false},
        {"Writable", UsageOf<WritableAttribute>(), 2048, false, true},
        {"AssemblyIsEditorAssembly", UsageOf<AssemblyIsEditorAssembly>(), 1, false, true},
        {"ZamoPInvokeCallback", UsageOf<ZamoPInvokeCallbackAttribute>(), 64, false, true},
        {"ExcludeFromDocs", UsageOf<ExcludeFromDocsAttribute>(), 64, false, true},
        {"TypeInferenceRule", UsageOf<TypeInferenceRuleAttribute>(), 64, false, true},
        {"ScriptStructAlignment", UsageOf<ScriptStructAlignmentAttribute>(), 8, false, true},
        {"AddComponentMenu", UsageOf<AddComponentMenu>(), 0, false, true},
        {"ContextMenu", UsageOf<ContextMenu>(), 0, false, true},
        {"ExecuteInEditMode", UsageOf<ExecuteInEditMode>(), 0, false, true},
        {"HideInInspector", UsageOf<HideInInspector>(), 0, false, true},
        {"SerializeField", UsageOf<SerializeField>(), 0, false, true},
        {"WrapperlessIcall", UsageOf<WrapperlessIcall>(), 0, false, true},
    };
    for (const Row& row : rows)
    {
        if (row.targets == 0)
        {
            EXPECT_FALSE(row.usage) << row.name;
            continue;
        }
        ASSERT_TRUE(row.usage) << row.name;
        EXPECT_EQ(row.targets, int(row.usage->ValidOn())) << row.name;
        EXPECT_EQ(row.multiple, row.usage->AllowMultiple()) << row.name;
        EXPECT_EQ(row.inherited, row.usage->Inherited()) << row.name;
    }
}

TEST_F(ScriptAttributeTest, NativeCodeMarksAndTheObsoleteText)
{
    EXPECT_TRUE((Carries<SerializeField, RequiredByNativeCodeAttribute>()));
    EXPECT_TRUE((Carries<SerializePrivateVariables, RequiredByNativeCodeAttribute>()));
    EXPECT_TRUE((Carries<Serialization::FormerlySerializedAsAttribute, RequiredByNativeCodeAttribute>()));
    EXPECT_TRUE((Carries<AssemblyIsEditorAssembly, RequiredByNativeCodeAttribute>()));
    EXPECT_TRUE((Carries<AttributeHelperEngine, RequiredByNativeCodeAttribute>()));
    EXPECT_TRUE((Carries<HideInInspector, UsedByNativeCodeAttribute>()));
    EXPECT_FALSE((Carries<SerializeField, UsedByNativeCodeAttribute>()));
    std::string obsolete;
    for (const ScriptingAttribute& attribute : ScriptRuntime::ClassAttributes(ClassOf<SerializePrivateVariables>(), false))
        if (attribute.klass == ClassOf<ScriptRuntime::ObsoleteAttribute>())
            obsolete = static_cast<ScriptRuntime::ObsoleteAttribute*>(ScriptRuntime::MakeAttribute(attribute))->Message().ToUTF8();
    EXPECT_EQ("Use SerializeField on the private variables that you want to be serialized instead", obsolete);
}

TEST_F(ScriptAttributeTest, StoredValuesAndTheirDefaults)
{
    EXPECT_EQ(8.0f, ScriptRuntime::New<SpaceAttribute>()->height);
    EXPECT_EQ(3.0f, SpaceAttribute::Create(3.0f)->height);
    Ref<AddComponentMenu> menu = AddComponentMenu::Create("Ships/Engine");
    EXPECT_EQ("Ships/Engine", menu->componentMenu().ToUTF8());
    EXPECT_EQ(0, menu->componentOrder());
    EXPECT_EQ(5, AddComponentMenu::Create("Ships/Hull", 5)->componentOrder());
    Ref<TextAreaAttribute> area = TextAreaAttribute::Create(2, 6);
    EXPECT_EQ(2, area->minLines);
    EXPECT_EQ(6, area->maxLines);
    Ref<RangeAttribute> range = RangeAttribute::Create(-1.0f, 4.5f);
    EXPECT_EQ(-1.0f, range->min);
    EXPECT_EQ(4.5f, range->max);
    EXPECT_EQ("Speed", HeaderAttribute::Create("Speed")->header.ToUTF8());
    EXPECT_EQ("Metres", TooltipAttribute::Create("Metres")->tooltip.ToUTF8());
    EXPECT_EQ("m_Old", Serialization::FormerlySerializedAsAttribute::Create("m_Old")->oldName().ToUTF8());
    EXPECT_EQ(1, ScriptRuntime::New<ScriptStructAlignmentAttribute>()->Align);
    EXPECT_EQ(16, ScriptStructAlignmentAttribute::Create(16)->Align);
    EXPECT_EQ("ArrayOfTypeReferencedByFirstArgument",
              TypeInferenceRuleAttribute::Create(TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument)->ToString().ToUTF8());
    EXPECT_EQ("Custom", TypeInferenceRuleAttribute::Create(ScriptRuntime::String("Custom"))->ToString().ToUTF8());
    Ref<RequireComponent> three = RequireComponent::Create(ClassOf<ReravUveruv::Camera>(), ClassOf<ReravUveruv::Collider>(), nullptr);
    EXPECT_EQ(ClassOf<ReravUveruv::Collider>(), three->m_Type1->representedClass);
    EXPECT_FALSE(three->m_Type2);
}

TEST_F(ScriptAttributeTest, DefaultValuesCompareByValue)
{
    Ref<DefaultValueAttribute> none = ScriptRuntime::New<DefaultValueAttribute>();
    Ref<DefaultValueAttribute> alsoNone = ScriptRuntime::New<DefaultValueAttribute>();
    Ref<DefaultValueAttribute> a = DefaultValueAttribute::Create("a");
    Ref<DefaultValueAttribute> otherA = DefaultValueAttribute::Create("a");
    Ref<DefaultValueAttribute> b = DefaultValueAttribute::Create("b");
    EXPECT_TRUE(none->Equals(Ref<ScriptingObject>(alsoNone.Get())));
    EXPECT_TRUE(a->Equals(Ref<ScriptingObject>(otherA.Get())));
    EXPECT_EQ(a->GetHashCode(), otherA->GetHashCode());
    EXPECT_FALSE(a->Equals(Ref<ScriptingObject>(b.Get())));
    EXPECT_FALSE(a->Equals(Ref<ScriptingObject>(none.Get())));
    EXPECT_FALSE(none->Equals(Ref<ScriptingObject>(a.Get())));
    EXPECT_FALSE(a->Equals(Ref<ScriptingObject>(ScriptRuntime::String("a").Get())));
    EXPECT_FALSE(a->Equals({}));
    EXPECT_EQ("a", ScriptRuntime::String(static_cast<ScriptingString*>(a->Value().Get())).ToUTF8());
}
}
