/*
 * Exercises the Fibonacci heap and the priority queue, mostly on string data with int keys. Tests
 * build nodes with MakeNode and hand them over as unique pointers; Insert returns a raw pointer
 * that stays usable for DecreaseKey and Delete while the node is in the heap. Ring and CheckHeap
 * read the links directly, so the tests pin the heap's shape as well as the order in which keys
 * leave. The last test runs random operations beside a multimap that acts as the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/containers/FibonacciHeap.h"
#include "toolkit/containers/PriorityQueue.h"

namespace {

using DataStructures::FibonacciHeap::FibonacciHeap;
using DataStructures::FibonacciHeap::FibonacciHeapNode;
using Heap = FibonacciHeap<std::string, int>;
using Node = FibonacciHeapNode<std::string, int>;

std::unique_ptr<Node> MakeNode(std::string data, int key) { return std::make_unique<Node>(std::move(data), key); }

// Lists a ring's data by following Right from start, which must not be null. The loop ends on
// coming back to start, so a one-node ring gives one entry.
std::vector<std::string> Ring(const Node* start) {
  std::vector<std::string> out;
  const Node* n = start;
  do {
    out.push_back(n->Data());
    n = n->Right();
  } while (n != start);
  return out;
}

// Walks every ring and checks links, parents, degrees and heap order; returns the number of nodes seen.
int CheckTree(const Node* ringStart, const Node* parent) {
  int count = 0;
  int siblings = 0;
  const Node* n = ringStart;
  do {
    // Both directions are checked at each node, because a bad splice can leave Right intact while
    // Left still points at the old neighbour.
    EXPECT_EQ(n->Right()->Left(), n);
    EXPECT_EQ(n->Left()->Right(), n);
    EXPECT_EQ(n->Parent(), parent);
    if (parent != nullptr) {
      EXPECT_GE(n->Key(), parent->Key());
    }
    ++siblings;
    ++count;
    // Degree 0 is checked here only for childless nodes; a node with children has its degree
    // compared with the sibling count inside the recursive call.
    if (n->Child() != nullptr) {
      count += CheckTree(n->Child(), n);
    } else {
      EXPECT_EQ(n->Degree(), 0);
    }
    // The cap ends the walk with a failed check rather than a hang when broken links never lead
    // back to ringStart.
    n = n->Right();
  } while (n != ringStart && siblings < 100000);
  if (parent != nullptr) {
    EXPECT_EQ(parent->Degree(), siblings);
  }
  // count covers whole subtrees while siblings covers this ring alone, so the top-level result can
  // be compared with the heap's size.
  return count;
}

void CheckHeap(const Heap& heap) {
  // An empty heap has a null Min, which the ring walks below could not start from.
  if (heap.IsEmpty()) {
    EXPECT_EQ(heap.Size(), 0);
    return;
  }
  const Node* min = heap.Min();
  EXPECT_EQ(CheckTree(min, nullptr), heap.Size());
  // Roots have no parent, so CheckTree never compares their keys with each other; this second walk
  // proves that Min is the smallest root.
  const Node* n = min;
  do {
    EXPECT_LE(min->Key(), n->Key());
    n = n->Right();
  } while (n != min);
}

TEST(PriorityQueueTest, PopsSmallestPriorityFirst) {
  PriorityQueue<std::string, int> queue(0);
  queue.Insert("five", 5);
  queue.Insert("one", 1);
  queue.Insert("three", 3);
  EXPECT_EQ(queue.Count(), 3);
  EXPECT_EQ(queue.Top(), "one");
  EXPECT_EQ(queue.Pop(), "one");
  EXPECT_EQ(queue.Pop(), "three");
  EXPECT_EQ(queue.Pop(), "five");
  EXPECT_EQ(queue.Count(), 0);
}

// Three equal items queued before the first Pop leave in insertion order. The second half shows
// that this does not hold once inserts and pops are mixed.
TEST(PriorityQueueTest, EqualPrioritiesLeaveInHeapOrder) {
  PriorityQueue<std::string, int> queue(0);
  for (const char* item : {"P", "Q", "R"}) queue.Insert(item, 2);
  EXPECT_EQ(queue.Pop(), "P");
  EXPECT_EQ(queue.Pop(), "Q");
  EXPECT_EQ(queue.Pop(), "R");

  // Equal items queued while others leave are not first in, first out: the ring and linking rules decide.
  for (const char* item : {"A", "B", "C"}) queue.Insert(item, 1);
  // Popping A leaves C linked under B. D, E and F then join as roots, so they leave before C,
  // which returns to the roots only when B goes.
  std::string order = queue.Pop();
  for (const char* item : {"D", "E", "F"}) queue.Insert(item, 1);
  while (queue.Count() > 0) order += queue.Pop();
  EXPECT_EQ(order, "ABDEFC");
}

TEST(PriorityQueueTest, OwnsCallbacksAndRejectsEmptyReads) {
  PriorityQueue<std::function<void()>, int> queue(0);
  EXPECT_THROW(queue.Top(), std::out_of_range);
  EXPECT_THROW(queue.Pop(), std::out_of_range);
  int shown = 0;
  auto counter = std::make_shared<int>(0);
  // Both callbacks copy counter, so with the local pointer its use count is 3. Priority 0 runs
  // first, which is why shown becomes 10 and not 1.
  queue.Insert([&shown, counter] { ++shown; }, 3);
  queue.Insert([&shown, counter] { shown += 10; }, 0);
  queue.Pop()();
  EXPECT_EQ(shown, 10);
  EXPECT_EQ(counter.use_count(), 2);  // the popped callback was released, the queued one is still held
}

TEST(FibonacciHeapTest, EqualKeysBuildTheDocumentedShape) {
  Heap heap(0);
  heap.Insert(MakeNode("P", 2));
  heap.Insert(MakeNode("Q", 2));
  heap.Insert(MakeNode("R", 2));
  // Insert puts a node just right of the minimum, and an equal key does not replace the minimum. P
  // stays first: P, then P Q, then P R Q.
  EXPECT_EQ(Ring(heap.Min()), (std::vector<std::string>{"P", "R", "Q"}));

  std::unique_ptr<Node> p = heap.RemoveMin();
  EXPECT_EQ(p->Data(), "P");
  const Node* q = heap.Min();
  EXPECT_EQ(q->Data(), "Q");
  // With P gone, Q and R are two roots of degree 0, so they are linked into one tree. Their keys
  // tie, and Q ends up as the parent.
  EXPECT_EQ(q->Degree(), 1);
  EXPECT_EQ(q->Child()->Data(), "R");
  EXPECT_EQ(heap.Size(), 2);
  CheckHeap(heap);
  // A removed node comes back unlinked.
  EXPECT_EQ(p->Left(), p.get());
  EXPECT_EQ(p->Right(), p.get());
  EXPECT_EQ(p->Parent(), nullptr);
}

TEST(FibonacciHeapTest, EmptyAndSingleNode) {
  Heap heap(0);
  EXPECT_TRUE(heap.IsEmpty());
  EXPECT_EQ(heap.Min(), nullptr);
  // Removing from an empty heap gives null instead of throwing; the draining loops in later tests
  // rely on that to stop.
  EXPECT_EQ(heap.RemoveMin(), nullptr);
  EXPECT_EQ(heap.Size(), 0);

  heap.Insert(MakeNode("only", 4));
  std::unique_ptr<Node> only = heap.RemoveMin();
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->Key(), 4);
  EXPECT_TRUE(heap.IsEmpty());
  EXPECT_EQ(heap.Size(), 0);

  // The handed-out node can go into a heap again.
  heap.Insert(std::move(only));
  EXPECT_EQ(heap.Min()->Data(), "only");
  heap.Clear();
  EXPECT_TRUE(heap.IsEmpty());
  EXPECT_EQ(heap.Size(), 0);
}

TEST(FibonacciHeapTest, DecreaseKey) {
  Heap heap(0);
  Node* a = heap.Insert(MakeNode("a", 1));
  Node* b = heap.Insert(MakeNode("b", 5));
  Node* c = heap.Insert(MakeNode("c", 7));
  heap.Insert(MakeNode("d", 9));
  heap.Insert(MakeNode("e", 8));
  // The returned owner is dropped, so node a is destroyed here and its pointer must not be
  // followed afterwards.
  heap.RemoveMin();  // consolidates into trees
  CheckHeap(heap);
  ASSERT_EQ(heap.Min(), b);

  // An equal key changes nothing, a larger one fails and changes nothing.
  const Node* parentBefore = c->Parent();
  heap.DecreaseKey(c, 7);
  EXPECT_EQ(c->Parent(), parentBefore);
  EXPECT_EQ(heap.Min(), b);
  try {
    heap.DecreaseKey(c, 8);
    ADD_FAILURE() << "no error for a larger key";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "decreaseKey() got larger key value");
  }
  EXPECT_EQ(c->Key(), 7);

  // Below its parent: cut to the roots; below the minimum: the new minimum.
  heap.DecreaseKey(c, 2);
  EXPECT_EQ(c->Parent(), nullptr);
  EXPECT_EQ(heap.Min(), c);
  CheckHeap(heap);
  (void)a;
}

// A non-root node that loses one child is marked, and losing a second child cuts it to the roots
// too. The heap's minimum of -1000 leaves room for the negative keys used here.
TEST(FibonacciHeapTest, CascadingCutMarksThenCuts) {
  Heap heap(-1000);
  std::vector<Node*> nodes;
  for (int k = 0; k <= 16; ++k) nodes.push_back(heap.Insert(MakeNode(std::to_string(k), k)));
  heap.RemoveMin();  // key 0 out: 16 nodes link into one binomial tree of degree 4
  // The node with key 0 died with the discarded result, so its dangling pointer is taken out
  // before the search below reads the list.
  nodes.erase(nodes.begin());
  ASSERT_EQ(heap.Min()->Degree(), 4);
  CheckHeap(heap);

  // Find a grandchild chain root -> y -> x -> w, cut w then x: y gets marked, then cut when x goes too.
  Node* y = nullptr;
  for (Node* n : nodes) {
    // n must sit two levels below the root and have a child. In a binomial tree a child of degree
    // 1 or more implies a parent of degree 2 or more, so y has two children to lose.
    if (n->Parent() != nullptr && n->Parent()->Parent() != nullptr && n->Parent()->Parent()->Parent() == nullptr &&
        n->Degree() >= 1) {
      y = n->Parent();
      break;
    }
  }
  ASSERT_NE(y, nullptr);
  ASSERT_GE(y->Degree(), 2);
  Node* x1 = y->Child();
  // x2 is read before the first cut, since cutting x1 moves it to another ring and changes its
  // Right link.
  Node* x2 = x1->Right();
  heap.DecreaseKey(x1, -1);
  EXPECT_TRUE(y->Mark());
  EXPECT_NE(y->Parent(), nullptr);
  heap.DecreaseKey(x2, -2);
  EXPECT_EQ(y->Parent(), nullptr);
  EXPECT_FALSE(y->Mark());
  EXPECT_EQ(heap.Min(), x2);
  CheckHeap(heap);
}

TEST(FibonacciHeapTest, DeleteRemovesTheGivenNode) {
  Heap heap(0);
  std::vector<Node*> nodes;
  for (int k = 1; k <= 9; ++k) nodes.push_back(heap.Insert(MakeNode(std::to_string(k), k)));
  heap.RemoveMin();
  // Keys start at 1, so index 5 holds key 6. Nine nodes less the removed 1 and this one leave
  // seven.
  heap.Delete(nodes[5]);  // key 6, inside a tree
  EXPECT_EQ(heap.Size(), 7);
  CheckHeap(heap);
  std::vector<int> keys;
  while (auto n = heap.RemoveMin()) keys.push_back(n->Key());
  EXPECT_EQ(keys, (std::vector<int>{2, 3, 4, 5, 7, 8, 9}));

  // Another node already holding the minimum key value is not taken instead.
  Node* zero = heap.Insert(MakeNode("zero", 0));
  Node* three = heap.Insert(MakeNode("three", 3));
  heap.Delete(three);
  EXPECT_EQ(heap.Size(), 1);
  EXPECT_EQ(heap.Min(), zero);

    // Key 2 already lies below this heap's minimum key value of 5, so Delete throws and the node
    // stays in the heap.
    Heap below(5);
  Node* two = below.Insert(MakeNode("two", 2));
  EXPECT_THROW(below.Delete(two), std::invalid_argument);
  EXPECT_EQ(below.Size(), 1);
}

TEST(FibonacciHeapTest, Union) {
  Heap empty(-5);
  Heap full(0);
  for (int k : {4, 2, 6}) full.Insert(MakeNode(std::to_string(k), k));
  Heap merged = Heap::Union(std::move(empty), std::move(full));
  EXPECT_EQ(merged.Size(), 3);
  EXPECT_EQ(merged.Min()->Key(), 2);
  // The result takes the smaller of the two minimum key values, -5 and 0, even though the heap
  // that brought -5 held no nodes.
  EXPECT_EQ(merged.MinKeyValue(), -5);
  EXPECT_TRUE(full.IsEmpty());  // NOLINT: the nodes moved to the result

  Heap more(0);
  for (int k : {3, 1}) more.Insert(MakeNode(std::to_string(k), k));
  Heap all = Heap::Union(std::move(merged), std::move(more));
  EXPECT_EQ(all.Size(), 5);
  // The rings were 2 6 4 and 1 3. Splicing the second in right after 2 gives 2 1 3 6 4, which
  // reads 1 3 6 4 2 from the new minimum.
  EXPECT_EQ(Ring(all.Min()), (std::vector<std::string>{"1", "3", "6", "4", "2"}));
  CheckHeap(all);
  std::vector<int> keys;
  while (auto n = all.RemoveMin()) keys.push_back(n->Key());
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4, 6}));
}

TEST(FibonacciHeapTest, MixedOperationsKeepInvariants) {
  // The seed is fixed and the mt19937 sequence is set by the standard, so a failure repeats. Of
  // ten op values, 0 to 4 insert, 5 and 6 remove the minimum, 7 and 8 decrease a key and 9
  // deletes.
  std::mt19937 gen(12345);
  Heap heap(-1);
  std::multimap<int, Node*> model;
  for (int step = 0; step < 3000; ++step) {
    int op = static_cast<int>(gen() % 10);
    if (op < 5 || model.empty()) {
      int key = static_cast<int>(gen() % 1000);
      Node* n = heap.Insert(MakeNode("", key));
      model.emplace(key, n);
    } else if (op < 7) {
      std::unique_ptr<Node> n = heap.RemoveMin();
      ASSERT_NE(n, nullptr);
      ASSERT_EQ(n->Key(), model.begin()->first);
      // Among equal keys the heap may hand out a different node than the model's first, so the
      // entry is found by address within the run of that key.
      for (auto it = model.lower_bound(n->Key()); it != model.end() && it->first == n->Key(); ++it) {
        if (it->second == n.get()) {
          model.erase(it);
          break;
        }
      }
    } else {
      auto it = model.begin();
      std::advance(it, static_cast<long>(gen() % model.size()));
      Node* n = it->second;
      // A multimap key cannot be changed in place, so the entry goes out here and, after a
      // decrease, comes back under its new key.
      model.erase(it);
      if (op < 9) {
        int key = n->Key() - static_cast<int>(gen() % 50);
        // Clamping at 0 keeps keys above the heap's minimum of -1: 20 less 35 would be -15 and
        // becomes 0. The result never exceeds the old key, so DecreaseKey accepts it.
        key = std::max(key, 0);
        heap.DecreaseKey(n, key);
        model.emplace(key, n);
      } else {
        heap.Delete(n);
      }
    }
    ASSERT_EQ(heap.Size(), static_cast<int>(model.size()));
    // The full walk visits every node, so it runs once in 100 steps, while the size is compared
    // after each one.
    if (step % 100 == 0) CheckHeap(heap);
  }
  CheckHeap(heap);
}

}  // namespace
