/*
 * Stands in for a backend by answering time requests from local state and posting each answer to
 * the current Context's dispatcher. The outcome is fixed when the request is made, so changing the
 * clock, the sign-in or the forced error afterwards does not alter an answer already posted.
 */
#include "services/backend/LocalBackendConnection.h"

#include <utility>

#include "engine/core/Context.h"

namespace services::backend {

void LocalBackendConnection::GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                                           std::function<void(const BackendError&)> onError) {
  ++timeRequests_;
  engine::Context& ctx = engine::Context::Current();
  // The answer is made now, as a server would at the moment it handles the call, and delivered later.
  if (!signedIn_ || timeError_) {
    BackendError error;
    // Being signed out takes precedence over a forced error: with both, the answer is 401, not
    // 503. The message is read from timeError_ only when signed in, where this branch guarantees
    // it is set.
    error.Error = signedIn_ ? "ServiceUnavailable" : "NotAuthenticated";
    error.HttpCode = signedIn_ ? 503 : 401;
    error.ErrorMessage = signedIn_ ? *timeError_ : std::string(kNotSignedIn);
    ctx.GetDispatcher().Post(
        [onError = std::move(onError), error = std::move(error)] {
          if (onError) onError(error);
        },
        BackendClient::kChannel);
    return;
  }
  GetTimeResult result{clock_ ? clock_() : engine::DateTime::UtcNow()};
  ctx.GetDispatcher().Post(
      [onSuccess = std::move(onSuccess), result] {
        if (onSuccess) onSuccess(result);
      },
      BackendClient::kChannel);
}

void LocalBackendConnection::SignIn(LoginResult result) {
  // Takes effect at once, so a request made before the event is delivered already counts as signed
  // in.
  signedIn_ = true;
  engine::Context::Current().GetDispatcher().Post(
      [result = std::move(result)] { BackendClient::OnSignedIn().Invoke(result); }, BackendClient::kChannel);
}

}  // namespace services::backend
