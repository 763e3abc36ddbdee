/*
 * Splits marked-up text into styled pieces and parses the colours used in it. Walk does the
 * scanning: it keeps the open tags as counters and stacks and hands each literal piece, with the
 * style in force at that moment, to a callback. Parse collects those pieces into merged runs and
 * Strip joins them without style, so both agree on what counts as a tag. Escape relies on Walk's
 * noparse handling to make a '<' literal.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  // The length stays the same, so offsets found in the lowered tag also fit the original text. The
  // cast to unsigned char is needed because tolower is undefined for negative char values.
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Removes one matching pair of quotes. The length check keeps a lone quote from being taken as
// both ends.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts a value only if strtof consumes all of it, so "12px" fails. The comparison is written as
// a negation so that NaN is rejected along with negative numbers. The copy gives strtof the
// terminating zero that a string_view lacks.
std::optional<float> ParseNumber(std::string_view v) {
  if (v.empty()) return std::nullopt;
  std::string s(v);
  char* end = nullptr;
  const float f = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !(f >= 0.0f)) return std::nullopt;
  return f;
}

struct Style {
  bool bold = false;
  bool italic = false;
  float size = 0.0f;
  std::optional<Color> color;
};

bool SameStyle(const RichTextRun& run, const Style& s) {
  return run.bold == s.bold && run.italic == s.italic && run.size == s.size &&
         run.color.has_value() == s.color.has_value() && (!s.color || *run.color == *s.color);
}

// Walks the markup and reports literal text with its style; shared by Parse and Strip.
template<class Emit>
void Walk(std::string_view text, float baseSize, Emit emit) {
  // Counters let the same tag nest: in "<b><b>x</b>y</b>" the y is still bold. Sizes and colours
  // are stacks, so a closing tag brings back the enclosing value. The kinds are tracked apart and
  // may overlap, as in "<b><i>x</b>y</i>".
  int bold = 0, italic = 0;
  std::vector<float> sizes;
  std::vector<Color> colors;
  auto style = [&] {
    Style s;
    s.bold = bold > 0;
    s.italic = italic > 0;
    s.size = sizes.empty() ? baseSize : sizes.back();
    if (!colors.empty()) s.color = colors.back();
    return s;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      const std::size_t next = text.find('<', i);
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      emit(text.substr(i, end - i), style());
      i = end;
      continue;
    }
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) {
      emit(text.substr(i), style());
      break;
    }
    // "1 < 2 <b>": a '<' that another '<' follows before any '>' opens nothing.
    const std::size_t reopen = text.find('<', i + 1);
    // With no further '<', reopen is npos, the largest value, and the test fails as it should.
    if (reopen < close) {
      emit(text.substr(i, reopen - i), style());
      i = reopen;
      continue;
    }
    // The body keeps its case for attribute values, while the lowered copy is used to recognise
    // the tag.
    const std::string_view body = text.substr(i + 1, close - i - 1);
    const std::string tag = Lower(body);
    bool handled = true;
    if (tag == "b") {
      ++bold;
    } else if (tag == "/b" && bold > 0) {
      --bold;
    } else if (tag == "i") {
      ++italic;
    } else if (tag == "/i" && italic > 0) {
      --italic;
    } else if (tag == "/size" && !sizes.empty()) {
      sizes.pop_back();
    } else if (tag == "/color" && !colors.empty()) {
      colors.pop_back();
    } else if (tag == "noparse") {
      const std::size_t contentStart = close + 1;
      std::size_t end = contentStart;
      // Tags inside noparse are not interpreted; the search stops only at the closing tag, in
      // upper or lower case. Its length is 10, and substr shortens the piece near the end of the
      // text. Without a closing tag the rest of the text is literal.
      while (true) {
        end = text.find('<', end);
        if (end == std::string_view::npos || Lower(text.substr(end, 10)) == "</noparse>") break;
        ++end;
      }
      if (end == std::string_view::npos) {
        emit(text.substr(contentStart), style());
        return;
      }
      emit(text.substr(contentStart, end - contentStart), style());
      i = end + 10;
      continue;
    } else if (tag.rfind("size=", 0) == 0) {
      std::string_view v = Unquote(body.substr(5));
      bool percent = !v.empty() && v.back() == '%';
      if (percent) v.remove_suffix(1);
      const std::optional<float> n = ParseNumber(v);
      if (n.has_value()) {
        // Percentages refer to the base size, not to an enclosing size tag: with base 20, "150%"
        // gives 30 even inside <size=40>.
        sizes.push_back(percent ? baseSize * *n / 100.0f : *n);
      } else {
        handled = false;
      }
    } else if (tag.rfind("color=", 0) == 0) {
      const std::optional<Color> c = RichText::ParseColor(Unquote(body.substr(6)));
      if (c.has_value()) {
        colors.push_back(*c);
      } else {
        handled = false;
      }
    } else {
      handled = false;
    }
    // An unknown tag, a closing tag with nothing open or a value that does not parse is shown as
    // written, brackets included.
    if (!handled) emit(text.substr(i, close - i + 1), style());
    i = close + 1;
  }
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    // All digits are checked first, so channel never computes with the -1 of HexDigit.
    for (char c : hex) {
      if (HexDigit(c) < 0) return std::nullopt;
    }
    auto channel = [&](std::size_t at, std::size_t width) {
      // A single digit stands for itself doubled: "8" gives 8 * 17 = 136, the same as "88" with 8
      // * 16 + 8.
      const int v = width == 1 ? HexDigit(hex[at]) * 17 : HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1]);
      return static_cast<float>(v) / 255.0f;
    };
    switch (hex.size()) {
      case 3: return Color(channel(0, 1), channel(1, 1), channel(2, 1), 1.0f);
      case 4: return Color(channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1));
      case 6: return Color(channel(0, 2), channel(2, 2), channel(4, 2), 1.0f);
      case 8: return Color(channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2));
      default: return std::nullopt;
    }
  }
  const std::string name = Lower(value);
  if (name == "red") return Color::red();
  if (name == "green") return Color::green();
  if (name == "blue") return Color::blue();
  if (name == "white") return Color::white();
  if (name == "black") return Color::black();
  if (name == "yellow") return Color::yellow();
  if (name == "cyan") return Color::cyan();
  if (name == "magenta") return Color::magenta();
  if (name == "grey" || name == "gray") return Color::gray();
  if (name == "clear") return Color::clear();
  return std::nullopt;
}

std::vector<RichTextRun> RichText::Parse(std::string_view text, float baseSize) {
  std::vector<RichTextRun> runs;
  Walk(text, baseSize, [&](std::string_view piece, const Style& s) {
    if (piece.empty()) return;
    // Walk can deliver neighbouring pieces with equal style, as in "a<b></b>c", which becomes the
    // single run "ac".
    if (!runs.empty() && SameStyle(runs.back(), s)) {
      runs.back().text.append(piece);
      return;
    }
    runs.push_back(RichTextRun{std::string(piece), s.bold, s.italic, s.size, s.color});
  });
  return runs;
}

std::string RichText::Strip(std::string_view text) {
  std::string out;
  // The base size may be 0 because styles are ignored here and it has no influence on which tags
  // are accepted.
  Walk(text, 0.0f, [&](std::string_view piece, const Style&) { out.append(piece); });
  return out;
}

std::string RichText::Escape(std::string_view text) {
  // Only '<' can open markup; wrapping each one alone keeps any "</noparse>" in the text harmless.
  std::string out;
  for (char c : text) {
    if (c == '<') {
      // "<b>" becomes "<noparse><</noparse>b>": Walk emits the '<' from the noparse content, then
      // reads "b>" as plain text, since a '>' outside a tag has no meaning.
      out += "<noparse><</noparse>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
