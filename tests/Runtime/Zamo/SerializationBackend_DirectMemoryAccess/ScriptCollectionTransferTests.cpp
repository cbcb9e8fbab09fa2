#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <cstring>

using namespace SFieldTests;
using ScriptRuntime::ClassOf;
using ScriptRuntime::NewArray;

namespace
{
template <class T>
Ref<List<T>> NewList()
{
    return Ref<List<T>>(static_cast<List<T>*>(scripting_object_new(ClassOf<List<T>>())));
}

Ref<Item> NewItem(int32_t id, const char* label)
{
    Ref<Item> item(static_cast<Item*>(scripting_object_new(ClassOf<Item>())));
    item->id = id;
    item->label = String(label);
    return item;
}

int32_t ReadInt(const dynamic_array<uint8_t>& bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
void WriteInt(dynamic_array<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TypeTreeIterator Child(const TypeTreeIterator& parent, const char* name)
{
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == name)
            return child;
    return TypeTreeIterator();
}

struct CountingRemap : GenerateIDFunctor
{
    int from = 0;
    int to = 0;
    int visits = 0;
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        ++visits;
        return instanceID == from ? to : instanceID;
    }
};

bool MentionsCorruption(const LogCapture& log)
{
    for (const std::string& message : log.Messages())
        if (message.find("is corrupted!") != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST_F(ScriptFieldTest, ANullArrayWritesCountZeroAndStaysNullAndReadingItStoresAnEmptyArray)
{
    HoldsInts* source = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->after = 5;
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsInts>()});
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(ReadInt(bytes, 0), 0);
    EXPECT_EQ(ReadInt(bytes, 4), 5);
    EXPECT_TRUE(source->ints.IsNull());

    HoldsInts* copy = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsInts>()}, bytes));
    ASSERT_FALSE(copy->ints.IsNull());
    EXPECT_EQ(copy->ints->GetLength(), 0u);
    EXPECT_EQ(copy->after, 5);
}

TEST_F(ScriptFieldTest, AStoredThreeIntArrayFillsAThreeElementArrayInPlaceAndReplacesAFiveElementOne)
{
    HoldsInts* source = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->ints = NewArray<int32_t>(3);
    for (int i = 0; i < 3; ++i)
        (*source->ints)[size_t(i)] = 10 + i;
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsInts>()});
    ASSERT_EQ(bytes.size(), 4u + 12u + 4u);
    EXPECT_EQ(ReadInt(bytes, 0), 3);

    HoldsInts* three = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(three));
    three->ints = NewArray<int32_t>(3);
    ScriptingArray* threeArray = three->ints.Get();
    EXPECT_TRUE(ReadScript<false>({three, ClassOf<HoldsInts>()}, bytes));
    EXPECT_EQ(three->ints.Get(), threeArray);
    EXPECT_EQ((*three->ints)[2], 12);

    HoldsInts* five = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(five));
    five->ints = NewArray<int32_t>(5);
    ScriptingArray* fiveArray = five->ints.Get();
    EXPECT_TRUE(ReadScript<false>({five, ClassOf<HoldsInts>()}, bytes));
    EXPECT_NE(five->ints.Get(), fiveArray);
    ASSERT_EQ(five->ints->GetLength(), 3u);
    EXPECT_EQ((*five->ints)[0], 10);
    EXPECT_EQ((*five->ints)[1], 11);

    // The swapping reader: the same values from big-endian words.
    dynamic_array<uint8_t> swapped = bytes;
    for (size_t at = 0; at + 4 <= swapped.size(); at += 4)
        std::reverse(swapped.begin() + at, swapped.begin() + at + 4);
    HoldsInts* fromSwapped = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(fromSwapped));
    EXPECT_TRUE(ReadScript<true>({fromSwapped, ClassOf<HoldsInts>()}, swapped));
    ASSERT_FALSE(fromSwapped->ints.IsNull());
    ASSERT_EQ(fromSwapped->ints->GetLength(), 3u);
    EXPECT_EQ((*fromSwapped->ints)[1], 11);
}

