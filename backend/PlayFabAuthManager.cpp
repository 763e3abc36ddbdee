/*
 * Runs sign-in as a cycle around one replaceable component. m_tempAuth names the wanted kind,
 * SetUpAuth swaps the component to match, and Auth queues that component's Authenticate, so the
 * three steps have to come in that order. Outcomes return through the events of PlayFabAuthBase to
 * HandleAuthSuccess and HandleAuthFaild, which may start another round with a different kind
 * before they close the current request with RaiseRequesEnd. The kind that last succeeded and the
 * one-time fallback flag live in the preferences, so they carry over to the next start.
 */
#include "backend/PlayFabAuthManager.h"

#include <utility>

#include "backend/BackendQueueManager.h"
#include "backend/CommonDataManager.h"
#include "backend/PlayFabAppleAuth.h"
#include "backend/PlayFabFaceBookAuth.h"
#include "backend/PlayFabGameCenterGooglePlayAuth.h"
#include "backend/SilentlyAuthenticate.h"
#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "services/backend/BackendClient.h"

using services::backend::BackendClient;
using services::backend::BackendError;
using services::backend::LoginResult;

namespace {

engine::Prefs& Prefs() { return engine::Context::Current().GetPrefs(); }

// "key: value" for every detail value, one after the other.
std::string DetailsText(const BackendError& error) {
  std::string out;
  for (const auto& [key, values] : error.ErrorDetails) {
    for (const std::string& value : values) {
      if (!out.empty()) out += "; ";
      out += key + ": " + value;
    }
  }
  return out;
}

}  // namespace

const std::string& PlayFabAuthManager::PlayFabId() { return *playFabId; }
const std::string& PlayFabAuthManager::SessionTicket() { return *sessionTicket; }
const std::string& PlayFabAuthManager::PhotonToken() { return *photonToken; }

Authtypes PlayFabAuthManager::AuthType() {
  // With nothing saved yet the platform sign-in is the default, so a first start tries it before
  // the silent one.
  return static_cast<Authtypes>(Prefs().GetInt(kAuthTypeKey, static_cast<int>(Authtypes::GameCenterGooglePlay)));
}
void PlayFabAuthManager::AuthType(Authtypes type) { Prefs().SetInt(kAuthTypeKey, static_cast<int>(type)); }
bool PlayFabAuthManager::HasFaildGALogin() { return Prefs().GetInt(kHasFaildGALoginKey, 0) == 1; }
void PlayFabAuthManager::HasFaildGALogin(bool failed) { Prefs().SetInt(kHasFaildGALoginKey, failed ? 1 : 0); }
bool PlayFabAuthManager::RememberMe() { return Prefs().GetInt(kRememberMeKey, 0) != 0; }
void PlayFabAuthManager::RememberMe(bool remember) { Prefs().SetInt(kRememberMeKey, remember ? 1 : 0); }
std::string PlayFabAuthManager::RememberMeId() { return Prefs().GetString(kRememberMeIdKey, ""); }
void PlayFabAuthManager::RememberMeId(std::optional<std::string> id) {
  Prefs().SetString(kRememberMeIdKey, id ? *id : engine::NewGuidText());
}

void PlayFabAuthManager::OnAwake() {
  // Taken before any sign-in runs, because HandleAuthSuccess overwrites the saved type while the
  // social components still need the one from the start.
  m_lastAuthType = AuthType();
  m_tempAuth = *m_lastAuthType;
  SetUpAuth();
  Auth(true);
}

void PlayFabAuthManager::OnEnable() {
  // These events belong to the base class and not to one component, so the subscription survives
  // each swap in SetUpAuth.
  PlayFabAuthBase::OnAuthSuccess->Subscribe(this, &PlayFabAuthManager::HandleAuthSuccess);
  PlayFabAuthBase::OnAuthFailed->Subscribe(this, &PlayFabAuthManager::HandleAuthFaild);
}

void PlayFabAuthManager::OnDisable() {
  PlayFabAuthBase::OnAuthSuccess->Unsubscribe(this, &PlayFabAuthManager::HandleAuthSuccess);
  PlayFabAuthBase::OnAuthFailed->Unsubscribe(this, &PlayFabAuthManager::HandleAuthFaild);
}

void PlayFabAuthManager::SetUpAuth(Authtypes authT) {
  m_tempAuth = authT;
  SetUpAuth();
}

void PlayFabAuthManager::SetUpAuth() {
  // A request still queued for the old component finds it gone when its turn comes, and Auth's
  // lambda then just ends that request.
  if (*m_AuthBase) engine::Destroy(*m_AuthBase);
  m_AuthBase = nullptr;
  engine::GameObject& go = gameObject();
  switch (*m_tempAuth) {
    case Authtypes::None:
      // m_AuthBase stays null here, which makes a following Auth return without queueing anything.
      break;
    case Authtypes::GameCenterGooglePlay:
      m_AuthBase = go.AddComponent<PlayFabGameCenterGooglePlayAuth>();
      break;
    case Authtypes::Facebook:
      m_AuthBase = go.AddComponent<PlayFabFaceBookAuth>();
      break;
    case Authtypes::Apple:
      m_AuthBase = go.AddComponent<PlayFabAppleAuth>();
      break;
    case Authtypes::Silent:
    // A saved number that matches no kind also lands here, since AuthType casts it unchecked, and
    // becomes a silent sign-in.
    default:
      m_AuthBase = go.AddComponent<SilentlyAuthenticate>();
      break;
  }
}

