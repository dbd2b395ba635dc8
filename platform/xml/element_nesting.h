// SPDX-License-Identifier: MIT
// How deep the elements of an XML text nest, as TinyXML reads it.
#pragma once

#include <string>

namespace xml {

// The most elements that TinyXML holds open at once while TiXmlDocument::Parse
// (default encoding) reads `text` up to its first NUL byte; an empty element
// counts while its tag is read. Found without parsing, in time linear in the
// text. It never finds less than the parser reaches. For a text that parses
// without error it finds the depth of the document's elements, unless the
// text declares an encoding other than UTF-8: its bytes may then also be read
// as UTF-8, which may find more. Where the parser would stop at an error this
// may read on, and find more too.
int ElementNesting(const std::string& text);

}  // namespace xml
