/*
 * Computes edges that stay ordered for negative sizes, then tests points and overlaps against
 * them. With x = 5 and width = -3, xMin is 2 and xMax is 5.
 */
#include "engine/math/Rect.h"

#include "engine/math/Mathf.h"

namespace engine {

float Rect::xMin() const { return Mathf::Min(x, x + width); }
float Rect::yMin() const { return Mathf::Min(y, y + height); }
float Rect::xMax() const { return Mathf::Max(x, x + width); }
float Rect::yMax() const { return Mathf::Max(y, y + height); }

bool Rect::Contains(const Vector2& p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }

bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

}  // namespace engine
