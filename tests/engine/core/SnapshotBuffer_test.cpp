/*
 * Checks that a walk over a list sees a fixed copy while the list changes, that storage passes
 * from one finished walk to the next, and that nested walks never share it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SnapshotBuffer.h"

namespace engine {
namespace {

TEST(SnapshotBufferTest, AWalkReusesTheLastStorageAndAWalkInsideItGetsItsOwn) {
  SnapshotBuffer<int> buffer;
  std::vector<int> list{1, 2, 3, 4};
  const int* storage = nullptr;
  {
    SnapshotBuffer<int>::Lease walk(buffer, list);
    storage = walk->data();
    list.pop_back();
    EXPECT_EQ(*walk, (std::vector<int>{1, 2, 3, 4})) << "the copy stands still while the list changes";
  }
  {
    SnapshotBuffer<int>::Lease outer(buffer, list);
    EXPECT_EQ(outer->data(), storage) << "the storage of the last walk, no new one";
    {
      SnapshotBuffer<int>::Lease inner(buffer, {7});
      EXPECT_NE(inner->data(), outer->data());
      EXPECT_EQ(*inner, (std::vector<int>{7}));
    }
    EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
  }
  // The outer walk's storage grew to hold four ints and the inner one's held a single int, so a
  // capacity of at least 4 shows which survived.
  SnapshotBuffer<int>::Lease empty(buffer);
  EXPECT_TRUE(empty->empty());
  EXPECT_GE(empty->capacity(), 4u) << "the larger of the two storages was kept";
}

}  // namespace
}  // namespace engine
