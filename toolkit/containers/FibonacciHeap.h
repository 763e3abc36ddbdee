/*
 * Implements a min-ordered heap as a forest of trees whose sibling lists are circular and doubly
 * linked, with minNode as the entry into the root ring. Insert and DecreaseKey do little work and
 * let roots pile up; RemoveMin pays for it by promoting the minimum's children and letting
 * Consolidate merge roots of equal degree. Delete reuses both paths, lowering a key to minKeyValue
 * and then removing that node. A node pointer passed to DecreaseKey or Delete must belong to the
 * heap it is called on, since neither checks this.
 */
#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace DataStructures::FibonacciHeap {

template<class T, class TKey>
class FibonacciHeap;

// One heap entry. The links are the heap's business; callers read them and keep the node as a handle for
// DecreaseKey and Delete while it sits in a heap.
template<class T, class TKey>
class FibonacciHeapNode {
 public:
  FibonacciHeapNode(T data, TKey key) : data_(std::move(data)), key_(std::move(key)) {}
  // Neighbours, children and the parent hold this node's address, so a copy would carry links that
  // no ring agrees with.
  FibonacciHeapNode(const FibonacciHeapNode&) = delete;
  FibonacciHeapNode& operator=(const FibonacciHeapNode&) = delete;

  T& Data() { return data_; }
  const T& Data() const { return data_; }
  FibonacciHeapNode* Child() const { return child_; }
  FibonacciHeapNode* Left() const { return left_; }
  FibonacciHeapNode* Parent() const { return parent_; }
  FibonacciHeapNode* Right() const { return right_; }
  bool Mark() const { return mark_; }
  // Read-only, unlike Data(): the order between parent and child depends on the key, so it changes
  // through DecreaseKey alone.
  const TKey& Key() const { return key_; }
  std::int32_t Degree() const { return degree_; }

 private:
  friend class FibonacciHeap<T, TKey>;

  // Back to the state of a new node, so a node handed out by the heap can be inserted again.
  void Unlink() {
    child_ = nullptr;
    parent_ = nullptr;
    left_ = this;
    right_ = this;
    mark_ = false;
    degree_ = 0;
  }

  T data_;
  // Points to one arbitrary child; the others are reached through that child's ring, and degree_
  // tells how many there are.
  FibonacciHeapNode* child_ = nullptr;
  FibonacciHeapNode* left_ = this;
  FibonacciHeapNode* parent_ = nullptr;
  FibonacciHeapNode* right_ = this;
  // Set when a non-root node has lost a child since it was last linked under a parent; losing a
  // second one makes CascadingCut move it to the roots.
  bool mark_ = false;
  TKey key_;
  std::int32_t degree_ = 0;
};

template<class T, class TKey>
class IFibonacciHeap {
 public:
  using Node = FibonacciHeapNode<T, TKey>;

  virtual ~IFibonacciHeap() = default;
  virtual void Clear() = 0;
  virtual void DecreaseKey(Node* x, TKey k) = 0;
  virtual void Delete(Node* x) = 0;
  // Insert takes ownership and returns a plain handle; RemoveMin gives ownership back.
  virtual Node* Insert(std::unique_ptr<Node> node) = 0;
  virtual bool IsEmpty() const = 0;
  virtual Node* Min() const = 0;
  virtual std::unique_ptr<Node> RemoveMin() = 0;
  virtual std::int32_t Size() const = 0;
};

// Min-first Fibonacci heap. The heap owns its nodes; RemoveMin hands the node back to the caller.
template<class T, class TKey>
class FibonacciHeap : public IFibonacciHeap<T, TKey> {
  static_assert(std::three_way_comparable<TKey>, "FibonacciHeap: the key needs a three-way comparison");

 public:
  using Node = FibonacciHeapNode<T, TKey>;

  // This is 1 / ln(golden ratio), so multiplying a natural logarithm by it gives the logarithm to
  // base phi, which bounds a node's degree.
  static constexpr double OneOverLogPhi = 2.0780869212350273;

