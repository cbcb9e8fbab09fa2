#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include <cstring>

using namespace SFieldTests;
using ScriptRuntime::ClassOf;

namespace
{
void FillValues(Values& v)
{
    v.flag = true;
    v.letter = u'\u00e9';
    v.i1 = -5;
    v.u1 = 250;
    v.i2 = -30000;
    v.u2 = 60000;
    v.i4 = -123456789;
    v.u4 = 4000000000u;
    v.i8 = -1234567890123ll;
    v.u8 = 18000000000000000000ull;
    v.r4 = 1.5f;
    v.r8 = -2.25;
    v.text = String("h\xc3\xa9llo");
    v.v3 = ReravUveruv::Vector3(1, 2, 3);
    v.v2 = ReravUveruv::Vector2(4, 5);
    v.v4 = ReravUveruv::Vector4(6, 7, 8, 9);
    v.rect = ReravUveruv::Rect(10, 11, 12, 13);
    v.q = ReravUveruv::Quaternion(0.1f, 0.2f, 0.3f, 0.4f);
    for (int i = 0; i < 16; ++i)
        (&v.m.m00)[i] = float(i) + 0.5f;
    v.bounds.m_Center = ReravUveruv::Vector3(1, 1, 1);
    v.bounds.m_Extents = ReravUveruv::Vector3(2, 3, 4);
    v.color = ReravUveruv::Color(0.25f, 0.5f, 0.75f, 1.0f);
    v.c32 = ReravUveruv::Color32(1, 2, 3, 4);
    v.mask.m_Mask = 0x00010203;
    v.team = Team::kBlue;
    v.small = Small::kSome;
}

// The bytes of every value field (the string and the reference compared apart).
void ExpectSameValues(Values& a, Values& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.letter, b.letter);
    EXPECT_EQ(a.i1, b.i1);
    EXPECT_EQ(a.u1, b.u1);
    EXPECT_EQ(a.i2, b.i2);
    EXPECT_EQ(a.u2, b.u2);
    EXPECT_EQ(a.i4, b.i4);
    EXPECT_EQ(a.u4, b.u4);
    EXPECT_EQ(a.i8, b.i8);
    EXPECT_EQ(a.u8, b.u8);
    EXPECT_EQ(a.r4, b.r4);
    EXPECT_EQ(a.r8, b.r8);
    EXPECT_EQ(a.text.ToUTF8(), b.text.ToUTF8());
    EXPECT_EQ(0, std::memcmp(&a.v3, &b.v3, sizeof(a.v3)));
    EXPECT_EQ(0, std::memcmp(&a.v2, &b.v2, sizeof(a.v2)));
    EXPECT_EQ(0, std::memcmp(&a.v4, &b.v4, sizeof(a.v4)));
    EXPECT_EQ(0, std::memcmp(&a.rect, &b.rect, sizeof(a.rect)));
    EXPECT_EQ(0, std::memcmp(&a.q, &b.q, sizeof(a.q)));
    EXPECT_EQ(0, std::memcmp(&a.m, &b.m, sizeof(a.m)));
    EXPECT_EQ(0, std::memcmp(&a.bounds, &b.bounds, sizeof(a.bounds)));
    EXPECT_EQ(0, std::memcmp(&a.color, &b.color, sizeof(a.color)));
    EXPECT_EQ(0, std::memcmp(&a.c32, &b.c32, sizeof(a.c32)));
    EXPECT_EQ(a.mask.m_Mask, b.mask.m_Mask);
    EXPECT_EQ(a.team, b.team);
    EXPECT_EQ(a.small, b.small);
}

const TypeTreeNode* FindChild(const TypeTree& tree, const TypeTreeIterator& parent, const char* name,
                              TypeTreeIterator* found = nullptr)
{
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == name)
        {
            if (found)
                *found = child;
            return &tree.GetNode(child.GetNodeIndex());
        }
    return nullptr;
}

std::vector<std::string> ChildNames(const TypeTreeIterator& parent)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        names.push_back(std::string(child.Name()) + ":" + child.Type().c_str());
    return names;
}
} // namespace

