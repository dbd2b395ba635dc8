// SPDX-License-Identifier: MIT
// Small XML files read with TinyXML within bounds, so that a damaged or
// hostile file can neither hold the reader nor crash it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class TiXmlDocument;

namespace xml {

// The whole of a regular file of at most `maxBytes` bytes; nothing when it is
// missing, larger or not a regular file (a pipe or a device put in its place
// could hold the reader for ever). A file that shrinks while it is read gives
// what it still holds.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

// TiXmlDocument::Parse of `text` (up to its first NUL byte) with the default
// encoding into an empty `document`, unless its elements nest deeper than
// `maxNesting`: then false and the document stays empty. The parser takes a
// level of the stack for each level of nesting, and so does the document's
// destructor. A text with an XML error is parsed as far as it goes.
bool ParseWithinNesting(TiXmlDocument* document, const std::string& text, int maxNesting);

}  // namespace xml
