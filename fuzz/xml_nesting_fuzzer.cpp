// SPDX-License-Identifier: MIT
// The nesting bound of the XML readers stands between a hostile file and a
// stack overflow in the parser: its scan must never find less depth than the
// parser then reaches. Arbitrary text is scanned, then parsed without a bound
// (inputs are far too short to endanger the stack), and the two compared.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/xml/bounded_xml.h"
#include "platform/xml/element_nesting.h"
#include "tests/xml/tree_depth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int scanned = xml::ElementNesting(text);
  TiXmlDocument document;
  if (!xml::ParseWithinNesting(&document, text, static_cast<int>(size) + 1)) std::abort();
  if (TreeDepth(document) > scanned) std::abort();
  return 0;
}
