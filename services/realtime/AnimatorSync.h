#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "services/realtime/NetworkView.h"

namespace services::realtime {

// What the animator synchronisation reads and writes: the parameters and layer weights of an animator. The
// realtime service sees no engine library above core, so the game puts a component on the animator's object
// that answers this for its animator.
class IAnimatorValues {
 public:
  virtual ~IAnimatorValues() = default;
  virtual float GetFloat(std::string_view name) const = 0;
  virtual void SetFloat(std::string_view name, float value) = 0;
  virtual int GetInteger(std::string_view name) const = 0;
  virtual void SetInteger(std::string_view name, int value) = 0;
  virtual bool GetBool(std::string_view name) const = 0;
  virtual void SetBool(std::string_view name, bool value) = 0;
  virtual bool IsTriggerSet(std::string_view name) const = 0;
  virtual void SetTrigger(std::string_view name) = 0;
  virtual int layerCount() const = 0;
  virtual float GetLayerWeight(int layer) const = 0;
  virtual void SetLayerWeight(int layer, float weight) = 0;
};

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };
enum class SynchronizeType : std::uint8_t { Disabled, Discrete, Continuous };

// Carries chosen animator parameters (by name and type) and layer weights in its view's observed stream: the
// owner writes them at the serialization rate, every other client sets them on its copy. List it among the
// view's observed components.
class AnimatorSync : public engine::Behaviour, public IObservedStream {
  ENGINE_TYPE(AnimatorSync, "Realtime.AnimatorSync", engine::Behaviour)

 public:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    SynchronizeType sync = SynchronizeType::Disabled;
  };
  struct Layer {
    int index = 0;
    SynchronizeType sync = SynchronizeType::Disabled;
  };

  // Adds the parameter or changes how it is synchronised.
  void SetParameterSynchronized(std::string name, AnimatorParameterType type, SynchronizeType sync);
  void SetLayerSynchronized(int layerIndex, SynchronizeType sync);
  SynchronizeType GetParameterSynchronizeType(std::string_view name) const;
  SynchronizeType GetLayerSynchronizeType(int layerIndex) const;
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  const std::vector<Layer>& Layers() const { return layers_; }

  void OnPhotonSerializeView(SerializationStream& stream, const MessageInfo& info) override;

 private:
  std::vector<Parameter> parameters_;
  std::vector<Layer> layers_;
};

}  // namespace services::realtime
