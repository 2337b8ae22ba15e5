// The INI reader and writer of the save files, and the text helpers they share.
#include "progress/ini.h"

#include <cmath>
#include <cstdio>

#include "runtime/format.h"

namespace cubi {

namespace {

// The result is a view into the argument, so it lives no longer than that text. Only spaces and
// tabs go; a blank text ends with a == b and gives an empty view.
std::string_view trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one UTF-8 character at s[i]; returns its length, 0 when the bytes are malformed
// (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8_decode(std::string_view s, size_t i, unsigned& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  // Smallest code point that needs this length; a smaller result is an overlong form. The bytes C0
  // 80 decode to 0, below 0x80, and are refused.
  unsigned min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed, and this test keeps the loop
  // below inside s.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (d & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

// ---------------------------------------------------------------- the document

IniDoc IniDoc::parse(std::string_view bytes) {
  IniDoc doc;
  size_t pos = 0;
  int section = -1;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    std::string_view line =
        bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // A final newline leaves pos at the end, so it adds no empty last line.
    pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Line l;
    // Taken before the byte-order mark is cut from the view, so str() writes the mark back. The
    // '\r' is already gone, so CRLF files are written with plain '\n'.
    l.raw = std::string(line);
    // A byte-order mark from a text editor does not hide the first line's meaning.
    if (doc.lines_.empty() && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    std::string_view t = trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      l.type = Line::Section;
      l.name = std::string(trim(t.substr(1, t.size() - 2)));
      // The index this header will have once it is pushed below; the lines after it refer to it by
      // that number.
      section = int(doc.lines_.size());
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
      // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c". Searching the
      // untrimmed line keeps eq usable as an offset.
      size_t eq = line.find('=');
      if (eq != std::string_view::npos) {
        std::string_view key = trim(line.substr(0, eq));
        // A line such as "=5" stays Other: kept in the file, but found by no lookup.
        if (!key.empty()) {
          l.type = Line::Key;
          l.name = std::string(key);
          // An offset into raw, so a removed mark is added back: for a mark followed by "a=1", eq
          // is 1, the sizes are 6 and 3, and the value starts at 1 + 1 + 3 = 5.
          l.value_at = eq + 1 + (l.raw.size() - line.size());
        }
      }
    }
    l.section = l.type == Line::Section ? -1 : section;
    doc.lines_.push_back(std::move(l));
  }
  return doc;
}

// Goes through the header's index, so it holds only while the section fields match the order of
// lines_. Keys above the first header have -1 and belong to no section, not even one with an empty
// name.
bool IniDoc::in_section(const Line& l, std::string_view section) const {
  return l.section >= 0 && lines_[size_t(l.section)].name == section;
}

// Scans the whole file, so a section that appears twice is searched as one. Names are compared
// byte for byte, case included.
int IniDoc::find(std::string_view section, std::string_view key) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.type == Line::Key && l.name == key && in_section(l, section)) return int(i);
  }
  return -1;
}

std::vector<std::string> IniDoc::values(std::string_view key) const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.type == Line::Key && l.name == key)
      out.emplace_back(trim(std::string_view(l.raw).substr(l.value_at)));
  return out;
}

bool IniDoc::has_section(std::string_view section) const {
  for (const Line& l : lines_)
    if (l.type == Line::Section && l.name == section) return true;
  return false;
}

// When the key is missing, out is left as it was.
bool IniDoc::raw(std::string_view section, std::string_view key, std::string& out) const {
  int i = find(section, key);
  if (i < 0) return false;
  const Line& l = lines_[size_t(i)];
  out = std::string(trim(std::string_view(l.raw).substr(l.value_at)));
  return true;
}

// Replaces the first copy of the key in place, or adds the key to its section, creating the
// section at the end if needed. Both paths move lines, so the section indices are rebuilt last.
void IniDoc::set_raw(std::string_view section, std::string_view key, std::string_view encoded) {
  std::string line = std::string(key) + "=" + std::string(encoded);
  int at = find(section, key);
  if (at >= 0) {
    Line& l = lines_[size_t(at)];
    l.raw = line;
    // The new line has no spaces around '=', so the old offset may no longer fit.
    l.value_at = key.size() + 1;
    // Drop later copies of the key, so that no reader can see an older value. Which lines
    // go is decided before any line moves: the section test reads the section lines.
    std::vector<bool> drop(lines_.size(), false);
    for (size_t i = size_t(at) + 1; i < lines_.size(); ++i) {
      const Line& o = lines_[i];
      drop[i] = o.type == Line::Key && o.name == key && in_section(o, section);
    }
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i)
      if (!drop[i]) kept.push_back(std::move(lines_[i]));
    lines_ = std::move(kept);
  } else {
    Line l;
    l.type = Line::Key;
    l.raw = line;
    l.name = std::string(key);
    l.value_at = key.size() + 1;
    int header = -1;
    for (size_t i = 0; i < lines_.size() && header < 0; ++i)
      if (lines_[i].type == Line::Section && lines_[i].name == section) header = int(i);
    if (header < 0) {
      Line h;
      h.type = Line::Section;
      h.raw = "[" + std::string(section) + "]";
      h.name = std::string(section);
      lines_.push_back(std::move(h));
      lines_.push_back(std::move(l));
    } else {
      // The key goes after the section's last key, ahead of trailing blanks and comments. With
      // "[A]", "x=1", an empty line and "[B]", insert moves from 1 to 2, before the empty line.
      // The next header has section -1, which ends the loop.
      size_t insert = size_t(header) + 1;
      for (size_t i = insert; i < lines_.size() && lines_[i].section == header; ++i)
        if (lines_[i].type == Line::Key) insert = i + 1;
      lines_.insert(lines_.begin() + long(insert), std::move(l));
    }
  }
  // Dropped or inserted lines shift the headers below them, and added lines still carry the
  // default -1, so each line's section is worked out again.
  int section_at = -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].type == Line::Section) {
      section_at = int(i);
      lines_[i].section = -1;
    } else {
      lines_[i].section = section_at;
    }
  }
}

