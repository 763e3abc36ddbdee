/*
 * Picks the interface language and tells listeners when it changes. The languages come from an
 * asset looked up by name, while the chosen index sits in the save record, so the index is checked
 * against the list when it is read. Direct choices and the first-run device match go through
 * SetLanguage; these and the next and previous steps end in SetCurrentLanguageIndex, which stores
 * the index before it raises the event.
 */
#include "app/localization/LocalizationResource.h"

#include <string>

#include "app/save/SaveDataManager.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

void LocalizationResource::OnAfterDeserialize() {
  // FindLanguage hands out copies of entries, so each has to carry its own position for
  // UpdateLocalizationToDeviceLanguage to use.
  for (std::size_t i = 0; i < Languages.size(); ++i) Languages[i].index = static_cast<int>(i);
}

engine::Ref<LocalizationResource> LocalizationResource::Instance() {
  engine::Ref<LocalizationResource>& cached = *instance;
  if (!cached) cached = engine::Resources::Load<LocalizationResource>(AssetName);
  return cached;
}

int LocalizationResource::LanguageCount() {
  engine::Ref<LocalizationResource> asset = Instance();
  return asset ? static_cast<int>(asset->Languages.size()) : 0;
}

int LocalizationResource::CurrentLanguageIndex() {
  // A reference into the save record, so the reset below changes the record itself. While no
  // languages are found, the saved value is returned untouched and the choice is kept.
  int& saved = SaveDataManager::SaveData().CurrentLanguageIndex;
  // Checked when read rather than when the record loads: the languages may be found only after it.
  const int n = LanguageCount();
  if (n > 0 && (saved < 0 || saved >= n)) {
    engine::Log::Warning("The saved language index {0} is not one of the {1} languages; the default language is used",
                         saved, n);
    saved = DefaultLanguageIndex;
  }
  return saved;
}

void LocalizationResource::SetCurrentLanguageIndex(int value) {
  SaveDataManager::SaveData().CurrentLanguageIndex = value;
  OnLanguageChanged->Invoke(GetCurrentLanguage());
}

LanguageData LocalizationResource::GetCurrentLanguage() {
  engine::Ref<LocalizationResource> asset = Instance();
  if (!asset || asset->Languages.empty()) return LanguageData();
  const int current = CurrentLanguageIndex();
  const std::vector<LanguageData>& languages = asset->Languages;
  if (current >= 0 && static_cast<std::size_t>(current) < languages.size()) return languages[current];
  return languages[DefaultLanguageIndex];
}

void LocalizationResource::SetLanguage(int index) {
  if (index >= 0 && index < LanguageCount()) {
    SetCurrentLanguageIndex(index);
  } else {
    engine::Log::Error("Language cannot have an index of " + std::to_string(index));
  }
}

void LocalizationResource::NextLanguage() {
  const int n = LanguageCount();
  if (n == 0) return;
  // With 3 languages, index 2 gives 3 % 3 = 0, the first one again.
  SetCurrentLanguageIndex(((CurrentLanguageIndex() + 1) % n + n) % n);
}

void LocalizationResource::PrevLanguage() {
  const int n = LanguageCount();
  if (n == 0) return;
  // In C++ -1 % n is negative, so n is added before the second %: with 3 languages, index 0 gives
  // -1, then 2.
  SetCurrentLanguageIndex(((CurrentLanguageIndex() - 1) % n + n) % n);
}

bool LocalizationResource::FirstLocalizationLaunch() {
  engine::Prefs& prefs = engine::Context::Current().GetPrefs();
  const std::string key(FirstLocalizationLaunchKey);
  const int stored = prefs.GetInt(key, 0);
  // The preference is set to 1 below, so later calls in this run rely on the flag to remember that
  // it began at 0.
  if (stored == 0) *firstLaunch = true;
  prefs.SetInt(key, 1);
  return stored == 0 || *firstLaunch;
}

void LocalizationResource::UpdateLocalizationToDeviceLanguage() {
  if (!FirstLocalizationLaunch()) return;
  const SystemLanguage device = DeviceLanguage::Current();
  if (device == SystemLanguage::Unknown) return;
  if (std::optional<LanguageData> language = FindLanguage(device)) SetLanguage(language->index);
}

std::optional<LanguageData> LocalizationResource::FindLanguage(SystemLanguage language) {
  engine::Ref<LocalizationResource> asset = Instance();
  if (!asset) return std::nullopt;
  for (const LanguageData& l : asset->Languages) {
    if (l.systemLanguage == language) return l;
  }
  return std::nullopt;
}
