#pragma once

#include <optional>
#include <string_view>

#include "app/save/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// Holds the save record for the whole run: read from the preference "SaveData" on first use, written back on
// every focus change, pause change and quit.
class SaveDataManager : public engine::Behaviour {
  ENGINE_TYPE(SaveDataManager, "SaveDataManager", engine::Behaviour)
  ENGINE_EXECUTION_ORDER(-100)

 public:
  static constexpr std::string_view PrefKey = "SaveData";
  // Where a stored text that cannot be read is kept before defaults replace it, so the next save cannot erase it;
  // later ones go under this key followed by ".1", ".2" and so on.
  static constexpr std::string_view BackupPrefKey = "SaveData.Unreadable";

  inline static engine::PerContext<engine::Event<>> OnPreLoad{engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> OnPostLoad{engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> OnPreSave{engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> OnPostSave{engine::Event<>(engine::startsWithEmptyHandler)};

  SaveDataManager() = default;

  // The one manager; made on first use as the root object "SaveDataManager", kept across scene loads. A manager
  // placed in a scene by hand is not this one.
  static engine::Ref<SaveDataManager> Instance();

  // The record, loaded first when the manager holds none. The reference stays valid for the manager's life.
  static ::SaveData& SaveData();
  // Replaces the record; loads, saves and raises nothing.
  static void SetSaveData(::SaveData value);

  // Once per run: the stored record, or a new one with the default items.
  void Load();
  // Writes the record under the preference "SaveData" and flushes the preferences.
  void Save();

  bool DataLoaded() const { return dataLoaded; }

  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  ::SaveData& Record();

  inline static engine::PerContext<engine::Ref<SaveDataManager>> instance;

  bool dataLoaded = false;
  std::optional<::SaveData> saveData;
};
