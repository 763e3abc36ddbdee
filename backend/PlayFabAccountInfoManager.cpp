/*
 * Keeps the player's display name in step with the backend. A successful sign-in queues an account
 * request, whose answer fills the applied name and raises the empty-name event if that name will
 * not do. A new name goes out through SendDisplayName and, once accepted, waits in
 * `tempDisplayName` until ApplyDisplayNameChange makes it the applied one. Until then the old name
 * is still there to revert to.
 */
#include "backend/PlayFabAccountInfoManager.h"

#include <algorithm>
#include <utility>

#include "backend/PlayFabAuthManager.h"
#include "backend/QueueRequest.h"
#include "engine/math/Random.h"
#include "services/backend/BackendClient.h"
#include "services/backend/DisplayNameRules.h"

using services::backend::BackendClient;
using services::backend::BackendError;

namespace {

bool IsBlank(const std::string& text) {
  // An empty text counts as blank too. The range from tab to carriage return covers the line
  // breaks and the other control spaces between them.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

void PlayFabAccountInfoManager::OnEnable() {
  PlayFabAuthManager::OnAuthSuccess->Subscribe(this, &PlayFabAccountInfoManager::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Subscribe(this, &PlayFabAccountInfoManager::HandleAuthFaild);
}

void PlayFabAccountInfoManager::OnDisable() {
  PlayFabAuthManager::OnAuthSuccess->Unsubscribe(this, &PlayFabAccountInfoManager::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Unsubscribe(this, &PlayFabAccountInfoManager::HandleAuthFaild);
}

void PlayFabAccountInfoManager::HandleAuthSuccess(services::backend::LoginResult) {
  QueueRequest(this, &PlayFabAccountInfoManager::GetAccountInfo, "GetAccountInfo", kPriority, true);
}

void PlayFabAccountInfoManager::HandleAuthFaild(BackendError) {}

void PlayFabAccountInfoManager::GetAccountInfo() {
  const engine::Ref<PlayFabAccountInfoManager> self(this);
  BackendClient::GetAccountInfo(
      {},
      [self](const services::backend::GetAccountInfoResult& result) {
        PlayFabAccountInfoManager* m = self.TryGet();
        if (m == nullptr) return;
        m->displayName = result.AccountInfo.TitleInfo.DisplayName;
        // A placeholder left by an earlier refusal fails this check as well, so it brings up the
        // prompt just as a missing name does. The event comes before the request end.
        if (!IsValidName(*m->displayName)) OnDisplayNameEmpty->Invoke();
        m->RaiseRequesEnd();
      },
      [self](const BackendError&) {
        // A failed request must end too, or whoever waits for the end would go on waiting. The
        // applied name stays as it was and no prompt is raised.
        if (PlayFabAccountInfoManager* m = self.TryGet()) m->RaiseRequesEnd();
      });
}

bool PlayFabAccountInfoManager::IsValidName(const std::optional<std::string>& name) {
  if (!name || name->empty() || IsBlank(*name) || name->starts_with(kPlaceholderPrefix)) return false;
  return services::backend::DisplayNameLengthAllowed(*name);
}

bool PlayFabAccountInfoManager::IsPlayerNameValid() const { return IsValidName(*displayName); }

void PlayFabAccountInfoManager::SetPlayerDisplayName(const std::string& newDisplayName,
                                                     std::function<void(bool)> callback) {
  // The name already applied is answered at once, without a request.
  if (*displayName && newDisplayName == **displayName) {
    if (callback) callback(true);
    return;
  }
  if (!services::backend::DisplayNameLengthAllowed(newDisplayName)) {
    if (callback) callback(false);
    // The backend may still hold an earlier name, so a refusal made here sends a placeholder just
    // as a refusal by the backend does.
    SendPlaceholder();
    return;
  }
  SendDisplayName(newDisplayName, std::move(callback), true);
}

void PlayFabAccountInfoManager::ApplyDisplayNameChange() {
  // Only an accepted name is kept: a placeholder sent after a refusal, or no answer at all, leaves the kept name.
  if (IsValidName(*tempDisplayName)) displayName = *tempDisplayName;
}

void PlayFabAccountInfoManager::RevertBackToOriginalDisplayName() {
  // Before the first account answer there is no name to restore, and nothing is sent.
  if (*displayName) SendDisplayName(**displayName, nullptr, true);
}

std::string PlayFabAccountInfoManager::NewPlaceholderName() {
  return std::string(kPlaceholderPrefix) + engine::NewGuidText().substr(0, kPlaceholderGuidLength);
}

void PlayFabAccountInfoManager::SendPlaceholder() { SendDisplayName(NewPlaceholderName(), nullptr, false); }

void PlayFabAccountInfoManager::SendDisplayName(const std::string& name, std::function<void(bool)> callback,
                                                bool placeholderOnRefusal) {
  services::backend::UpdateUserTitleDisplayNameRequest request;
  request.DisplayName = name;
  const engine::Ref<PlayFabAccountInfoManager> self(this);
  BackendClient::UpdateUserTitleDisplayName(
      request,
      [self, callback](const services::backend::UpdateUserTitleDisplayNameResult& result) {
        if (PlayFabAccountInfoManager* m = self.TryGet()) {
          m->tempDisplayName = result.DisplayName;
          // An accepted placeholder comes through here too, so listeners may receive a name that
          // IsValidName refuses.
          OnDisplayNameChange->Invoke(result.DisplayName);
        }
        if (callback) callback(true);
      },
      [self, callback, placeholderOnRefusal](const BackendError&) {
        // The caller hears of the refusal before the placeholder goes out, and hears of it even if
        // this manager has gone.
        if (callback) callback(false);
        PlayFabAccountInfoManager* m = self.TryGet();
        if (placeholderOnRefusal && m != nullptr) m->SendPlaceholder();
      });
}

void PlayFabAccountInfoManager::RaiseRequesEnd() { m_requesEnd.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
