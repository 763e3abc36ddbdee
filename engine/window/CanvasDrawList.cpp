/*
 * Turns the active UI into a flat list of triangles, batched by clip rectangle. Collect empties
 * the list, adds billboards for graphics outside canvases, then walks the root canvases in sorting
 * order; vertices are appended in painting order, so later ones belong on top. The walk hands the
 * current clip down the hierarchy, and images and texts both end in Quad, which opens or extends a
 * batch. Text is first flattened into coloured, sized code points, which Lay breaks into lines and
 * places.
 */
#include "engine/window/CanvasDrawList.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/window/Font.h"
#include "engine/window/ImageFill.h"

namespace engine {

namespace {

// The clip in force, in the same coordinates as the widgets' world corners. The edges mean nothing
// while `on` is false.
struct Clip {
  bool on = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One character with its run's styling already resolved, so that a line can be split anywhere
// without tracking runs.
struct TextItem {
  char32_t cp;
  Color color;
  float size;
};

class CanvasWalker {
 public:
  CanvasWalker(CanvasDrawList& out, Font& font) : out_(out), font_(font) {}

  void Canvas(GameObject& root) {
    // Gathered before the walk, so that Walk can recognise a clipping object by its address. A
    // ScrollRect without a viewport clips to its own object.
    viewports_.clear();
    for (const Ref<ScrollRect>& s : root.GetComponentsInChildren<ScrollRect>()) {
      if (!s->isActiveAndEnabled()) continue;
      viewports_.insert(s->viewport ? &s->viewport->gameObject() : &s->gameObject());
    }
    Walk(root, Clip{});
  }

  void Billboard(const Graphic& g, const Camera& camera) {
    const Vector3 at = camera.WorldToScreenPoint(g.transform().position());
    // An object behind the camera or not beyond its near plane gets nothing.
    if (at.z <= camera.nearClipPlane()) return;
    const float alpha = CanvasGroup::EffectiveAlpha(g.gameObject());
    const auto box = [&](float halfW, float halfH) {
      return std::array<Vector3, 4>{Vector3(at.x - halfW, at.y - halfH, 0), Vector3(at.x - halfW, at.y + halfH, 0),
                                    Vector3(at.x + halfW, at.y + halfH, 0), Vector3(at.x + halfW, at.y - halfH, 0)};
    };
    if (const Text* text = dynamic_cast<const Text*>(&g)) {
      std::vector<TextItem> items;
      for (const RichTextRun& run : text->GetRuns()) {
        const Color color = Faded(run.color.value_or(text->color), alpha);
        const float size = run.size > 0.0f ? run.size : text->fontSize;
        for (std::size_t pos = 0; pos < run.text.size();) items.push_back({NextCodePoint(run.text, pos), color, size});
      }
      // The box is 400 pixels wide for alignment only: a width of 0 turns wrapping off, so just
      // newlines break a billboard's lines.
      Lay(items, box(200.0f, text->fontSize), 0.0f, text->alignment, text->lineSpacing, Clip{});
    } else if (const Image* image = dynamic_cast<const Image*>(&g)) {
      // A bar, as health and reload bars over a head are.
      std::array<Vector3, 4> c = box(40.0f, 5.0f);
      const float fill = image->fillAmount();
      if (fill <= 0.0f) return;
      // Only the right-hand corners move: at 0.25 the 80 pixel bar keeps its left 20 pixels.
      c[2] = c[1] + (c[2] - c[1]) * fill;
      c[3] = c[0] + (c[3] - c[0]) * fill;
      Solid(c, Faded(image->color, alpha), Clip{});
    }
  }

