#include <gtest/gtest.h>

#include <cstdint>

#include "engine/physics/detail/ColliderIndex.h"

namespace engine::physics_detail {
namespace {

// Every layer of the mask, and only those, gives its solid tree, its trigger tree or both.
TEST(ColliderIndexTest, TreesOfAMaskAreTheTreesOfItsLayers) {
  for (const std::uint32_t mask : {0u, 1u, 0x80000000u, 0x00000500u, 0xA5A5A5A5u, ~0u}) {
    for (const bool solids : {false, true}) {
      for (const bool triggers : {false, true}) {
        std::uint64_t expected = 0;
        for (int layer = 0; layer < 32; ++layer) {
          if ((mask & (1u << layer)) == 0) continue;
          if (solids) expected |= std::uint64_t{1} << ColliderIndex::TreeOf(layer, false);
          if (triggers) expected |= std::uint64_t{1} << ColliderIndex::TreeOf(layer, true);
        }
        EXPECT_EQ(ColliderIndex::TreesOf(mask, solids, triggers), expected)
            << std::hex << mask << " solids " << solids << " triggers " << triggers;
      }
    }
  }
}

}  // namespace
}  // namespace engine::physics_detail
