/*
 * Wraps a transport's Send with the session ticket and the way back to the caller. Call sends the
 * current ticket, and the answer is posted to the calling Context's dispatcher, where a successful
 * sign-in updates the session before the callback runs. The session is therefore written there and
 * by SignOut, not on a transport's worker thread.
 */
#include "services/backend/JsonConnection.h"

#include <string_view>
#include <utility>

#include "engine/core/Context.h"

namespace services::backend {

JsonConnection::JsonConnection(std::string titleId)
    : titleId_(std::move(titleId)), session_(std::make_shared<Session>()) {}

bool JsonConnection::IsSignedIn() const { return !session_->ticket.empty(); }

const std::string& JsonConnection::PlayFabId() const { return session_->playFabId; }

// Clears the shared object in place, so answers on their way see the same session and a sign-in
// among them can still fill it again.
void JsonConnection::SignOut() { *session_ = Session{}; }

void JsonConnection::GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                                   std::function<void(const BackendError&)> onError) {
  Call("GetTime", "{}", [onSuccess = std::move(onSuccess), onError = std::move(onError)](const RawAnswer& answer) {
    BackendClient::Deliver<GetTimeResult>(answer, onSuccess, onError);
  });
}

void JsonConnection::Call(const std::string& operation, std::string body,
                          std::function<void(const RawAnswer&)> onAnswer) {
  // Taken here because `done` may run on a worker thread.
  engine::Dispatcher& dispatcher = engine::Context::Current().GetDispatcher();
  const bool login = std::string_view(operation).starts_with("LoginWith");
  Send(operation, session_->ticket, std::move(body),
       [&dispatcher, session = session_, login, onAnswer = std::move(onAnswer)](RawAnswer answer) mutable {
         dispatcher.Post(
             [session, login, onAnswer = std::move(onAnswer), answer = std::move(answer)] {
               if (login && answer.status == 200) {
                 LoginResult result;
                 // Decode yields a value on failure, so the negation means it succeeded. Without a
                 // ticket the session stays as it was.
                 if (!json::Decode(answer.body, result) && !result.SessionTicket.empty()) {
                   // The session is in place before anyone hears of the sign-in.
                   session->ticket = result.SessionTicket;
                   session->playFabId = result.PlayFabId;
                   BackendClient::OnSignedIn().Invoke(result);
                 }
               }
               if (onAnswer) onAnswer(answer);
             },
             BackendClient::kChannel);
       });
}

}  // namespace services::backend