TEST_F(ScriptFieldTest, EveryValueKindRoundTripsThroughTheStreamedWriterAndReader)
{
    Values* source = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    FillValues(*source);
    ZamoScriptCache cache;
    cache.klass = ClassOf<Values>();
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<Values>(), &cache});
    EXPECT_EQ(bytes.size() % 4, 0u);

    Values* copy = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<Values>(), &cache}, bytes));
    ExpectSameValues(*source, *copy);
    ZamoScriptCache::s_FreeSerializationData(cache.serializationData.exchange(nullptr));
}

TEST_F(ScriptFieldTest, TheTolerantReaderFollowsTheGeneratedTreeAndKeepsFieldsAnOlderLayoutLacks)
{
    Values* source = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    FillValues(*source);
    TypeTree tree;
    GenerateScriptTree({source, ClassOf<Values>()}, tree);
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<Values>()});
    Values* copy = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    ReadScriptTolerant({copy, ClassOf<Values>()}, tree, bytes);
    ExpectSameValues(*source, *copy);

    // An older layout: i4 and text match, r4 was a SInt16, the rest is absent.
    OldValues* old = New<OldValues>();
    m_Keep.push_back(Ref<ScriptingObject>(old));
    old->i4 = 77;
    old->text = String("old");
    old->r4 = 12;
    TypeTree oldTree;
    GenerateScriptTree({old, ClassOf<OldValues>()}, oldTree);
    const dynamic_array<uint8_t> oldBytes = WriteScript({old, ClassOf<OldValues>()});
    Values* target = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(target));
    FillValues(*target);
    ReadScriptTolerant({target, ClassOf<Values>()}, oldTree, oldBytes);
    EXPECT_EQ(target->i4, 77);
    EXPECT_EQ(target->text.ToUTF8(), "old");
    EXPECT_EQ(target->r4, 1.5f); // no conversion from a stored SInt16: the value stays
    EXPECT_EQ(target->i8, -1234567890123ll);
    EXPECT_EQ(target->v3.y, 2.0f);
}

TEST_F(ScriptFieldTest, TheTypeTreeNamesEachKindWithTheFieldsMetaFlags)
{
    Values* values = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(values));
    TypeTree tree;
    GenerateScriptTree({values, ClassOf<Values>()}, tree);
    const TypeTreeIterator root = tree.Root();
    struct Row
    {
        const char* name;
        const char* type;
        int byteSize;
    } rows[] = {
        {"flag", "UInt8", 1},     {"letter", "UInt16", 2},  {"i1", "SInt8", 1},       {"u1", "UInt8", 1},
        {"i2", "SInt16", 2},      {"u2", "UInt16", 2},      {"i4", "int", 4},         {"u4", "unsigned int", 4},
        {"i8", "SInt64", 8},      {"u8", "UInt64", 8},      {"r4", "float", 4},       {"r8", "double", 8},
        {"text", "string", -1},   {"v3", "Vector3f", 12},   {"v2", "Vector2f", 8},    {"v4", "Vector4f", 16},
        {"rect", "Rectf", 16},    {"q", "Quaternionf", 16}, {"m", "Matrix4x4f", 64},  {"bounds", "AABB", 24},
        {"color", "ColorRGBA", 16}, {"c32", "ColorRGBA", 4}, {"mask", "BitField", 4}, {"team", "int", 4},
        {"small", "UInt8", 1},    {"texture", "PPtr<$Texture>", 12},
    };
    for (const Row& row : rows)
    {
        TypeTreeIterator node;
        const TypeTreeNode* found = FindChild(tree, root, row.name, &node);
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(std::string(node.Type().c_str()), row.type) << row.name;
        EXPECT_EQ(found->m_MetaFlag & 0x800, 0x800u) << row.name;
        if (row.byteSize >= 0)
        {
            EXPECT_EQ(found->m_ByteSize, row.byteSize) << row.name;
        }
    }
    const TypeTreeNode* flag = FindChild(tree, root, "flag");
    EXPECT_EQ(flag->m_MetaFlag & 0x900, 0x900u);
    EXPECT_TRUE(flag->m_MetaFlag & kAlignAfterMetaFlag);
    EXPECT_EQ(FindChild(tree, root, "letter")->m_MetaFlag & 0x2000800, 0x2000800u);
    EXPECT_TRUE(FindChild(tree, root, "v3")->m_MetaFlag & kTransferMetaFlag0x200000);

    TypeTreeIterator color, c32, texture;
    FindChild(tree, root, "color", &color);
    FindChild(tree, root, "c32", &c32);
    FindChild(tree, root, "texture", &texture);
    EXPECT_EQ(ChildNames(color), (std::vector<std::string>{"r:float", "g:float", "b:float", "a:float"}));
    EXPECT_EQ(ChildNames(c32), (std::vector<std::string>{"rgba:unsigned int"}));
    EXPECT_EQ(ChildNames(texture), (std::vector<std::string>{"m_FileID:int", "m_PathID:SInt64"}));
}

