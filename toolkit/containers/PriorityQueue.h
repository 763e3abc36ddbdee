#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "toolkit/containers/FibonacciHeap.h"

template<class T, class TKey>
class IPriorityQueue {
 public:
  virtual ~IPriorityQueue() = default;
  virtual void Insert(T item, TKey priority) = 0;
  virtual const T& Top() const = 0;
  virtual T Pop() = 0;
};

// Smallest priority first. Items of equal priority leave in the heap's order, which is not insertion order in
// general; callers that queue popups rely on exactly that order.
template<class TElement, class TPriority>
class PriorityQueue : public IPriorityQueue<TElement, TPriority> {
 public:
  using Heap = DataStructures::FibonacciHeap::FibonacciHeap<TElement, TPriority>;
  using Node = DataStructures::FibonacciHeap::FibonacciHeapNode<TElement, TPriority>;

  explicit PriorityQueue(TPriority minPriority) : heap(std::move(minPriority)) {}

  std::int32_t Count() const { return heap.Size(); }

  void Insert(TElement item, TPriority priority) override {
    heap.Insert(std::make_unique<Node>(std::move(item), std::move(priority)));
  }

  // Throws std::out_of_range when the queue is empty.
  const TElement& Top() const override {
    const Node* min = heap.Min();
    if (min == nullptr) throw std::out_of_range("PriorityQueue.Top: the queue is empty");
    return min->Data();
  }

  // Throws std::out_of_range when the queue is empty.
  TElement Pop() override {
    std::unique_ptr<Node> min = heap.RemoveMin();
    if (min == nullptr) throw std::out_of_range("PriorityQueue.Pop: the queue is empty");
    return std::move(min->Data());
  }

 private:
  Heap heap;
};
