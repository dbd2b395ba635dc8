// SPDX-License-Identifier: MIT
// Writes the udev rule for the models of a device list file, read by the
// tool's own reader, so that the rule grants access to exactly the models
// that the tool serves and to no other:
//   make_udev_rule <VeskPIDVID.xml> <rules file>
// A build tool; it is not installed.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/device_list.h"

namespace {

// A model's ids as udev writes them: four lower-case hexadecimal digits.
struct Model {
  std::string vendor;
  std::string product;
  bool operator==(const Model&) const = default;
};

bool IsHexField(const std::string& text, std::size_t first) {
  for (std::size_t i = first; i < first + 4; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool HasPrefix(const std::string& text, std::size_t first, const char* prefix) {
  for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[first + i])) != prefix[i]) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The ids of an entry "VID_hhhh&PID_hhhh"; false for an entry of another
// form, which names no model that a rule could match.
bool ModelOfEntry(const std::string& entry, Model* model) {
  if (entry.size() != 17 || !HasPrefix(entry, 0, "VID_") || !IsHexField(entry, 4) ||
      !HasPrefix(entry, 9, "PID_") || !IsHexField(entry, 13)) {
    return false;
  }
  model->vendor = Lower(entry.substr(4, 4));
  model->product = Lower(entry.substr(13, 4));
  return true;
}

std::string RuleText(const std::vector<Model>& models) {
  std::string rules =
      "# Generated from VeskPIDVID.xml; add models there, not here.\n"
      "# Gives the logged-in user access to the hidraw nodes of the listed models,\n"
      "# except those of USB interfaces that declare the boot keyboard or boot mouse\n"
      "# protocol: through them any program of the session could read what is typed.\n"
      "SUBSYSTEM!=\"hidraw\", GOTO=\"quillon_end\"\n"
      "SUBSYSTEMS==\"usb\", ATTRS{bInterfaceClass}==\"03\", ATTRS{bInterfaceSubClass}==\"01\", "
      "ATTRS{bInterfaceProtocol}==\"01|02\", GOTO=\"quillon_end\"\n";
  for (const Model& model : models) {
    rules += "ATTRS{idVendor}==\"" + model.vendor + "\", ATTRS{idProduct}==\"" + model.product +
             "\", TAG+=\"uaccess\"\n";
  }
  rules += "LABEL=\"quillon_end\"\n";
  return rules;
}

// Rewritten only when it changes, so that nothing downstream rebuilds for nothing.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == text) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <device list> <rules file>\n", argv[0]);
    return 2;
  }
  const std::string list = argv[1];
  // A list the tool would find empty gives a rule for nothing; a missing one
  // is a mistake of the build.
  std::error_code error;
  if (!std::filesystem::is_regular_file(list, error)) {
    std::fprintf(stderr, "%s: no such file\n", list.c_str());
    return 1;
  }

  std::vector<Model> models;
  for (const CString& entry : DeviceListFromFile(list)) {
    Model model;
    if (!ModelOfEntry(entry.str(), &model)) {
      std::fprintf(stderr,
                   "%s: warning: the entry \"%s\" names no vendor and product id; no rule for it\n",
                   list.c_str(), entry.GetString());
      continue;
    }
    bool known = false;
    for (const Model& other : models) known = known || other == model;
    if (!known) models.push_back(model);
  }
  if (models.empty()) {
    std::fprintf(stderr, "%s: warning: it lists no models; the rule gives access to nothing\n",
                 list.c_str());
  }

  if (!WriteIfChanged(argv[2], RuleText(models))) {
    std::fprintf(stderr, "%s: cannot write it\n", argv[2]);
    return 1;
  }
  return 0;
}