TEST_F(ScriptFieldTest, AReferencedClassNamedWith120CharactersGivesA127CharacterTypeName)
{
    HoldsLongNamed* holder = New<HoldsLongNamed>();
    m_Keep.push_back(Ref<ScriptingObject>(holder));
    TypeTree tree;
    GenerateScriptTree({holder, ClassOf<HoldsLongNamed>()}, tree);
    TypeTreeIterator target;
    ASSERT_NE(FindChild(tree, tree.Root(), "target", &target), nullptr);
    const std::string type = target.Type().c_str();
    EXPECT_EQ(type.size(), 127u);
    EXPECT_EQ(type, "PPtr<$" + std::string(120, 'L') + ">");
}

TEST_F(ScriptFieldTest, NullAndNulStringsAndADestroyedWrappersInstanceIDAreWrittenAsStored)
{
    Values* source = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    ScriptingObject* wrapper = scripting_object_new(ClassOf<ReravUveruv::Texture>());
    source->texture = Ref<ReravUveruv::Texture>(static_cast<ReravUveruv::Texture*>(wrapper));
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, 4242); // no engine object behind it
    const dynamic_array<uint8_t> nullBytes = WriteScript({source, ClassOf<Values>()});
    // The reference is last: file index 4242, path 0.
    int32_t storedID = 0;
    std::memcpy(&storedID, nullBytes.data() + nullBytes.size() - 12, 4);
    EXPECT_EQ(storedID, 4242);

    Values* copy = New<Values>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<Values>()}, nullBytes));
    EXPECT_FALSE(copy->text.IsNull());
    EXPECT_EQ(copy->text.ToUTF8(), "");
    EXPECT_TRUE(copy->texture.IsNull()); // nothing alive under 4242

    source->text = String(std::string("ab\0cd", 5));
    const dynamic_array<uint8_t> nulBytes = WriteScript({source, ClassOf<Values>()});
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<Values>()}, nulBytes));
    EXPECT_EQ(copy->text.ToUTF8(), "ab");
}

TEST_F(ScriptFieldTest, TheSwappingReaderKeepsAColor32sBytesAndSwapsEverythingElse)
{
    // Big-endian: i4, c32 (bytes in stored order), mask, u2 + padding, text "h\xff" (malformed UTF-8).
    const uint8_t fixture[] = {0x01, 0x02, 0x03, 0x04, 10,   20,   30,   40,   0x00, 0x00, 0x01, 0x02,
                               0xAB, 0xCD, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 'h',  0xFF, 0x00, 0x00};
    dynamic_array<uint8_t> bytes;
    bytes.assign(fixture, fixture + sizeof(fixture));
    SwapFixture* target = New<SwapFixture>();
    m_Keep.push_back(Ref<ScriptingObject>(target));
    EXPECT_TRUE(ReadScript<true>({target, ClassOf<SwapFixture>()}, bytes));
    EXPECT_EQ(target->i4, 0x01020304);
    EXPECT_EQ(target->c32.r, 10);
    EXPECT_EQ(target->c32.g, 20);
    EXPECT_EQ(target->c32.b, 30);
    EXPECT_EQ(target->c32.a, 40);
    EXPECT_EQ(target->mask.m_Mask, 0x0102);
    EXPECT_EQ(target->u2, 0xABCD);
    EXPECT_EQ(target->text.ToUTF8(), "h\xEF\xBF\xBD"); // U+FFFD, nothing read past the length
}