TEST_F(ScriptFieldTest, ThreeBooleansAreStoredAsCountThreeThreeBytesAndOnePadAndAnyByteReadsAsOne)
{
    HoldsFlags* source = New<HoldsFlags>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->flags = NewArray<bool>(3);
    (*source->flags)[0] = true;
    (*source->flags)[1] = false;
    (*source->flags)[2] = true;
    source->after = 77;
    dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<HoldsFlags>()});
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(ReadInt(bytes, 0), 3);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[6], 1);
    EXPECT_EQ(ReadInt(bytes, 8), 77);

    bytes[4] = 7;
    HoldsFlags* copy = New<HoldsFlags>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<HoldsFlags>()}, bytes));
    ASSERT_EQ(copy->flags->GetLength(), 3u);
    uint8_t stored;
    std::memcpy(&stored, &(*copy->flags)[0], 1);
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE((*copy->flags)[1]);
    EXPECT_EQ(copy->after, 77);

    // The tree: a "vector" node that aligns after itself, its "data" a 1-byte "UInt8".
    TypeTree tree;
    GenerateScriptTree({source, ClassOf<HoldsFlags>()}, tree);
    const TypeTreeIterator vector = Child(tree.Root(), "flags");
    ASSERT_FALSE(vector.IsNull());
    EXPECT_EQ(std::string(vector.Type().c_str()), "vector");
    EXPECT_TRUE(vector.GetNode().m_MetaFlag & kAlignAfterMetaFlag);
    const TypeTreeIterator data = Child(Child(vector, "Array"), "data");
    ASSERT_FALSE(data.IsNull());
    EXPECT_EQ(std::string(data.Type().c_str()), "UInt8");
    EXPECT_EQ(data.GetNode().m_ByteSize, 1);

    HoldsFlags* tolerant = New<HoldsFlags>();
    m_Keep.push_back(Ref<ScriptingObject>(tolerant));
    ReadScriptTolerant({tolerant, ClassOf<HoldsFlags>()}, tree, bytes);
    ASSERT_FALSE(tolerant->flags.IsNull());
    std::memcpy(&stored, &(*tolerant->flags)[0], 1);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE((*tolerant->flags)[2]);
    EXPECT_EQ(tolerant->after, 77);
}

TEST_F(ScriptFieldTest, AListIsReadIntoItsBackingArrayWithItsItemCountAndANullListFieldGetsANewList)
{
    Collections* source = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->intList = NewList<int32_t>();
    for (int32_t value : {4, 5, 6})
        source->intList->Add(value);
    EXPECT_EQ(source->intList->_items->GetLength(), 4u); // capacity beyond the count
    source->itemList = NewList<Ref<Item>>();
    source->itemList->Add(NewItem(1, "one"));
    source->itemList->Add(NewItem(2, "two"));
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<Collections>()});

    // A list already there keeps its identity.
    Collections* existing = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(existing));
    existing->intList = NewList<int32_t>();
    existing->intList->Add(99);
    List<int32_t>* kept = existing->intList.Get();
    EXPECT_TRUE(ReadScript<false>({existing, ClassOf<Collections>()}, bytes));
    EXPECT_EQ(existing->intList.Get(), kept);
    ASSERT_EQ(existing->intList->Count(), 3);
    EXPECT_EQ((*existing->intList)[0], 4);
    EXPECT_EQ((*existing->intList)[2], 6);
    EXPECT_EQ(existing->intList->_items->GetLength(), 3u);

    // A null list field gets a new list.
    Collections* fresh = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(fresh));
    EXPECT_TRUE(ReadScript<false>({fresh, ClassOf<Collections>()}, bytes));
    ASSERT_FALSE(fresh->intList.IsNull());
    EXPECT_EQ(fresh->intList->Count(), 3);
    ASSERT_FALSE(fresh->itemList.IsNull());
    ASSERT_EQ(fresh->itemList->Count(), 2);
    EXPECT_EQ((*fresh->itemList)[1]->id, 2);
    EXPECT_EQ((*fresh->itemList)[1]->label.ToUTF8(), "two");
    EXPECT_EQ((*fresh->itemList)[0]->constructed, 1); // made with its constructor
}

