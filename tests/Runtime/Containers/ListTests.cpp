#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Containers/List.h"

namespace
{
struct Item
{
    explicit Item(int v) : value(v), node(this) {}
    int value;
    ListNode<Item> node;
};

std::vector<int> Values(List<Item>& list)
{
    std::vector<int> out;
    for (ListNode<Item>& node : list)
        out.push_back(node->value);
    return out;
}
} // namespace

TEST(List, PushMovesNodesBetweenLists)
{
    Item a(1), b(2), c(3);
    List<Item> list, other;
    list.push_back(a.node);
    list.push_back(b.node);
    list.push_back(c.node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    list.push_back(c.node); // already last: unchanged
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    list.push_front(c.node);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));
    list.push_front(c.node); // already first
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));
    other.push_back(a.node); // moves
    EXPECT_EQ(Values(list), (std::vector<int>{3, 2}));
    EXPECT_EQ(Values(other), (std::vector<int>{1}));
    b.node.RemoveFromList();
    EXPECT_FALSE(b.node.IsInList());
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(c.node.IsInList());
}

TEST(List, DestroyedListAndDestroyedNodesLeaveNothingDangling)
{
    Item a(1);
    {
        List<Item> list;
        list.push_back(a.node);
        {
            Item temp(2);
            list.push_back(temp.node);
        }
        EXPECT_EQ(Values(list), (std::vector<int>{1}));
    }
    EXPECT_FALSE(a.node.IsInList());
    a.node.RemoveFromList();
}

TEST(SafeIterator, CallbacksMayUnlinkAndAddDuringTheWalk)
{
    Item a(1), b(2), c(3), d(4), late(5);
    List<Item> list;
    for (Item* item : {&a, &b, &c, &d})
        list.push_back(item->node);

    std::vector<int> visited;
    {
        SafeIterator<Item> it(list);
        EXPECT_TRUE(list.empty());
        while (ListNode<Item>* node = it.Next())
        {
            visited.push_back((*node)->value);
            if ((*node)->value == 1)
                c.node.RemoveFromList(); // a later element
            if ((*node)->value == 2)
            {
                b.node.RemoveFromList(); // the current element
                list.push_back(late.node);
            }
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 5, 4}));

    // A walk cut short hands the rest back in order.
    {
        SafeIterator<Item> it(list);
        it.Next();
    }
    EXPECT_EQ(Values(list), (std::vector<int>{1, 5, 4}));
}

// The in-place walk gives a SafeIterator walk's visits: nodes unlinked, moved away or destroyed
// before their turn are skipped, whether they are the next one or further on, and walks nest.
TEST(InPlaceIterator, NodesThatLeaveBeforeTheirTurnAreNotVisited)
{
    Item a(1), c(3), d(4), e(5), last(6);
    auto b = std::make_unique<Item>(2);
    List<Item> list, elsewhere;
    for (Item* item : {&a, b.get(), &c, &d, &e, &last})
        list.push_back(item->node);

    std::vector<int> visited, inner;
    {
        InPlaceIterator<Item> it(list);
        while (ListNode<Item>* node = it.Next())
        {
            const int value = (*node)->value;
            visited.push_back(value);
            if (value == 1)
                b.reset(); // the next one, destroyed
            if (value == 3)
            {
                c.node.RemoveFromList(); // itself, then the next one moves to another list
                elsewhere.push_back(d.node);
                InPlaceIterator<Item> nested(list);
                while (ListNode<Item>* n = nested.Next())
                {
                    inner.push_back((*n)->value);
                    if ((*n)->value == 1)
                        e.node.RemoveFromList(); // the next one of both walks
                }
            }
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(inner, (std::vector<int>{1, 6}));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 6}));
    EXPECT_EQ(Values(elsewhere), (std::vector<int>{4}));
    EXPECT_EQ(t_ListWalks, nullptr);
}

// A slot sees its node leave by every road: unlinked, linked elsewhere, destroyed; moving slots
// (an array growing) carries the nodes along.
TEST(ListSlot, EmptiesWhenItsNodeLeavesAndMovesWithTheArray)
{
    auto item = std::make_unique<Item>(1);
    Item b(2), c(3);
    std::vector<ListSlot<Item>> slots;
    slots.emplace_back(item->node);
    slots.emplace_back(b.node);
    slots.emplace_back(c.node);
    for (int i = 0; i < 100; ++i) // reallocates the array many times
        slots.emplace_back();
    ASSERT_EQ(slots[0].GetData(), item.get());
    EXPECT_EQ(slots[1].GetData(), &b);
    EXPECT_TRUE(b.node.IsInList());

    item.reset();
    EXPECT_TRUE(slots[0].empty());
    EXPECT_EQ(slots[0].GetData(), nullptr);
    List<Item> list;
    list.push_back(b.node);
    EXPECT_TRUE(slots[1].empty());
    EXPECT_EQ(Values(list), std::vector<int>{2});
    c.node.RemoveFromList();
    EXPECT_TRUE(slots[2].empty());

    // Holding again, or a node another slot holds, moves the node; a cleared slot unlinks it.
    slots[0].Hold(b.node);
    EXPECT_TRUE(list.empty());
    slots[1].Hold(b.node);
    EXPECT_TRUE(slots[0].empty());
    EXPECT_EQ(slots[1].GetData(), &b);
    slots[0] = std::move(slots[1]);
    EXPECT_EQ(slots[0].GetData(), &b);
    EXPECT_TRUE(slots[1].empty());
    slots.clear();
    EXPECT_FALSE(b.node.IsInList());
}
