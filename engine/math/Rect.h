#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned rectangle from a corner (x, y) and a size; width or height may be negative.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float xMin() const;
    float yMin() const;
    float xMax() const;
    float yMax() const;
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Min edges inclusive, max edges exclusive.
    bool Contains(const Vector2& point) const;
    bool Contains(const Vector3& point) const { return Contains(point.xy()); }
    // Strict on every edge: rectangles that only touch do not overlap.
    bool Overlaps(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

}  // namespace engine