TEST_F(ScriptFieldTest, AnArrayOfAClassWithANullSecondElementWritesADefaultElementAndLeavesANewObject)
{
    Collections* source = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->items = NewArray<Ref<Item>>(3);
    (*source->items)[0] = NewItem(10, "ten");
    (*source->items)[2] = NewItem(30, "thirty");
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<Collections>()});
    ASSERT_FALSE((*source->items)[1].IsNull());
    EXPECT_EQ((*source->items)[1]->constructed, 1);
    EXPECT_EQ((*source->items)[1]->id, -1);

    Collections* copy = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<Collections>()}, bytes));
    ASSERT_FALSE(copy->items.IsNull());
    ASSERT_EQ(copy->items->GetLength(), 3u);
    EXPECT_EQ((*copy->items)[0]->id, 10);
    EXPECT_EQ((*copy->items)[1]->id, -1);
    EXPECT_EQ((*copy->items)[1]->label.ToUTF8(), "");
    EXPECT_EQ((*copy->items)[2]->label.ToUTF8(), "thirty");
}

TEST_F(ScriptFieldTest, NestedObjectsAreCreatedOnWritesAndTypeTreesAndByATolerantReadThatLacksThem)
{
    HoldsNested* written = New<HoldsNested>();
    m_Keep.push_back(Ref<ScriptingObject>(written));
    written->after = 3;
    const dynamic_array<uint8_t> bytes = WriteScript({written, ClassOf<HoldsNested>()});
    ASSERT_FALSE(written->nested.IsNull());
    EXPECT_EQ(written->nested->constructed, 1);
    // id, then the empty label (count 0), then after.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(ReadInt(bytes, 0), -1);
    EXPECT_EQ(ReadInt(bytes, 8), 3);

    HoldsNested* treed = New<HoldsNested>();
    m_Keep.push_back(Ref<ScriptingObject>(treed));
    TypeTree tree;
    GenerateScriptTree({treed, ClassOf<HoldsNested>()}, tree);
    EXPECT_FALSE(treed->nested.IsNull());
    const TypeTreeIterator nested = Child(tree.Root(), "nested");
    ASSERT_FALSE(nested.IsNull());
    EXPECT_EQ(std::string(nested.Type().c_str()), "Item");
    EXPECT_FALSE(Child(nested, "label").IsNull());

    LacksNested* old = New<LacksNested>();
    m_Keep.push_back(Ref<ScriptingObject>(old));
    old->after = 8;
    TypeTree oldTree;
    GenerateScriptTree({old, ClassOf<LacksNested>()}, oldTree);
    const dynamic_array<uint8_t> oldBytes = WriteScript({old, ClassOf<LacksNested>()});
    HoldsNested* target = New<HoldsNested>();
    m_Keep.push_back(Ref<ScriptingObject>(target));
    ReadScriptTolerant({target, ClassOf<HoldsNested>()}, oldTree, oldBytes);
    ASSERT_FALSE(target->nested.IsNull());
    EXPECT_EQ(target->nested->constructed, 1);
    EXPECT_EQ(target->nested->id, -1);
    EXPECT_EQ(target->after, 8);
}

TEST_F(ScriptFieldTest, TheTypeTreeOfAListOfItemIsAnItemNodeOverArrayWithAGenericZamoElement)
{
    Collections* collections = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(collections));
    TypeTree tree;
    GenerateScriptTree({collections, ClassOf<Collections>()}, tree);
    const TypeTreeIterator list = Child(tree.Root(), "itemList");
    ASSERT_FALSE(list.IsNull());
    EXPECT_EQ(std::string(list.Type().c_str()), "Item");
    EXPECT_EQ(list.GetNode().m_MetaFlag & 0x800, 0x800u);
    const TypeTreeIterator array = Child(list, "Array");
    ASSERT_FALSE(array.IsNull());
    EXPECT_TRUE(array.GetNode().IsArray());
    EXPECT_FALSE(Child(array, "size").IsNull());
    const TypeTreeIterator data = Child(array, "data");
    ASSERT_FALSE(data.IsNull());
    EXPECT_EQ(std::string(data.Type().c_str()), "Generic Zamo");
    EXPECT_EQ(std::string(Child(data, "id").Type().c_str()), "int");
    EXPECT_EQ(std::string(Child(data, "label").Type().c_str()), "string");
    // A collection of values is a "vector"; of references "PPtr<$" + class + ">".
    EXPECT_EQ(std::string(Child(tree.Root(), "ints").Type().c_str()), "vector");
    const TypeTreeIterator asset = Child(Child(Child(tree.Root(), "assets"), "Array"), "data");
    EXPECT_EQ(std::string(asset.Type().c_str()), "PPtr<$TextAsset>");
    const TypeTreeIterator cell = Child(Child(Child(tree.Root(), "cells"), "Array"), "data");
    EXPECT_EQ(cell.GetNode().m_ByteSize, 8); // a fixed stored size
    const TypeTreeIterator points = Child(tree.Root(), "points");
    EXPECT_EQ(std::string(points.Type().c_str()), "Point");
    // Nothing was left in the array fields by the pass.
    EXPECT_TRUE(collections->items.IsNull());
    EXPECT_TRUE(collections->itemList.IsNull());
}

