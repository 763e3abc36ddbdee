#pragma once

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

namespace IO::Quorbit::Library::Singleton {

// What every SingletonBehaviour shares: the flag that the application is quitting.
class SingletonBehaviourBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(SingletonBehaviourBase, "IO.Quorbit.Library.Singleton.SingletonBehaviourBase", engine::Behaviour)

 public:
  static bool Quitting() { return *quitting; }

  void OnApplicationQuit() override { *quitting = true; }

 protected:
  SingletonBehaviourBase() = default;
  SingletonBehaviourBase(const SingletonBehaviourBase&) = default;

 private:
  inline static engine::PerContext<bool> quitting;
};

// Lazy singleton component: Instance() makes "(SingletonBehaviour)<full type name>" when none exists. A second
// instance logs an error and takes over; _persistent moves the object to the root and keeps it across scene loads.
template<class T>
class SingletonBehaviour : public SingletonBehaviourBase {
  ENGINE_TYPE_INFO(SingletonBehaviour, "IO.Quorbit.Library.Singleton.SingletonBehaviour", SingletonBehaviourBase)

 public:
  // Null while the application quits.
  static engine::Ref<T> Instance() {
    if (Quitting()) return engine::Ref<T>();
    std::lock_guard<std::recursive_mutex> hold(*Lock);
    if (*_instance) return *_instance;
    engine::Ref<engine::GameObject> go =
        engine::GameObject::Create(engine::Format("({0}){1}", "SingletonBehaviour", T::StaticFullTypeName()));
    *_instance = go->AddComponent<T>();
    return *_instance;
  }
  static engine::Ref<T> I() { return Instance(); }

  // Set per object in the scene; an instance made by Instance() has it false.
  bool _persistent = false;

  void Awake() override {
    engine::Ref<T>& current = *_instance;
    if (current.TryGet() == static_cast<T*>(this)) return;
    if (current) {
      engine::Log::Exception(std::runtime_error(
          "Instance Already Exists! you have two singletons of the same type! please make sure only one singleton "
          "exists of the same type."));
    }
    if (_persistent) {
      transform().SetParent(nullptr);
      engine::DontDestroyOnLoad(&gameObject());
    }
    current = GetComponent<T>();
  }

  // Only the registered instance clears the registration: a dying duplicate leaves the survivor in place.
  void OnDestroy() override {
    engine::Ref<T>& current = *_instance;
    if (current.TryGet() == static_cast<T*>(this)) current = nullptr;
  }

 protected:
  SingletonBehaviour() = default;
  SingletonBehaviour(const SingletonBehaviour&) = default;

  inline static engine::PerContext<engine::Ref<T>> _instance;
  inline static engine::PerContext<std::recursive_mutex> Lock;
};

}  // namespace IO::Quorbit::Library::Singleton
