// The script component's instance and its place in files: building and replacing the instance,
// the reports for missing and unusable classes, the stored layout and its transferers, clones, and
// the enabled flag as an animation binding.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/FakeAnimationModule.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

using namespace ScriptComponentTests;
using Strings = std::vector<std::string>;

namespace
{
Saved* InstanceOf(::ViroZizuvadez* behaviour) { return static_cast<Saved*>(behaviour->GetInstance()); }

std::vector<std::string> ChildNames(const TypeTreeIterator& parent)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

TypeTreeIterator Child(const TypeTreeIterator& parent, const char* name)
{
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == name)
            return child;
    return TypeTreeIterator();
}

void ReadTolerant(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

ZamoScript* MakeScriptWithMissingClass(const char* className)
{
    ZamoScript* script = ProduceObject<ZamoScript>();
    script->Reset();
    script->InitializeAndRegisterScript(std::string(), className, "Game", "ComponentGame.dll", false);
    script->AwakeFromLoad(AwakeFromLoadMode(kCreatedFromCodeAwakeMode));
    return script;
}

// This world has no class table for wrappers of engine objects: a text asset's wrapper is made here.
ScriptingObject* WrapperOf(TextAsset* text)
{
    if (ScriptingObject* wrapper = text->GetCachedScriptingObject())
        return wrapper;
    return Scripting::ConnectScriptingWrapperToObject(
        scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::TextAsset>()), text);
}
Ref<ReravUveruv::TextAsset> ReferenceTo(TextAsset* text)
{
    return Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(WrapperOf(text)));
}

// A component given its class directly, as a game object's own.
::ViroZizuvadez* Attach(Korvo::GameObject& go, ScriptingClass* klass)
{
    auto* behaviour = ProduceObject<::ViroZizuvadez>();
    go.AddComponentInternal(behaviour);
    behaviour->SetClass(klass);
    behaviour->AwakeFromLoad(AwakeFromLoadMode(4));
    return behaviour;
}

struct SwapOne : GenerateIDFunctor
{
    int from = 0;
    int to = 0;
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID == from ? to : instanceID;
    }
};
} // namespace

// [SECTION] The instance

TEST_F(ScriptComponentTest, TheInstanceIsBoundBeforeItsConstructorRunsAndAThrowingConstructorLeavesItBound)
{
    ConsoleCapture console;
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<ThrowingConstructor>(*go);
    ASSERT_NE(nullptr, behaviour);
    ASSERT_NE(nullptr, behaviour->GetInstance());
    EXPECT_EQ(NativeOf(behaviour->GetInstance()), behaviour);
    EXPECT_EQ((Strings{"constructor: bound", "Awake", "OnEnable"}), Calls());
    EXPECT_TRUE(console.Contains("the constructor fails"));
}

TEST_F(ScriptComponentTest, SetClassWithAClassThatHasAnAssetNamesThatAssetInMScript)
{
    ZamoScript* asset = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Saved>());
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<Saved>(*go);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), asset->GetInstanceID());
    EXPECT_EQ(behaviour->GetClass(), ScriptRuntime::ClassOf<Saved>());
    EXPECT_EQ(behaviour->GetScriptClassName(), "Saved");
    EXPECT_EQ(behaviour->GetScriptFullClassName(), "Game.Saved");
    EXPECT_EQ((Strings{"Saved.Awake"}), Calls());
    DestroyObjectHighLevel(go);
    DestroySingleObject(asset);
}

TEST_F(ScriptComponentTest, ChangingTheScriptOfAnAddedComponentDisablesTheOldInstanceAndEnablesTheNew)
{
    ZamoScript* first = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LifeCycle>());
    ZamoScript* second = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<ThrowingConstructor>());
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<LifeCycle>(*go);
    ASSERT_NE(nullptr, behaviour);
    ScriptingObject* old = behaviour->GetInstance();
    Calls().clear();
    behaviour->SetScript(PPtr<ZamoScript>(second));
    EXPECT_NE(old, behaviour->GetInstance());
    EXPECT_TRUE(behaviour->IsAddedToManager());
    // Awake is not repeated: the did-awake flag survives the rebuild.
    EXPECT_EQ((Strings{"OnDisable", "constructor: bound", "OnEnable"}), Calls());
    DestroyObjectHighLevel(go);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

