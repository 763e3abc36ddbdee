#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/DateTime.h"
#include "services/backend/BackendModels.h"

namespace services::backend {

// An encoded answer as a connection delivers it: 200 with a result, any other status (0 when nothing came back)
// with an error.
struct RawAnswer {
  int status = 0;
  std::string body;
};

// The backend as one client sees it. Each Context installs its own connection; until then the local connection
// answers.
class IBackendConnection {
 public:
  virtual ~IBackendConnection() = default;

  virtual bool IsSignedIn() const = 0;
  // Exactly one of the two is called, later, on the main thread through the Context's dispatcher.
  virtual void GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                             std::function<void(const BackendError&)> onError) = 0;
  // Sends one encoded request; `onAnswer` runs later on the main thread through the dispatcher of the Context that
  // called, never inside this call. A connection without a backend answers every call with an error.
  virtual void Call(const std::string& operation, std::string body, std::function<void(const RawAnswer&)> onAnswer);
  // Sign-in requests without a title id are sent with this one.
  virtual std::string TitleId() const { return {}; }
};

class LocalBackendConnection;

template<class T>
using ResultCallback = std::function<void(const T&)>;
using ErrorCallback = std::function<void(const BackendError&)>;

// The client API game code calls, one call per operation, for the current Context. Every answer arrives later on
// the main thread through the dispatcher (channel kChannel): the result to `onSuccess` or the error to `onError`.
class BackendClient {
 public:
  // The dispatcher channel every answer of the backend arrives on.
  static constexpr const char* kChannel = "backend";

  static bool IsSignedIn();
  static void GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                            std::function<void(const BackendError&)> onError);

  // The device id that device sign-ins send: the engine's, kept in the Context's prefs.
  static std::string DeviceUniqueIdentifier();

  // Raised, through the dispatcher, each time a sign-in with the backend succeeds.
  static engine::Event<const LoginResult&>& OnSignedIn();

  // Replaces the current Context's connection; null restores its local connection.
  static void Install(std::shared_ptr<IBackendConnection> connection);
  static IBackendConnection& Connection();
  // The Context's local connection, installed or not.
  static LocalBackendConnection& Local();

  // Sign-in and links.
  static void LoginWithCustomID(LoginWithCustomIDRequest request, ResultCallback<LoginResult> onSuccess,
                                ErrorCallback onError);
  static void LoginWithAndroidDeviceID(LoginWithAndroidDeviceIDRequest request, ResultCallback<LoginResult> onSuccess,
                                       ErrorCallback onError);
  static void LoginWithIOSDeviceID(LoginWithIOSDeviceIDRequest request, ResultCallback<LoginResult> onSuccess,
                                   ErrorCallback onError);
  static void LoginWithGoogleAccount(LoginWithGoogleAccountRequest request, ResultCallback<LoginResult> onSuccess,
                                     ErrorCallback onError);
  static void LoginWithGameCenter(LoginWithGameCenterRequest request, ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError);
  static void LoginWithFacebook(LoginWithFacebookRequest request, ResultCallback<LoginResult> onSuccess,
                                ErrorCallback onError);
  static void LoginWithApple(LoginWithAppleRequest request, ResultCallback<LoginResult> onSuccess,
                             ErrorCallback onError);
  static void LinkFacebookAccount(const LinkFacebookAccountRequest& request,
                                  ResultCallback<LinkFacebookAccountResult> onSuccess, ErrorCallback onError);
  static void LinkApple(const LinkAppleRequest& request, ResultCallback<LinkAppleResult> onSuccess,
                        ErrorCallback onError);
  static void LinkGoogleAccount(const LinkGoogleAccountRequest& request,
                                ResultCallback<LinkGoogleAccountResult> onSuccess, ErrorCallback onError);
  static void LinkGameCenterAccount(const LinkGameCenterAccountRequest& request,
                                    ResultCallback<LinkGameCenterAccountResult> onSuccess, ErrorCallback onError);
  static void GetPhotonAuthenticationToken(const GetPhotonAuthenticationTokenRequest& request,
                                           ResultCallback<GetPhotonAuthenticationTokenResult> onSuccess,
                                           ErrorCallback onError);

  // Account.
  static void GetAccountInfo(const GetAccountInfoRequest& request, ResultCallback<GetAccountInfoResult> onSuccess,
                             ErrorCallback onError);
  static void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                         ResultCallback<UpdateUserTitleDisplayNameResult> onSuccess,
                                         ErrorCallback onError);

  // Title data, news, time.
  static void GetTitleData(const GetTitleDataRequest& request, ResultCallback<GetTitleDataResult> onSuccess,
                           ErrorCallback onError);
  static void GetTitleNews(const GetTitleNewsRequest& request, ResultCallback<GetTitleNewsResult> onSuccess,
                           ErrorCallback onError);
  static void GetTime(const GetTimeRequest& request, ResultCallback<GetTimeResult> onSuccess, ErrorCallback onError);

  // Catalog, inventory, currencies.
  static void GetCatalogItems(const GetCatalogItemsRequest& request, ResultCallback<GetCatalogItemsResult> onSuccess,
                              ErrorCallback onError);
  static void GetUserInventory(const GetUserInventoryRequest& request,
                               ResultCallback<GetUserInventoryResult> onSuccess, ErrorCallback onError);
  static void PurchaseItem(const PurchaseItemRequest& request, ResultCallback<PurchaseItemResult> onSuccess,
                           ErrorCallback onError);
  static void UnlockContainerInstance(const UnlockContainerInstanceRequest& request,
                                      ResultCallback<UnlockContainerItemResult> onSuccess, ErrorCallback onError);
  static void ConsumeItem(const ConsumeItemRequest& request, ResultCallback<ConsumeItemResult> onSuccess,
                          ErrorCallback onError);

  // Per-player data.
  static void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onSuccess,
                             ErrorCallback onError);
  static void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                          ErrorCallback onError);
  static void GetUserReadOnlyData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                                  ErrorCallback onError);

  // Statistics and leaderboard.
  static void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                  ResultCallback<GetPlayerStatisticsResult> onSuccess, ErrorCallback onError);
  static void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                     ResultCallback<UpdatePlayerStatisticsResult> onSuccess, ErrorCallback onError);
  static void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                         ResultCallback<GetLeaderboardAroundPlayerResult> onSuccess,
                                         ErrorCallback onError);

  // Cloud functions: a function's own failure comes back as a result whose Error is set.
  static void ExecuteEntityCloudScript(const ExecuteEntityCloudScriptRequest& request,
                                       ResultCallback<ExecuteCloudScriptResult> onSuccess, ErrorCallback onError);

  // Decodes a delivered answer into one of the two callbacks.
  template<class Result>
  static void Deliver(const RawAnswer& answer, const ResultCallback<Result>& onSuccess, const ErrorCallback& onError);
  static BackendError DecodeError(const RawAnswer& answer);

 private:
  template<class Request, class Result>
  static void Send(const char* operation, const Request& request, ResultCallback<Result> onSuccess,
                   ErrorCallback onError);
};

template<class Result>
void BackendClient::Deliver(const RawAnswer& answer, const ResultCallback<Result>& onSuccess,
                            const ErrorCallback& onError) {
  if (answer.status == 200) {
    Result result{};
    if (!json::Decode(answer.body, result)) {
      if (onSuccess) onSuccess(result);
      return;
    }
    BackendError error;
    error.Error = "InvalidAnswer";
    error.HttpCode = answer.status;
    error.ErrorMessage = "The backend's answer could not be read";
    if (onError) onError(error);
    return;
  }
  if (onError) onError(DecodeError(answer));
}

}  // namespace services::backend