 private:
  void Walk(GameObject& go, Clip clip) {
    // An inactive object hides its whole subtree, while a disabled graphic further down is skipped
    // without hiding the children.
    if (!go.activeInHierarchy()) return;
    const Ref<RectTransform> rt = go.GetComponent<RectTransform>();
    if (rt && viewports_.count(&go) != 0) {
      const std::array<Vector3, 4> c = rt->GetWorldCorners();
      Clip own{true, std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
               std::max(c[0].y, c[2].y)};
      // A nested viewport shows only what the outer one shows too, hence the intersection.
      // Rectangles that do not overlap leave crossed edges, x0 above x1, which go into the batch
      // as they are.
      if (clip.on) {
        own.x0 = std::max(own.x0, clip.x0);
        own.y0 = std::max(own.y0, clip.y0);
        own.x1 = std::min(own.x1, clip.x1);
        own.y1 = std::min(own.y1, clip.y1);
      }
      // Replacing the clip before drawing also clips the viewport object's own graphics. The
      // parameter is a copy, so siblings keep the outer clip.
      clip = own;
    }
    if (rt) {
      const std::vector<Ref<Graphic>> graphics = go.GetComponents<Graphic>();
      if (!graphics.empty()) {
        const float alpha = CanvasGroup::EffectiveAlpha(go);
        for (const Ref<Graphic>& g : graphics) {
          if (!g->enabled()) continue;
          if (const Image* image = dynamic_cast<const Image*>(g.TryGet())) DrawImage(*image, *rt, alpha, clip);
          if (const Text* text = dynamic_cast<const Text*>(g.TryGet())) DrawText(*text, *rt, alpha, clip);
        }
      }
    }
    Transform& t = go.transform();
    // Children come after their parent's graphics, in child order, which puts them on top.
    for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject(), clip);
  }

  // Only the last batch is ever extended, since going back to an earlier one with the same clip
  // would change the painting order. A new batch records the current vertex count as its start, so
  // this must run before the quad's vertices are appended.
  void Batch(const Clip& clip) {
    const bool same = !out_.batches.empty() && out_.batches.back().clipped == clip.on &&
                      (!clip.on || (out_.batches.back().x0 == clip.x0 && out_.batches.back().y0 == clip.y0 &&
                                    out_.batches.back().x1 == clip.x1 && out_.batches.back().y1 == clip.y1));
    if (!same) out_.batches.push_back({clip.on, clip.x0, clip.y0, clip.x1, clip.y1, out_.vertices.size(), 0});
  }

  // Corners bottom left, top left, top right, bottom right.
  void Quad(const std::array<Vector3, 4>& c, const std::array<float, 4>& uv, const Color& color, const Clip& clip) {
    // Leaving before Batch keeps an invisible quad from opening a batch of no vertices.
    if (color.a <= 0.0f) return;
    Batch(clip);
    const auto v = [&](const Vector3& p, float u, float w) {
      return UiVertex{p.x, p.y, u, w, color.r, color.g, color.b, color.a};
    };
    // The uv array holds left, bottom, right, top, matching the corner order.
    const UiVertex bl = v(c[0], uv[0], uv[1]), tl = v(c[1], uv[0], uv[3]), tr = v(c[2], uv[2], uv[3]),
                   br = v(c[3], uv[2], uv[1]);
    // Two triangles sharing the diagonal from bottom left to top right.
    out_.vertices.insert(out_.vertices.end(), {bl, tl, tr, bl, tr, br});
    out_.batches.back().count += 6;
  }

  void Solid(const std::array<Vector3, 4>& c, const Color& color, const Clip& clip) {
    // All four corners sample a single point of the atlas, so its coverage is constant and only
    // the colour varies.
    const float s = Font::kSolidU;
    Quad(c, {s, s, s, s}, color, clip);
  }

  static Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
  }

