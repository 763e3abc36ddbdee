#pragma once

#include "app/localization/LanguageData.h"
#include "engine/core/Behaviour.h"

// A component that follows the current language: it hears every change from its creation to its destruction and
// renders the current language once when it starts.
class LocalizedObject : public engine::Behaviour {
  ENGINE_TYPE(LocalizedObject, "LocalizedObject", engine::Behaviour)

 public:
  LocalizedObject() = default;
  LocalizedObject(const LocalizedObject&) = default;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  virtual void LanguageChanged(LanguageData languageData);
};
