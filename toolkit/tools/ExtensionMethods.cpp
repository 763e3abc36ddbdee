/*
 * Gathers small helpers that turn values into text, test layer masks, derive vectors and colours,
 * relate points and UI elements to the screen or camera, fade canvas groups and pick random
 * indices. Most are independent calculations that return a new value and leave their input alone.
 * SetColor and ToggleCanvasFade instead change the object they are given, and the fade goes on
 * after the call returns through tweens bound to the group.
 */
#include "toolkit/tools/ExtensionMethods.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/math/NumberFormat.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace HalvernTools {

namespace {

// "X2": upper-case hexadecimal, at least two digits; negatives show their 32-bit pattern.
std::string HexByte(float channel) {
  const auto v = static_cast<std::uint32_t>(engine::Mathf::ToIntClamped(channel * 255.0f));
  // The longest result is eight digits and the terminator, reached by negative input: -1 becomes
  // -255 and prints as FFFFFF01. A channel of 1 gives FF.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

std::string Wrap(std::string_view open, std::string_view source, std::string_view close) {
  std::string out;
  out.reserve(open.size() + source.size() + close.size());
  out.append(open).append(source).append(close);
  return out;
}

engine::Rect WorldRect(const engine::RectTransform& element) {
  // Corners 0 and 2 are used as opposite corners: the first gives the position and the difference
  // gives the size. Corners (10, 20) and (110, 70) make a rectangle of 100 by 50. The result
  // matches the element's outline only while it is not rotated.
  const std::array<engine::Vector3, 4> corners = element.GetWorldCorners();
  return engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
}

}  // namespace

std::string ExtensionMethods::ToTimerFormat(const engine::TimeSpan& timeLeft) {
  // The limits test the whole span, not its hour or day part: 59 minutes uses the first format,
  // exactly 60 minutes the second and exactly 24 hours the third. A negative span also takes the
  // first.
  if (timeLeft.TotalHours() < 1.0) return timeLeft.ToString(TimersFormatLessThanHour);
  if (timeLeft.TotalDays() < 1.0) return timeLeft.ToString(TimersFormatMoreThanHour);
  return timeLeft.ToString(TimersFormatMoreThanDay);
}

engine::TimeSpan ExtensionMethods::GetTimeLeft(const engine::DateTime& startTime,
                                               const engine::TimeSpan& waitDuration,
                                               const engine::TimeSpan& currentTime) {
  // The start is turned into a UTC file-time count, so currentTime must be a count on that same
  // scale wrapped in a span, not a time of day. The result turns negative once the wait is over.
  return engine::TimeSpan(startTime.ToFileTimeUtc()) + waitDuration - currentTime;
}

engine::TimeSpan ExtensionMethods::GetTimeLeft(const engine::DateTime& startTime,
                                               const engine::DateTime& waitDuration,
                                               const engine::DateTime& currentTime) {
  return engine::TimeSpan(startTime.ToFileTimeUtc()) + engine::TimeSpan(waitDuration.ToFileTimeUtc()) -
         engine::TimeSpan(currentTime.ToFileTimeUtc());
}

std::string ExtensionMethods::ConvertToCurrency(std::int32_t source) { return engine::FormatNumber("#,##0", source); }

std::string ExtensionMethods::Bold(std::string_view source) {
  // One tag anywhere leaves the whole text as it is, so repeated calls do not nest tags, and a
  // partly bold text is not wrapped either.
  if (source.find("<b>") != std::string_view::npos) return std::string(source);
  return Wrap("<b>", source, "</b>");
}

std::string ExtensionMethods::Italic(std::string_view source) {
  if (source.find("<i>") != std::string_view::npos) return std::string(source);
  return Wrap("<i>", source, "</i>");
}

std::string ExtensionMethods::Size(std::string_view source, int size) {
  // The search stops before the value, so a size already present wins: text tagged with size 20
  // stays at 20 when 30 is asked for.
  if (source.find("<size") != std::string_view::npos) return std::string(source);
  return Wrap("<size=" + std::to_string(size) + ">", source, "</size>");
}

std::string ExtensionMethods::Color(std::string_view source, const engine::Color& color) {
  if (source.find("<color") != std::string_view::npos) return std::string(source);
  // Alpha is not written. Opaque red gives the opening tag <color=#FF0000>.
  return Wrap("<color=#" + HexByte(color.r) + HexByte(color.g) + HexByte(color.b) + ">", source, "</color>");
}

bool ExtensionMethods::ContainsMask(const engine::GameObject& obj, engine::LayerMask mask) {
  return ContainsMask(obj.layer(), mask);
}

bool ExtensionMethods::ContainsMask(int layer, engine::LayerMask mask) {
  // The shift count is taken modulo 32, as a 32-bit shift does.
  const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(layer) & 31u);
  // Layer 3 gives bit 8. Against mask 12, which holds layers 2 and 3, the result is 8 and so true;
  // against mask 4 it is 0 and so false.
  return static_cast<std::int32_t>(bit & static_cast<std::uint32_t>(mask.value)) > 0;
}

