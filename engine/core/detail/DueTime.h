#pragma once

namespace engine::detail {

// Timed entries fall due within this of their time, so a sum of float frame steps does not miss by a rounding.
inline constexpr double kDueEpsilon = 1e-6;

}  // namespace engine::detail
