// Title data, news, the clock and the catalog: the title's authored data, read by every signed-in player.
#include <algorithm>

#include "services/backend/detail/ServiceCore.h"

namespace services::backend::detail {

namespace {

constexpr int kDefaultNewsCount = 10;
constexpr int kMaxNewsCount = 100;

// With no Keys at all the caller gets the whole title data map; a present but empty Keys list
// gives an empty result. Keys the title does not define are left out without an error, and a
// repeated key just writes the same entry again.
GetTitleDataResult GetTitleData(Op& op, const GetTitleDataRequest& r) {
  GetTitleDataResult result;
  if (!r.Keys) {
    result.Data = op.seed.titleData;
    return result;
  }
  for (const std::string& key : *r.Keys) {
    auto it = op.seed.titleData.find(key);
    if (it != op.seed.titleData.end()) result.Data[key] = it->second;
  }
  return result;
}

GetTitleNewsResult GetTitleNews(Op& op, const GetTitleNewsRequest& r) {
  // An absent Count gives 10; 250 is cut to 100, and -3 becomes 0, which returns an empty list.
  // Items keep the order of the seed's news.
  const int count = std::clamp(r.Count.value_or(kDefaultNewsCount), 0, kMaxNewsCount);
  GetTitleNewsResult result;
  for (const TitleNewsItem& item : op.seed.news) {
    if (static_cast<int>(result.News.size()) >= count) break;
    result.News.push_back(item);
  }
  return result;
}

GetTimeResult GetTime(Op& op, const GetTimeRequest&) { return {op.now}; }

GetCatalogItemsResult GetCatalogItems(Op& op, const GetCatalogItemsRequest& r) {
  const Catalog* catalog = op.seed.FindCatalog(r.CatalogVersion);
  // The return below dereferences the pointer, so this relies on Fail not coming back when the
  // version is unknown.
  if (!catalog) Fail("CatalogNotFound", 400, "There is no catalog of that version");
  return {catalog->items};
}

}  // namespace

void AddTitleOps(OpTable& ops) {
  ops["GetTitleData"] = MakeOp(Surface::Client, true, &GetTitleData);
  ops["GetTitleNews"] = MakeOp(Surface::Client, true, &GetTitleNews);
  ops["GetTime"] = MakeOp(Surface::Client, true, &GetTime);
  ops["GetCatalogItems"] = MakeOp(Surface::Client, true, &GetCatalogItems);
}

}  // namespace services::backend::detail
