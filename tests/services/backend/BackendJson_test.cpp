/*
 * Checks the JSON layer between the typed records and the text on the wire, along with the error
 * report and the hashing and random helpers. Encoding must keep the order of map entries and leave
 * out empty optionals. Decoding returns nothing on success and otherwise a FieldError, whose path
 * leads to the offending value even inside lists and maps. Dates are compared down to single
 * ticks, and the digests against published reference values.
 */
#include "services/backend/BackendJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/backend/BackendModels.h"
#include "services/backend/detail/Secrets.h"

namespace backend_test {
namespace {

using namespace services::backend;

TEST(BackendJsonTest, ARecordSurvivesTheRoundTripWithItsOrderAndItsAbsentFields) {
  CatalogItem item;
  item.ItemId = "tarnvale.weapon.rifle";
  item.CatalogVersion = "v1";
  // Added before CN on purpose: a map sorted by key would put CN first and fail the order checks
  // below.
  item.VirtualCurrencyPrices["GM"] = 5;
  item.VirtualCurrencyPrices["CN"] = 100;
  item.Consumable = CatalogItemConsumableInfo{10u, std::nullopt, std::nullopt};
  item.IsStackable = true;

  const std::string text = json::Encode(item);
  EXPECT_EQ(text.find("Container"), std::string::npos) << "an empty optional is left out";
  EXPECT_LT(text.find("\"GM\""), text.find("\"CN\"")) << "prices keep their order";

  CatalogItem back;
  // An engaged result is an error here, so success reads as false.
  ASSERT_FALSE(json::Decode(text, back));
  EXPECT_EQ(back.ItemId, item.ItemId);
  EXPECT_EQ(back.VirtualCurrencyPrices.begin()->first, "GM");
  EXPECT_EQ(back.VirtualCurrencyPrices["CN"], 100u);
  ASSERT_TRUE(back.Consumable);
  EXPECT_EQ(back.Consumable->UsageCount, 10u);
  EXPECT_FALSE(back.Consumable->UsagePeriod);
  EXPECT_FALSE(back.Container);
  EXPECT_TRUE(back.IsStackable);
}

TEST(BackendJsonTest, DecodingNamesTheFieldThatIsWrong) {
  // The field is empty when the body as a whole is at fault, because no single field can be named.
  struct Case {
    const char* body;
    const char* field;
    const char* message;
  };
  // A missing field and an explicit null get the same message. The two prices of 3,000,000,000 in
  // size are whole numbers but exceed the 32-bit range, which ends at 2,147,483,647, so they are
  // reported apart from 1.5.
  const std::vector<Case> cases{
      {R"({"Price":1,"VirtualCurrency":"CN"})", "ItemId", "ItemId is required"},
      {R"({"ItemId":null,"Price":1,"VirtualCurrency":"CN"})", "ItemId", "ItemId is required"},
      {R"({"ItemId":7,"Price":1,"VirtualCurrency":"CN"})", "ItemId", "ItemId must be a string"},
      {R"({"ItemId":"a","Price":1.5,"VirtualCurrency":"CN"})", "Price", "Price must be an integer"},
      {R"({"ItemId":"a","Price":3000000000,"VirtualCurrency":"CN"})", "Price", "Price is out of range"},
      {R"({"ItemId":"a","Price":-3000000000,"VirtualCurrency":"CN"})", "Price", "Price is out of range"},
      {R"({"ItemId":"a","Price":1,"VirtualCurrency":"CN","StoreId":[]})", "StoreId", "StoreId must be a string"},
      {R"("text")", "", "The request body must be an object"},
      {R"({"ItemId":"a",)", "", "The body is not valid JSON"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.body);
    PurchaseItemRequest r;
    std::optional<json::FieldError> e = json::Decode(k.body, r);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->field, k.field);
    EXPECT_EQ(e->message, k.message);
  }

  UpdatePlayerStatisticsRequest stats;
  std::optional<json::FieldError> nested =
      json::Decode(R"({"Statistics":[{"StatisticName":"Kills","Value":1},{"StatisticName":"Kills"}]})", stats);
  ASSERT_TRUE(nested);
  // List positions count from 0 in brackets, so the second entry is [1]. Map keys, as in the next
  // case, are joined with dots.
  EXPECT_EQ(nested->field, "Statistics[1].Value");

  GetUserDataResult data;
  std::optional<json::FieldError> inMap = json::Decode(R"({"Data":{"k":{"Value":3,"LastUpdated":"x"}}})", data);
  ASSERT_TRUE(inMap);
  EXPECT_EQ(inMap->field, "Data.k.Value");
}

TEST(BackendJsonTest, DatesAreUtcTextWithUpToSevenFractionDigits) {
  const engine::DateTime t =
      engine::DateTime(2024, 2, 29, 23, 59, 58, engine::DateTimeKind::Utc).AddTicks(1'234'567);
  EXPECT_EQ(json::FormatDateTime(t), "2024-02-29T23:59:58.1234567Z");
  EXPECT_EQ(json::ParseDateTime("2024-02-29T23:59:58.1234567Z"), t);
  // Half a second is 5,000,000 ticks. Since t already carries 1,234,567, adding the difference of
  // 3,765,433 lands exactly on .5.
  EXPECT_EQ(json::ParseDateTime("2024-02-29T23:59:58.5Z"), t.AddTicks(5'000'000 - 1'234'567));
  // Text without the Z is accepted and gives the same time as with it.
  EXPECT_EQ(json::ParseDateTime("2024-02-29T23:59:58"), t.AddTicks(-1'234'567));
  // In order: a day that 2023 does not have, a date without a time, a point with no digits after
  // it, eight fraction digits, text after the Z, and a thirteenth month.
  for (const char* bad : {"2023-02-29T00:00:00Z", "2024-02-29", "2024-02-29T23:59:58.Z", "2024-02-29T23:59:58.12345678Z",
                          "2024-02-29T23:59:58Zjunk", "2024-13-01T00:00:00Z"}) {
    EXPECT_FALSE(json::ParseDateTime(bad)) << bad;
  }
}

// Each message gets a line of its own with its key repeated, so two messages under one key give
// two lines.
TEST(BackendJsonTest, AnErrorReportHasTheCodeTheMessageAndEachDetail) {
  BackendError e;
  e.Error = "InvalidParams";
  e.ErrorMessage = "Price must be an integer";
  e.ErrorDetails["Price"] = {"must be an integer", "is required"};
  EXPECT_EQ(e.GenerateErrorReport(),
            "InvalidParams Price must be an integer\nPrice: must be an integer\nPrice: is required");
}

TEST(BackendSecretsTest, Sha256MatchesTheStandardVectors) {
  const auto hex = [](const services::backend::detail::Digest& d) {
    std::string out;
    for (std::uint8_t b : d) {
      // The high four bits are written first, giving the usual reading order for hex.
      out += "0123456789abcdef"[b >> 4];
      out += "0123456789abcdef"[b & 15];
    }
    return out;
  };
  using services::backend::detail::Sha256;
  EXPECT_EQ(hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first block.
  EXPECT_EQ(hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A long input, so the digest has to carry its state over thousands of blocks.
  EXPECT_EQ(hex(Sha256(std::string(1'000'000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  const std::string a = services::backend::detail::RandomHex(32);
  // Each of the 32 bytes becomes two hex digits.
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, services::backend::detail::RandomHex(32));
}

}  // namespace
}  // namespace backend_test