  void DrawImage(const Image& image, const RectTransform& rt, float alpha, const Clip& clip) {
    std::array<Vector3, 4> c = rt.GetWorldCorners();
    const float fill = image.fillAmount();
    if (fill <= 0.0f) return;
    // A full radial fill falls through to the plain rectangle, which has the same shape.
    if (image.fillMethod == Image::FillMethod::Radial360 && fill < 1.0f) {
      const std::vector<Vector2> tri = ImageFillTriangles(image, rt.rect());
      const Color color = Faded(image.color, alpha);
      const auto world = [&](const Vector2& p) { return rt.transform().TransformPoint(Vector3(p.x, p.y, 0.0f)); };
      for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        const Vector3 a = world(tri[i]), b = world(tri[i + 1]), d = world(tri[i + 2]);
        // A triangle passes through the quad path with its last corner doubled: the first half is
        // a, b, d, and the second, a, d, d, has no area.
        Solid({a, b, d, d}, color, clip);
      }
      return;
    }
    if (fill < 1.0f) {
      c[2] = c[1] + (c[2] - c[1]) * fill;
      c[3] = c[0] + (c[3] - c[0]) * fill;
    }
    const Color color = Faded(image.color, alpha);
    Solid(c, color, clip);
    if (!image.sprite.empty() && color.a > 0.05f) {
      // No picture is shipped: the sprite's name stands in, in a colour that reads on the rectangle.
      const float luminance = 0.3f * image.color.r + 0.59f * image.color.g + 0.11f * image.color.b;
      const Color ink = luminance > 0.5f ? Color(0.0f, 0.0f, 0.0f, 0.6f * color.a) : Color(1.0f, 1.0f, 1.0f, 0.6f * color.a);
      // The corners are fetched again because a partial fill has cropped `c`; the label stays
      // centred on the whole rectangle.
      const std::array<Vector3, 4> full = rt.GetWorldCorners();
      const float height = full[1].y - full[0].y;
      if (height >= 16.0f) {
        std::vector<TextItem> items;
        // Already in world units, so no canvas scale is applied: a height of 20 gives size 8, and
        // from 35 up the size stays 14.
        const float size = std::min(14.0f, height * 0.4f);
        for (std::size_t pos = 0; pos < image.sprite.size();) items.push_back({NextCodePoint(image.sprite, pos), ink, size});
        Lay(items, full, full[3].x - full[0].x, TextAlignment::MiddleCenter, 1.0f, clip);
      }
    }
  }

  void DrawText(const Text& text, const RectTransform& rt, float alpha, const Clip& clip) {
    const std::array<Vector3, 4> c = rt.GetWorldCorners();
    const Rect local = rt.rect();
    // World width over local width is the canvas scale: a box 100 wide locally and 250 across on
    // screen turns font size 14 into 35. A box without width falls back to 1.
    const float scale = local.width != 0.0f ? (c[3].x - c[0].x) / local.width : 1.0f;
    std::vector<TextItem> items;
    for (const RichTextRun& run : text.GetRuns()) {
      const Color color = Faded(run.color.value_or(text.color), alpha);
      const float size = (run.size > 0.0f ? run.size : text.fontSize) * scale;
      for (std::size_t pos = 0; pos < run.text.size();) items.push_back({NextCodePoint(run.text, pos), color, size});
    }
    Lay(items, c, c[3].x - c[0].x, text.alignment, text.lineSpacing, clip);
  }

