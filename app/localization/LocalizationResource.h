#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "app/localization/LanguageData.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// The languages of the interface texts. The current language's index lives in the save record.
class LocalizationResource : public toolkit::SerializedAsset {
  ENGINE_TYPE(LocalizationResource, "LocalizationResource", toolkit::SerializedAsset)

 public:
  // Found by this name among the built-in assets; there is no FILE_NAME constant.
  static constexpr std::string_view AssetName = "Localization Resource";
  static constexpr int DefaultLanguageIndex = 0;
  // Integer preference: 1 once the application has run.
  static constexpr std::string_view FirstLocalizationLaunchKey = "FirstLocLaunch";

  // Raised after the current language index is set, with the language now current.
  inline static engine::PerContext<engine::Event<LanguageData>> OnLanguageChanged{
      engine::Event<LanguageData>(engine::startsWithEmptyHandler)};

  LocalizationResource() = default;

  std::vector<LanguageData> Languages;

  // Numbers the languages by their position.
  void OnAfterDeserialize() override;

  // Cached once found; a miss is looked up again at the next access.
  static engine::Ref<LocalizationResource> Instance();

  // The save record's index; one outside Languages (a stale or edited record) is reset there to the default first.
  static int CurrentLanguageIndex();
  // Stores the index in the save record, then raises OnLanguageChanged with GetCurrentLanguage().
  static void SetCurrentLanguageIndex(int value);
  // The language at the current index. A saved index outside Languages gives the default language, and no asset or
  // no languages a default LanguageData, so a stale save record cannot take the texts down.
  static LanguageData GetCurrentLanguage();
  // Logs an error and changes nothing for an index outside Languages.
  static void SetLanguage(int index);
  // Wrap around; nothing happens without languages.
  static void NextLanguage();
  static void PrevLanguage();

  // True in every call of the first run of the application, false in later runs.
  static bool FirstLocalizationLaunch();
  // In the first run only: the first language that serves the device's language, when the device's is known.
  static void UpdateLocalizationToDeviceLanguage();

  // The first language that serves `language`; none without an asset or such a language.
  static std::optional<LanguageData> FindLanguage(SystemLanguage language);

 private:
  static int LanguageCount();

  inline static engine::PerContext<engine::Ref<LocalizationResource>> instance;
  inline static engine::PerContext<bool> firstLaunch;
};