TEST_F(ScriptFieldTest, WritingCallsOnBeforeSerializeOnceAndATypeTreeCallsNeither)
{
    Example* example = New<Example>();
    m_Keep.push_back(Ref<ScriptingObject>(example));
    WriteScript({example, ClassOf<Example>()});
    EXPECT_EQ(example->beforeCalls, 1);
    EXPECT_EQ(example->afterCalls, 0);
    TypeTree tree;
    GenerateScriptTree({example, ClassOf<Example>()}, tree);
    EXPECT_EQ(example->beforeCalls, 1);
    EXPECT_EQ(example->afterCalls, 0);
    const dynamic_array<uint8_t> bytes = WriteScript({example, ClassOf<Example>()});
    ReadScript<false>({example, ClassOf<Example>()}, bytes);
    EXPECT_EQ(example->beforeCalls, 2);
    EXPECT_EQ(example->afterCalls, 1);
}

namespace
{
// Remaps one instance ID to another and counts the visits.
struct SwapOneID : GenerateIDFunctor
{
    int from = 0;
    int to = 0;
    int visits = 0;
    TransferMetaFlags lastFlags = kNoTransferFlags;
    int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override
    {
        ++visits;
        lastFlags = flags;
        return instanceID == from ? to : instanceID;
    }
};
} // namespace

TEST_F(ScriptFieldTest, AReferenceReadsBackAsTheSameWrapperAndTheRemapperRewritesItOnlyWithWriteBack)
{
    Object* first = ProduceObject<TextAsset>();
    Object* second = ProduceObject<TextAsset>();
    ASSERT_NE(first, nullptr);
    ScriptingObject* firstWrapper = Scripting::ScriptingWrapperFor(first);
    ScriptingObject* secondWrapper = Scripting::ScriptingWrapperFor(second);
    ASSERT_NE(firstWrapper, nullptr);
    HoldsAsset* source = New<HoldsAsset>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->asset = Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(firstWrapper));
    source->before = 1;
    source->after = 2;

    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsAsset>()});
    HoldsAsset* exact = New<HoldsAsset>();
    m_Keep.push_back(Ref<ScriptingObject>(exact));
    EXPECT_TRUE(ReadScript<false>({exact, ClassOf<HoldsAsset>()}, bytes));
    EXPECT_EQ(exact->asset.Get(), firstWrapper);
    EXPECT_EQ(exact->after, 2);

    TypeTree tree;
    GenerateScriptTree({source, ClassOf<HoldsAsset>()}, tree);
    HoldsAsset* tolerant = New<HoldsAsset>();
    m_Keep.push_back(Ref<ScriptingObject>(tolerant));
    ReadScriptTolerant({tolerant, ClassOf<HoldsAsset>()}, tree, bytes);
    EXPECT_EQ(tolerant->asset.Get(), firstWrapper);
    EXPECT_EQ(tolerant->after, 2);
    // A reference to an object of another class reads as null.
    ScriptingObject* assetAsTexture = TransferPPtrToZamoObject(first->GetInstanceID(), ClassOf<ReravUveruv::Texture>(),
                                                               nullptr, 0);
    EXPECT_EQ(assetAsTexture, nullptr);

    SwapOneID swap;
    swap.from = first->GetInstanceID();
    swap.to = second->GetInstanceID();
    RemapPPtrTransfer lookOnly(0, false);
    lookOnly.SetGenerateIDFunctor(&swap);
    TransferScriptingObject(lookOnly, source, ClassOf<HoldsAsset>(), nullptr);
    EXPECT_EQ(swap.visits, 1); // only the reference is in the references-only queue
    EXPECT_EQ(swap.lastFlags & 0x800, 0x800u);
    EXPECT_EQ(source->asset.Get(), firstWrapper);
    RemapPPtrTransfer writeBack(0, true);
    writeBack.SetGenerateIDFunctor(&swap);
    TransferScriptingObject(writeBack, source, ClassOf<HoldsAsset>(), nullptr);
    EXPECT_EQ(source->asset.Get(), secondWrapper);

    m_Keep.clear();
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(ScriptFieldTest, ANullGradientWritesTheDefaultAndStaysNullAndReadingCreatesIt)
{
    HoldsGradient* source = New<HoldsGradient>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->after = 9;
    const dynamic_array<uint8_t> defaults = WriteScript({source, ClassOf<HoldsGradient>()});
    EXPECT_TRUE(source->gradient.IsNull());

    HoldsGradient* copy = New<HoldsGradient>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsGradient>()}, defaults));
    ASSERT_FALSE(copy->gradient.IsNull());
    GradientNEW* read = NativeValueOfScriptObject<GradientNEW>(copy->gradient.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetNumColorKeys(), GradientNEW().GetNumColorKeys());
    EXPECT_EQ(copy->after, 9);

    // Keys set on the source's gradient come back through the exact and the tolerant reader.
    source->gradient = Ref<ReravUveruv::Gradient>(
        static_cast<ReravUveruv::Gradient*>(NewNativeClassScriptObject(ClassOf<ReravUveruv::Gradient>())));
    GradientNEW* native = NativeValueOfScriptObject<GradientNEW>(source->gradient.Get());
    ASSERT_NE(native, nullptr);
    GradientNEW::ColorKey colors[3] = {};
    for (int i = 0; i < 3; ++i)
        colors[i].time = 0.5f * float(i);
    native->SetColorKeys(colors, 3);
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsGradient>()});
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsGradient>()}, bytes));
    EXPECT_EQ(read->GetNumColorKeys(), 3);
    TypeTree tree;
    GenerateScriptTree({source, ClassOf<HoldsGradient>()}, tree);
    TypeTreeIterator node;
    ASSERT_NE(FindChild(tree, tree.Root(), "gradient", &node), nullptr);
    EXPECT_EQ(std::string(node.Type().c_str()), "GradientNEW");
    HoldsGradient* tolerant = New<HoldsGradient>();
    m_Keep.push_back(Ref<ScriptingObject>(tolerant));
    ReadScriptTolerant({tolerant, ClassOf<HoldsGradient>()}, tree, bytes);
    ASSERT_FALSE(tolerant->gradient.IsNull());
    EXPECT_EQ(NativeValueOfScriptObject<GradientNEW>(tolerant->gradient.Get())->GetNumColorKeys(), 3);
    EXPECT_EQ(tolerant->after, 9);
}

