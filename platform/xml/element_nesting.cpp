// SPDX-License-Identifier: MIT
// The scan follows TinyXML's own reading of the text, because what counts is
// the parser's recursion, not what an XML specification would make of the
// text. The parser skips, as one character, a character reference such as
// "&#x...;" (which may reach over markup up to the next ";") and, once the
// text is known as UTF-8, a multi-byte sequence by the length its lead byte
// announces; it takes a quoted attribute value to its closing quote; comments
// to "-->", CDATA to "]]>", other "<!" and "<?" tags to ">" (a declaration
// "<?xml" reads its version, encoding and standalone values as attributes).
// A "<" opens an element when a letter, "_" or a byte from 127 on follows.
// Whether the text counts as UTF-8 after its first declaration depends on the
// declared encoding, which may itself be written with references: both
// readings are scanned and the deeper one counts.
#include "platform/xml/element_nesting.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace xml {
namespace {

bool IsWhiteSpace(unsigned char c) { return std::isspace(c) || c == '\n' || c == '\r'; }
bool IsLetter(unsigned char c) { return c >= 127 || std::isalpha(c); }
bool IsLetterOrDigit(unsigned char c) { return c >= 127 || std::isalnum(c); }
bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes of a UTF-8 sequence by its lead byte, as the parser counts them.
int SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

class Scan {
 public:
  // `text` ends in at least four NUL bytes, so that a multi-byte step from its
  // last character stays inside it.
  Scan(const char* text, bool utf8AfterDeclaration)
      : p_(reinterpret_cast<const unsigned char*>(text)), utf8AfterDeclaration_(utf8AfterDeclaration) {}

  int Deepest();

 private:
  bool AtEnd() const { return *p_ == 0; }
  bool StartsWith(const char* tag, bool ignoreCase = false) const;
  void SkipWhiteSpace();
  void SkipPast(const char* start, const char* end);
  bool SkipName();
  bool SkipCharacter();
  bool SkipText();
  bool SkipAttribute();
  bool SkipDeclaration();
  bool SkipNode(bool* declaration);
  bool SkipEndTag();

  const unsigned char* p_;
  const bool utf8AfterDeclaration_;
  bool utf8_ = false;
  bool encodingKnown_ = false;
  int depth_ = 0;
  int deepest_ = 0;
};

// Without case, the parser lowers only ASCII in UTF-8 text.
bool Scan::StartsWith(const char* tag, bool ignoreCase) const {
  auto lower = [&](unsigned char c) { return utf8_ && c >= 128 ? c : std::tolower(c); };
  for (std::size_t i = 0; tag[i] != '\0'; ++i) {
    unsigned char c = p_[i];
    unsigned char wanted = static_cast<unsigned char>(tag[i]);
    if (c == 0 || (ignoreCase ? lower(c) != lower(wanted) : c != wanted)) return false;
  }
  return true;
}

// UTF-8 text also skips byte order marks and the two non-characters after them.
void Scan::SkipWhiteSpace() {
  while (!AtEnd()) {
    if (utf8_ && p_[0] == 0xEF &&
        ((p_[1] == 0xBB && p_[2] == 0xBF) || (p_[1] == 0xBF && (p_[2] == 0xBE || p_[2] == 0xBF)))) {
      p_ += 3;
    } else if (IsWhiteSpace(*p_)) {
      ++p_;
    } else {
      return;
    }
  }
}

// The `start` at hand, then raw bytes up to `end` and past it, or to the end
// of the text.
void Scan::SkipPast(const char* start, const char* end) {
  p_ += std::strlen(start);
  while (!AtEnd() && !StartsWith(end)) ++p_;
  if (!AtEnd()) p_ += std::strlen(end);
}

bool Scan::SkipName() {
  if (!IsLetter(*p_) && *p_ != '_') return false;
  while (!AtEnd() && (IsLetterOrDigit(*p_) || std::strchr("_-.:", *p_) != nullptr)) ++p_;
  return true;
}

// One character of text or of a quoted value; false where the parser stops
// at a malformed character reference.
bool Scan::SkipCharacter() {
  if (utf8_ && SequenceLength(*p_) > 1) {
    p_ += SequenceLength(*p_);
    return true;
  }
  if (*p_ != '&') {
    ++p_;
    return true;
  }
  if (p_[1] == '#' && p_[2] != 0) {
    const bool hex = p_[2] == 'x';
    if (hex && p_[3] == 0) return false;
    const unsigned char* end =
        reinterpret_cast<const unsigned char*>(std::strchr(reinterpret_cast<const char*>(p_ + 2), ';'));
    if (end == nullptr) return false;
    for (const unsigned char* q = end - 1; *q != (hex ? 'x' : '#'); --q) {
      if (hex ? !IsHexDigit(*q) : !(*q >= '0' && *q <= '9')) return false;
    }
    p_ = end + 1;
    return true;
  }
  for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
    if (StartsWith(entity)) {
      p_ += std::strlen(entity);
      return true;
    }
  }
  ++p_;
  return true;
}

