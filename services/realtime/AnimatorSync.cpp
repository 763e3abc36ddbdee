/*
 * Keeps a list of animator parameters and a list of layers, and passes their current values
 * through the view's stream, parameters first and then layers. The setters fill the lists; the
 * serialize callback walks them, writing from the animator or applying to it. The stream carries
 * no names or indexes, so both clients must configure the same entries in the same order, with the
 * same types and the same ones disabled.
 */
#include "services/realtime/AnimatorSync.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace services::realtime {

void AnimatorSync::SetParameterSynchronized(std::string name, AnimatorParameterType type, SynchronizeType sync) {
  auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
  if (it != parameters_.end()) {
    it->type = type;
    it->sync = sync;
    return;
  }
  // A new name goes to the end, while a change above keeps the entry's place, because list
  // position decides stream position.
  parameters_.push_back(Parameter{std::move(name), type, sync});
}

void AnimatorSync::SetLayerSynchronized(int layerIndex, SynchronizeType sync) {
  auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.index == layerIndex; });
  if (it != layers_.end()) {
    it->sync = sync;
    return;
  }
  layers_.push_back(Layer{layerIndex, sync});
}

SynchronizeType AnimatorSync::GetParameterSynchronizeType(std::string_view name) const {
  for (const Parameter& p : parameters_) {
    if (p.name == name) return p.sync;
  }
  // A name that was never added reads the same as one that was disabled.
  return SynchronizeType::Disabled;
}

SynchronizeType AnimatorSync::GetLayerSynchronizeType(int layerIndex) const {
  for (const Layer& l : layers_) {
    if (l.index == layerIndex) return l.sync;
  }
  return SynchronizeType::Disabled;
}

void AnimatorSync::OnPhotonSerializeView(SerializationStream& stream, const MessageInfo&) {
  engine::Ref<IAnimatorValues> animator = GetComponent<IAnimatorValues>();
  // Both ends walk the same lists in the same order; without an animator the values still pass, so the reader
  // of a later observed component stays in step.
  for (const Parameter& p : parameters_) {
    // A disabled entry takes no slot in the stream. Discrete and Continuous are handled alike
    // here.
    if (p.sync == SynchronizeType::Disabled) continue;
    if (stream.IsWriting()) {
      switch (p.type) {
        case AnimatorParameterType::Float: stream.Write(animator ? animator->GetFloat(p.name) : 0.0f); break;
        case AnimatorParameterType::Int: stream.Write(animator ? animator->GetInteger(p.name) : 0); break;
        case AnimatorParameterType::Bool: stream.Write(animator ? animator->GetBool(p.name) : false); break;
        case AnimatorParameterType::Trigger: stream.Write(animator ? animator->IsTriggerSet(p.name) : false); break;
      }
      continue;
    }
    // Taken before the animator is checked, so the slot is used up even when nothing can be set.
    const Value v = stream.ReceiveNext();
    if (!animator) continue;
    switch (p.type) {
      case AnimatorParameterType::Float: animator->SetFloat(p.name, v.ToFloat()); break;
      case AnimatorParameterType::Int: animator->SetInteger(p.name, v.ToInt()); break;
      case AnimatorParameterType::Bool: animator->SetBool(p.name, v.ToBool()); break;
      case AnimatorParameterType::Trigger:
        // A false value leaves the trigger as it is; it does not reset it.
        if (v.ToBool()) animator->SetTrigger(p.name);
        break;
    }
  }
  for (const Layer& l : layers_) {
    if (l.sync == SynchronizeType::Disabled) continue;
    // With two layers, indexes 0 and 1 exist; index 2 sends a weight of 0, and a received weight
    // for it is read and dropped.
    const bool exists = animator && l.index >= 0 && l.index < animator->layerCount();
    if (stream.IsWriting()) {
      stream.Write(exists ? animator->GetLayerWeight(l.index) : 0.0f);
    } else {
      const float weight = stream.ReceiveNext().ToFloat();
      if (exists) animator->SetLayerWeight(l.index, weight);
    }
  }
}

}  // namespace services::realtime
