#pragma once

namespace engine {

// Easing curves of a tween's progress. Unset takes the default ease.
enum class Ease { Unset, Linear, InQuad, OutQuad, InOutQuad, OutSine, OutCubic };

// What a tween eases with when it is given no ease of its own.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in 0..1 (t is clamped); 0 maps to 0 and 1 to 1 for every ease.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
