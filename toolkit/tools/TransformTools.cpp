/*
 * Parses name queries and tests single candidates against them for the search templates in the
 * header. A search calls ManageRequirements once, sets the origin from ResolveOrigin, then passes
 * each candidate to Matches. Parent and child conditions stay as unparsed text until Matches
 * starts a nested search from the candidate, which parses them in turn. Recursion therefore goes
 * one level deeper for each chained operator and ends when the text has none left.
 */
#include "toolkit/tools/TransformTools.h"

#include <algorithm>
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace HalvernTools {

engine::PerContext<engine::Ref<engine::Transform>> TransformTools::defaultParent;

namespace {

constexpr std::string_view kParentLong = ":parent<";
constexpr std::string_view kParentShort = ":p<";
constexpr std::string_view kChildLong = ":child<";
constexpr std::string_view kChildShort = ":c<";

}  // namespace

TransformTools::Query TransformTools::ManageRequirements(std::string_view name) {
  Query query;
  // Only a view with no data pointer counts as missing; an empty literal has one and means any
  // name.
  if (name.data() == nullptr) {
    query.missing = true;
    engine::Log::Error("EXCEPTION:{0}\nTransfromTools has failed to continue at\nName: ({1})\nChild Name: ({2})\nParent Name: ({3})",
                       "the query text is missing", query.name, query.childName, query.parentName);
    return query;
  }

  // The head runs to the first operator, wherever it is.
  std::size_t headEnd = name.size();
  // An operator that is not found yields npos, which is larger than any size, so min ignores it.
  for (std::string_view op : {kParentLong, kParentShort, kChildLong, kChildShort}) {
    headEnd = std::min(headEnd, name.find(op));
  }
  const bool hasOperator = headEnd != name.size();
  const std::string_view head = name.substr(0, headEnd);

  query.contains = head.starts_with('~');
  std::string bare;
  // Every "~" is stripped, but only a leading one sets contains: "G~un" asks for exactly "Gun".
  std::remove_copy(head.begin(), head.end(), std::back_inserter(bare), '~');

  if (hasOperator) {
    // The condition is read only right after the bare name (and one leading "~"): other "~" placements drop it.
    const std::size_t skip = bare.size() + (query.contains ? 1 : 0);
    // For "~Gun:p<Weapon:c<Scope", bare is "Gun" and skip is 3 + 1 = 4, so parentName becomes
    // "Weapon:c<Scope". For "G~un:p<B", skip is 3 and rest starts with "n", so no condition is
    // set.
    const std::string_view rest = name.substr(skip);
    if (rest.starts_with(kParentLong)) {
      query.parentName = rest.substr(kParentLong.size());
    } else if (rest.starts_with(kParentShort)) {
      query.parentName = rest.substr(kParentShort.size());
    }
    if (rest.starts_with(kChildLong)) {
      query.childName = rest.substr(kChildLong.size());
    } else if (rest.starts_with(kChildShort)) {
      query.childName = rest.substr(kChildShort.size());
    }
  }
  query.name = std::move(bare);
  return query;
}

engine::Ref<engine::Transform> TransformTools::ResolveOrigin(const engine::Ref<engine::Transform>& origin) {
  if (origin) return origin;
  const engine::Ref<engine::Transform>& fallback = *defaultParent;
  if (fallback) return fallback;
  return engine::Ref<engine::Transform>();
}

bool TransformTools::Matches(const Query& query, const engine::Object* candidate) {
  // The cast of a null candidate is null too, so empty references are rejected here.
  const auto* component = dynamic_cast<const engine::Component*>(candidate);
  if (component == nullptr) return false;
  const engine::GameObject& object = component->gameObject();
  if (!query.name.empty()) {
    const std::string& objectName = object.name();
    const bool nameOk = query.contains ? objectName.find(query.name) != std::string::npos : objectName == query.name;
    if (!nameOk) return false;
  }
  // The query must have its origin by now. In a nested search the origin is the outer candidate,
  // so an object cannot serve as its own parent or child.
  if (&object == &query.origin->gameObject()) return false;
  engine::Ref<engine::Transform> self(object.transform());
  // The empty test matters because an empty query matches any name: without it, a plain "Gun"
  // would need some ancestor. The nested searches come last, after the cheaper name test.
  if (!query.parentName.empty() && GetParent<engine::Transform>(self, query.parentName).IsNull()) return false;
  if (!query.childName.empty() && GetChild<engine::Transform>(self, query.childName).IsNull()) return false;
  return true;
}

}  // namespace HalvernTools
