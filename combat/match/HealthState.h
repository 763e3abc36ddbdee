#pragma once

#include <cstdint>

// The online mode sends it as one byte.
enum class HealthState : std::int32_t { Alive = 0, Dead = 1 };
