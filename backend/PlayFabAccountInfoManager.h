#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/seams/IQueueable.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// Reads the account after each sign-in for the title display name, tells the menus when the player still has to
// choose one, and sets a new one on the backend. Lengths are counted as the service counts them (UTF-16 code
// units). A refused name leaves a fresh placeholder on the backend, so that the prompt comes back at the next start.
// The account answer holds the player id and is never logged.
class PlayFabAccountInfoManager : public MonoSingleton<PlayFabAccountInfoManager>, public IQueueable {
  ENGINE_TYPE(PlayFabAccountInfoManager, "PlayFabAccountInfoManager", MonoSingleton<PlayFabAccountInfoManager>)

 public:
  using RequestEnd = engine::Event<engine::Ref<engine::Object>, EventArgs>;

  static constexpr int kPriority = 100;
  static constexpr std::string_view kPlaceholderPrefix = "<N/A>";
  // GUID characters after the prefix: 25 in all, the longest name allowed.
  static constexpr std::size_t kPlaceholderGuidLength = 20;

  PlayFabAccountInfoManager() = default;
  PlayFabAccountInfoManager(const PlayFabAccountInfoManager&) = default;

  inline static engine::PerContext<engine::Event<>> OnDisplayNameEmpty{engine::Event<>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<std::string>> OnDisplayNameChange{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};

  // The applied name: the account's, or the last accepted one once the menu applies it. Null before the first
  // account answer.
  engine::NonSerialized<std::optional<std::string>> displayName;
  // The last name the backend accepted, waiting to be applied.
  engine::NonSerialized<std::string> tempDisplayName;

  // The queued request.
  void GetAccountInfo();
  // True when the backend takes the name (or it is already the applied one); false when it is refused here for its
  // length or by the backend, which then gets a placeholder.
  void SetPlayerDisplayName(const std::string& newDisplayName, std::function<void(bool)> callback);
  bool IsPlayerNameValid() const;
  void ApplyDisplayNameChange();
  // Sends the applied name back to the backend, after a check has set another one there.
  void RevertBackToOriginalDisplayName();

  // A name the player keeps: not blank, not a placeholder, 3 to 25 long.
  static bool IsValidName(const std::optional<std::string>& name);
  // "<N/A>" and the first 20 characters of a new GUID.
  static std::string NewPlaceholderName();

  RequestEnd& requesEnd() override { return m_requesEnd; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleAuthSuccess(services::backend::LoginResult result);
  void HandleAuthFaild(services::backend::BackendError error);
  // `placeholderOnRefusal`: a refused name is replaced on the backend by a placeholder, which is not followed by
  // another one.
  void SendDisplayName(const std::string& name, std::function<void(bool)> callback, bool placeholderOnRefusal);
  void SendPlaceholder();
  void RaiseRequesEnd();

  RequestEnd m_requesEnd;
};