  explicit FibonacciHeap(TKey minKey) : minKeyValue(std::move(minKey)) {}
  FibonacciHeap(const FibonacciHeap&) = delete;
  FibonacciHeap& operator=(const FibonacciHeap&) = delete;
  // The bound is copied rather than moved, so the source stays a usable empty heap with its old
  // minKeyValue.
  FibonacciHeap(FibonacciHeap&& o) noexcept
      : minNode(std::exchange(o.minNode, nullptr)),
        nodesCount(std::exchange(o.nodesCount, 0)),
        minKeyValue(o.minKeyValue) {}
  FibonacciHeap& operator=(FibonacciHeap&& o) noexcept {
    if (this != &o) {
      Clear();
      minNode = std::exchange(o.minNode, nullptr);
      nodesCount = std::exchange(o.nodesCount, 0);
      minKeyValue = o.minKeyValue;
    }
    return *this;
  }
  ~FibonacciHeap() override { Clear(); }

  void Clear() override {
    // Iterative: a tree can grow deep after many cuts.
    std::vector<Node*> rings;
    if (minNode != nullptr) rings.push_back(minNode);
    while (!rings.empty()) {
      Node* start = rings.back();
      rings.pop_back();
      Node* n = start;
      do {
        // The sibling and child links are read before the delete, as they are gone with the node.
        Node* next = n->right_;
        if (n->child_ != nullptr) rings.push_back(n->child_);
        delete n;
        n = next;
      } while (n != start);
    }
    minNode = nullptr;
    nodesCount = 0;
  }

  void DecreaseKey(Node* x, TKey k) override {
    // An equal key is accepted. The check comes before any change, so a throw leaves the heap as
    // it was.
    if ((k <=> x->key_) > 0) throw std::invalid_argument("decreaseKey() got larger key value");
    x->key_ = std::move(k);
    Node* y = x->parent_;
    if (y != nullptr && Less(x->key_, y->key_)) {
      Cut(x, y);
      CascadingCut(y);
    }
    // If x was not cut, it is either a root or no smaller than its parent, so minNode stays a
    // root.
    if (Less(x->key_, minNode->key_)) minNode = x;
  }

  // Removes x itself even when another node holds a key equal to minKeyValue.
  void Delete(Node* x) override {
    // Throws when x's key is already below minKeyValue, so that value must be a lower bound for
    // the keys in use.
    DecreaseKey(x, minKeyValue);
    // x still has a parent here when the parent's key equals minKeyValue, because DecreaseKey cuts
    // only on a strictly smaller key. RemoveMin needs x among the roots.
    if (Node* y = x->parent_; y != nullptr) {
      Cut(x, y);
      CascadingCut(y);
    }
    minNode = x;
    // The returned owner is dropped at once, which frees x; the caller's handle is dead
    // afterwards.
    RemoveMin();
  }

  Node* Insert(std::unique_ptr<Node> node) override {
    Node* n = node.release();
    if (minNode == nullptr) {
      // The node's self-links already form a ring of one.
      minNode = n;
    } else {
      SpliceRightOfMin(n);
      if (Less(n->key_, minNode->key_)) minNode = n;
    }
    ++nodesCount;
    return n;
  }

  bool IsEmpty() const override { return minNode == nullptr; }
  Node* Min() const override { return minNode; }

  std::unique_ptr<Node> RemoveMin() override {
    Node* z = minNode;
    if (z == nullptr) return nullptr;
    Node* x = z->child_;
    for (std::int32_t i = z->degree_; i > 0; --i) {
      // Saved first, because splicing x into the root ring overwrites its links.
      Node* next = x->right_;
      x->left_->right_ = x->right_;
      x->right_->left_ = x->left_;
      SpliceRightOfMin(x);
      x->parent_ = nullptr;
      x = next;
    }
    z->left_->right_ = z->right_;
    z->right_->left_ = z->left_;
    // The children are roots by now, so z is alone only if it was the last node.
    if (z == z->right_) {
      minNode = nullptr;
    } else {
      // Just a starting point in the ring; Consolidate finds the real minimum.
      minNode = z->right_;
      Consolidate();
    }
    --nodesCount;
    z->Unlink();
    return std::unique_ptr<Node>(z);
  }

  std::int32_t Size() const override { return nodesCount; }
  const TKey& MinKeyValue() const { return minKeyValue; }