// The update pass follows the instance: after a script change of an added, started component the
// next frames update the new instance only.
TEST_F(ScriptComponentTest, UpdatesGoToTheNewInstanceAfterAScriptChange)
{
    ZamoScript* first = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LifeCycle>());
    ZamoScript* second = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Ticker>());
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<LifeCycle>(*go);
    ASSERT_NE(nullptr, behaviour);
    loop->Frames(1);
    behaviour->SetScript(PPtr<ZamoScript>(second));
    auto* ticker = static_cast<Ticker*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, ticker);
    ticker->ticks = 0;
    Calls().clear();
    loop->Frames(2);
    EXPECT_EQ(2, ticker->ticks);
    EXPECT_EQ(Strings{}, Calls());
    DestroyObjectHighLevel(go);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(ScriptComponentTest, MissingUninstantiableAndNonScriptableClassesReportTheirTexts)
{
    {
        ConsoleCapture console;
        Korvo::GameObject* go = MakeGameObject("Hero");
        ::ViroZizuvadez* behaviour = Attach(*go, ScriptRuntime::ClassOf<Hit>());
        ASSERT_NE(nullptr, behaviour);
        EXPECT_EQ(nullptr, behaviour->GetInstance());
        EXPECT_EQ(kScriptTypeClassIsNotDerivedFromZamoBehaviour, behaviour->GetScriptType());
        EXPECT_TRUE(console.Contains("The class named 'Game.Hit' is not derived from ViroZizuvadez or ScriptableObject!"));
        DestroyObjectHighLevel(go);
    }
    {
        ConsoleCapture console;
        Korvo::GameObject* go = MakeGameObject("Hero");
        ::ViroZizuvadez* behaviour = Attach(*go, ScriptRuntime::ClassOf<AbstractScript>());
        ASSERT_NE(nullptr, behaviour);
        EXPECT_EQ(nullptr, behaviour->GetInstance());
        EXPECT_TRUE(console.Contains("The class named 'Game.AbstractScript' is abstract. The script class can't be abstract!"));
        DestroyObjectHighLevel(go);
    }
    {
        // An asset of a class that cannot be a script: the error, then the rebuild with the class.
        ZamoScript* asset = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Unrelated>());
        ConsoleCapture console;
        auto* behaviour = ProduceObject<::ViroZizuvadez>();
        behaviour->SetClass(ScriptRuntime::ClassOf<Unrelated>());
        EXPECT_TRUE(console.Contains(
            "Instance of Unrelated couldn't be created. The the script class needs to derive from ScriptableObject."));
        EXPECT_EQ(nullptr, behaviour->GetInstance());
        EXPECT_EQ(0, behaviour->GetScript().GetInstanceID());
        DestroySingleObject(behaviour);
        DestroySingleObject(asset);
    }
    {
        ConsoleCapture console;
        auto* behaviour = ProduceObject<::ViroZizuvadez>();
        behaviour->SetClass(nullptr);
        EXPECT_TRUE(console.Contains("The referenced script on this Behaviour (Game Object '<null>') is missing!"));
        DestroySingleObject(behaviour);
    }
}

TEST_F(ScriptComponentTest, AComponentWhoseClassIsGoneWarnsTwiceKeepsItsEngineDataAndReadsNoScriptFields)
{
    ZamoScript* gone = MakeScriptWithMissingClass("Gone");
    ASSERT_EQ(nullptr, gone->GetClass());
    Korvo::GameObject* go = MakeGameObject("Lost");
    auto* behaviour = ProduceObject<::ViroZizuvadez>();
    go->AddComponentInternal(behaviour);
    {
        ConsoleCapture console;
        behaviour->SetScript(PPtr<ZamoScript>(gone));
        EXPECT_TRUE(console.Contains("The referenced script on this Behaviour is missing!"));
    }
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    behaviour->SetEnabled(false);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*behaviour, &bytes));
    behaviour->SetEnabled(true);
    {
        ConsoleCapture console;
        ASSERT_TRUE(ReadObjectFromVector(behaviour, bytes));
        EXPECT_TRUE(console.Contains("The referenced script on this Behaviour (Game Object 'Lost') is missing!"));
        console.Clear();
        ASSERT_TRUE(ReadObjectFromVector(behaviour, bytes));
        EXPECT_TRUE(console.Contains("The referenced script on this Behaviour (Game Object 'Lost') is missing!"));
    }
    EXPECT_FALSE(behaviour->GetEnabled()); // the engine data was read
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), gone->GetInstanceID());
    DestroyObjectHighLevel(go);
    DestroySingleObject(gone);
}

// [SECTION] Layout and transferers

