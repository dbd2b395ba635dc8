// SPDX-License-Identifier: MIT
// Another process that holds an interface open through the hidraw source, with
// or without sharing, for as long as the Holder lives (the program
// hidraw_holder).
#pragma once

#include <sys/types.h>

#include <string>

namespace hidraw_test {

class Holder {
 public:
  Holder(const std::string& name, bool share);
  ~Holder();
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // "held" or "refused"; empty when it said nothing in time.
  std::string Answer();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

}  // namespace hidraw_test
