// SPDX-License-Identifier: MIT
#include "platform/xml/bounded_xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>

#include "platform/xml/element_nesting.h"

namespace xml {

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  // Opened without waiting, so that a pipe nobody writes to cannot hold us.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<unsigned long long>(info.st_size) <= maxBytes) {
    text.emplace();
    char chunk[4096];
    while (text) {
      ssize_t got = read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) break;
      // The file may grow while it is read: the limit holds for what is read.
      if (got < 0 || text->size() + static_cast<std::size_t>(got) > maxBytes) {
        text.reset();
      } else {
        text->append(chunk, static_cast<std::size_t>(got));
      }
    }
  }
  close(fd);
  return text;
}

bool ParseWithinNesting(TiXmlDocument* document, const std::string& text, int maxNesting) {
  if (ElementNesting(text) > maxNesting) return false;
  // The parser steps over a multi-byte character by the length its lead byte
  // announces, also where the text ends before it: the NUL bytes behind the
  // text keep such a step inside the buffer.
  std::string padded(text.c_str());
  padded.append(4, '\0');
  document->Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return true;
}

}  // namespace xml
