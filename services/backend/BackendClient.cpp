/*
 * Turns typed backend calls into encoded requests on the current Context's connection and brings
 * the answers back as typed results or errors. The operations that take a request go through Send,
 * which encodes it, passes it to the connection under the operation's name and lets Deliver choose
 * the callback when the raw answer arrives. Sign-ins first get a missing title id filled in. The
 * connection is looked up anew for each call: the installed one if there is one, otherwise the
 * Context's local one.
 */
#include "services/backend/BackendClient.h"

#include <utility>

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"
#include "engine/core/SystemInfo.h"
#include "services/backend/LocalBackendConnection.h"

namespace services::backend {

namespace {

// The local connection is made together with this struct and is never replaced here, so there is
// one to fall back on whenever nothing is installed.
struct Connections {
  std::shared_ptr<LocalBackendConnection> local = std::make_shared<LocalBackendConnection>();
  std::shared_ptr<IBackendConnection> installed;
};

engine::PerContext<Connections> connections;
engine::PerContext<engine::Event<const LoginResult&>> onSignedIn{
    engine::Event<const LoginResult&>(engine::startsWithEmptyHandler)};

}  // namespace

// Starts with the error and its message, then adds a line for each detail value. A key Email with
// the values a and b gives the two lines "Email: a" and "Email: b".
std::string BackendError::GenerateErrorReport() const {
  std::string out = Error + " " + ErrorMessage;
  for (const auto& [key, values] : ErrorDetails) {
    for (const std::string& value : values) out += "\n" + key + ": " + value;
  }
  return out;
}

// The answer of a connection that does not override Call: the operation and body are ignored and
// an error with status 0 is posted.
void IBackendConnection::Call(const std::string&, std::string, std::function<void(const RawAnswer&)> onAnswer) {
  BackendError error;
  error.Error = "ServiceUnavailable";
  error.HttpCode = 0;
  error.ErrorMessage = "No backend is connected";
  // Encoded like a real answer, so that it takes the same way through Deliver and DecodeError as
  // any other failure.
  RawAnswer answer{0, json::Encode(error)};
  // Posted rather than called here, so the caller's code after Call runs before its callback does.
  // The callback and the answer move into the posted function because both locals are gone by
  // then.
  engine::Context::Current().GetDispatcher().Post(
      [onAnswer = std::move(onAnswer), answer = std::move(answer)] {
        if (onAnswer) onAnswer(answer);
      },
      BackendClient::kChannel);
}

BackendError BackendClient::DecodeError(const RawAnswer& answer) {
  BackendError error;
  // Decode returns true when it fails. It may have filled some fields by then, so the error starts
  // afresh before the replacement text is set.
  if (json::Decode(answer.body, error)) {
    error = BackendError{};
    error.Error = "InvalidAnswer";
    error.ErrorMessage = "The backend's answer could not be read";
  }
  // A code inside the body wins over the transport status. With status 503, a body without a code
  // reports 503, while a body that says 400 stays at 400.
  if (error.HttpCode == 0) error.HttpCode = answer.status;
  return error;
}

bool BackendClient::IsSignedIn() { return Connection().IsSignedIn(); }

// Goes straight to the connection's own method instead of through Send; GetTime is the operation
// that sends an encoded request.
void BackendClient::GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                                  std::function<void(const BackendError&)> onError) {
  Connection().GetServerTime(std::move(onSuccess), std::move(onError));
}

std::string BackendClient::DeviceUniqueIdentifier() { return engine::SystemInfo::deviceUniqueIdentifier(); }

// The event belongs to the current Context, so a handler has to be added while the Context it is
// meant for is current.
engine::Event<const LoginResult&>& BackendClient::OnSignedIn() { return *onSignedIn; }

// Takes effect from the next Connection call. The local connection is left alone, so installing
// null brings back the same object with the state it had.
void BackendClient::Install(std::shared_ptr<IBackendConnection> connection) {
  connections->installed = std::move(connection);
}

// Use the reference at once and do not keep it: a later Install can release the connection it
// points to.
IBackendConnection& BackendClient::Connection() {
  Connections& c = *connections;
  if (c.installed) return *c.installed;
  return *c.local;
}

LocalBackendConnection& BackendClient::Local() { return *connections->local; }

// The request is encoded before this returns, so the caller need not keep it alive; the callbacks
// move into the answer handler, which runs later. The result type is fixed here, because the raw
// answer does not carry it.
template<class Request, class Result>
void BackendClient::Send(const char* operation, const Request& request, ResultCallback<Result> onSuccess,
                         ErrorCallback onError) {
  Connection().Call(operation, json::Encode(request),
                    [onSuccess = std::move(onSuccess), onError = std::move(onError)](const RawAnswer& answer) {
                      Deliver<Result>(answer, onSuccess, onError);
                    });
}

