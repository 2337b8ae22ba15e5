// The INI files of the save directory: a reader that takes any bytes and a writer that
// changes only the keys it is given, keeping every other line of the file as it was.
// Self-contained (no runtime), so the fuzz targets link it alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cubi {

class IniDoc {
 public:
  // Never fails: lines it cannot make sense of are kept as they are and mean nothing.
  static IniDoc parse(std::string_view bytes);

  // The raw value of the first `key` in any `[section]` of that name, trimmed. A text value
  // comes back still quoted; see ini_text / ini_number.
  bool raw(std::string_view section, std::string_view key, std::string& out) const;
  // Sets the key to an already encoded value (one line, no line breaks); later duplicates
  // of the key in that section are dropped, so the new value is the one read back.
  void set_raw(std::string_view section, std::string_view key, std::string_view encoded);

  bool text(std::string_view section, std::string_view key, std::string& out) const;
  // A finite number only; anything else (missing, empty, words, inf, nan) is false.
  bool number(std::string_view section, std::string_view key, double& out) const;
  void set_text(std::string_view section, std::string_view key, std::string_view value);
  // A number that is not finite is not written: the key keeps what the file held.
  void set_number(std::string_view section, std::string_view key, double value);

  // Every raw value of `key`, in any section or before the first, in the order of the file
  // (the configuration file, whose sections mean nothing, reads this way).
  std::vector<std::string> values(std::string_view key) const;

  std::string str() const;
  bool has_section(std::string_view section) const;

 private:
  struct Line {
    enum Type : unsigned char { Other, Section, Key } type = Other;
    std::string raw;
    std::string name;     // section name or key
    size_t value_at = 0;  // Key: where the value starts in raw
    int section = -1;     // Key/Other: the index of the section line above, -1 before any
  };
  int find(std::string_view section, std::string_view key) const;
  bool in_section(const Line& l, std::string_view section) const;
  std::vector<Line> lines_;
};

// A text in the one-line form the files keep: in double quotes, with \\ \" and \xHH for
// quotes, backslashes and control bytes, so no text can end its line, open a section or
// reach another key. Every other byte (UTF-8 included) is written as it is.
std::string ini_quote(std::string_view text);
// The inverse of ini_quote. A value without quotes is taken as it stands (hand-written
// files); a quoted value with a broken escape keeps the characters as written.
std::string ini_unquote(std::string_view raw);

// Numbers: whole numbers without a decimal point, others in the shortest form that reads
// back to the same double (22.5).
std::string ini_format_number(double v);
// Strict: the whole text must be one finite decimal number (surrounding quotes allowed).
bool ini_parse_number(std::string_view text, double& out);

// UTF-8 helpers for names: the number of characters, removing the last character, and a
// clean copy (control characters and malformed bytes dropped, at most max_chars characters).
size_t utf8_length(std::string_view s);
void utf8_pop_back(std::string& s);
std::string clean_name(std::string_view s, size_t max_chars);
// Appends code point cp in UTF-8.
void utf8_append(std::string& s, unsigned cp);

}  // namespace cubi
