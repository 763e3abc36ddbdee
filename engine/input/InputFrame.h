#pragma once

#include <cstdint>

namespace engine::detail {

// The frame that "this frame" of the input means: the Context's frame count.
std::int64_t InputFrame();

}  // namespace engine::detail