int ExtensionMethods::GetIndex(engine::LayerMask mask) {
  int index = -1;
  // Counts the halvings needed to reach zero: 8, 4, 2, 1 gives index 3. An empty mask gives -1,
  // and a positive mask with several layers gives the highest, so 12 also yields 3.
  for (std::int32_t value = mask.value; value != 0; value /= 2) ++index;
  return index;
}

engine::Vector3 ExtensionMethods::Set(const engine::Vector3& source, std::optional<float> x, std::optional<float> y,
                                      std::optional<float> z) {
  // An absent component keeps the source's value, which differs from passing 0.
  return {x.value_or(source.x), y.value_or(source.y), z.value_or(source.z)};
}

engine::Vector2 ExtensionMethods::Set(const engine::Vector2& source, std::optional<float> x, std::optional<float> y,
                                      std::optional<float> /*z*/) {
  return {x.value_or(source.x), y.value_or(source.y)};
}

engine::Color ExtensionMethods::Set(const engine::Color& source, std::optional<float> r, std::optional<float> g,
                                    std::optional<float> b, std::optional<float> a) {
  return {r.value_or(source.r), g.value_or(source.g), b.value_or(source.b), a.value_or(source.a)};
}

void ExtensionMethods::SetColor(engine::SpriteRenderer& source, std::optional<float> r, std::optional<float> g,
                                std::optional<float> b, std::optional<float> a) {
  source.SetColor(Set(source.color(), r, g, b, a));
}

float ExtensionMethods::DistanceTo(const WorldPosition& from, const WorldPosition& to) {
  return engine::Vector3::Distance(from.value, to.value);
}

engine::Vector3 ExtensionMethods::DirectionTo(const WorldPosition& from, const WorldPosition& to) {
  const engine::Vector3 delta = to.value - from.value;
  const float distance = delta.magnitude();
  // Keeps coinciding points from causing a division by zero. Written as a negation, the test also
  // catches a NaN distance, for which every comparison is false.
  if (!(distance > 0.00001f)) return engine::Vector3::zero();
  return delta / distance;
}

bool ExtensionMethods::Overlap(const engine::RectTransform& source, const engine::RectTransform& target,
                               const engine::Ref<engine::Camera>& /*cam*/) {
  // Only world x and y are compared, so elements at different depths can still overlap.
  return WorldRect(source).Overlaps(WorldRect(target));
}