TEST_F(ScriptFieldTest, EveryCollectionFormRoundTripsThroughTheExactAndTheTolerantReaders)
{
    Object* asset = ProduceObject<TextAsset>();
    ScriptingObject* assetWrapper = Scripting::ScriptingWrapperFor(asset);
    ASSERT_NE(assetWrapper, nullptr);
    {
        Collections* source = New<Collections>();
        m_Keep.push_back(Ref<ScriptingObject>(source));
        source->names = NewArray<String>(3);
        (*source->names)[0] = String("alpha");
        (*source->names)[2] = String("gamma");
        source->assets = NewArray<Ref<ReravUveruv::TextAsset>>(2);
        (*source->assets)[1] = Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(assetWrapper));
        source->vectors = NewArray<ReravUveruv::Vector3>(2);
        (*source->vectors)[1] = ReravUveruv::Vector3(1, 2, 3);
        source->offsets = NewArray<Ref<ReravUveruv::RectOffset>>(2);
        source->cells = NewList<Ref<Cell>>();
        for (int i = 0; i < 4; ++i)
        {
            Ref<Cell> cell(static_cast<Cell*>(scripting_object_new(ClassOf<Cell>())));
            cell->a = i * 3;
            cell->b = float(i) + 0.5f;
            source->cells->Add(cell);
        }
        source->points = NewArray<Point>(2);
        (*source->points)[1] = Point{7, 8};
        source->nested = NewItem(5, "five");
        source->point = Point{-1, -2};
        source->after = 42;
        const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<Collections>()});
        TypeTree tree;
        GenerateScriptTree({source, ClassOf<Collections>()}, tree);

        auto check = [&](Collections* copy) {
            ASSERT_FALSE(copy->names.IsNull());
            ASSERT_EQ(copy->names->GetLength(), 3u);
            EXPECT_EQ((*copy->names)[0].ToUTF8(), "alpha");
            EXPECT_FALSE((*copy->names)[1].IsNull()); // a null string reads back as ""
            EXPECT_EQ((*copy->names)[2].ToUTF8(), "gamma");
            ASSERT_FALSE(copy->assets.IsNull());
            ASSERT_EQ(copy->assets->GetLength(), 2u);
            EXPECT_TRUE((*copy->assets)[0].IsNull());
            EXPECT_EQ(static_cast<ScriptingObject*>((*copy->assets)[1].Get()), assetWrapper);
            ASSERT_EQ(copy->vectors->GetLength(), 2u);
            EXPECT_EQ((*copy->vectors)[1].z, 3.0f);
            ASSERT_EQ(copy->offsets->GetLength(), 2u);
            EXPECT_FALSE((*copy->offsets)[0].IsNull()); // every native-class element is made
            ASSERT_FALSE(copy->cells.IsNull());
            ASSERT_EQ(copy->cells->Count(), 4);
            EXPECT_EQ((*copy->cells)[3]->a, 9);
            EXPECT_EQ((*copy->cells)[2]->b, 2.5f);
            ASSERT_EQ(copy->points->GetLength(), 2u);
            EXPECT_EQ((*copy->points)[1].y, 8);
            ASSERT_FALSE(copy->nested.IsNull());
            EXPECT_EQ(copy->nested->label.ToUTF8(), "five");
            EXPECT_EQ(copy->point.y, -2);
            EXPECT_EQ(copy->after, 42);
        };
        Collections* exact = New<Collections>();
        m_Keep.push_back(Ref<ScriptingObject>(exact));
        EXPECT_TRUE(ReadScript<false>({exact, ClassOf<Collections>()}, bytes));
        check(exact);
        Collections* tolerant = New<Collections>();
        m_Keep.push_back(Ref<ScriptingObject>(tolerant));
        ReadScriptTolerant({tolerant, ClassOf<Collections>()}, tree, bytes);
        check(tolerant);
    }
    m_Keep.clear();
    DestroySingleObject(asset);
}