TEST_F(ScriptFieldTest, ANullAnimationCurveWritesADefaultCurveAndReadingCreatesTheObject)
{
    HoldsCurve* source = New<HoldsCurve>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->after = 5;
    const dynamic_array<uint8_t> defaults = WriteScript({source, ClassOf<HoldsCurve>()});
    EXPECT_TRUE(source->curve.IsNull());
    EXPECT_EQ(defaults.size(), 4u + 12u + 4u) << "no keys, three modes, then after";

    HoldsCurve* copy = New<HoldsCurve>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsCurve>()}, defaults));
    ASSERT_FALSE(copy->curve.IsNull());
    AnimationCurve* read = NativeValueOfScriptObject<AnimationCurve>(copy->curve.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKeyCount(), 0);
    EXPECT_EQ(copy->after, 5);

    // Keys come back through the exact and the tolerant reader, into the object already there.
    source->curve = Ref<ReravUveruv::AnimationCurve>(static_cast<ReravUveruv::AnimationCurve*>(
        NewNativeClassScriptObject(ClassOf<ReravUveruv::AnimationCurve>())));
    AnimationCurve* native = NativeValueOfScriptObject<AnimationCurve>(source->curve.Get());
    ASSERT_NE(native, nullptr);
    native->AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    native->AddKey(AnimationCurve::Keyframe(2.0f, 3.0f));
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsCurve>()});
    ScriptingObject* before = copy->curve.Get();
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsCurve>()}, bytes));
    EXPECT_EQ(copy->curve.Get(), before);
    EXPECT_EQ(read->GetKeyCount(), 2);
    EXPECT_EQ(read->Evaluate(2.0f), 3.0f);

    TypeTree tree;
    GenerateScriptTree({source, ClassOf<HoldsCurve>()}, tree);
    TypeTreeIterator node;
    ASSERT_NE(FindChild(tree, tree.Root(), "curve", &node), nullptr);
    EXPECT_EQ(std::string(node.Type().c_str()), "AnimationCurve");
    HoldsCurve* tolerant = New<HoldsCurve>();
    m_Keep.push_back(Ref<ScriptingObject>(tolerant));
    ReadScriptTolerant({tolerant, ClassOf<HoldsCurve>()}, tree, bytes);
    ASSERT_FALSE(tolerant->curve.IsNull());
    EXPECT_EQ(NativeValueOfScriptObject<AnimationCurve>(tolerant->curve.Get())->GetKeyCount(), 2);
    EXPECT_EQ(tolerant->after, 5);
}