bool IniDoc::text(std::string_view section, std::string_view key, std::string& out) const {
  std::string r;
  if (!raw(section, key, r)) return false;
  out = ini_unquote(r);
  return true;
}

bool IniDoc::number(std::string_view section, std::string_view key, double& out) const {
  std::string r;
  return raw(section, key, r) && ini_parse_number(r, out);
}

void IniDoc::set_text(std::string_view section, std::string_view key, std::string_view value) {
  set_raw(section, key, ini_quote(value));
}

void IniDoc::set_number(std::string_view section, std::string_view key, double value) {
  if (!std::isfinite(value)) return;
  set_raw(section, key, ini_format_number(value));
}

std::string IniDoc::str() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.raw;
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------- texts and numbers

std::string ini_quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char b[8];
      // A line feed becomes the four characters \x0A, which keeps the value on one line.
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string ini_unquote(std::string_view raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::string(raw);
  std::string_view in = raw.substr(1, raw.size() - 2);
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    // A backslash that is the last character has nothing to escape and is kept.
    if (c != '\\' || i + 1 >= in.size()) {
      out += c;
      continue;
    }
    char n = in[i + 1];
    if (n == '\\' || n == '"') {
      out += n;
      ++i;
    } else if (n == 'x' && i + 3 < in.size() && hex_digit(in[i + 2]) >= 0 &&
               hex_digit(in[i + 3]) >= 0) {
      out += char(hex_digit(in[i + 2]) * 16 + hex_digit(in[i + 3]));
      // Skips x and both digits; the loop's own step passes the backslash.
      i += 3;
    } else {
      // Only the backslash is copied here; the next character gets its own turn, so \q stays \q.
      out += c;
    }
  }
  return out;
}

std::string ini_format_number(double v) {
  // Negative zero also equals 0, so it is written without a sign.
  if (!std::isfinite(v) || v == 0) return "0";
  // The bound keeps the cast well inside long long; larger whole numbers take the shortest form
  // below.
  if (std::floor(v) == v && std::fabs(v) < 1e15) {
    char b[32];
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
    return b;
  }
  return format_shortest(v);
}

bool ini_parse_number(std::string_view text, double& out) {
  std::string_view t = trim(text);
  // Trimmed again inside the quotes, so a quoted " 12 " is read as 12. Escapes are not decoded
  // here.
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = trim(t.substr(1, t.size() - 2));
  // One plus sign may stand before the number, but not before another sign ("+-1").
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) return false;
  }
  if (t.empty()) return false;
  return parse_decimal(t, out);
}

// ---------------------------------------------------------------- UTF-8

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Pops continuation bytes until a byte that starts a character has gone too: for C3 A9, first A9,
// then C3. A text of continuation bytes alone ends up empty.
void utf8_pop_back(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// The lead byte marks the length and takes the top bits, and each later byte takes six more: 0xE9
// gives C3 A9, 0x20AC gives E2 82 AC.
void utf8_append(std::string& s, unsigned cp) {
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
}

std::string clean_name(std::string_view s, size_t max_chars) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < s.size() && chars < max_chars;) {
    unsigned cp = 0;
    size_t n = utf8_decode(s, i, cp);
    if (n == 0) {
      // Moves on a single byte after a malformed one, so a valid character right behind it is
      // still found.
      ++i;
      continue;
    }
    // Control characters, line and paragraph separators, and the invisible direction and
    // width marks that could make a name look like another.
    bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) ||
                   (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
    if (!control) {
      out.append(s.substr(i, n));
      // Only kept characters count towards max_chars, and each is copied whole, so the limit
      // cannot split one.
      ++chars;
    }
    i += n;
  }
  return out;
}

}  // namespace cubi
