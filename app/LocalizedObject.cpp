/*
 * Keeps an object in step with the chosen language: Awake subscribes to changes, Start applies the
 * language already current, and OnDestroy ends the subscription.
 */
#include "app/LocalizedObject.h"

#include "app/LocalizationResource.h"

void LocalizedObject::Awake() {
  LocalizationResource::OnLanguageChanged->Subscribe(this, &LocalizedObject::LanguageChanged);
}

void LocalizedObject::OnDestroy() {
  LocalizationResource::OnLanguageChanged->Unsubscribe(this, &LocalizedObject::LanguageChanged);
}

void LocalizedObject::Start() { LanguageChanged(LocalizationResource::GetCurrentLanguage()); }

void LocalizedObject::LanguageChanged(LanguageData /*languageData*/) {}
