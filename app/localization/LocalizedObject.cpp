/*
 * Links a component to the language-change event from Awake to OnDestroy, and has Start pass the
 * current language through the same virtual method, which does nothing here.
 */
#include "app/localization/LocalizedObject.h"

#include "app/localization/LocalizationResource.h"

void LocalizedObject::Awake() {
  LocalizationResource::OnLanguageChanged->Subscribe(this, &LocalizedObject::LanguageChanged);
}

void LocalizedObject::OnDestroy() {
  LocalizationResource::OnLanguageChanged->Unsubscribe(this, &LocalizedObject::LanguageChanged);
}

void LocalizedObject::Start() { LanguageChanged(LocalizationResource::GetCurrentLanguage()); }

void LocalizedObject::LanguageChanged(LanguageData /*languageData*/) {}