  // Takes the nodes of both heaps; the sources are left empty.
  static FibonacciHeap Union(FibonacciHeap&& h1, FibonacciHeap&& h2) {
    // The smaller bound holds for the keys of both heaps.
    FibonacciHeap h(Less(h1.minKeyValue, h2.minKeyValue) ? h1.minKeyValue : h2.minKeyValue);
    h.minNode = h1.minNode;
    if (h.minNode != nullptr) {
      if (h2.minNode != nullptr) {
        // Joins the two rings by crossing four links; the old right neighbour must be used before
        // minNode->right_ is overwritten.
        h.minNode->right_->left_ = h2.minNode->left_;
        h2.minNode->left_->right_ = h.minNode->right_;
        h.minNode->right_ = h2.minNode;
        h2.minNode->left_ = h.minNode;
        if (Less(h2.minNode->key_, h1.minNode->key_)) h.minNode = h2.minNode;
      }
    } else {
      h.minNode = h2.minNode;
    }
    h.nodesCount = h1.nodesCount + h2.nodesCount;
    h1.minNode = nullptr;
    h1.nodesCount = 0;
    h2.minNode = nullptr;
    h2.nodesCount = 0;
    return h;
  }

 private:
  static bool Less(const TKey& a, const TKey& b) { return (a <=> b) < 0; }

  // Needs a non-null minNode and a node already out of its old ring; parent and count are left to
  // the caller.
  void SpliceRightOfMin(Node* n) {
    n->left_ = minNode;
    n->right_ = minNode->right_;
    minNode->right_ = n;
    n->right_->left_ = n;
  }

  void Cut(Node* x, Node* y) {
    x->left_->right_ = x->right_;
    x->right_->left_ = x->left_;
    --y->degree_;
    // Must run before the splice, while x->right_ is still a sibling. For an only child it is x
    // itself, hence the reset at degree 0.
    if (y->child_ == x) y->child_ = x->right_;
    if (y->degree_ == 0) y->child_ = nullptr;
    SpliceRightOfMin(x);
    x->parent_ = nullptr;
    x->mark_ = false;
  }

  // Climbs from y: the first unmarked non-root is marked and ends the climb, while marked ones are
  // cut too. Roots are never marked here.
  void CascadingCut(Node* y) {
    for (Node* z = y->parent_; z != nullptr; y = z, z = y->parent_) {
      if (!y->mark_) {
        y->mark_ = true;
        return;
      }
      Cut(y, z);
    }
  }

  static void Link(Node* child, Node* parent) {
    child->left_->right_ = child->right_;
    child->right_->left_ = child->left_;
    child->parent_ = parent;
    if (parent->child_ == nullptr) {
      parent->child_ = child;
      child->right_ = child;
      child->left_ = child;
    } else {
      child->left_ = parent->child_;
      child->right_ = parent->child_->right_;
      parent->child_->right_ = child;
      child->right_->left_ = child;
    }
    ++parent->degree_;
    child->mark_ = false;
  }

  void Consolidate() {
    // nodesCount still includes the node being removed. With 10 nodes, ln(10) * 2.078 is about
    // 4.78, giving 5 slots for degrees 0 to 4.
    const auto capacity =
        static_cast<std::size_t>(std::floor(std::log(static_cast<double>(nodesCount)) * OneOverLogPhi)) + 1;
    std::vector<Node*> table(capacity, nullptr);

    std::int32_t numRoots = 0;
    Node* x = minNode;
    if (x != nullptr) {
      do {
        // Counted up front, since linking shrinks the ring during the walk below.
        ++numRoots;
        x = x->right_;
      } while (x != minNode);
    }

    x = minNode;
    for (; numRoots > 0; --numRoots) {
      auto d = static_cast<std::size_t>(x->degree_);
      Node* next = x->right_;
      // Works like binary carrying: roots 3, 5, 7 of degree 0 end as 3 with child 5 in slot 1 and
      // 7 in slot 0.
      for (;;) {
        if (d >= table.size()) table.resize(d + 1, nullptr);  // never needed while the degree bound holds
        Node* y = table[d];
        if (y == nullptr) break;
        // The smaller key becomes the parent; on a tie x stays on top.
        if (!((x->key_ <=> y->key_) <= 0)) std::swap(x, y);
        Link(y, x);
        table[d] = nullptr;
        ++d;
      }
      if (d >= table.size()) table.resize(d + 1, nullptr);
      table[d] = x;
      x = next;
    }

    minNode = nullptr;
    for (Node* y : table) {
      if (y == nullptr) continue;
      if (minNode != nullptr) {
        y->left_->right_ = y->right_;
        y->right_->left_ = y->left_;
        SpliceRightOfMin(y);
        if (Less(y->key_, minNode->key_)) minNode = y;
      } else {
        minNode = y;
      }
    }
  }

  Node* minNode = nullptr;
  std::int32_t nodesCount = 0;
  TKey minKeyValue;
};

}  // namespace DataStructures::FibonacciHeap