TEST_F(ScriptComponentTest, TheStoredLayoutIsTheBehaviourThenMScriptAndMNameThenTheScriptFields)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<Saved>(*go);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_TRUE(behaviour->GetNeedsPerObjectTypeTree());
    TypeTree tree;
    GenerateTypeTree(*behaviour, &tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(std::string(root.Type().c_str()), "ViroZizuvadez");
    EXPECT_EQ((Strings{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "count", "title", "asset"}), ChildNames(root));
    const TypeTreeIterator script = Child(root, "m_Script");
    EXPECT_EQ(std::string(script.Type().c_str()), "PPtr<ZamoScript>");
    EXPECT_EQ(script.GetNode().m_MetaFlag & 0xFF, 0u);
    const TypeTreeIterator name = Child(root, "m_Name");
    EXPECT_EQ(std::string(name.Type().c_str()), "string");
    EXPECT_EQ(name.GetNode().m_MetaFlag & 0x1, 0x1u);
    EXPECT_EQ(std::string(Child(root, "asset").Type().c_str()), "PPtr<$TextAsset>");

    // Without an instance the tree ends after m_Name.
    auto* bare = ProduceObject<::ViroZizuvadez>();
    TypeTree bareTree;
    GenerateTypeTree(*bare, &bareTree);
    EXPECT_EQ((Strings{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}), ChildNames(bareTree.Root()));
    DestroySingleObject(bare);
    DestroyObjectHighLevel(go);
}

TEST_F(ScriptComponentTest, FieldsRoundTripAndASecondReadOfTheSameDataDoesNotRebuildTheInstance)
{
    ZamoScript* asset = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Saved>());
    TextAsset* text = ProduceObject<TextAsset>();
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* source = AddScript<Saved>(*go);
    InstanceOf(source)->count = 17;
    InstanceOf(source)->title = ScriptRuntime::String("seventeen");
    InstanceOf(source)->asset = ReferenceTo(text);
    ASSERT_FALSE(InstanceOf(source)->asset.IsNull());
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, &bytes));

    auto* copy = ProduceObject<::ViroZizuvadez>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    ASSERT_NE(nullptr, copy->GetInstance());
    EXPECT_EQ(copy->GetScript().GetInstanceID(), asset->GetInstanceID());
    EXPECT_EQ(InstanceOf(copy)->count, 17);
    EXPECT_EQ(InstanceOf(copy)->title.ToUTF8(), "seventeen");
    EXPECT_EQ(static_cast<ScriptingObject*>(InstanceOf(copy)->asset.Get()), WrapperOf(text));
    ScriptingObject* first = copy->GetInstance();
    InstanceOf(copy)->count = 1;
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_EQ(first, copy->GetInstance());
    EXPECT_EQ(InstanceOf(copy)->count, 17);

    // The tolerant reader, from the component's own tree.
    TypeTree tree;
    GenerateTypeTree(*source, &tree);
    auto* tolerant = ProduceObject<::ViroZizuvadez>();
    ReadTolerant(*tolerant, tree, bytes);
    ASSERT_NE(nullptr, tolerant->GetInstance());
    EXPECT_EQ(InstanceOf(tolerant)->title.ToUTF8(), "seventeen");

    DestroySingleObject(copy);
    DestroySingleObject(tolerant);
    DestroyObjectHighLevel(go);
    DestroySingleObject(text);
    DestroySingleObject(asset);
}

TEST_F(ScriptComponentTest, TheTolerantReaderNamesTheRootAfterTheScriptClassForItsFieldNameConversions)
{
    const AllowNameConversions::OldNames* skin =
        GetAllowNameConversions(GetGlobalAllowNameConversions(), "GUISkin", "m_CustomStyles");
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(1u, skin->count("customStyles"));
    const AllowNameConversions::OldNames* identifier =
        GetAllowNameConversions(GetGlobalAllowNameConversions(), "ViroZizuvadez", "m_ScriptingClassIdentifier");
    ASSERT_NE(nullptr, identifier);
    EXPECT_EQ(1u, identifier->count("m_EditorClassIdentifier"));

    RegisterAllowNameConversion("Saved", "oldCount", "count");
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* old = AddScript<SavedOld>(*go);
    static_cast<SavedOld*>(old->GetInstance())->oldCount = 31;
    TypeTree tree;
    GenerateTypeTree(*old, &tree);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*old, &bytes));
    ::ViroZizuvadez* current = AddScript<Saved>(*MakeGameObject("Other"));
    ReadTolerant(*current, tree, bytes);
    EXPECT_EQ(InstanceOf(current)->count, 31);
    EXPECT_EQ(current->GetClass(), ScriptRuntime::ClassOf<Saved>());
}