TEST_F(ScriptFieldTest, TheRemapperVisitsReferencesInArraysAndInListsOfObjectsAndWritesThemBackOnlyWhenAsked)
{
    Object* first = ProduceObject<TextAsset>();
    Object* second = ProduceObject<TextAsset>();
    ScriptingObject* firstWrapper = Scripting::ScriptingWrapperFor(first);
    ScriptingObject* secondWrapper = Scripting::ScriptingWrapperFor(second);
    {
        Collections* source = New<Collections>();
        m_Keep.push_back(Ref<ScriptingObject>(source));
        source->assets = NewArray<Ref<ReravUveruv::TextAsset>>(3);
        (*source->assets)[0] = Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(firstWrapper));
        (*source->assets)[2] = Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(firstWrapper));
        ScriptingArray* array = source->assets.Get();
        source->linked = NewList<Ref<Linked>>();
        for (int i = 0; i < 2; ++i)
        {
            Ref<Linked> linked(static_cast<Linked*>(scripting_object_new(ClassOf<Linked>())));
            linked->asset = Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(firstWrapper));
            source->linked->Add(linked);
        }

        CountingRemap remap;
        remap.from = first->GetInstanceID();
        remap.to = second->GetInstanceID();
        RemapPPtrTransfer lookOnly(0, false);
        lookOnly.SetGenerateIDFunctor(&remap);
        TransferScriptingObject(lookOnly, source, ClassOf<Collections>(), nullptr);
        EXPECT_EQ(remap.visits, 5);
        EXPECT_EQ(static_cast<ScriptingObject*>((*source->assets)[0].Get()), firstWrapper);

        RemapPPtrTransfer writeBack(0, true);
        writeBack.SetGenerateIDFunctor(&remap);
        TransferScriptingObject(writeBack, source, ClassOf<Collections>(), nullptr);
        EXPECT_EQ(source->assets.Get(), array); // same count: filled in place
        EXPECT_EQ(static_cast<ScriptingObject*>((*source->assets)[0].Get()), secondWrapper);
        EXPECT_TRUE((*source->assets)[1].IsNull());
        EXPECT_EQ(static_cast<ScriptingObject*>((*source->assets)[2].Get()), secondWrapper);
        EXPECT_EQ(static_cast<ScriptingObject*>((*source->linked)[1]->asset.Get()), secondWrapper);
        EXPECT_EQ(source->linked->Count(), 2);
    }
    m_Keep.clear();
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(ScriptFieldTest, CorruptElementCountsAreRefusedWithoutAllocatingAndLeaveTheCollectionAsItWas)
{
    HoldsInts* source = New<HoldsInts>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->ints = NewArray<int32_t>(2);
    source->after = 1;
    const dynamic_array<uint8_t> good = WriteScript({source, ClassOf<HoldsInts>()});
    for (int32_t count : {-1, 4, 0x7fffffff, int32_t(0x80000000)})
    {
        LogCapture log;
        dynamic_array<uint8_t> bytes = good;
        WriteInt(bytes, 0, count);
        HoldsInts* target = New<HoldsInts>();
        m_Keep.push_back(Ref<ScriptingObject>(target));
        target->ints = NewArray<int32_t>(1);
        ScriptingArray* before = target->ints.Get();
        EXPECT_FALSE(ReadScript<false>({target, ClassOf<HoldsInts>()}, bytes)) << count;
        EXPECT_EQ(target->ints.Get(), before) << count;
        EXPECT_TRUE(MentionsCorruption(log)) << count;
    }

    // Elements of a class: each takes at least its fields' bytes.
    Collections* items = New<Collections>();
    m_Keep.push_back(Ref<ScriptingObject>(items));
    items->items = NewArray<Ref<Item>>(1);
    (*items->items)[0] = NewItem(1, "x");
    const dynamic_array<uint8_t> itemBytes = WriteScript({items, ClassOf<Collections>()});
    // The items count follows the counts of ints, intList, flags, names, assets, vectors, offsets.
    const size_t itemsCountAt = 7 * 4;
    ASSERT_EQ(ReadInt(itemBytes, itemsCountAt), 1);
    for (int32_t count : {-5, 0x10000000})
    {
        LogCapture log;
        dynamic_array<uint8_t> bytes = itemBytes;
        WriteInt(bytes, itemsCountAt, count);
        Collections* target = New<Collections>();
        m_Keep.push_back(Ref<ScriptingObject>(target));
        EXPECT_FALSE(ReadScript<false>({target, ClassOf<Collections>()}, bytes)) << count;
        EXPECT_TRUE(target->items.IsNull()) << count;
        EXPECT_TRUE(MentionsCorruption(log)) << count;
    }
}

