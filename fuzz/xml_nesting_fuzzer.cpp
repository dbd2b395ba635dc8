// The nesting bound of the XML readers stands between a hostile file and a
// stack overflow in the parser: its scan must never find less depth than the
// parser then reaches. Arbitrary text is scanned, then parsed without a bound
// (inputs are far too short to endanger the stack), and the two compared.
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/xml/bounded_xml.h"
#include "platform/xml/element_nesting.h"

namespace {

// The deepest element of the document; the parser links every element it
// began, also where it stopped at an error.
int TreeDepth(const TiXmlNode& root) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> open{{&root, 0}};
  while (!open.empty()) {
    auto [node, depth] = open.back();
    open.pop_back();
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
      int childDepth = depth + (child->ToElement() != nullptr ? 1 : 0);
      deepest = std::max(deepest, childDepth);
      open.emplace_back(child, childDepth);
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int scanned = xml::ElementNesting(text);
  TiXmlDocument document;
  if (!xml::ParseWithinNesting(&document, text, static_cast<int>(size) + 1)) std::abort();
  if (TreeDepth(document) > scanned) std::abort();
  return 0;
}
