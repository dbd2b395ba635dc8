// SPDX-License-Identifier: MIT
// The feature pack's shell manager. Nothing here uses the shell's folder
// services, so it only has to exist for the time the application holds it.
#pragma once

#include "platform/afx/object.h"

class CShellManager : public CObject {
 public:
  CShellManager() = default;
  ~CShellManager() override = default;
};
