/*
 * Tests the array containers: ordered insert and remove, bounds checks that throw, growth with
 * default values, copying and appending whole arrays, and the pointer and string variants. The
 * contents helper copies an int array into a vector so that whole arrays can be compared in one
 * assertion.
 */
#include "win/collections.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

std::vector<int> contents(const CArray<int, int>& array) {
  return std::vector<int>(array.GetData(), array.GetData() + array.GetSize());
}

TEST(MfcArray, InsertAndRemoveKeepTheOrder) {
  CArray<int, int> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(4), 1);
  a.InsertAt(1, 2);
  a.InsertAt(2, 3);
  // Inserts the value 0 twice at the front. Before this, the adds and inserts have built {1, 2, 3,
  // 4}.
  a.InsertAt(0, 0, 2);
  EXPECT_EQ(contents(a), (std::vector<int>{0, 0, 1, 2, 3, 4}));
  a.InsertAt(a.GetSize(), 5);  // at the end: appends
  a.RemoveAt(0);
  // After index 0 is removed the array is {0, 1, 2, 3, 4, 5}. Removing two elements from index 1
  // then takes out 1 and 2.
  a.RemoveAt(1, 2);
  EXPECT_EQ(contents(a), (std::vector<int>{0, 3, 4, 5}));
  a.RemoveAt(2, 2);  // up to the end
  EXPECT_EQ(contents(a), (std::vector<int>{0, 3}));
  a.InsertAt(4, 9);  // past the end: the gap is filled with default values
  EXPECT_EQ(contents(a), (std::vector<int>{0, 3, 0, 0, 9}));
  // The upper bound is the size minus one: 5 - 1.
  EXPECT_EQ(a.GetUpperBound(), 4);
  a.RemoveAll();
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(MfcArray, IndicesOutsideTheArrayThrow) {
  CArray<int, int> a;
  a.SetSize(3);
  EXPECT_EQ(contents(a), (std::vector<int>{0, 0, 0}));
  a[1] = 7;
  // ElementAt returns a reference, so += changes the stored element in place.
  a.ElementAt(2) += 1;
  a.SetAt(0, 5);
  EXPECT_EQ(contents(a), (std::vector<int>{5, 7, 1}));
  EXPECT_THROW(a.GetAt(3), std::out_of_range);
  EXPECT_THROW(a.GetAt(-1), std::out_of_range);
  EXPECT_THROW(a.SetAt(3, 1), std::out_of_range);
  // Two elements from index 2 would run past the end of a three-element array.
  EXPECT_THROW(a.RemoveAt(2, 2), std::out_of_range);
  EXPECT_THROW(a.RemoveAt(-1), std::out_of_range);
  EXPECT_THROW(a.InsertAt(-1, 1), std::out_of_range);
  EXPECT_EQ(contents(a), (std::vector<int>{5, 7, 1}));  // a refused call changes nothing
  // Growing to index 4 also fills index 3 with a default 0.
  a.SetAtGrow(4, 9);
  EXPECT_EQ(contents(a), (std::vector<int>{5, 7, 1, 0, 9}));
  a.SetSize(2);
  EXPECT_EQ(contents(a), (std::vector<int>{5, 7}));
}

TEST(MfcArray, CopyAppendAndInsertAnArray) {
  CArray<POINT, POINT> marks;
  marks.Add(POINT{1, 2});
  marks.Add(POINT{3, 4});
  CArray<POINT, POINT> more;
  more.Copy(marks);
  // Append returns the index of the first appended element, and more already held two.
  EXPECT_EQ(more.Append(marks), 2);
  // Inserting a whole array at index 1 turns {1, 3, 1, 3} into {1, 1, 3, 3, 1, 3}.
  more.InsertAt(1, &marks);
  ASSERT_EQ(more.GetSize(), 6);
  const LONG expectedX[] = {1, 1, 3, 3, 1, 3};
  for (INT_PTR i = 0; i < more.GetSize(); ++i) EXPECT_EQ(more[i].x, expectedX[i]) << i;
  // An element of the array itself can be added.
  more.Add(more[0]);
  EXPECT_EQ(more[6].y, 2);
}

TEST(MfcArray, PointerAndStringArrays) {
  int first = 1;
  int second = 2;
  CPtrArray subscribers;
  subscribers.Add(&first);
  subscribers.Add(&second);
  // Removing index 0 shifts &second down into its place.
  subscribers.RemoveAt(0);
  EXPECT_EQ(subscribers.GetAt(0), &second);
  CStringArray lines;
  lines.Add(u"--------------\r\n");
  lines.Add(CString(u"right"));
  // A plain literal is inserted the same way as a CString, between the two existing lines.
  lines.InsertAt(1, u"\r\n");
  ASSERT_EQ(lines.GetSize(), 3);
  EXPECT_EQ(lines[1], u"\r\n");
  EXPECT_EQ(lines.GetAt(2), u"right");
}

}  // namespace
