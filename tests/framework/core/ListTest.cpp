/*
 * Checks the linked lists of strings, pointers and objects: adding, inserting, finding and
 * removing by position. A position is a handle to one element, and a null one marks the end of a
 * walk or a failed search. Forward and Backward join the strings in both directions, so a wrong
 * link on either side shows up as a wrong text.
 */
#include "framework/core/List.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace list_test
{

namespace
{

// GetNext returns the element at pos and then moves pos on; it becomes null after the last, and at
// once for an empty list.
std::string Forward(const CStringList& list)
{
    std::string out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out += list.GetNext(pos).GetString();
    return out;
}

std::string Backward(const CStringList& list)
{
    std::string out;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        out += list.GetPrev(pos).GetString();
    return out;
}

} // namespace

TEST(ListTest, AddInsertAndIterate)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail("b");
    list.AddHead("a");
    // Insertions around this element do not disturb its position, so it is used twice.
    const POSITION posC = list.AddTail("c");
    list.InsertBefore(posC, "x");
    list.InsertAfter(posC, "y");
    list.InsertBefore(nullptr, "0"); // null: at the head
    list.InsertAfter(nullptr, "9");  // null: at the tail
    EXPECT_EQ(Forward(list), "0abxcy9");
    EXPECT_EQ(Backward(list), "9ycxba0");
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.GetHead(), "0");
    EXPECT_EQ(list.GetTail(), "9");

    CStringList more;
    more.AddTail("p");
    more.AddTail("q");
    // The added list keeps its own order at the head: "pq", not "qp". It can be added again
    // because its elements are copied.
    list.AddHead(&more);
    list.AddTail(&more);
    EXPECT_EQ(Forward(list), "pq0abxcy9pq");
}

TEST(ListTest, FindRemoveAndSet)
{
    CStringList list;
    for (const char* s : {"a", "b", "a", "c"})
        list.AddTail(s);
    const POSITION first = list.Find("a");
    ASSERT_NE(first, nullptr);
    // The search starts after the given position, so passing the last hit finds the next one.
    const POSITION second = list.Find("a", first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.Find("a", second), nullptr);
    EXPECT_EQ(list.Find("z"), nullptr);
    EXPECT_EQ(list.FindIndex(2), second);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    list.SetAt(second, "A");
    list.RemoveAt(first);
    EXPECT_EQ(Forward(list), "bAc");
    EXPECT_EQ(list.RemoveHead(), "b");
    EXPECT_EQ(list.RemoveTail(), "c");
    EXPECT_EQ(Forward(list), "A");
    EXPECT_EQ(Backward(list), "A");
    // Removing the only element must clear both ends.
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    EXPECT_THROW(list.RemoveHead(), std::out_of_range);
    EXPECT_THROW(list.GetTail(), std::out_of_range);
    EXPECT_THROW(list.GetAt(nullptr), std::out_of_range);
    // The list still works after being emptied and after the failed calls.
    list.AddTail("again");
    EXPECT_EQ(Forward(list), "again");
}

TEST(ListTest, PointerListsCompareAddresses)
{
    // Equal values at two addresses: a search by value would stop at index 0.
    int a = 1, b = 1;
    CPtrList ptrs;
    ptrs.AddTail(&a);
    ptrs.AddTail(&b);
    EXPECT_EQ(ptrs.Find(&b), ptrs.FindIndex(1));
    ptrs.RemoveAll();
    EXPECT_EQ(ptrs.GetCount(), 0);

    CObList obs;
    CStringList item;
    obs.AddTail(&item);
    EXPECT_EQ(obs.GetHead(), &item);
    EXPECT_TRUE(obs.IsKindOf(RUNTIME_CLASS(CObList)));
}

} // namespace list_test