TEST_F(ScriptComponentTest, TheRemapperRemapsMScriptAndTheInstancesReferences)
{
    ZamoScript* asset = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Saved>());
    ZamoScript* other = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LifeCycle>());
    TextAsset* text = ProduceObject<TextAsset>();
    TextAsset* text2 = ProduceObject<TextAsset>();
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<Saved>(*go);
    InstanceOf(behaviour)->asset = ReferenceTo(text);
    WrapperOf(text2);

    SwapOne swap;
    swap.from = text->GetInstanceID();
    swap.to = text2->GetInstanceID();
    RemapPPtrTransfer lookOnly(0, false);
    lookOnly.SetGenerateIDFunctor(&swap);
    behaviour->VirtualRedirectTransfer(lookOnly);
    EXPECT_NE(std::find(swap.seen.begin(), swap.seen.end(), asset->GetInstanceID()), swap.seen.end());
    EXPECT_NE(std::find(swap.seen.begin(), swap.seen.end(), text->GetInstanceID()), swap.seen.end());

    RemapPPtrTransfer writeBack(0, true);
    writeBack.SetGenerateIDFunctor(&swap);
    behaviour->VirtualRedirectTransfer(writeBack);
    EXPECT_EQ(static_cast<ScriptingObject*>(InstanceOf(behaviour)->asset.Get()), WrapperOf(text2));

    // A remapped script reference gives the component the other script.
    swap.from = asset->GetInstanceID();
    swap.to = other->GetInstanceID();
    RemapPPtrTransfer scriptSwap(0, true);
    scriptSwap.SetGenerateIDFunctor(&swap);
    behaviour->VirtualRedirectTransfer(scriptSwap);
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), other->GetInstanceID());
    EXPECT_EQ(behaviour->GetClass(), ScriptRuntime::ClassOf<LifeCycle>());

    DestroyObjectHighLevel(go);
    DestroySingleObject(text);
    DestroySingleObject(text2);
    DestroySingleObject(asset);
    DestroySingleObject(other);
}

TEST_F(ScriptComponentTest, ACloneCopiesTheScriptReferenceAndTheFields)
{
    ZamoScript* asset = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Saved>());
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* source = AddScript<Saved>(*go);
    InstanceOf(source)->count = 5;
    Object* clone = CloneObject(*go);
    ASSERT_NE(nullptr, clone);
    objectIDs.push_back(clone->GetInstanceID());
    auto* cloneGo = static_cast<Korvo::GameObject*>(clone);
    auto* copy = static_cast<::ViroZizuvadez*>(cloneGo->QueryComponentImplementation(kScriptBehaviourClassID));
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->GetScript().GetInstanceID(), asset->GetInstanceID());
    ASSERT_NE(nullptr, copy->GetInstance());
    EXPECT_NE(copy->GetInstance(), source->GetInstance());
    EXPECT_EQ(InstanceOf(copy)->count, 5);
    DestroyObjectHighLevel(go);
    DestroyObjectHighLevel(clone);
    DestroySingleObject(asset);
}

// [SECTION] Animation binding

TEST_F(ScriptComponentTest, TheEnabledFlagIsABoolBindingOfClass114UnderType24OnlyWithTheAnimationModule)
{
    FakeAnimation animation;
    CleanupViroZizuvadezAnimationBindingInterface();
    InitializeViroZizuvadezAnimationBindingInterface();
    EXPECT_TRUE(animation.registrations.empty()); // no module, nothing registered

    SetIAnimation(&animation);
    InitializeViroZizuvadezAnimationBindingInterface();
    ASSERT_EQ(1u, animation.registrations.size());
    EXPECT_EQ(114, animation.registrations[0].classID);
    EXPECT_EQ(24, animation.registrations[0].customType);
    Korvo::Animation::IAnimationBinding* binding = animation.registrations[0].binding;
    ASSERT_NE(nullptr, binding);

    Korvo::Animation::GenericBinding generic;
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true, generic));
    EXPECT_FALSE(binding->GenerateBinding("count", false, generic));

    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<LifeCycle>(*go);
    Korvo::Animation::BoundCurve curve;
    curve.targetObject = behaviour;
    EXPECT_EQ(100001, binding->BindValue(*behaviour, generic, curve));
    EXPECT_EQ(1.0f, binding->GetFloatValue(curve));
    binding->SetFloatValue(curve, 0.0005f);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(0.0f, binding->GetFloatValue(curve));
    binding->SetFloatValue(curve, -0.5f);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(0, binding->GetPPtrValue(curve));

    CleanupViroZizuvadezAnimationBindingInterface();
    ASSERT_EQ(2u, animation.registrations.size());
    EXPECT_EQ(nullptr, animation.registrations[1].binding);
    SetIAnimation(nullptr);
}
