#pragma once

#include <memory>
#include <mutex>

#include "engine/core/PerContext.h"

namespace io::Quorbit::Singleton {

// Holds the flag that turns every Singleton<T>::Instance() to null once the application quits.
class SingletonBase {
 public:
  static bool Quitting() { return *quitting; }

 protected:
  static void SetQuitting(bool value) { *quitting = value; }

 private:
  inline static engine::PerContext<bool> quitting;
};

// A plain object made on first access with T's argument-free constructor.
template<class T>
class Singleton : public SingletonBase {
 public:
  // Null once Quit() has been called.
  static T* Instance() {
    if (Quitting()) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(*Lock);
    std::unique_ptr<T>& held = *_instance;
    if (!held) held.reset(new T());
    return held.get();
  }

  static void Quit() { SetQuitting(true); }

  // Kept for data compatibility; nothing reads it.
  bool _persistent;

 protected:
  Singleton() : _persistent(true) {}

 private:
  inline static engine::PerContext<std::unique_ptr<T>> _instance;
  inline static engine::PerContext<std::recursive_mutex> Lock;
};

}  // namespace io::Quorbit::Singleton

// The other lazy singleton: one T made by its factory on first access.
template<class T>
class Singleton {
 public:
  static T& Instance() { return **holder; }

 private:
  inline static engine::PerContext<std::unique_ptr<T>> holder{engine::fromFactory,
                                                              [] { return std::make_unique<T>(); }};
};