namespace
{
// A GUI style of an older layout, without "m_RichText".
struct OldStyle
{
    GUIStyle style;
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TF>
    void Transfer(TF& t)
    {
        t.Transfer(style.m_Name, "m_Name");
        static const char* const kStates[] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                              "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
            t.Transfer(style.m_States[i], kStates[i]);
        t.Transfer(style.m_FontSize, "m_FontSize");
        t.Transfer(style.m_WordWrap, "m_WordWrap");
        t.Align();
    }
};
struct OldStyleRoot
{
    OldStyle style;
    int32_t after = 0;
    static const char* GetTypeString() { return "HoldsStyle"; }
    template <class TF>
    void Transfer(TF& t)
    {
        t.Transfer(style, "style", 0x800);
        t.Transfer(after, "after", 0x800);
    }
};

struct SetIMGUIForTest
{
    explicit SetIMGUIForTest(IIMGUI* gui) { SetIIMGUI(gui); }
    ~SetIMGUIForTest() { SetIIMGUI(nullptr); }
};
} // namespace

TEST_F(ScriptFieldTest, AGUIStyleFieldIsAStyleOnlyWithTheGUIModuleAndReadsCompletedWithDefaults)
{
    const TransferRequestSignature write{kTransferKindStreamedWrite, 0};
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<HoldsStyle>(), write)),
              (std::vector<std::string>{"offset:" + std::to_string(int(ScriptFieldKind::kRectOffset)), "after:7"}))
        << "without the module the style class is a plain (unserializable) class";
    FakeIMGUI gui;
    SetIMGUIForTest installed(&gui);
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<HoldsStyle>(), write)).front(),
              "style:" + std::to_string(int(ScriptFieldKind::kGUIStyle)));

    // A null style writes a default one and stays null; reading makes the object and calls back.
    HoldsStyle* source = New<HoldsStyle>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->after = 3;
    const dynamic_array<uint8_t> defaults = WriteScript({source, ClassOf<HoldsStyle>()});
    EXPECT_TRUE(source->style.IsNull());
    HoldsStyle* copy = New<HoldsStyle>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsStyle>()}, defaults));
    ASSERT_FALSE(copy->style.IsNull());
    EXPECT_EQ(copy->style->afterDeserializeCalls, 1);
    EXPECT_TRUE(copy->style->Native().m_RichText);
    EXPECT_TRUE(copy->style->Native().m_StretchWidth);
    EXPECT_EQ(copy->style->Native().m_States[GUIStyle::kHover].textColor, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(copy->after, 3);

    // Every member comes back through the exact reader, into the same object.
    source->style = Ref<FakeGUIStyle>(static_cast<FakeGUIStyle*>(NewNativeClassScriptObject(ClassOf<FakeGUIStyle>())));
    GUIStyle& style = source->style->Native();
    style.m_Name = "button";
    style.m_States[GUIStyle::kActive].textColor = ColorRGBAf(0.5f, 0.25f, 1, 1);
    style.m_Offsets[GUIStyle::kPadding] = RectOffset{1, 2, 3, 4};
    style.m_FontSize = 14;
    style.m_WordWrap = true;
    style.m_RichText = false;
    style.m_ContentOffset = Vector2f(2, -3);
    style.m_StretchHeight = true;
    FakeGUIStyle* before = copy->style.Get();
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsStyle>()}, WriteScript({source, ClassOf<HoldsStyle>()})));
    EXPECT_EQ(copy->style.Get(), before);
    EXPECT_EQ(copy->style->afterDeserializeCalls, 2);
    const GUIStyle& read = copy->style->Native();
    EXPECT_EQ(read.m_Name, "button");
    EXPECT_EQ(read.m_States[GUIStyle::kActive].textColor, style.m_States[GUIStyle::kActive].textColor);
    EXPECT_EQ(read.m_Offsets[GUIStyle::kPadding], (RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(read.m_FontSize, 14);
    EXPECT_TRUE(read.m_WordWrap);
    EXPECT_FALSE(read.m_RichText);
    EXPECT_EQ(read.m_ContentOffset, Vector2f(2, -3));
    EXPECT_TRUE(read.m_StretchHeight);

    // An older layout without "m_RichText": what it lacks takes the default, not the old value.
    OldStyleRoot old;
    old.style.style.m_FontSize = 9;
    old.after = 8;
    TypeTree oldTree;
    ScriptAssetsTest::GenerateValueTree(old, oldTree);
    ReadScriptTolerant({copy, ClassOf<HoldsStyle>()}, oldTree, ScriptAssetsTest::WriteValue(old));
    EXPECT_EQ(read.m_FontSize, 9);
    EXPECT_TRUE(read.m_RichText);
    EXPECT_EQ(read.m_Name, "");
    EXPECT_EQ(copy->style->afterDeserializeCalls, 3);
    EXPECT_EQ(copy->after, 8);
}

TEST_F(ScriptFieldTest, TheRemapperVisitsAStylesNineReferencesInStateOrderThenItsFont)
{
    FakeIMGUI gui;
    SetIMGUIForTest installed(&gui);
    HoldsStyle* holder = New<HoldsStyle>();
    m_Keep.push_back(Ref<ScriptingObject>(holder));
    holder->style = Ref<FakeGUIStyle>(static_cast<FakeGUIStyle*>(NewNativeClassScriptObject(ClassOf<FakeGUIStyle>())));
    GUIStyle& style = holder->style->Native();
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        style.m_States[i].background.SetInstanceID(100 + 2 * i);
    style.m_Font.SetInstanceID(200);

    struct Recorder : GenerateIDFunctor
    {
        std::vector<int> seen;
        int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override
        {
            EXPECT_EQ(flags & 0x800, 0x800u);
            seen.push_back(instanceID);
            return instanceID + 1000;
        }
    } recorder;
    RemapPPtrTransfer lookOnly(0, false);
    lookOnly.SetGenerateIDFunctor(&recorder);
    TransferScriptingObject(lookOnly, holder, ClassOf<HoldsStyle>(), nullptr);
    EXPECT_EQ(recorder.seen, (std::vector<int>{100, 102, 104, 106, 108, 110, 112, 114, 200}));
    EXPECT_EQ(holder->style->Native().m_Font.GetInstanceID(), 200);

    RemapPPtrTransfer writeBack(0, true);
    writeBack.SetGenerateIDFunctor(&recorder);
    TransferScriptingObject(writeBack, holder, ClassOf<HoldsStyle>(), nullptr);
    EXPECT_EQ(holder->style->Native().m_States[GUIStyle::kOnFocused].background.GetInstanceID(), 1114);
    EXPECT_EQ(holder->style->Native().m_Font.GetInstanceID(), 1200);
}

TEST_F(ScriptFieldTest, ARectOffsetFieldIsFourIntsAndReadingCreatesItsObject)
{
    HoldsStyle* source = New<HoldsStyle>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    const dynamic_array<uint8_t> zeros = WriteScript({source, ClassOf<HoldsStyle>()});
    EXPECT_EQ(zeros.size(), 20u);
    EXPECT_TRUE(source->offset.IsNull());

    source->offset = Ref<ReravUveruv::RectOffset>(
        static_cast<ReravUveruv::RectOffset*>(NewNativeClassScriptObject(ClassOf<ReravUveruv::RectOffset>())));
    ASSERT_NE(source->offset->m_Ptr, nullptr);
    *static_cast<RectOffset*>(source->offset->m_Ptr) = RectOffset{-1, 2, -3, 4};
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsStyle>()});
    HoldsStyle* copy = New<HoldsStyle>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsStyle>()}, bytes));
    ASSERT_FALSE(copy->offset.IsNull());
    EXPECT_EQ(*static_cast<RectOffset*>(copy->offset->m_Ptr), (RectOffset{-1, 2, -3, 4}));

    TypeTree tree;
    GenerateScriptTree({source, ClassOf<HoldsStyle>()}, tree);
    TypeTreeIterator node;
    ASSERT_NE(FindChild(tree, tree.Root(), "offset", &node), nullptr);
    EXPECT_EQ(std::string(node.Type().c_str()), "RectOffset");
    EXPECT_EQ(ChildNames(node),
              (std::vector<std::string>{"m_Left:int", "m_Right:int", "m_Top:int", "m_Bottom:int"}));
}