TEST_F(ScriptFieldTest, TheQueueExampleRoundTripsItsNestedObjectAndItsListOfNestedObjects)
{
    Example* source = New<Example>();
    m_Keep.push_back(Ref<ScriptingObject>(source));
    source->a = 12;
    source->b = Ref<Inner>(static_cast<Inner*>(scripting_object_new(ClassOf<Inner>())));
    source->b->x = 0.25f;
    source->c = NewList<Ref<Inner>>();
    for (int i = 0; i < 2; ++i)
    {
        Ref<Inner> inner(static_cast<Inner*>(scripting_object_new(ClassOf<Inner>())));
        inner->x = float(i);
        inner->s = String(i == 0 ? "zero" : "one");
        source->c->Add(inner);
    }
    const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<Example>()});
    EXPECT_EQ(source->beforeCalls, 1);
    Example* copy = New<Example>();
    m_Keep.push_back(Ref<ScriptingObject>(copy));
    EXPECT_TRUE(ReadScript<false>({copy, ClassOf<Example>()}, bytes));
    EXPECT_EQ(copy->afterCalls, 1);
    EXPECT_EQ(copy->a, 12);
    ASSERT_FALSE(copy->b.IsNull());
    EXPECT_EQ(copy->b->x, 0.25f);
    ASSERT_FALSE(copy->c.IsNull());
    ASSERT_EQ(copy->c->Count(), 2);
    EXPECT_EQ((*copy->c)[1]->s.ToUTF8(), "one");
}

TEST_F(ScriptFieldTest, AClassOfEveryFormWritesTheSameBytesAfterAnExactAndATolerantReadBack)
{
    FakeIMGUI gui;
    SetIIMGUI(&gui);
    {
        EveryKind* source = New<EveryKind>();
        m_Keep.push_back(Ref<ScriptingObject>(source));
        source->flag = true;
        source->i4 = -7;
        source->r8 = 0.125;
        source->text = String("every");
        source->team = Team::kBlue;
        source->ints = NewArray<int32_t>(2);
        (*source->ints)[1] = 9;
        source->names = NewArray<String>(1);
        (*source->names)[0] = String("one");
        source->curves = NewArray<Ref<ReravUveruv::AnimationCurve>>(2);
        source->styles = NewArray<Ref<FakeGUIStyle>>(1);
        source->points = NewArray<Point>(1);
        (*source->points)[0] = Point{3, 4};
        source->items = NewList<Ref<Item>>();
        source->items->Add(NewItem(4, "four"));
        source->cells = NewArray<Ref<Cell>>(2);
        source->point = Point{5, 6};
        const dynamic_array<uint8_t> bytes = WriteScript({source, ClassOf<EveryKind>()});
        TypeTree tree;
        GenerateScriptTree({source, ClassOf<EveryKind>()}, tree);
        // A write stores a default for a null native-class element and leaves it null; a null
        // element of a serializable class gets its new object.
        EXPECT_TRUE((*source->curves)[1].IsNull());
        ASSERT_FALSE((*source->cells)[0].IsNull());

        EveryKind* exact = New<EveryKind>();
        m_Keep.push_back(Ref<ScriptingObject>(exact));
        EXPECT_TRUE(ReadScript<false>({exact, ClassOf<EveryKind>()}, bytes));
        EveryKind* tolerant = New<EveryKind>();
        m_Keep.push_back(Ref<ScriptingObject>(tolerant));
        ReadScriptTolerant({tolerant, ClassOf<EveryKind>()}, tree, bytes);
        const dynamic_array<uint8_t> again = WriteScript({exact, ClassOf<EveryKind>()});
        const dynamic_array<uint8_t> tolerantAgain = WriteScript({tolerant, ClassOf<EveryKind>()});
        ASSERT_EQ(bytes.size(), again.size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), again.data(), bytes.size()));
        ASSERT_EQ(bytes.size(), tolerantAgain.size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), tolerantAgain.data(), bytes.size()));
        EXPECT_EQ(exact->styles->GetLength(), 1u);
        EXPECT_GE((*exact->styles)[0]->afterDeserializeCalls, 1);
    }
    SetIIMGUI(nullptr);
}
