/*
 * Loads the flags asset and scans its list for a country's icon.
 */
#include "app/settings/FlagsContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<FlagsContainer> FlagsContainer::Instance() { return LoadFixedNameAsset(instance); }

engine::Ref<engine::Sprite> FlagsContainer::GetFlagSprite(std::string_view countryCode) const {
  for (const FlagData& flag : FlagDatas) {
    // The comparison is exact and case-sensitive: "us" does not find "US".
    if (flag.CountryCode == countryCode) return flag.FlagIcon;
  }
  return InternationalFlag;
}