// Text in an element, up to the "<" that ends it.
bool Scan::SkipText() {
  SkipWhiteSpace();
  while (!AtEnd() && *p_ != '<') {
    if (IsWhiteSpace(*p_)) {
      ++p_;
    } else if (!SkipCharacter()) {
      return false;
    }
  }
  return !AtEnd();
}

// name = value, the value quoted or running to a blank, "/" or ">".
bool Scan::SkipAttribute() {
  SkipWhiteSpace();
  if (!SkipName()) return false;
  SkipWhiteSpace();
  if (*p_ != '=') return false;
  ++p_;
  SkipWhiteSpace();
  if (AtEnd()) return false;
  if (*p_ == '\'' || *p_ == '"') {
    const unsigned char quote = *p_++;
    while (!AtEnd() && *p_ != quote) {
      if (!SkipCharacter()) return false;
    }
    if (AtEnd()) return false;
    ++p_;
    return true;
  }
  while (!AtEnd() && !IsWhiteSpace(*p_) && *p_ != '/' && *p_ != '>') {
    if (*p_ == '\'' || *p_ == '"') return false;
    ++p_;
  }
  return true;
}

bool Scan::SkipDeclaration() {
  p_ += 5;  // "<?xml"
  while (!AtEnd()) {
    if (*p_ == '>') {
      ++p_;
      return true;
    }
    SkipWhiteSpace();
    if (StartsWith("version", true) || StartsWith("encoding", true) || StartsWith("standalone", true)) {
      if (!SkipAttribute()) return false;
    } else {
      while (!AtEnd() && *p_ != '>' && !IsWhiteSpace(*p_)) ++p_;
    }
  }
  return false;
}

// Whatever starts with the "<" at hand, but an end tag. False where the
// parser stops.
bool Scan::SkipNode(bool* declaration) {
  *declaration = false;
  if (StartsWith("<?xml", true)) {
    *declaration = true;
    return SkipDeclaration();
  }
  if (StartsWith("<!--")) {
    SkipPast("<!--", "-->");
  } else if (StartsWith("<![CDATA[")) {
    SkipPast("<![CDATA[", "]]>");
  } else if (!StartsWith("<!") && (IsLetter(p_[1]) || p_[1] == '_')) {
    deepest_ = std::max(deepest_, ++depth_);
    ++p_;
    SkipWhiteSpace();
    if (!SkipName()) return false;
    for (;;) {
      SkipWhiteSpace();
      if (AtEnd()) return false;
      if (*p_ == '/') {
        if (p_[1] != '>') return false;
        p_ += 2;
        --depth_;
        return true;
      }
      if (*p_ == '>') {
        ++p_;
        return true;  // its content follows
      }
      if (!SkipAttribute() || AtEnd()) return false;
    }
  } else {
    SkipPast("<", ">");
  }
  return true;
}

// "</", a name, blanks and ">". The parser also requires the name of the
// element it closes; where it differs the parser stops, and the scan may
// read on.
bool Scan::SkipEndTag() {
  p_ += 2;
  SkipName();
  SkipWhiteSpace();
  if (*p_ != '>') return false;
  ++p_;
  --depth_;
  return true;
}

int Scan::Deepest() {
  if (p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) {
    utf8_ = true;
    encodingKnown_ = true;
  }
  SkipWhiteSpace();
  while (!AtEnd()) {
    if (depth_ == 0) {
      // Between the document's top-level nodes only markup may stand.
      if (*p_ != '<') break;
      bool declaration = false;
      if (!SkipNode(&declaration)) break;
      if (declaration && !encodingKnown_) {
        utf8_ = utf8AfterDeclaration_;
        encodingKnown_ = true;
      }
    } else if (*p_ != '<') {
      if (!SkipText()) break;
    } else if (StartsWith("</")) {
      if (!SkipEndTag()) break;
    } else {
      bool declaration = false;
      if (!SkipNode(&declaration)) break;
    }
    SkipWhiteSpace();
  }
  return deepest_;
}

}  // namespace

int ElementNesting(const std::string& text) {
  std::string padded(text.c_str());
  padded.append(4, '\0');
  return std::max(Scan(padded.c_str(), true).Deepest(), Scan(padded.c_str(), false).Deepest());
}

}  // namespace xml