namespace {

// Works on its own copy and keeps a title id that the caller has set. When the connection has none
// either, as with the default TitleId, the field stays empty.
template<class Request>
Request WithTitle(Request request) {
  if (request.TitleId.empty()) request.TitleId = BackendClient::Connection().TitleId();
  return request;
}

}  // namespace

// Sign-ins take the request by value because WithTitle may complete it; the operations made by the
// macro below send theirs unchanged.
void BackendClient::LoginWithCustomID(LoginWithCustomIDRequest request, ResultCallback<LoginResult> onSuccess,
                                      ErrorCallback onError) {
  Send("LoginWithCustomID", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithAndroidDeviceID(LoginWithAndroidDeviceIDRequest request,
                                             ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
  Send("LoginWithAndroidDeviceID", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithIOSDeviceID(LoginWithIOSDeviceIDRequest request, ResultCallback<LoginResult> onSuccess,
                                         ErrorCallback onError) {
  Send("LoginWithIOSDeviceID", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithGoogleAccount(LoginWithGoogleAccountRequest request,
                                           ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
  Send("LoginWithGoogleAccount", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithGameCenter(LoginWithGameCenterRequest request, ResultCallback<LoginResult> onSuccess,
                                        ErrorCallback onError) {
  Send("LoginWithGameCenter", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithFacebook(LoginWithFacebookRequest request, ResultCallback<LoginResult> onSuccess,
                                      ErrorCallback onError) {
  Send("LoginWithFacebook", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithApple(LoginWithAppleRequest request, ResultCallback<LoginResult> onSuccess,
                                   ErrorCallback onError) {
  Send("LoginWithApple", WithTitle(std::move(request)), std::move(onSuccess), std::move(onError));
}

// The method's name is also the operation string that is sent, so renaming a method changes the
// request the connection receives.
#define BACKEND_CALL(Operation, Request, Result)                                                              \
  void BackendClient::Operation(const Request& request, ResultCallback<Result> onSuccess, ErrorCallback onError) { \
    Send(#Operation, request, std::move(onSuccess), std::move(onError));                                      \
  }

// The types are spelled out because they do not always follow the name: UnlockContainerInstance
// answers with UnlockContainerItemResult, and GetUserReadOnlyData shares the types of GetUserData.
// A new operation needs a line here and a matching declaration in the class.
BACKEND_CALL(LinkFacebookAccount, LinkFacebookAccountRequest, LinkFacebookAccountResult)
BACKEND_CALL(LinkApple, LinkAppleRequest, LinkAppleResult)
BACKEND_CALL(LinkGoogleAccount, LinkGoogleAccountRequest, LinkGoogleAccountResult)
BACKEND_CALL(LinkGameCenterAccount, LinkGameCenterAccountRequest, LinkGameCenterAccountResult)
BACKEND_CALL(GetPhotonAuthenticationToken, GetPhotonAuthenticationTokenRequest, GetPhotonAuthenticationTokenResult)
BACKEND_CALL(GetAccountInfo, GetAccountInfoRequest, GetAccountInfoResult)
BACKEND_CALL(UpdateUserTitleDisplayName, UpdateUserTitleDisplayNameRequest, UpdateUserTitleDisplayNameResult)
BACKEND_CALL(GetTitleData, GetTitleDataRequest, GetTitleDataResult)
BACKEND_CALL(GetTitleNews, GetTitleNewsRequest, GetTitleNewsResult)
BACKEND_CALL(GetTime, GetTimeRequest, GetTimeResult)
BACKEND_CALL(GetCatalogItems, GetCatalogItemsRequest, GetCatalogItemsResult)
BACKEND_CALL(GetUserInventory, GetUserInventoryRequest, GetUserInventoryResult)
BACKEND_CALL(PurchaseItem, PurchaseItemRequest, PurchaseItemResult)
BACKEND_CALL(UnlockContainerInstance, UnlockContainerInstanceRequest, UnlockContainerItemResult)
BACKEND_CALL(ConsumeItem, ConsumeItemRequest, ConsumeItemResult)
BACKEND_CALL(UpdateUserData, UpdateUserDataRequest, UpdateUserDataResult)
BACKEND_CALL(GetUserData, GetUserDataRequest, GetUserDataResult)
BACKEND_CALL(GetUserReadOnlyData, GetUserDataRequest, GetUserDataResult)
BACKEND_CALL(GetPlayerStatistics, GetPlayerStatisticsRequest, GetPlayerStatisticsResult)
BACKEND_CALL(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult)
BACKEND_CALL(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, GetLeaderboardAroundPlayerResult)
BACKEND_CALL(ExecuteEntityCloudScript, ExecuteEntityCloudScriptRequest, ExecuteCloudScriptResult)

#undef BACKEND_CALL

}  // namespace services::backend
