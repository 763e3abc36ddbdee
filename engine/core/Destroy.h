#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// The object stays alive to the end of the frame (or `delay` scaled seconds, checked at frame ends), then gets
// OnDisable and OnDestroy, children included, and its Refs die. Null or dead targets are ignored.
void Destroy(Object* obj, float delay = 0.0f);
inline void Destroy(Object& obj, float delay = 0.0f) { Destroy(&obj, delay); }
template<class T>
void Destroy(const Ref<T>& obj, float delay = 0.0f) {
  Destroy(obj.TryGetObject(), delay);
}

// At once. For tests and tools.
void DestroyImmediate(Object* obj);
inline void DestroyImmediate(Object& obj) { DestroyImmediate(&obj); }
template<class T>
void DestroyImmediate(const Ref<T>& obj) {
  DestroyImmediate(obj.TryGetObject());
}

// Moves a root object (or a component's root object) to the hidden persistent scene, which survives scene loads.
void DontDestroyOnLoad(Object* obj);
inline void DontDestroyOnLoad(Object& obj) { DontDestroyOnLoad(&obj); }
template<class T>
void DontDestroyOnLoad(const Ref<T>& obj) {
  DontDestroyOnLoad(obj.TryGetObject());
}

}  // namespace engine
