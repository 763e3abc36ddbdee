/*
 * Declares the messages as plain structs that hold data and list their fields in a static
 * Describe. The codec runs that one list with a Writer to encode and with a Reader to decode, so a
 * name given to v() is the key in the JSON, and changing it changes the wire format. The order of
 * the v() calls is the order of the keys in encoded text, and also decides which fault is reported
 * when several fields are bad, since the Reader stops at the first. Records nest freely: a field
 * may itself be a record, a vector or a Dict of them. Decoding checks presence, type and integer
 * range only; the meaning of a value is not judged here.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/DateTime.h"
#include "services/backend/BackendJson.h"

// Requests and results of the backend, one record per message, with the field names the game's code uses.
namespace services::backend {

using json::Dict;
using json::Json;
using json::kOptional;

// ---- envelope

// An answer that is not a result. The codes are the service's own names ("InsufficientFunds"); messages and
// details never carry a ticket, a token or a player id.
struct BackendError {
  std::string ErrorMessage;
  std::string Error;  // the code's name
  int HttpCode = 0;   // 0 when no answer came (connection, time-out)
  std::string HttpStatus;
  // One key can hold several messages; Dict keeps the keys in the order they were added.
  Dict<std::vector<std::string>> ErrorDetails;

  // "<Error> <ErrorMessage>", then a line "<key>: <value>" per detail value.
  std::string GenerateErrorReport() const;

  // Both types are parameters because S is const when encoding and mutable when decoding, while V
  // is the Writer, the Reader or the probe that the Record concept uses.
  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Only the code's name is required, so {"Error":"NotFound"} decodes and leaves HttpCode at 0.
    // The kOptional mark matters to decoding alone: encoding writes the other four even when they
    // are 0 or empty.
    v("Error", s.Error);
    v("HttpCode", s.HttpCode, kOptional);
    v("HttpStatus", s.HttpStatus, kOptional);
    v("ErrorMessage", s.ErrorMessage, kOptional);
    v("ErrorDetails", s.ErrorDetails, kOptional);
  }
};

// Encodes as {} and decodes from an object with whatever keys, which are ignored; an array or null
// as the body is still refused. Several requests are aliases of this type, so a field added here
// would appear in each of them.
struct EmptyRequest {
  template<class S, class V>
  static void Describe(S&, V&) {}
};
// A type of its own, so that requests and results stay distinct although both encode as {}. The
// four Link results are aliases of it; one that needs a field must become its own struct.
struct EmptyResult {
  template<class S, class V>
  static void Describe(S&, V&) {}
};

// ---- sign-in

// What a successful sign-in answers. The ticket is a secret: never log it.
struct LoginResult {
  std::string PlayFabId;
  std::string SessionTicket;
  bool NewlyCreated = false;
  // When empty, the key is left out of the answer, and a decoder reads both a missing key and null
  // as empty.
  std::optional<engine::DateTime> LastLoginTime{};

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("PlayFabId", s.PlayFabId);
    v("SessionTicket", s.SessionTicket);
    // An answer without this key decodes with the default, false.
    v("NewlyCreated", s.NewlyCreated, kOptional);
    v("LastLoginTime", s.LastLoginTime);
  }
};

// An empty TitleId is filled in from the connection's title id when the request is sent.
struct LoginWithCustomIDRequest {
  std::string TitleId;
  std::string CustomId;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Presence is checked, not content: "" passes the decoder, while a missing key fails with
    // "TitleId is required".
    v("TitleId", s.TitleId);
    v("CustomId", s.CustomId);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

struct LoginWithAndroidDeviceIDRequest {
  std::string TitleId;
  std::string AndroidDeviceId;
  std::string AndroidDevice;
  std::string OS;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    v("AndroidDeviceId", s.AndroidDeviceId);
    // A plain string marked kOptional cannot tell "not sent" from "": both end as an empty string,
    // and encoding sends "" in turn.
    v("AndroidDevice", s.AndroidDevice, kOptional);
    v("OS", s.OS, kOptional);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

// The keys differ from the Android record, so the two bodies are not interchangeable: this one
// decoded as the Android request fails with "AndroidDeviceId is required".
struct LoginWithIOSDeviceIDRequest {
  std::string TitleId;
  std::string DeviceId;
  std::string DeviceModel;
  std::string OS;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    v("DeviceId", s.DeviceId);
    v("DeviceModel", s.DeviceModel, kOptional);
    v("OS", s.OS, kOptional);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

struct LoginWithGoogleAccountRequest {
  std::string TitleId;
  std::string ServerAuthCode;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    // The same key carries the code in LinkGoogleAccountRequest; here it comes with a TitleId,
    // which the link request does not have.
    v("ServerAuthCode", s.ServerAuthCode);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

struct LoginWithGameCenterRequest {
  std::string TitleId;
  // Called GameCenterId in LinkGameCenterAccountRequest. The names are part of the wire format, so
  // neither can be renamed to match the other on one side only.
  std::string PlayerId;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    v("PlayerId", s.PlayerId);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

struct LoginWithFacebookRequest {
  std::string TitleId;
  // A credential. A value of the wrong type is reported by field name alone, "AccessToken must be
  // a string", so the text of the value does not reach the error message.
  std::string AccessToken;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    v("AccessToken", s.AccessToken);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

struct LoginWithAppleRequest {
  std::string TitleId;
  // Required but not inspected by the decoder, which accepts whatever string arrives;
  // LinkAppleRequest uses the same key.
  std::string IdentityToken;
  bool CreateAccount = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    v("IdentityToken", s.IdentityToken);
    v("CreateAccount", s.CreateAccount, kOptional);
  }
};

// The link requests have no TitleId and no CreateAccount; an extra TitleId in the body is ignored,
// because the Reader looks up only the keys listed in Describe.
struct LinkFacebookAccountRequest {
  std::string AccessToken;
  // False unless the body sets it. It must be a JSON boolean: 1 or "true" is refused.
  bool ForceLink = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("AccessToken", s.AccessToken);
    v("ForceLink", s.ForceLink, kOptional);
  }
};
using LinkFacebookAccountResult = EmptyResult;

struct LinkAppleRequest {
  std::string IdentityToken;
  bool ForceLink = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("IdentityToken", s.IdentityToken);
    v("ForceLink", s.ForceLink, kOptional);
  }
};
using LinkAppleResult = EmptyResult;

struct LinkGoogleAccountRequest {
  std::string ServerAuthCode;
  bool ForceLink = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ServerAuthCode", s.ServerAuthCode);
    v("ForceLink", s.ForceLink, kOptional);
  }
};
using LinkGoogleAccountResult = EmptyResult;

struct LinkGameCenterAccountRequest {
  std::string GameCenterId;
  bool ForceLink = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("GameCenterId", s.GameCenterId);
    v("ForceLink", s.ForceLink, kOptional);
  }
};
using LinkGameCenterAccountResult = EmptyResult;

struct GetPhotonAuthenticationTokenRequest {
  // Needed on decode, unlike the AppId of ValidateRealtimeTokenRequest, which may be left out.
  std::string PhotonApplicationId;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("PhotonApplicationId", s.PhotonApplicationId);
  }
};

struct GetPhotonAuthenticationTokenResult {
  // A secret like the ticket: never log it.
  std::string PhotonCustomAuthenticationToken;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("PhotonCustomAuthenticationToken", s.PhotonCustomAuthenticationToken);
  }
};

// The realtime room server's check of a client's custom authentication: "username" is the player id.
struct ValidateRealtimeTokenRequest {
  std::string username;
  std::string token;
  std::optional<std::string> AppId;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Keys are matched by exact case, so a body with "Username" fails with "username is required".
    v("username", s.username);
    v("token", s.token);
    // A missing key and null both leave it empty, while "" counts as a value that was sent.
    v("AppId", s.AppId);
  }
};

struct ValidateRealtimeTokenResult {
  bool Valid = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Not marked kOptional: an answer without the key is a decoding fault instead of being read as
    // false.
    v("Valid", s.Valid);
  }
};

// ---- account

using GetAccountInfoRequest = EmptyRequest;

struct UserTitleInfo {
  std::optional<std::string> DisplayName;
  // Required, and must be date text that ParseDateTime accepts; a number of seconds is refused
  // with "must be a date and time".
  engine::DateTime Created;
  std::optional<engine::DateTime> LastLogin;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("DisplayName", s.DisplayName);
    v("Created", s.Created);
    v("LastLogin", s.LastLogin);
  }
};

struct UserAccountInfo {
  std::string PlayFabId;
  engine::DateTime Created;
  // Accounts here have no user name and password, so this stays empty.
  std::optional<std::string> Username;
  UserTitleInfo TitleInfo;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("PlayFabId", s.PlayFabId);
    v("Created", s.Created);
    // While it is empty the key does not appear in the JSON at all, not even as null.
    v("Username", s.Username);
    // A nested record extends the path of a fault: a missing creation time in here is reported as
    // "AccountInfo.TitleInfo.Created is required" when a GetAccountInfoResult is decoded.
    v("TitleInfo", s.TitleInfo);
  }
};

struct GetAccountInfoResult {
  UserAccountInfo AccountInfo;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("AccountInfo", s.AccountInfo);
  }
};

struct UpdateUserTitleDisplayNameRequest {
  std::string DisplayName;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Length and characters are not looked at here; the decoder only makes sure that a string was
    // sent.
    v("DisplayName", s.DisplayName);
  }
};

struct UpdateUserTitleDisplayNameResult {
  std::string DisplayName;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("DisplayName", s.DisplayName);
  }
};

// ---- title data, news, time

struct GetTitleDataRequest {
  // Absent: every key.
  std::optional<std::vector<std::string>> Keys;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // A list that is present but empty, [], stays distinct from an absent one, so the receiver can
    // tell "no keys" from "every key".
    v("Keys", s.Keys);
  }
};

struct GetTitleDataResult {
  // Values are text. A number or an object in place of a string is refused, so structured data has
  // to be encoded to a string first.
  Dict<std::string> Data;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Data", s.Data);
  }
};

struct GetTitleNewsRequest {
  // The decoder checks only that the number fits an int, so 0 and negative counts get through to
  // the receiver.
  std::optional<int> Count;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Count", s.Count);
  }
};

struct TitleNewsItem {
  std::string NewsId;
  std::string Title;
  std::string Body;
  engine::DateTime Timestamp;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("NewsId", s.NewsId);
    v("Title", s.Title);
    v("Body", s.Body);
    // A news item without a time decodes and keeps the default DateTime; encoding writes the field
    // in either case.
    v("Timestamp", s.Timestamp, kOptional);
  }
};

struct GetTitleNewsResult {
  std::vector<TitleNewsItem> News;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("News", s.News);
  }
};

using GetTimeRequest = EmptyRequest;

struct GetTimeResult {
  // The server's clock, UTC.
  engine::DateTime Time;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Travels as ISO 8601 text, whereas the /time page answers the clock as a plain number.
    v("Time", s.Time);
  }
};

// ---- catalog

struct CatalogItemConsumableInfo {
  // Unsigned, so the codec itself refuses -1 with "is out of range"; the highest value is
  // 4294967295. Empty and 0 remain different: the first writes no key, the second writes 0.
  std::optional<std::uint32_t> UsageCount;
  // Seconds.
  std::optional<std::uint32_t> UsagePeriod;
  std::optional<std::string> UsagePeriodGroup;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("UsageCount", s.UsageCount);
    v("UsagePeriod", s.UsagePeriod);
    v("UsagePeriodGroup", s.UsagePeriodGroup);
  }
};

struct CatalogItemContainerInfo {
  std::optional<std::string> KeyItemId;
  // An absent list simply stays empty, and an empty one is written as []; the two are not told
  // apart, unlike Keys in GetTitleDataRequest.
  std::vector<std::string> ItemContents;
  // Drop-table ids, each rolled once at unlock.
  std::vector<std::string> ResultTableContents;
  // Amounts are unsigned, so a container cannot be described as taking currency away.
  Dict<std::uint32_t> VirtualCurrencyContents;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("KeyItemId", s.KeyItemId);
    v("ItemContents", s.ItemContents, kOptional);
    v("ResultTableContents", s.ResultTableContents, kOptional);
    v("VirtualCurrencyContents", s.VirtualCurrencyContents, kOptional);
  }
};

struct CatalogItemBundleInfo {
  std::vector<std::string> BundledItems;
  std::vector<std::string> BundledResultTables;
  Dict<std::uint32_t> BundledVirtualCurrencies;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // With the three fields marked kOptional, {} is a valid bundle. CatalogItem still sees a
    // difference: "Bundle":{} gives a bundle without contents, no key gives no bundle.
    v("BundledItems", s.BundledItems, kOptional);
    v("BundledResultTables", s.BundledResultTables, kOptional);
    v("BundledVirtualCurrencies", s.BundledVirtualCurrencies, kOptional);
  }
};

struct CatalogItem {
  std::string ItemId;
  std::optional<std::string> ItemClass;
  std::string CatalogVersion;
  std::optional<std::string> DisplayName;
  std::optional<std::string> Description;
  // In authored order: the first price is the one the store buttons show.
  Dict<std::uint32_t> VirtualCurrencyPrices;
  std::optional<CatalogItemConsumableInfo> Consumable;
  std::optional<CatalogItemContainerInfo> Container;
  std::optional<CatalogItemBundleInfo> Bundle;
  // A flat JSON object as text.
  std::optional<std::string> CustomData;
  std::vector<std::string> Tags;
  // A grant of a stackable consumable the player owns adds its uses to the owned instance.
  bool IsStackable = false;
  bool IsTradable = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // The one required field: {"ItemId":"x"} is a complete catalog item, with the rest empty or
    // false.
    v("ItemId", s.ItemId);
    v("ItemClass", s.ItemClass);
    v("CatalogVersion", s.CatalogVersion, kOptional);
    v("DisplayName", s.DisplayName);
    v("Description", s.Description);
    // Dict and the ordered JSON type both keep insertion order, so {"B":5,"A":100} still has B
    // first after a round trip. A std::map here would sort A to the front and change the first
    // price.
    v("VirtualCurrencyPrices", s.VirtualCurrencyPrices, kOptional);
    v("Consumable", s.Consumable);
    v("Container", s.Container);
    v("Bundle", s.Bundle);
    // The object is carried inside a string, so its quotes are escaped on the wire and the reader
    // must parse it a second time. A bare JSON object in its place fails with "must be a string".
    v("CustomData", s.CustomData);
    v("Tags", s.Tags, kOptional);
    v("IsStackable", s.IsStackable, kOptional);
    v("IsTradable", s.IsTradable, kOptional);
  }
};

struct GetCatalogItemsRequest {
  // Absent: the title's first catalog.
  std::optional<std::string> CatalogVersion;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("CatalogVersion", s.CatalogVersion);
  }
};

struct GetCatalogItemsResult {
  std::vector<CatalogItem> Catalog;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // One bad item fails the whole list, with a path such as "Catalog[3].ItemId". The three items
    // before it are already in the vector by then, so a result must not be used after a failed
    // decode.
    v("Catalog", s.Catalog);
  }
};

// ---- inventory and currencies

struct ItemInstance {
  std::string ItemId;
  std::string ItemInstanceId;
  std::optional<std::string> ItemClass;
  std::optional<engine::DateTime> PurchaseDate;
  std::optional<engine::DateTime> Expiration;
  // Empty is not the same as 0: an empty value writes no key, while 0 is written as 0. Code that
  // reads this must test for a value before using the number.
  std::optional<int> RemainingUses;
  std::optional<int> UsesIncrementedBy;
  std::optional<std::string> CatalogVersion;
  std::optional<std::string> DisplayName;
  std::optional<std::string> UnitCurrency;
  // Not a std::optional like the currency beside it, so it is written even when it is 0; on decode
  // a missing key also reads as 0.
  std::uint32_t UnitPrice = 0;
  std::optional<std::string> BundleParent;
  // Both the list itself and its entries may be missing: no key leaves it empty, and [] gives a
  // present list of length zero.
  std::optional<std::vector<std::string>> BundleContents;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ItemId", s.ItemId);
    v("ItemInstanceId", s.ItemInstanceId);
    v("ItemClass", s.ItemClass);
    v("PurchaseDate", s.PurchaseDate);
    v("Expiration", s.Expiration);
    v("RemainingUses", s.RemainingUses);
    v("UsesIncrementedBy", s.UsesIncrementedBy);
    v("CatalogVersion", s.CatalogVersion);
    v("DisplayName", s.DisplayName);
    v("UnitCurrency", s.UnitCurrency);
    v("UnitPrice", s.UnitPrice, kOptional);
    v("BundleParent", s.BundleParent);
    v("BundleContents", s.BundleContents);
  }
};

using GetUserInventoryRequest = EmptyRequest;

struct GetUserInventoryResult {
  std::vector<ItemInstance> Inventory;
  // Signed, while the prices in the catalog are unsigned 32-bit. A balance above 2147483647 does
  // not decode.
  Dict<int> VirtualCurrency;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Inventory", s.Inventory);
    v("VirtualCurrency", s.VirtualCurrency);
  }
};

struct PurchaseItemRequest {
  std::string ItemId;
  // The default serves records built in code. A body without Price is refused, so a forgotten
  // price is not taken for 0.
  int Price = 0;
  std::string VirtualCurrency;
  std::optional<std::string> CatalogVersion;
  std::optional<std::string> StoreId;
  std::optional<std::string> CharacterId;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ItemId", s.ItemId);
    v("Price", s.Price);
    v("VirtualCurrency", s.VirtualCurrency);
    // These last three may be left out independently; the decoder does not demand that they fit
    // together.
    v("CatalogVersion", s.CatalogVersion);
    v("StoreId", s.StoreId);
    v("CharacterId", s.CharacterId);
  }
};

struct PurchaseItemResult {
  std::vector<ItemInstance> Items;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // A list even for a single purchase. The key must be present, and an empty list goes out as
    // [], so encoded results decode again.
    v("Items", s.Items);
  }
};

struct UnlockContainerInstanceRequest {
  std::string ContainerItemInstanceId;
  std::optional<std::string> KeyItemInstanceId;
  std::optional<std::string> CatalogVersion;
  std::optional<std::string> CharacterId;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ContainerItemInstanceId", s.ContainerItemInstanceId);
    // Left out of the text when empty; an id that is present is passed on as it stands, even "".
    v("KeyItemInstanceId", s.KeyItemInstanceId);
    v("CatalogVersion", s.CatalogVersion);
    v("CharacterId", s.CharacterId);
  }
};

struct UnlockContainerItemResult {
  std::string UnlockedItemInstanceId;
  std::optional<std::string> UnlockedWithItemInstanceId;
  std::vector<ItemInstance> GrantedItems;
  Dict<std::uint32_t> VirtualCurrency;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("UnlockedItemInstanceId", s.UnlockedItemInstanceId);
    v("UnlockedWithItemInstanceId", s.UnlockedWithItemInstanceId);
    // Neither this nor VirtualCurrency is marked kOptional, but encoding writes [] and {} for
    // empty ones, so the result of an unlock that gave nothing still decodes.
    v("GrantedItems", s.GrantedItems);
    v("VirtualCurrency", s.VirtualCurrency);
  }
};

struct ConsumeItemRequest {
  std::string ItemInstanceId;
  int ConsumeCount = 0;
  std::optional<std::string> CharacterId;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ItemInstanceId", s.ItemInstanceId);
    // Must be given; the 0 in the struct is not a fallback for a missing key. The decoder does not
    // reject 0 or a negative count.
    v("ConsumeCount", s.ConsumeCount);
    v("CharacterId", s.CharacterId);
  }
};

struct ConsumeItemResult {
  std::string ItemInstanceId;
  int RemainingUses = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ItemInstanceId", s.ItemInstanceId);
    // Required here, unlike the optional field of the same name in ItemInstance, so 0 has to be
    // sent explicitly.
    v("RemainingUses", s.RemainingUses);
  }
};

// ---- per-player data

struct UpdateUserDataRequest {
  std::optional<Dict<std::string>> Data;
  // Removing a key that is not there is fine.
  std::optional<std::vector<std::string>> KeysToRemove;
  // "Private" (the default) or "Public".
  std::optional<std::string> Permission;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Null as a value does not delete an entry: {"Data":{"k":null}} fails with "Data.k must be a
    // string". Removal goes through KeysToRemove. Null for Data as a whole counts as absent.
    v("Data", s.Data);
    v("KeysToRemove", s.KeysToRemove);
    // The decoder takes whatever string arrives; it does not hold the value to the two listed.
    v("Permission", s.Permission);
  }
};

struct UpdateUserDataResult {
  std::uint32_t DataVersion = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("DataVersion", s.DataVersion);
  }
};

struct GetUserDataRequest {
  // Absent: every key.
  std::optional<std::vector<std::string>> Keys;
  // Another player's id reads only their public records.
  std::optional<std::string> PlayFabId;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Both fields may be absent, so {} is a valid request.
    v("Keys", s.Keys);
    v("PlayFabId", s.PlayFabId);
  }
};

struct UserDataRecord {
  std::string Value;
  engine::DateTime LastUpdated;
  std::string Permission;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Value", s.Value);
    v("LastUpdated", s.LastUpdated);
    // When the key is missing this stays "", not "Private"; the update request, by contrast, keeps
    // a missing permission apart from an empty one.
    v("Permission", s.Permission, kOptional);
  }
};

struct GetUserDataResult {
  // Keyed by the data key, with a full record as the value, so a fault inside reads like
  // "Data.k.LastUpdated must be a date and time".
  Dict<UserDataRecord> Data;
  std::uint32_t DataVersion = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Data", s.Data);
    // A missing version reads as 0 and cannot be told from a real 0.
    v("DataVersion", s.DataVersion, kOptional);
  }
};

// ---- statistics and leaderboard

struct GetPlayerStatisticsRequest {
  std::optional<std::vector<std::string>> StatisticNames;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // An absent list and [] reach the receiver as two different requests.
    v("StatisticNames", s.StatisticNames);
  }
};

struct StatisticValue {
  std::string StatisticName;
  int Value = 0;
  std::uint32_t Version = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("StatisticName", s.StatisticName);
    v("Value", s.Value);
    // Reads as 0 when missing, so a caller cannot see whether a version was sent; StatisticUpdate
    // keeps that difference.
    v("Version", s.Version, kOptional);
  }
};

struct GetPlayerStatisticsResult {
  std::vector<StatisticValue> Statistics;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Statistics", s.Statistics);
  }
};

struct StatisticUpdate {
  std::string StatisticName;
  int Value = 0;
  // Empty means that the sender named no version, which is different from naming version 0.
  std::optional<std::uint32_t> Version;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("StatisticName", s.StatisticName);
    v("Value", s.Value);
    v("Version", s.Version);
  }
};

struct UpdatePlayerStatisticsRequest {
  std::vector<StatisticUpdate> Statistics;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Entries are decoded in order and the first fault ends the decoding: a second entry without a
    // value gives "Statistics[1].Value is required", counting from 0.
    v("Statistics", s.Statistics);
  }
};
using UpdatePlayerStatisticsResult = EmptyResult;

struct PlayerProfileViewConstraints {
  bool ShowDisplayName = false;
  bool ShowLocations = false;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // Both default to false, so {} asks for neither. In the leaderboard request that is still
    // different from leaving ProfileConstraints out.
    v("ShowDisplayName", s.ShowDisplayName, kOptional);
    v("ShowLocations", s.ShowLocations, kOptional);
  }
};

struct GetLeaderboardAroundPlayerRequest {
  std::string StatisticName;
  std::optional<int> MaxResultsCount;
  // A signed int, as in the result below, while StatisticValue and StatisticUpdate use an unsigned
  // 32-bit version; a version above 2147483647 does not fit here.
  std::optional<int> Version;
  std::optional<PlayerProfileViewConstraints> ProfileConstraints;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("StatisticName", s.StatisticName);
    v("MaxResultsCount", s.MaxResultsCount);
    v("Version", s.Version);
    v("ProfileConstraints", s.ProfileConstraints);
  }
};

struct LocationModel {
  std::optional<std::string> CountryCode;
  std::optional<std::string> ContinentCode;
  std::optional<std::string> City;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // The three fields are independent, and a location with none of them encodes as {}.
    v("CountryCode", s.CountryCode);
    v("ContinentCode", s.ContinentCode);
    v("City", s.City);
  }
};

struct PlayerProfileModel {
  std::string PlayerId;
  std::optional<std::string> DisplayName;
  // No key and an empty list are two states: the first says nothing about locations, the second
  // lists none.
  std::optional<std::vector<LocationModel>> Locations;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("PlayerId", s.PlayerId);
    v("DisplayName", s.DisplayName);
    v("Locations", s.Locations);
  }
};

struct PlayerLeaderboardEntry {
  std::string PlayFabId;
  std::optional<std::string> DisplayName;
  // 0 is the best.
  int Position = 0;
  int StatValue = 0;
  std::optional<PlayerProfileModel> Profile;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // The id and name stand here and again in Profile; the codec does not compare them, so whoever
    // fills an entry must keep the two in step.
    v("PlayFabId", s.PlayFabId);
    v("DisplayName", s.DisplayName);
    v("Position", s.Position);
    v("StatValue", s.StatValue);
    v("Profile", s.Profile);
  }
};

struct GetLeaderboardAroundPlayerResult {
  std::vector<PlayerLeaderboardEntry> Leaderboard;
  int Version = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Leaderboard", s.Leaderboard);
    // Signed to match the Version of the request; missing reads as 0.
    v("Version", s.Version, kOptional);
  }
};

// ---- cloud functions

struct ExecuteEntityCloudScriptRequest {
  std::string FunctionName;
  // A JSON object of the function's arguments.
  std::optional<Json> FunctionParameter;
  bool GeneratePlayStreamEvent = false;
  // "Live", "Latest" or "Specific".
  std::optional<std::string> RevisionSelection;
  std::optional<int> SpecificRevision;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("FunctionName", s.FunctionName);
    // Taken as raw JSON without a check of its shape, so a number or an array also decodes. Null
    // counts as absent.
    v("FunctionParameter", s.FunctionParameter);
    v("GeneratePlayStreamEvent", s.GeneratePlayStreamEvent, kOptional);
    v("RevisionSelection", s.RevisionSelection);
    // Sent and read independently of RevisionSelection; the decoder does not check that the two
    // agree.
    v("SpecificRevision", s.SpecificRevision);
  }
};

struct LogStatement {
  std::string Level;
  std::string Message;
  std::optional<Json> Data;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Level", s.Level);
    v("Message", s.Message);
    // May hold JSON of whatever shape; the codec copies it through with its key order kept.
    v("Data", s.Data);
  }
};

struct ScriptExecutionError {
  std::string Error;
  std::string Message;
  std::optional<std::string> StackTrace;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // The name is required and the message is not, so {"Error":"x"} decodes with an empty message.
    v("Error", s.Error);
    v("Message", s.Message, kOptional);
    v("StackTrace", s.StackTrace);
  }
};

// A function that fails answers with a result whose Error is set.
struct ExecuteCloudScriptResult {
  std::string FunctionName;
  int Revision = 0;
  // An empty optional writes no key, but one that holds a JSON null writes null, and the Reader
  // turns that back into empty. A function result of null therefore does not survive a round trip.
  std::optional<Json> FunctionResult;
  std::vector<LogStatement> Logs;
  // Callers must test this before using FunctionResult, because a failed function still arrives as
  // a decoded result and not as a BackendError.
  std::optional<ScriptExecutionError> Error;
  double ExecutionTimeSeconds = 0.0;
  int APIRequestsIssued = 0;
  int HttpRequestsIssued = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("FunctionName", s.FunctionName);
    v("Revision", s.Revision, kOptional);
    v("FunctionResult", s.FunctionResult);
    v("Logs", s.Logs, kOptional);
    v("Error", s.Error);
    // Accepts whole numbers too, so 0 decodes just as 0.0 does.
    v("ExecutionTimeSeconds", s.ExecutionTimeSeconds, kOptional);
    v("APIRequestsIssued", s.APIRequestsIssued, kOptional);
    v("HttpRequestsIssued", s.HttpRequestsIssued, kOptional);
  }
};

// ---- administration (tests and the loopback admin surface)

struct AdminGrantCurrencyRequest {
  std::string PlayFabId;
  std::string VirtualCurrency;
  // Negative takes away; a balance never goes below zero.
  int Amount = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("PlayFabId", s.PlayFabId);
    v("VirtualCurrency", s.VirtualCurrency);
    // The sign is kept on the way through; a missing amount is a fault, not a grant of 0.
    v("Amount", s.Amount);
  }
};

struct AdminGrantCurrencyResult {
  int Balance = 0;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Balance", s.Balance);
  }
};

// One of the two, or neither for the machine's clock.
struct AdminSetClockRequest {
  // The clock stands still at this time.
  std::optional<engine::DateTime> Time;
  // The clock runs with the machine's, this far ahead (negative: behind).
  std::optional<double> OffsetSeconds;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    // The decoder accepts both fields, one or none. The time needs its seconds:
    // "2024-05-01T05:00:00" is read, "2024-05-01T05:00" is refused.
    v("Time", s.Time);
    // Fractions are allowed; -3600 puts the clock one hour behind the machine's.
    v("OffsetSeconds", s.OffsetSeconds);
  }
};

struct AdminSetClockResult {
  engine::DateTime Time;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Time", s.Time);
  }
};

struct AdminFailNextRequest {
  std::string Operation;
  // Leaving Count out means one failure, since the default of 1 then stands.
  int Count = 1;
  BackendError Error;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Operation", s.Operation);
    v("Count", s.Count, kOptional);
    // The whole error must be supplied, with at least its name: "Error":{"Error":"x"}. Without the
    // inner name the fault reads "Error.Error is required".
    v("Error", s.Error);
  }
};

}  // namespace services::backend