  // Lines broken at newlines and, where a line would pass the box, at the last space.
  void Lay(const std::vector<TextItem>& items, const std::array<Vector3, 4>& box, float width, TextAlignment align,
           float spacing, const Clip& clip) {
    if (items.empty()) return;
    const bool glyphs = font_.loaded();
    const auto advance = [&](const TextItem& it) {
      // Without a font every character counts as 0.55 of its size, so wrapping still works.
      return glyphs ? font_.GetGlyph(it.cp).advance * it.size / Font::kBaseSize : it.size * 0.55f;
    };
    std::vector<std::vector<TextItem>> lines(1);
    float lineWidth = 0.0f;
    for (const TextItem& it : items) {
      if (it.cp == U'\n') {
        lines.emplace_back();
        lineWidth = 0.0f;
        continue;
      }
      const float a = advance(it);
      std::vector<TextItem>& line = lines.back();
      // A space never causes a break, and a word with no space before it on the line runs past the
      // edge unsplit. With room for four equal characters, "ab cd" overflows at d: "ab" stays, c
      // moves to a new line, and d joins it.
      if (width > 0.0f && lineWidth + a > width && !line.empty() && it.cp != U' ') {
        const auto space = std::find_if(line.rbegin(), line.rend(), [](const TextItem& t) { return t.cp == U' '; });
        if (space != line.rend()) {
          std::vector<TextItem> rest(space.base(), line.end());
          // The reverse iterator's base is one past the space, so stepping back one removes the
          // space as well.
          line.erase(space.base() - 1, line.end());
          lines.push_back(std::move(rest));
          lineWidth = 0.0f;
          // The new line starts with the moved characters, so its width is measured afresh.
          for (const TextItem& r : lines.back()) lineWidth += advance(r);
        }
      }
      lines.back().push_back(it);
      lineWidth += a;
    }

    float size = 0.0f;
    // The largest character sets one line height for the whole text.
    for (const TextItem& it : items) size = std::max(size, it.size);
    const float k = size / Font::kBaseSize;
    const float ascent = glyphs ? font_.ascent() * k : size * 0.8f;
    const float lineHeight = (glyphs ? font_.lineHeight() * k : size * 1.15f) * spacing;
    // From the first line's ascent to the last line's descent; the font's descent is negative,
    // hence the minus. Without a font, two lines of size 10 at spacing 1 take 11.5 + 8 + 2 = 21.5.
    const float total = lineHeight * static_cast<float>(lines.size() - 1) + ascent +
                        (glyphs ? -font_.descent() * k : size * 0.2f);
    // Depends on TextAlignment listing its values in rows of three: MiddleRight is 5, giving
    // column 2 and row 1.
    const int column = static_cast<int>(align) % 3;  // left, centre, right
    const int row = static_cast<int>(align) / 3;      // upper, middle, lower, midline
    const float top = box[1].y;
    const float bottom = box[0].y;
    float baseline = top - ascent;
    if (row == 1 || row == 3) baseline = (top + bottom) * 0.5f + total * 0.5f - ascent;
    // With y up, the block's top lies `total` above the box's bottom, and the first baseline one
    // ascent below that.
    if (row == 2) baseline = bottom + total - ascent;

    for (const std::vector<TextItem>& line : lines) {
      float w = 0.0f;
      for (const TextItem& it : line) w += advance(it);
      float x = box[0].x;
      if (column == 1) x = (box[0].x + box[3].x - w) * 0.5f;
      if (column == 2) x = box[3].x - w;
      if (!glyphs) {
        // No font: a bar where the line's letters would be.
        if (!line.empty() && w > 0.0f) {
          const float h = size * 0.6f;
          Solid({Vector3(x, baseline, 0), Vector3(x, baseline + h, 0), Vector3(x + w, baseline + h, 0),
                 Vector3(x + w, baseline, 0)},
                Faded(line.front().color, 0.5f), clip);
        }
      } else {
        char32_t previous = 0;
        for (const TextItem& it : line) {
          const float s = it.size / Font::kBaseSize;
          // Zero marks the start of a line, where there is no pair to kern.
          if (previous != 0) x += font_.Kerning(previous, it.cp) * s;
          const Font::Glyph& g = font_.GetGlyph(it.cp);
          if (g.visible) {
            Quad({Vector3(x + g.x0 * s, baseline + g.y0 * s, 0), Vector3(x + g.x0 * s, baseline + g.y1 * s, 0),
                  Vector3(x + g.x1 * s, baseline + g.y1 * s, 0), Vector3(x + g.x1 * s, baseline + g.y0 * s, 0)},
                 {g.u0, g.v0, g.u1, g.v1}, it.color, clip);
          }
          // Glyphs with nothing to draw, such as spaces, still move the pen.
          x += g.advance * s;
          previous = it.cp;
        }
      }
      baseline -= lineHeight;
    }
  }

  CanvasDrawList& out_;
  Font& font_;
  // Clipping objects of the canvas being walked; only their addresses are compared.
  std::set<const GameObject*> viewports_;
};

}  // namespace

void CanvasDrawList::Collect(Font& font, const Camera* camera) {
  Clear();
  CanvasWalker walker(*this, font);
  if (camera != nullptr) {
    for (const Ref<Graphic>& g : FindObjectsOfType<Graphic>()) {
      // Anything with a RectTransform is left out, as it has a rectangle rather than a single
      // point to project.
      if (g->enabled() && !g->canvas() && !g->GetComponent<RectTransform>()) walker.Billboard(*g, *camera);
    }
  }
  std::vector<Ref<Canvas>> roots;
  for (const Ref<Canvas>& c : Canvas::ActiveCanvases()) {
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  // The sort must be stable, so that canvases of equal order keep the sequence ActiveCanvases gave
  // them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder < b->sortingOrder; });
  for (const Ref<Canvas>& c : roots) walker.Canvas(c->gameObject());
}

}  // namespace engine
