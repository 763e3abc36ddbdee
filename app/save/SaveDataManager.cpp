#include "app/save/SaveDataManager.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// The load and save events must not leave the record half loaded or unsaved: a failing subscriber is logged.
void RaiseGuarded(engine::Event<>& e) {
  try {
    e.Invoke();
  } catch (const std::exception& ex) {
    engine::Log::Exception(ex);
  }
}

// Under the first backup key that is free or already holds this text: a later unreadable record never replaces
// one kept before, and the same one found again (no save between two runs) is not kept twice.
std::string KeepAside(engine::Prefs& prefs, const std::string& text) {
  const std::string base(SaveDataManager::BackupPrefKey);
  std::string key = base;
  for (int n = 1; prefs.HasKey(key) && prefs.GetString(key) != text; ++n) key = base + "." + std::to_string(n);
  prefs.SetString(key, text);
  return key;
}

}  // namespace

engine::Ref<SaveDataManager> SaveDataManager::Instance() {
  engine::Ref<SaveDataManager>& current = *instance;
  if (current) return current;
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("SaveDataManager");
  current = go->AddComponent<SaveDataManager>();
  engine::DontDestroyOnLoad(go);
  return current;
}

::SaveData& SaveDataManager::SaveData() { return Instance()->Record(); }

void SaveDataManager::SetSaveData(::SaveData value) { Instance()->saveData = std::move(value); }

::SaveData& SaveDataManager::Record() {
  if (!saveData) Load();
  // Only a read during OnPreLoad of the first load finds none yet; it gets a blank record, replaced in place.
  if (!saveData) saveData.emplace();
  return *saveData;
}

void SaveDataManager::Load() {
  if (dataLoaded) return;
  // Set first: a subscriber of the events below that reads the record must not start a second load.
  dataLoaded = true;
  RaiseGuarded(*OnPreLoad);

  engine::Prefs& prefs = OwnerContext().GetPrefs();
  const std::string key(PrefKey);
  bool read = false;
  if (prefs.HasKey(key)) {
    std::string text = prefs.GetString(key);
    try {
      saveData = ::SaveData::FromJsonText(text);
      read = true;
    } catch (const std::exception&) {
      engine::Log::Warning("SaveData could not be read; it is kept under \"{0}\" and a new record is used",
                           KeepAside(prefs, text));
    }
  }
  if (!read) {
    // Stored before the defaults go in, so their change handlers can read the record.
    saveData.emplace();
    try {
      saveData->ApplyDefaultItems();
    } catch (const std::exception& ex) {
      engine::Log::Exception(ex);
    }
  }
  RaiseGuarded(*OnPostLoad);
}

void SaveDataManager::Save() {
  RaiseGuarded(*OnPreSave);
  const std::string text = SaveDataManager::SaveData().ToJsonText();
  engine::Prefs& prefs = OwnerContext().GetPrefs();
  prefs.SetString(std::string(PrefKey), text);
  prefs.Save();
  RaiseGuarded(*OnPostSave);
}

void SaveDataManager::OnApplicationFocus(bool) { Save(); }

void SaveDataManager::OnApplicationPause(bool) { Save(); }

void SaveDataManager::OnApplicationQuit() { Save(); }
