// SPDX-License-Identifier: MIT
// The device list file where the tool looks for it: beside the running
// executable, which in a test is the test program.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/resources.h"

class DeviceListFile {
 public:
  DeviceListFile() : path_(PathBesideExecutable()) { Remove(); }
  ~DeviceListFile() { Remove(); }
  DeviceListFile(const DeviceListFile&) = delete;
  DeviceListFile& operator=(const DeviceListFile&) = delete;

  void Write(const std::string& text) const {
    Remove();
    std::ofstream(path_, std::ios::binary) << text;
  }

  // A well-formed list with one empty element per name.
  void Models(const std::vector<std::string>& elementNames) const {
    std::string text = "<?xml version=\"1.0\"?>\n<PIDVID>\n  <HIDPIDVID>\n";
    for (const std::string& name : elementNames) text += "    <" + name + "/>\n";
    Write(text + "  </HIDPIDVID>\n</PIDVID>\n");
  }

  void MakeFifo() const {
    Remove();
    mkfifo(path_.c_str(), 0600);
  }

  void Remove() const { std::remove(path_.c_str()); }

 private:
  static std::string PathBesideExecutable() {
    char module[4096] = "";
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string path(module);
    return path.substr(0, path.rfind('/')) + "/VeskPIDVID.xml";
  }

  std::string path_;
};
