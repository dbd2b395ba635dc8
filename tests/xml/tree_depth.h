// SPDX-License-Identifier: MIT
// The depth of the elements of a document TinyXML has built: the measure the
// nesting scan of the XML readers must never fall below. The parser links
// every element it began, also where it stopped at an error.
#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <vector>

inline int TreeDepth(const TiXmlNode& root) {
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