bool ExtensionMethods::IsInView(const engine::Ref<engine::Camera>& cam, const engine::Vector3& point) {
  try {
    const engine::Camera* camera = cam.TryGet();
    if (camera == nullptr) return false;
    for (const engine::Plane& plane : camera->CalculateFrustumPlanes()) {
      // The planes are taken to face inwards, so one negative distance is enough to put the point
      // outside. A point exactly on a plane counts as in view.
      if (plane.GetDistanceToPoint(point) < 0.0f) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

engine::Vector2 ExtensionMethods::ScreenPointEdgeClamp(const engine::Vector2& screenPos,
                                                       const engine::Vector2& edgeBuffer, float& angleDeg) {
  const engine::Vector2 centre(static_cast<float>(engine::Screen::width()) / 2.0f,
                               static_cast<float>(engine::Screen::height()) / 2.0f);
  const engine::Vector2 delta = screenPos - centre;
  const float length = delta.magnitude();
  // A point at the centre has no direction. The zero vector makes the method return the centre
  // itself, with an angle of 0.
  const engine::Vector2 n = length > 0.00001f ? delta / length : engine::Vector2::zero();
  // With x passed first, the angle is counted from straight up towards the right: up is 0 and
  // right is 90 degrees.
  const float angle = std::atan2(n.x, n.y);
  const float distY = std::fabs((centre.y - edgeBuffer.y) / std::cos(angle));
  // Adding half a turn of pi makes the cosine the negated sine of the angle, and fabs drops the
  // sign. This is the distance along the ray to the left or right border, as distY is to the top
  // or bottom one.
  const float distX = std::fabs((centre.x - edgeBuffer.x) / std::cos(angle + 1.5707964f));
  const float dist = distY < distX ? distY : distX;
  angleDeg = angle * 57.29578f;
  // The nearer border decides. On a 1920 by 1080 screen with a buffer of (60, 40), the point
  // (2000, 540) has distX 900 and a huge distY, giving (1860, 540). The original length is not
  // used, so a point well inside is pushed out to the border too.
  return centre + n * dist;
}

void ExtensionMethods::ToggleCanvasFade(engine::CanvasGroup& group, bool visible, float duration) {
  // The object is activated before the fade in, while hiding leaves it active until the fade out
  // is done. The input flags below switch at once in both cases, so a group that is fading out no
  // longer takes input.
  if (visible) group.gameObject().SetActive(true);
  group.interactable = visible;
  group.blocksRaycasts = visible;
  // Finds earlier fades by the target set on them below, so an old tween does not keep writing
  // alpha against the new one.
  engine::Tween::CompleteTarget(group, false);

  // The tween can outlive the group, so the callbacks hold a reference and test it each time. Once
  // the group is gone, the getter reports 0 and the setter does nothing.
  const engine::Ref<engine::CanvasGroup> ref(group);
  auto getter = [ref]() {
    const engine::CanvasGroup* g = ref.TryGet();
    return g != nullptr ? g->alpha : 0.0f;
  };
  auto setter = [ref](float value) {
    if (engine::CanvasGroup* g = ref.TryGet()) g->alpha = value;
  };
  // A duration of 2 at time scale 0.5 gives a length of 1.
  const float length = duration * engine::Time::timeScale();
  if (visible) {
    engine::Tween::To(getter, setter, 1.0f, length)->SetTarget(group);
    return;
  }
  const engine::Ref<engine::GameObject> object(group.gameObject());
  // The sequence puts the deactivation after the fade; switching the object off straight away
  // would hide the group before any fading showed.
  std::shared_ptr<engine::TweenSequence> sequence = engine::Tween::Sequence();
  std::shared_ptr<engine::Tweener> fade = engine::Tween::To(getter, setter, 0.0f, length);
  fade->SetTarget(group);
  sequence->Append(fade);
  sequence->AppendCallback([object] {
    if (object) object->SetActive(false);
  });
  sequence->SetTarget(group);
}

void ExtensionMethods::RequireItems(std::size_t count) {
  if (count == 0) throw std::out_of_range("GetRandomItem: the list is empty");
}

// A new generator for each call makes the index depend on seed and count alone, not on earlier
// picks.
int ExtensionMethods::SeededIndex(int seed, int count) { return engine::SeededRandom(seed).Next(0, count); }

std::size_t ExtensionMethods::WeightedIndex(std::size_t count, std::span<const double> weights) {
  if (weights.size() != count) engine::Log::Error("Make sure weights match up with elements count");
  const float r = engine::Random::value();
  double sum = 0.0;
  for (double w : weights) sum += w;
  const double threshold = sum * static_cast<double>(r);
  double running = 0.0;
  // Elements past the last weight are never picked (there is no weight to read for them).
  const std::size_t walk = count < weights.size() ? count : weights.size();
  for (std::size_t i = 0; i < walk; ++i) {
    running += weights[i];
    // Weights 1, 3 and 6 with r at 0.35 give a threshold of 3.5; the running sums are 1 and then
    // 4, so index 1 is picked. The strict comparison means an element of weight 0 is not picked.
    if (threshold < running) return i;
  }
  engine::Log::Error("No element has been chosen in weighted random picking");
  // The count is one past the last valid index and stands for no choice, as when the weights are
  // missing or all zero. Callers must test for it before indexing.
  return count;
}

const engine::Component* ExtensionMethods::AsComponent(const engine::RefBase& ref) {
  // Gives null when the object is not a component; a null pointer stays null through the cast.
  return dynamic_cast<const engine::Component*>(ref.TryGetObject());
}

}  // namespace HalvernTools
