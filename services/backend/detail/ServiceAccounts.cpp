// Sign-in, account links, realtime tokens, account info and display names.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/backend/DisplayNameRules.h"
#include "services/backend/detail/Economy.h"
#include "services/backend/detail/Secrets.h"
#include "services/backend/detail/ServiceCore.h"

namespace services::backend::detail {

namespace {

// One day at ten million ticks a second: 24 * 3600 * 10,000,000 = 864,000,000,000. That exceeds 32
// bits, hence the LL on the first factor.
constexpr std::int64_t kSessionTicks = 24LL * 3600 * 10'000'000;
// In bytes, and measured on the whole credential, prefix included.
constexpr std::size_t kMaxIdLength = 512;

// The identity kinds an account can be found by.
constexpr const char* kCustom = "CustomId";
// The kinds are stored in the identities table and matched there, so changing a text would cut
// existing accounts off from their sign-in.
constexpr const char* kAndroid = "AndroidDevice";
constexpr const char* kIos = "IosDevice";
constexpr const char* kGoogle = "Google";
constexpr const char* kGameCenter = "GameCenter";
constexpr const char* kFacebook = "Facebook";
constexpr const char* kApple = "Apple";

// Tells IdentityKey, Login and Link how to treat one identity kind. A null `errorCode` is allowed
// only together with a null `fakePrefix`, since IdentityKey then returns before it reads the code.
struct Provider {
  const char* kind;
  const char* field;       // the request field that carries the credential
  const char* errorCode;   // what a credential that is refused answers
  const char* name;        // for messages
  const char* fakePrefix;  // the fake provider's credential form; null where the credential is the key itself
};

// Accepts visible ASCII only, 0x21 to 0x7e, so spaces and control characters fail. Bytes from 0x80
// up fail whether char is signed or not: they are negative in one case and above 0x7e in the
// other.
bool WellFormed(std::string_view text) {
  return !text.empty() && text.size() <= kMaxIdLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// The identity key a credential stands for. Device and custom ids are their own key. A provider's credential would
// have to be verified with the provider, which this service cannot do: only in test mode does it take the fake
// providers' form, whose user part is the key.
std::string IdentityKey(const Op& op, const Provider& p, const std::string& credential) {
  if (credential.empty()) FailField(p.field, std::string(p.field) + " must not be empty");
  if (credential.size() > kMaxIdLength) FailField(p.field, std::string(p.field) + " is too long");
  // Custom and device ids stop here, so they are held to the length limits but not to WellFormed.
  if (p.fakePrefix == nullptr) return credential;
  if (!op.core.testMode) {
    Fail(p.errorCode, 400,
         std::string("This backend cannot verify ") + p.name +
             " credentials: it accepts the fake providers' credentials in test mode only");
  }
  const std::string_view prefix(p.fakePrefix);
  const std::string_view text(credential);
  // The prefix test comes first, because substr throws when the text is shorter than the prefix.
  // "fake-google:ann" gives the key "ann"; "fake-google:" alone fails, as the empty rest is not
  // well formed.
  if (!text.starts_with(prefix) || !WellFormed(text.substr(prefix.size()))) {
    Fail(p.errorCode, 400, std::string("The ") + p.name + " credential is not valid");
  }
  return std::string(text.substr(prefix.size()));
}

void CheckTitle(const Op& op, const std::string& titleId) {
  if (titleId != op.seed.titleId) Fail("InvalidTitleId", 400, "The title id is not this title's");
}

// The kind is part of the key: the same text as a custom id and as an Android device id can lead
// to two different accounts.
std::optional<std::int64_t> FindIdentity(Op& op, const char* kind, const std::string& key) {
  Statement& s = op.db.Prepare("SELECT account FROM identities WHERE kind = ? AND ident = ?");
  s.Bind(1, kind).Bind(2, key);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

// Writes the account, its first identity and the starter grant. The caller must have found that no
// identity has this kind and key, as nothing here looks again.
Account CreateAccount(Op& op, const char* kind, const std::string& key) {
  Account account;
  // Eight random bytes give 16 upper-case hex digits. This is the id clients see; the numeric row
  // id links the tables.
  account.playFabId = RandomHex(8, true);
  Statement& insert = op.db.Prepare("INSERT INTO accounts(play_fab_id, created) VALUES(?, ?)");
  insert.Bind(1, account.playFabId).Bind(2, op.Ticks()).Run();
  // Must be read before the identity is inserted, since that insert would change the last row id.
  account.id = op.db.LastInsertRowId();
  Statement& identity = op.db.Prepare("INSERT INTO identities(kind, ident, account) VALUES(?, ?, ?)");
  identity.Bind(1, kind).Bind(2, key).Bind(3, account.id).Run();

  // The starter grant: an account with no weapon or skin could not play.
  op.account = account;
  // The economy functions work on the caller, and a sign-in has none until `op.account` is set
  // just above. The grant therefore cannot move ahead of that line.
  const Catalog& primary = op.seed.catalogs.front();
  Granted granted;
  for (const std::string& id : op.seed.starter.Items) {
    // Parse has checked these ids against the same catalog. An id listed twice is granted twice.
    if (const CatalogItem* item = primary.Find(id)) GrantItem(op, primary, *item, granted);
  }
  // Goes through the title's currencies rather than the grant's, so AddCurrency runs for each
  // code, with 0 where the grant names none.
  for (const std::string& code : op.seed.currencies) {
    auto it = op.seed.starter.VirtualCurrency.find(code);
    AddCurrency(op, code, it == op.seed.starter.VirtualCurrency.end() ? 0 : it->second);
  }
  return account;
}

// Finds or creates the account behind a credential, stamps the sign-in and opens a new session.
// The raw ticket leaves only in the result; the sessions table gets its digest, so a lost ticket
// cannot be read back and a new sign-in is needed.
LoginResult Login(Op& op, const Provider& p, const std::string& titleId, const std::string& credential, bool create) {
  CheckTitle(op, titleId);
  const std::string key = IdentityKey(op, p, credential);
  LoginResult result;
  Account account;
  if (std::optional<std::int64_t> id = FindIdentity(op, p.kind, key)) {
    // Reads last_login before the update further down replaces it, so the result tells of the
    // previous sign-in, not this one.
    Statement& s = op.db.Prepare("SELECT play_fab_id, last_login FROM accounts WHERE id = ?");
    s.Bind(1, *id);
    if (!s.Step()) Fail("AccountNotFound", 400, "No account goes with that sign-in");
    account = Account{*id, s.Text(0)};
    // A null column leaves LastLoginTime unset.
    if (std::optional<std::int64_t> last = s.OptInt(1)) {
      result.LastLoginTime = engine::DateTime(*last, engine::DateTimeKind::Utc);
    }
  } else {
    // With `create` false a client can ask whether an account exists without making one.
    if (!create) Fail("AccountNotFound", 400, "No account goes with that sign-in");
    account = CreateAccount(op, p.kind, key);
    result.NewlyCreated = true;
  }
  Statement& touch = op.db.Prepare("UPDATE accounts SET last_login = ? WHERE id = ?");
  touch.Bind(1, op.Ticks()).Bind(2, account.id).Run();
  // Drops only this account's expired sessions. Those still running stay, so signing in on a
  // second device does not end the first one's session. A session whose expiry equals the current
  // tick counts as expired.
  Statement& old = op.db.Prepare("DELETE FROM sessions WHERE account = ? AND expires <= ?");
  old.Bind(1, account.id).Bind(2, op.Ticks()).Run();

  // 32 random bytes, 64 hex characters.
  const std::string ticket = RandomHex(32);
  const Digest digest = Sha256(ticket);
  Statement& session = op.db.Prepare("INSERT INTO sessions(ticket_hash, account, expires) VALUES(?, ?, ?)");
  // The hash is of the hex text, not of the bytes behind it, and is stored as a 32-byte blob. A
  // lookup has to hash the ticket as sent and bind it the same way.
  session.BindBlob(1, digest.data(), static_cast<int>(digest.size()))
      .Bind(2, account.id)
      .Bind(3, op.Ticks() + kSessionTicks);
  session.Run();
  result.PlayFabId = account.playFabId;
  result.SessionTicket = ticket;
  return result;
}

// The null prefix makes the credential itself the key, in test mode or not; the same holds for the
// two device providers.
const Provider kCustomProvider{kCustom, "CustomId", nullptr, "custom id", nullptr};
const Provider kAndroidProvider{kAndroid, "AndroidDeviceId", nullptr, "device id", nullptr};
const Provider kIosProvider{kIos, "DeviceId", nullptr, "device id", nullptr};
// From here on a prefix is set, so these four are refused outside test mode.
const Provider kGoogleProvider{kGoogle, "ServerAuthCode", "InvalidGoogleToken", "Google", "fake-google:"};
const Provider kGameCenterProvider{kGameCenter, "PlayerId", "InvalidGameCenterId", "Game Center", "fake-gamecenter:"};
const Provider kFacebookProvider{kFacebook, "AccessToken", "InvalidFacebookToken", "Facebook", "fake-fb:"};
const Provider kAppleProvider{kApple, "IdentityToken", "InvalidAppleToken", "Apple", "fake-apple:"};

// Links name the same providers by other fields.
Provider LinkedBy(Provider p, const char* field) {
  // `p` is a copy, so the shared constant keeps its own field name.
  p.field = field;
  return p;
}

// This and the sign-ins that follow only pick the provider and the request field that holds the
// credential; the rules they share are in Login.
LoginResult LoginWithCustomID(Op& op, const LoginWithCustomIDRequest& r) {
  return Login(op, kCustomProvider, r.TitleId, r.CustomId, r.CreateAccount);
}
LoginResult LoginWithAndroidDeviceID(Op& op, const LoginWithAndroidDeviceIDRequest& r) {
  return Login(op, kAndroidProvider, r.TitleId, r.AndroidDeviceId, r.CreateAccount);
}
LoginResult LoginWithIOSDeviceID(Op& op, const LoginWithIOSDeviceIDRequest& r) {
  return Login(op, kIosProvider, r.TitleId, r.DeviceId, r.CreateAccount);
}
LoginResult LoginWithGoogleAccount(Op& op, const LoginWithGoogleAccountRequest& r) {
  return Login(op, kGoogleProvider, r.TitleId, r.ServerAuthCode, r.CreateAccount);
}
LoginResult LoginWithGameCenter(Op& op, const LoginWithGameCenterRequest& r) {
  return Login(op, kGameCenterProvider, r.TitleId, r.PlayerId, r.CreateAccount);
}
LoginResult LoginWithFacebook(Op& op, const LoginWithFacebookRequest& r) {
  return Login(op, kFacebookProvider, r.TitleId, r.AccessToken, r.CreateAccount);
}
LoginResult LoginWithApple(Op& op, const LoginWithAppleRequest& r) {
  return Login(op, kAppleProvider, r.TitleId, r.IdentityToken, r.CreateAccount);
}

// Ties one more identity to the caller, at most one of each kind. `force` takes an identity away
// from another account but never replaces one the caller already has, which fails either way.
EmptyResult Link(Op& op, const Provider& p, const std::string& credential, bool force) {
  const std::string key = IdentityKey(op, p, credential);
  Statement& mine = op.db.Prepare("SELECT ident FROM identities WHERE account = ? AND kind = ?");
  mine.Bind(1, op.account.id).Bind(2, p.kind);
  const bool hasOne = mine.Step();
  // Copied into a string of its own, because the column's text must not be read after the Reset
  // below.
  const std::string current = hasOne ? mine.Text(0) : std::string();
  mine.Reset();
  // Linking the same identity again succeeds and writes nothing, so a client may repeat the
  // request.
  if (hasOne && current == key) return {};
  if (hasOne) {
    Fail("AccountAlreadyLinked", 409, std::string("This account is already linked to another ") + p.name + " account");
  }
  // The caller has no identity of this kind by now, so an account found here is another one.
  if (std::optional<std::int64_t> other = FindIdentity(op, p.kind, key)) {
    if (!force) {
      Fail("LinkedAccountAlreadyClaimed", 409, std::string("That ") + p.name + " account is linked to another account");
    }
    // Moves the existing row instead of adding a second one for the same key. The other account
    // keeps its data but can no longer be signed in to with this identity.
    Statement& move = op.db.Prepare("UPDATE identities SET account = ? WHERE kind = ? AND ident = ?");
    move.Bind(1, op.account.id).Bind(2, p.kind).Bind(3, key).Run();
    return {};
  }
  Statement& insert = op.db.Prepare("INSERT INTO identities(kind, ident, account) VALUES(?, ?, ?)");
  insert.Bind(1, p.kind).Bind(2, key).Bind(3, op.account.id).Run();
  return {};
}

EmptyResult LinkFacebookAccount(Op& op, const LinkFacebookAccountRequest& r) {
  return Link(op, kFacebookProvider, r.AccessToken, r.ForceLink);
}
EmptyResult LinkApple(Op& op, const LinkAppleRequest& r) {
  return Link(op, kAppleProvider, r.IdentityToken, r.ForceLink);
}
EmptyResult LinkGoogleAccount(Op& op, const LinkGoogleAccountRequest& r) {
  return Link(op, kGoogleProvider, r.ServerAuthCode, r.ForceLink);
}
EmptyResult LinkGameCenterAccount(Op& op, const LinkGameCenterAccountRequest& r) {
  // Only the field name in error messages changes. The kind stays the same, so LoginWithGameCenter
  // finds the identity linked here.
  return Link(op, LinkedBy(kGameCenterProvider, "GameCenterId"), r.GameCenterId, r.ForceLink);
}

// Issues the token that ValidateRealtimeToken later checks. The player gets the raw text once,
// here; the table holds its digest.
GetPhotonAuthenticationTokenResult GetPhotonAuthenticationToken(Op& op, const GetPhotonAuthenticationTokenRequest& r) {
  if (!op.seed.HasRealtimeApp(r.PhotonApplicationId)) {
    Fail("InvalidPhotonApplicationId", 400, "The realtime application id is not this title's");
  }
  // One token per player and app; asking again replaces it.
  const std::string token = RandomHex(32);
  const Digest digest = Sha256(token);
  // The conflict clause needs a unique key on account and app_id. `excluded` is the row the insert
  // tried to add, so the new hash overwrites the old one and the earlier token stops matching.
  Statement& s = op.db.Prepare(
      "INSERT INTO realtime_tokens(account, app_id, token_hash) VALUES(?, ?, ?) "
      "ON CONFLICT(account, app_id) DO UPDATE SET token_hash = excluded.token_hash");
  s.Bind(1, op.account.id).Bind(2, r.PhotonApplicationId).BindBlob(3, digest.data(), static_cast<int>(digest.size()));
  s.Run();
  return {token};
}

// Identifies the player by `username`, which must be the PlayFabId, and does not use `op.account`.
// A wrong token is a normal answer of false, not an error. Checking only reads, so a token can be
// validated again until it is replaced.
ValidateRealtimeTokenResult ValidateRealtimeToken(Op& op, const ValidateRealtimeTokenRequest& r) {
  // Issued tokens are 64 characters long, so the limit turns none of them away and keeps oversized
  // input from being hashed.
  if (r.username.empty() || r.token.empty() || r.token.size() > 256) return {false};
  const Digest digest = Sha256(r.token);
  Statement& s = op.db.Prepare(
      "SELECT t.app_id FROM realtime_tokens t JOIN accounts a ON a.id = t.account "
      "WHERE a.play_fab_id = ? AND t.token_hash = ?");
  s.Bind(1, r.username).BindBlob(2, digest.data(), static_cast<int>(digest.size()));
  while (s.Step()) {
    // Without an AppId a match for any app will do. With one, a token issued for app A is refused
    // for app B, although the player and the hash match.
    if (!r.AppId || s.Text(0) == *r.AppId) return {true};
  }
  return {false};
}

// The request is ignored: the answer is about the signed-in caller.
GetAccountInfoResult GetAccountInfo(Op& op, const GetAccountInfoRequest&) {
  Statement& s = op.db.Prepare("SELECT created, last_login, display_name FROM accounts WHERE id = ?");
  s.Bind(1, op.account.id);
  if (!s.Step()) Fail("AccountNotFound", 400, "The account is gone");
  GetAccountInfoResult result;
  UserAccountInfo& info = result.AccountInfo;
  info.PlayFabId = op.account.playFabId;
  info.Created = engine::DateTime(s.Int(0), engine::DateTimeKind::Utc);
  info.TitleInfo.Created = info.Created;
  if (std::optional<std::int64_t> last = s.OptInt(1)) {
    info.TitleInfo.LastLogin = engine::DateTime(*last, engine::DateTimeKind::Utc);
  }
  // Stays null until the player has chosen a name.
  info.TitleInfo.DisplayName = s.OptText(2);
  return result;
}

// Valid UTF-8 without control characters.
bool NameAllowed(const std::string& text) {
  // Steps by whole code points: the two bytes C3 A9 are decoded as one, 0xE9, and `i` moves on by
  // 2. An empty text passes here; the length check in UpdateUserTitleDisplayName turns it away.
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = DecodeUtf8At(text, i, cp);
    // A length of 0 marks bytes that do not decode and must end the loop, as `i` would never
    // advance. The second range takes in DEL and the controls up to 0x9F; 0xA0 is allowed.
    if (n == 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    i += n;
  }
  return true;
}

// The characters are checked before the length, so the UTF-16 units are counted on text known to
// be valid UTF-8.
UpdateUserTitleDisplayNameResult UpdateUserTitleDisplayName(Op& op, const UpdateUserTitleDisplayNameRequest& r) {
  if (!NameAllowed(r.DisplayName)) {
    Fail("NameNotAllowed", 400, "The display name holds characters that are not allowed");
  }
  // Counted as the client counts before it sends.
  if (!DisplayNameLengthAllowed(r.DisplayName)) {
    FailField("DisplayName", "DisplayName must be 3 to 25 UTF-16 code units long");
  }
  // Names are kept and compared exactly as given.
  Statement& taken = op.db.Prepare("SELECT id FROM accounts WHERE display_name = ?");
  taken.Bind(1, r.DisplayName);
  // A match on the caller's own row is no conflict, so sending the current name again succeeds.
  if (taken.Step() && taken.Int(0) != op.account.id) Fail("NameNotAvailable", 409, "That display name is taken");
  // Ends the read of accounts before the update writes to the same table.
  taken.Reset();
  Statement& s = op.db.Prepare("UPDATE accounts SET display_name = ? WHERE id = ?");
  s.Bind(1, r.DisplayName).Bind(2, op.account.id).Run();
  return {r.DisplayName};
}

}  // namespace

// The flag is true for the handlers that read `op.account` and so need a signed-in caller. It is
// false for the sign-ins, which have no session yet, and for ValidateRealtimeToken. A new handler
// that touches `op.account` must be registered with true.
void AddAccountOps(OpTable& ops) {
  ops["LoginWithCustomID"] = MakeOp(Surface::Client, false, &LoginWithCustomID);
  ops["LoginWithAndroidDeviceID"] = MakeOp(Surface::Client, false, &LoginWithAndroidDeviceID);
  ops["LoginWithIOSDeviceID"] = MakeOp(Surface::Client, false, &LoginWithIOSDeviceID);
  ops["LoginWithGoogleAccount"] = MakeOp(Surface::Client, false, &LoginWithGoogleAccount);
  ops["LoginWithGameCenter"] = MakeOp(Surface::Client, false, &LoginWithGameCenter);
  ops["LoginWithFacebook"] = MakeOp(Surface::Client, false, &LoginWithFacebook);
  ops["LoginWithApple"] = MakeOp(Surface::Client, false, &LoginWithApple);
  ops["LinkFacebookAccount"] = MakeOp(Surface::Client, true, &LinkFacebookAccount);
  ops["LinkApple"] = MakeOp(Surface::Client, true, &LinkApple);
  ops["LinkGoogleAccount"] = MakeOp(Surface::Client, true, &LinkGoogleAccount);
  ops["LinkGameCenterAccount"] = MakeOp(Surface::Client, true, &LinkGameCenterAccount);
  ops["GetPhotonAuthenticationToken"] = MakeOp(Surface::Client, true, &GetPhotonAuthenticationToken);
  // The only one on the server surface: it is asked about a player by name instead of acting for
  // the caller.
  ops["ValidateRealtimeToken"] = MakeOp(Surface::Server, false, &ValidateRealtimeToken);
  ops["GetAccountInfo"] = MakeOp(Surface::Client, true, &GetAccountInfo);
  ops["UpdateUserTitleDisplayName"] = MakeOp(Surface::Client, true, &UpdateUserTitleDisplayName);
}

}  // namespace services::backend::detail
