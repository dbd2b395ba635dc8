// SPDX-License-Identifier: MIT
// The program's entry and its one application object.
#include "app/device_choice.h"
#include "app/device_messages.h"
#include "app/display_choice.h"
#include "app/quillon_app.h"
#include "res/quillon_resources.h"
#include "sim/capture_key_firmware.h"

// Constructed before main; the class library's start-up finds it.
CQuillonApp theApp;

int main(int argc, char** argv) {
  RegisterQuillonResources();
  // Before the device source is chosen: simulated devices may run the capture
  // key's firmware.
  sim::RegisterCaptureKeyFirmware();
  ChooseDeviceSource();
  InstallDeviceMessages();
  if (!InstallDisplay(argc, argv)) return 1;
  int result = AfxWinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
  RemoveDisplay();
  return result;
}