void PlayFabAuthManager::Auth(bool toLoading) {
  // Copied now so that the request stays tied to this component, not to whatever m_AuthBase holds
  // when the queue reaches it.
  const engine::Ref<PlayFabAuthBase> auth = *m_AuthBase;
  if (!auth) return;
  const engine::Ref<BackendQueueManager> queue = BackendQueueManager::Instance();
  if (!queue) {
    engine::Log::Error("PlayFabAuthManager: there is no BackendQueueManager to send the sign-in");
    return;
  }
  const engine::Ref<PlayFabAuthManager> self(this);
  queue->AddBackEndRequist(
      [auth, self] {
        if (PlayFabAuthBase* component = auth.TryGet()) {
          component->Authenticate();
        } else if (PlayFabAuthManager* manager = self.TryGet()) {
          // Replaced before its turn came: there is nothing to send, and the request ends here.
          manager->RaiseRequesEnd();
        }
      },
      engine::Ref<IQueueable>(this), toLoading, kAuthPriority, kAuthenticateRequest);
  queue->RequistQueue();
}

void PlayFabAuthManager::SetupAuthWithFacebook() {
  m_tempAuth = Authtypes::Facebook;
  SetUpAuth();
  Auth(false);
}

void PlayFabAuthManager::SetupAuthWithApple() {
  m_tempAuth = Authtypes::Apple;
  SetUpAuth();
  Auth(false);
}

// Listeners run before the id and ticket are stored, so during OnAuthSuccess they should take both
// from the result, not from PlayFabId() or SessionTicket().
void PlayFabAuthManager::HandleAuthSuccess(LoginResult result, engine::Ref<PlayFabAuthBase> authbase) {
  // The backend managers queue their loads here.
  OnAuthSuccess->Invoke(result);
  PlayFabAuthBase* reporting = authbase.TryGet();
  // Read before the swap below, which can destroy the reporting component. If that component is
  // already gone, None is only logged and the saved type stays as it was.
  const Authtypes type = reporting != nullptr ? reporting->authType : Authtypes::None;
  if (reporting != nullptr) AuthType(type);
  // A silent sign-in only opens the session; the platform sign-in is then queued on top of it.
  if (dynamic_cast<SilentlyAuthenticate*>(reporting) != nullptr) {
    m_tempAuth = Authtypes::GameCenterGooglePlay;
    SetUpAuth();
    Auth(false);
  }
  // A link's result has neither: the session stays the one from before.
  if (!result.PlayFabId.empty()) playFabId = result.PlayFabId;
  if (!result.SessionTicket.empty()) sessionTicket = result.SessionTicket;
  engine::Log::Info("PlayFabAuthManager -> signed in (" + std::string(AuthtypesName(type)) +
                    (result.NewlyCreated ? ", new account)" : ")"));
  // Raised after the id and ticket are stored, so that a request starting on this end finds them.
  RaiseRequesEnd();
  if (result.NewlyCreated) OnNewUser->Invoke();
  GetPhotonToken();
}

void PlayFabAuthManager::HandleAuthFaild(BackendError error, engine::Ref<PlayFabAuthBase> authbase) {
  PlayFabAuthBase* failing = authbase.TryGet();
  // Facebook, Apple and a component that no longer exists all keep this default and fall back to
  // silent. Silent itself must not, or a failing device sign-in would queue itself again without
  // end.
  bool fallback = true;
  if (dynamic_cast<SilentlyAuthenticate*>(failing) != nullptr) {
    fallback = false;
  } else if (dynamic_cast<PlayFabGameCenterGooglePlayAuth*>(failing) != nullptr) {
    // The platform sign-in falls back once ever; after that a failure stays one.
    fallback = !HasFaildGALogin();
    // Saved before the retry, which breaks the cycle: platform fails, silent succeeds, platform is
    // queued again, and a second failure finds the flag set and stops.
    if (fallback) HasFaildGALogin(true);
  }
  if (fallback) {
    m_tempAuth = Authtypes::Silent;
    SetUpAuth();
    Auth(false);
  }
  RaiseRequesEnd();
  // Raised even when a silent sign-in has just been queued, so listeners can hear a failure and
  // later a success.
  OnAuthFaild->Invoke(error);
}

void PlayFabAuthManager::HandleAuthEndWithoutReport(engine::Ref<PlayFabAuthBase>) { RaiseRequesEnd(); }

void PlayFabAuthManager::GetPhotonToken() {
  services::backend::GetPhotonAuthenticationTokenRequest request;
  request.PhotonApplicationId = CommonDataManager::GetPhotonAppID();
  BackendClient::GetPhotonAuthenticationToken(
      request,
      [](const services::backend::GetPhotonAuthenticationTokenResult& result) {
        // The token is static, so the answer needs no reference to the manager. A failed request
        // leaves the earlier token in place.
        photonToken = result.PhotonCustomAuthenticationToken;
      },
      [](const BackendError& error) {
        engine::Log::Error("Photon Auth Error" + error.ErrorMessage + " " + DetailsText(error));
      });
}

void PlayFabAuthManager::SighnOut() {
  if (*m_AuthBase) (*m_AuthBase)->SighnOut();
}

void PlayFabAuthManager::RaiseRequesEnd() { m_requesEnd.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
