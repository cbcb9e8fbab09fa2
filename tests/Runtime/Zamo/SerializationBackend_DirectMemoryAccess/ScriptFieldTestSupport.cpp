#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

namespace SFieldTests
{
int32_t Rules::s_Static = 0;

namespace
{
void RegisterSFieldGameClasses(ScriptRuntime::ImageBuilder& image)
{
    using ReravUveruv::SerializeField;
    const char* ns = "Game";
    image.Enum<Team>(ns, "Team");
    image.Enum<Small>(ns, "Small");
    image.Enum<Wide>(ns, "Wide");
    image.Class<Inner>(ns, "Inner").Serializable().Field("x", &Inner::x).Field("s", &Inner::s);
    image.Class<Example>(ns, "Example")
        .Implements<ReravUveruv::ISerializationCallbackReceiver>()
        .VirtualMethod<&Example::OnBeforeSerialize>("OnBeforeSerialize")
        .VirtualMethod<&Example::OnAfterDeserialize>("OnAfterDeserialize")
        .Field("a", &Example::a)
        .Field("b", &Example::b)
        .Field("c", &Example::c)
        .Field("t", &Example::t);
    image.Class<BaseA>(ns, "BaseA")
        .Implements<ReravUveruv::ISerializationCallbackReceiver>()
        .VirtualMethod<&BaseA::OnBeforeSerialize>("OnBeforeSerialize")
        .VirtualMethod<&BaseA::OnAfterDeserialize>("OnAfterDeserialize")
        .Field("fromA", &BaseA::fromA);
    image.Class<DerivedB>(ns, "DerivedB").Field("fromB", &DerivedB::fromB);
    image.ValueType<GameVector3>(ns, "Vector3")
        .Serializable()
        .Field("x", &GameVector3::x)
        .Field("y", &GameVector3::y)
        .Field("z", &GameVector3::z);
    image.ValueType<PlainStruct>(ns, "PlainStruct").Field("value", &PlainStruct::value);
    image.Class<Rules>(ns, "Rules")
        .Field("pub", &Rules::pub)
        .Field("readOnly", &Rules::readOnly, kFieldAttributePublic | kFieldAttributeInitOnly)
        .Field("hidden", &Rules::hidden, kFieldAttributePrivate)
        .Field("marked", &Rules::marked, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("markedButNotSerialized", &Rules::markedButNotSerialized,
               kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .FieldAttribute<SerializeField>()
        .Field("action", &Rules::action)
        .Field("dot.ted", &Rules::dotted)
        .Field("self", &Rules::self)
        .Field("texture", &Rules::texture)
        .Field("flag", &Rules::flag)
        .Field("letter", &Rules::letter)
        .Field("shortValue", &Rules::shortValue)
        .Field("wide", &Rules::wide)
        .Field("gameVector", &Rules::gameVector)
        .Field("listOfArrays", &Rules::listOfArrays)
        .Field("arrayOfArrays", &Rules::arrayOfArrays)
        .Field("plain", &Rules::plain)
        .Field("engineVector", &Rules::engineVector)
        .StaticField("constant", &Rules::s_Static, kFieldAttributePublic | kFieldAttributeLiteral)
        .StaticField("shared", &Rules::s_Static);
    image.Class<PrivateVariables>(ns, "PrivateVariables")
        .Attribute<ReravUveruv::SerializePrivateVariables>()
        .Field("hidden", &PrivateVariables::hidden, kFieldAttributePrivate);
    image.Class<SelfReference>(ns, "SelfReference").Field("other", &SelfReference::other);
    image.Class<Chain>(ns, "Chain").Serializable().Field("next", &Chain::next).Field("length", &Chain::length);
    image.Class<Node>(ns, "Node").Serializable().Field("children", &Node::children);
    image.Class<Pong>("", "Pong").Serializable();
    image.Class<Ping>("", "Ping").Serializable().Field("pong", &Ping::pong);
    ScriptRuntime::ClassBuilder<Pong>(ScriptRuntime::ClassOf<Pong>()).Field("ping", &Pong::ping);
    image.Class<CycleHolder>(ns, "CycleHolder").Field("node", &CycleHolder::node);
    image.Class<PingHolder>(ns, "PingHolder").Field("ping", &PingHolder::ping);
    image.Class<Values>(ns, "Values")
        .Field("flag", &Values::flag)
        .Field("letter", &Values::letter)
        .Field("i1", &Values::i1)
        .Field("u1", &Values::u1)
        .Field("i2", &Values::i2)
        .Field("u2", &Values::u2)
        .Field("i4", &Values::i4)
        .Field("u4", &Values::u4)
        .Field("i8", &Values::i8)
        .Field("u8", &Values::u8)
        .Field("r4", &Values::r4)
        .Field("r8", &Values::r8)
        .Field("text", &Values::text)
        .Field("v3", &Values::v3)
        .Field("v2", &Values::v2)
        .Field("v4", &Values::v4)
        .Field("rect", &Values::rect)
        .Field("q", &Values::q)
        .Field("m", &Values::m)
        .Field("bounds", &Values::bounds)
        .Field("color", &Values::color)
        .Field("c32", &Values::c32)
        .Field("mask", &Values::mask)
        .Field("team", &Values::team)
        .Field("small", &Values::small)
        .Field("texture", &Values::texture);
    image.Class<OldValues>(ns, "OldValues")
        .Field("i4", &OldValues::i4)
        .Field("text", &OldValues::text)
        .Field("r4", &OldValues::r4);
    image.Class<SwapFixture>(ns, "SwapFixture")
        .Field("i4", &SwapFixture::i4)
        .Field("c32", &SwapFixture::c32)
        .Field("mask", &SwapFixture::mask)
        .Field("u2", &SwapFixture::u2)
        .Field("text", &SwapFixture::text);
    image.Class<HoldsAsset>(ns, "HoldsAsset")
        .Field("before", &HoldsAsset::before)
        .Field("asset", &HoldsAsset::asset)
        .Field("after", &HoldsAsset::after);
    image.Class<HoldsGradient>(ns, "HoldsGradient")
        .Field("gradient", &HoldsGradient::gradient)
        .Field("after", &HoldsGradient::after);
    image.Class<FakeGUIStyle>(ns, "GUIStyle")
        .Field("m_Ptr", &FakeGUIStyle::m_Ptr, kFieldAttributePrivate)
        .Constructor<&FakeGUIStyle::Init>()
        .Method<&FakeGUIStyle::InternalOnAfterDeserialize>("InternalOnAfterDeserialize");
    image.Class<HoldsStyle>(ns, "HoldsStyle")
        .Field("style", &HoldsStyle::style)
        .Field("offset", &HoldsStyle::offset)
        .Field("after", &HoldsStyle::after);
    image.Class<HoldsCurve>(ns, "HoldsCurve").Field("curve", &HoldsCurve::curve).Field("after", &HoldsCurve::after);
    image.Class<LongNamed>(ns, std::string(120, 'L').c_str());
    image.Class<HoldsLongNamed>(ns, "HoldsLongNamed").Field("target", &HoldsLongNamed::target);
    image.Class<Item>(ns, "Item").Serializable().Constructor<&Item::Init>().Field("id", &Item::id).Field("label", &Item::label);
    image.Class<Linked>(ns, "Linked").Serializable().Field("asset", &Linked::asset).Field("n", &Linked::n);
    image.Class<Cell>(ns, "Cell").Serializable().Field("a", &Cell::a).Field("b", &Cell::b);
    image.ValueType<Point>(ns, "Point").Serializable().Field("x", &Point::x).Field("y", &Point::y);
    image.Class<HoldsInts>(ns, "HoldsInts").Field("ints", &HoldsInts::ints).Field("after", &HoldsInts::after);
    image.Class<HoldsFlags>(ns, "HoldsFlags").Field("flags", &HoldsFlags::flags).Field("after", &HoldsFlags::after);
    image.Class<HoldsNested>(ns, "HoldsNested").Field("nested", &HoldsNested::nested).Field("after", &HoldsNested::after);
    image.Class<LacksNested>(ns, "LacksNested").Field("after", &LacksNested::after);
    image.Class<Collections>(ns, "Collections")
        .Field("ints", &Collections::ints)
        .Field("intList", &Collections::intList)
        .Field("flags", &Collections::flags)
        .Field("names", &Collections::names)
        .Field("assets", &Collections::assets)
        .Field("vectors", &Collections::vectors)
        .Field("offsets", &Collections::offsets)
        .Field("items", &Collections::items)
        .Field("itemList", &Collections::itemList)
        .Field("cells", &Collections::cells)
        .Field("points", &Collections::points)
        .Field("nested", &Collections::nested)
        .Field("point", &Collections::point)
        .Field("after", &Collections::after)
        .Field("linked", &Collections::linked);
    image.Class<EveryKind>(ns, "EveryKind")
        .Field("flag", &EveryKind::flag)
        .Field("letter", &EveryKind::letter)
        .Field("i1", &EveryKind::i1)
        .Field("u2", &EveryKind::u2)
        .Field("i4", &EveryKind::i4)
        .Field("i8", &EveryKind::i8)
        .Field("r4", &EveryKind::r4)
        .Field("r8", &EveryKind::r8)
        .Field("text", &EveryKind::text)
        .Field("v3", &EveryKind::v3)
        .Field("q", &EveryKind::q)
        .Field("m", &EveryKind::m)
        .Field("color", &EveryKind::color)
        .Field("c32", &EveryKind::c32)
        .Field("mask", &EveryKind::mask)
        .Field("team", &EveryKind::team)
        .Field("small", &EveryKind::small)
        .Field("asset", &EveryKind::asset)
        .Field("gradient", &EveryKind::gradient)
        .Field("curve", &EveryKind::curve)
        .Field("offset", &EveryKind::offset)
        .Field("style", &EveryKind::style)
        .Field("ints", &EveryKind::ints)
        .Field("flags", &EveryKind::flags)
        .Field("names", &EveryKind::names)
        .Field("assets", &EveryKind::assets)
        .Field("vectors", &EveryKind::vectors)
        .Field("curves", &EveryKind::curves)
        .Field("styles", &EveryKind::styles)
        .Field("points", &EveryKind::points)
        .Field("items", &EveryKind::items)
        .Field("linked", &EveryKind::linked)
        .Field("cells", &EveryKind::cells)
        .Field("nested", &EveryKind::nested)
        .Field("point", &EveryKind::point)
        .Field("onChange", &EveryKind::onChange);
}

template <ScriptFieldKind K>
void MarkField(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&) {}
void MarkElement(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&) {}
void MarkNested(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&) {}
void MarkNestedElement(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&) {}
void MarkCollection(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&) {}
void MarkInvoke(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&) {}

SerializationFunctionTable MakeMarkerTable()
{
    SerializationFunctionTable table;
    for (size_t i = 1; i < size_t(ScriptFieldKind::kCount); ++i)
    {
        table.fields[i] = &MarkField<ScriptFieldKind::kNone>;
        table.elements[i] = &MarkElement;
    }
    table.nestedObject = &MarkNested;
    table.nestedElement = &MarkNestedElement;
    table.linearCollection = &MarkCollection;
    table.invokeMethod = &MarkInvoke;
    return table;
}
} // namespace

const SerializationFunctionTable& MarkerTable()
{
    static const SerializationFunctionTable s_Table = MakeMarkerTable();
    return s_Table;
}

const SerializationFunctionTable* MarkerTableForKind(uint8_t)
{
    return &MarkerTable();
}

std::vector<std::string> DescribeQueue(const SerializationCommandQueue& queue)
{
    std::vector<std::string> lines;
    for (const SerializationCommand& command : queue)
    {
        const SerializationCommandArguments& arguments = command.arguments;
        if (command.function == &MarkInvoke)
        {
            lines.push_back(arguments.isBeforeSerialize ? "before" : "after");
            continue;
        }
        std::string line = arguments.staticInfo.fieldName ? arguments.staticInfo.fieldName : "?";
        if (command.function == &MarkNested)
            line += ":nested:" + std::to_string(arguments.commandCount);
        else if (command.function == &MarkCollection)
        {
            if (arguments.staticInfo.elementFunction == &MarkNestedElement)
                line += std::string(":list<") + arguments.staticInfo.elementClassName + ">:" +
                        std::to_string(arguments.commandCount);
            else
                line += ":list";
        }
        else
            line += ":" + std::to_string(int(arguments.staticInfo.kind));
        lines.push_back(line);
    }
    return lines;
}

SerializationCommandQueue BuildQueue(ScriptingClass* klass, TransferRequestSignature signature,
                                     const SerializationFunctionTable& table)
{
    SerializationCommandQueueBuilder builder;
    BuildSerializationCommandQueueArgs args;
    args.klass = klass;
    args.rootClass = klass;
    args.core = &GetCoreScriptingClasses();
    args.signature = signature;
    BuildSerializationCommandQueueFor(table, args, builder, false);
    return builder.commands;
}

void RegisterScriptFieldGameImage()
{
    if (!ScriptRuntime::FindImage(kSFieldGameImage))
        ScriptRuntime::RegisterImage(kSFieldGameImage, &RegisterSFieldGameClasses);
}

void RegisterScriptFieldTestImage()
{
    ScriptAssetsTest::InitializeScriptAssetsObjectModel();
    Thread::RecordMainThread();
    RegisterScriptFieldGameImage();
}

ZamoManager* MakeScriptFieldTestManager()
{
    ZamoManager* manager = ProduceObject<ZamoManager>();
    manager->SetAssemblyNames({kEngineAssemblyName, kSFieldGameImage});
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return manager;
}

void ScriptFieldTest::SetUp()
{
    RegisterScriptFieldTestImage();
    ScriptRuntime::ResetForTests();
    RegisterAllInternalCalls();
    m_Manager = MakeScriptFieldTestManager();
}

void ScriptFieldTest::TearDown()
{
    m_Keep.clear();
    DestroySingleObject(m_Manager);
    EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
}

dynamic_array<uint8_t> WriteScript(ScriptRoot root)
{
    return ScriptAssetsTest::WriteValue(root);
}

template <bool kSwap>
bool ReadScript(ScriptRoot root, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    root.Transfer(reader);
    return reader.GetCachedReader().End() == bytes.size() && !reader.HasError();
}
template bool ReadScript<false>(ScriptRoot, const dynamic_array<uint8_t>&);
template bool ReadScript<true>(ScriptRoot, const dynamic_array<uint8_t>&);

void GenerateScriptTree(ScriptRoot root, TypeTree& tree)
{
    ScriptAssetsTest::GenerateValueTree(root, tree);
}

void ReadScriptTolerant(ScriptRoot root, const TypeTree& tree, const dynamic_array<uint8_t>& bytes,
                        TransferInstructionFlags flags)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
    reader.Transfer(root, "Base");
    reader.GetCachedReader().End();
}
} // namespace SFieldTests
