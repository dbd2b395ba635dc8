// SPDX-License-Identifier: MIT
// The device command frames: identification, key value and key delay, with
// the bytes each exchange sends and the time it takes on the virtual clock.
#include <string>
#include <vector>

#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

using devices::Millis;

// The fixed get frames.
const char kKeyGet13[] = "47 43 4B 01 00 00 00 00 00 00 00 00 D6";
const char kKeyGet14[] = "47 43 4B 00 00 00 00 00 00 00 00 00 00 D5";
const char kDelayGet13[] = "47 43 4B 02 00 00 00 00 00 00 00 00 D7";
const char kDelayGet14[] = "47 43 4B 02 00 00 00 00 00 00 00 00 00 D7";

class DeviceFramesTest : public MainDialogTest {
 protected:
  // A capture key attached before start, connected and identified by the
  // dialog's initialisation; `inside` runs in the open dialog.
  void WithCaptureKey(const std::string& variant, const devices::SimFirmwareSettings& extra,
                      const std::function<void(CQuillonDlg&)>& inside) {
    device = Attached(CaptureKey(kModelA, variant, u"", extra));
    RunDialog(inside);
  }

  devices::SimSource::DeviceId device = 0;
};

TEST_F(DeviceFramesTest, IdentificationFindsTheVariantAndShowsKeyAndDelay) {
  struct Case {
    const char* variant;
    devices::SimFirmwareSettings firmware;
    std::vector<const char*> framesSent;
    int keyMode;
    const char* keyText;
    const char* delay;
    Millis duration;
  };
  const Case cases[] = {
      // Answered at the first poll, then 300 ms before the delay request.
      {"two-step", {}, {kKeyGet13, kDelayGet13}, KEY_MODE_TWO_STEP, "CTRL+L", "1000", Millis(500)},
      // The 13-byte probe goes unanswered for a whole poll and one more read.
      {"three-step", {}, {kKeyGet13, kKeyGet14, kDelayGet14}, KEY_MODE_THREE_STEP,
       "CTRL+L", "1000", Millis(11000 + 1000 + 500)},
      // A zero first byte counts as no answer; the read after it waits in vain.
      {"three-step", {{"other-variant", "zero"}}, {kKeyGet13, kKeyGet14, kDelayGet14},
       KEY_MODE_THREE_STEP, "CTRL+L", "1000", Millis(100 + 1000 + 500)},
      // A short answer ends the poll (its read waits once more for the rest);
      // the bytes that did not come keep what the buffer held: the delay's
      // low byte is the key reply's byte 5.
      {"two-step", {{"reply-bytes", "5"}}, {kKeyGet13, kDelayGet13}, KEY_MODE_TWO_STEP,
       "CTRL", "768", Millis(100 + 1000 + 300 + 100 + 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) +
                 (c.firmware.empty() ? "" : " " + c.firmware.begin()->first));
    WithCaptureKey(c.variant, c.firmware, [&](CQuillonDlg& dlg) {
      std::vector<Frame> expected;
      for (const char* frame : c.framesSent) expected.push_back(Bytes(frame));
      EXPECT_EQ(FramesReceivedBy(device), expected);
      EXPECT_EQ(dlg.m_nProtocol, c.keyMode);
      EXPECT_EQ(Text(dlg.m_editCurrentKey), c.keyText);
      EXPECT_EQ(Text(dlg.m_staticDelay), c.delay);

      EXPECT_EQ(Duration([&] { dlg.IdentifyDevice(); }), c.duration);
      EXPECT_EQ(FramesReceivedBy(device, expected.size()), expected) << "the same frames each time";
    });
    Leave(device);
  }
}

TEST_F(DeviceFramesTest, ADeviceThatAnswersNeitherProbeShowsErrorAfterTheFullWait) {
  struct Case {
    const char* what;
    bool refuseWrites;
    Millis duration;
  };
  const Case cases[] = {
      {"silent", false, Millis(11000 + 1000 + 11000)},
      {"writes time out", true, Millis(50 + 11000 + 1000 + 50 + 11000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    devices::SimDevice silent = CaptureKey(kModelA, "");
    silent.interfaces[0].faults.refuseWrites = c.refuseWrites;
    device = Attached(silent);
    RunDialog([&](CQuillonDlg& dlg) {
      EXPECT_EQ(Text(dlg.m_editCurrentKey), "Error");
      EXPECT_EQ(dlg.m_nProtocol, KEY_MODE_NONE);
      EXPECT_TRUE(Connected(dlg)) << "the device is there, if mute";
      EXPECT_TRUE(DeviceControlsEnabled(dlg));

      // A KeyMode found before stays, and so does the delay shown.
      dlg.m_nProtocol = KEY_MODE_THREE_STEP;
      dlg.m_staticDelay.SetWindowText("1200");
      dlg.m_editCurrentKey.SetWindowText("");
      EXPECT_EQ(Duration([&] { dlg.IdentifyDevice(); }), c.duration);
      EXPECT_EQ(Text(dlg.m_editCurrentKey), "Error");
      EXPECT_EQ(dlg.m_nProtocol, KEY_MODE_THREE_STEP);
      EXPECT_EQ(Text(dlg.m_staticDelay), "1200");
    });
    Leave(device);
  }
}

// Whatever a device sends back, an identification ends within the wait of a
// device that never answers; reports of another id without end may hold each
// read twice its time-out, so such a device costs at most twice that.
TEST_F(DeviceFramesTest, HostileRepliesCostNoCrashAndNoLongerWait) {
  struct Case {
    const char* what;
    std::function<void(devices::SimInterface&)> fault;
    int waits;
  };
  const Case cases[] = {
      {"garbled", [](devices::SimInterface& i) { i.faults.garbled = true; }, 1},
      {"foreign reports without end",
       [](devices::SimInterface& i) {
         i.faults.silent = true;
         i.faults.foreignReportId = 0x01;
       },
       2},
      {"one byte answers", [](devices::SimInterface& i) { i.settings["reply-bytes"] = "1"; }, 1},
      {"tiny input reports", [](devices::SimInterface& i) { i.inputReportLength = 2; }, 1},
      {"slow answers", [](devices::SimInterface& i) { i.replyLatency = Millis(1500); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    devices::SimDevice hostile = CaptureKey(kModelA, "two-step");
    c.fault(hostile.interfaces[0]);
    device = Attached(hostile);
    RunDialog([&](CQuillonDlg& dlg) {
      EXPECT_LE(Duration([&] { dlg.IdentifyDevice(); }), c.waits * Millis(23100));
      EXPECT_LE(Duration([&] { dlg.WriteCustomKey("Ctrl+L"); }), c.waits * Millis(12200));
      EXPECT_LE(Duration([&] { dlg.SetKeyDelay(1000); }), c.waits * Millis(12300));
    });
    Leave(device);
  }
}

TEST_F(DeviceFramesTest, AnUnplugDuringIdentificationEndsItOnItsPauses) {
  device = Attached(CaptureKey(kModelA, "two-step"));
  RunDialog([&](CQuillonDlg& dlg) {
    std::size_t before = FramesReceivedBy(device).size();
    std::size_t reached = 0;
    devices::Schedule(devices::Now() + Millis(50), [&] {
      reached = FramesReceivedBy(device).size() - before;
      sim->Unplug(device);
    });
    EXPECT_LE(Duration([&] { dlg.IdentifyDevice(); }), Millis(23100));
    EXPECT_EQ(reached, 1u) << "only the first probe reached the device";
  });
}

TEST_F(DeviceFramesTest, KeySetFramesCarryTheParsedSteps) {
  struct Case {
    const char* variant;
    const char* keyText;
    const char* setFrame;
    const char* readBack;
  };
  const Case cases[] = {
      {"two-step", "Ctrl+L", "53 43 4B 01 01 0F 00 00 00 00 00 00 F2", "CTRL+L"},
      {"three-step", "Ctrl+L", "53 43 4B 00 01 0F 00 00 00 00 00 00 00 F1", "CTRL+L"},
      {"two-step", "Alt+C->Alt+L", "53 43 4B 01 04 06 00 00 04 0F 00 00 FF", "ALT+C->ALT+L"},
      {"three-step", "Space->Alt+G->Space", "53 43 4B 00 00 2C 00 04 0A 00 00 2C 00 47",
       "SPACE->ALT+G->SPACE"},
      {"three-step", "ESC+A", "53 43 4B 00 00 29 04 00 00 00 00 00 00 0E", "Mouse L"},
      // A step of three keys keeps its first two in the three-step variant.
      {"three-step", "A+B+C", "53 43 4B 00 00 04 05 00 00 00 00 00 00 EA", "A+B"},
      // A name the catalogue lacks goes out as 0xFF.
      {"two-step", "Foo", "53 43 4B 01 00 FF 00 00 00 00 00 00 E1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.keyText);
    WithCaptureKey(c.variant, {}, [&](CQuillonDlg& dlg) {
      std::size_t before = FramesReceivedBy(device).size();
      // The acknowledgement is read at once, then 100 ms pass before the get
      // request, whose answer comes at the first attempt of the poll.
      EXPECT_EQ(Duration([&] { dlg.WriteCustomKey(c.keyText); }), Millis(200));
      const char* keyGet = dlg.m_nProtocol == KEY_MODE_TWO_STEP ? kKeyGet13 : kKeyGet14;
      EXPECT_EQ(FramesReceivedBy(device, before),
                (std::vector<Frame>{Bytes(c.setFrame), Bytes(keyGet)}));
      EXPECT_EQ(Text(dlg.m_editCurrentKey), c.readBack);
    });
    Leave(device);
  }
}

TEST_F(DeviceFramesTest, KeyDelayGoesOutBigEndianAndIsReadBack) {
  struct Case {
    const char* variant;
    int delay;
    const char* setFrame;
  };
  const Case cases[] = {
      {"two-step", 1000, "53 43 4B 02 03 E8 00 00 00 00 00 00 CE"},
      {"three-step", 1000, "53 43 4B 02 03 E8 00 00 00 00 00 00 00 CE"},
      {"two-step", 5000, "53 43 4B 02 13 88 00 00 00 00 00 00 7E"},  // the sum wraps past 255
      {"three-step", 500, "53 43 4B 02 01 F4 00 00 00 00 00 00 00 D8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.delay));
    WithCaptureKey(c.variant, {}, [&](CQuillonDlg& dlg) {
      std::size_t before = FramesReceivedBy(device).size();
      int result = 0;
      // 200 ms for the acknowledgement, then the read-back's poll.
      EXPECT_EQ(Duration([&] { result = dlg.SetKeyDelay(c.delay); }), Millis(300));
      EXPECT_EQ(result, 0);
      const char* delayGet = dlg.m_nProtocol == KEY_MODE_TWO_STEP ? kDelayGet13 : kDelayGet14;
      EXPECT_EQ(FramesReceivedBy(device, before),
                (std::vector<Frame>{Bytes(c.setFrame), Bytes(delayGet)}));
      EXPECT_EQ(Text(dlg.m_staticDelay), std::to_string(c.delay));
      EXPECT_EQ(dlg.ReadKeyDelay(), c.delay);
    });
    Leave(device);
  }
}

TEST_F(DeviceFramesTest, OutOfRangeDelaysAndEmptyKeysSendNothing) {
  WithCaptureKey("two-step", {}, [&](CQuillonDlg& dlg) {
    std::size_t before = FramesReceivedBy(device).size();
    EXPECT_EQ(dlg.SetKeyDelay(499), -1);
    EXPECT_EQ(dlg.SetKeyDelay(5001), -1);
    dlg.WriteCustomKey("");
    EXPECT_EQ(FramesReceivedBy(device).size(), before);
    EXPECT_EQ(Text(dlg.m_staticDelay), "1000");
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "CTRL+L");
  });
}

TEST_F(DeviceFramesTest, WithoutAKeyModeNothingIsSent) {
  devices::SimDevice mute = CaptureKey(kModelA, "");
  device = Attached(mute);
  const std::string name = sim->InterfaceNames(device).at(0);
  RunDialog([&](CQuillonDlg& dlg) {
    ASSERT_EQ(dlg.m_nProtocol, KEY_MODE_NONE);
    std::size_t before = sim->OutputReports(name).size();
    EXPECT_EQ(Duration([&] { dlg.WriteCustomKey("Ctrl+L"); }), Millis(0));
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "Error");
    EXPECT_EQ(dlg.SetKeyDelay(1000), 0);
    EXPECT_EQ(Text(dlg.m_staticDelay), "0");
    EXPECT_EQ(dlg.ReadKeyDelay(), 0);
    EXPECT_EQ(sim->OutputReports(name).size(), before);
  });
}

TEST_F(DeviceFramesTest, IdentifyingWithoutAnOpenDeviceDoesNothing) {
  RunDialog([&](CQuillonDlg& dlg) {
    dlg.m_editCurrentKey.SetWindowText("kept");
    EXPECT_EQ(Duration([&] { dlg.IdentifyDevice(); }), Millis(0));
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "kept");
    EXPECT_EQ(dlg.m_nProtocol, KEY_MODE_NONE);
  });
}

// After a removal the KeyMode stays: the exchanges still run, every read and
// write ends at once on the closed record, and each poll takes its ten pauses.
TEST_F(DeviceFramesTest, ExchangesAfterRemovalEndOnTheirPauses) {
  device = Attached(CaptureKey(kModelA, "two-step"));
  RunDialog([&](CQuillonDlg& dlg) {
    Leave(device);
    ASSERT_FALSE(dlg.m_device.bOpened);
    EXPECT_EQ(dlg.m_nProtocol, KEY_MODE_TWO_STEP);
    EXPECT_EQ(Duration([&] { dlg.WriteCustomKey("Ctrl+L"); }), Millis(100 + 1000));
    EXPECT_EQ(Duration([&] { dlg.SetKeyDelay(1000); }), Millis(200 + 1000));
    EXPECT_EQ(Text(dlg.m_staticDelay), "0");
  });
}

TEST_F(DeviceFramesTest, ChecksumIsTheSumOfTheBytesBeforeTheLast) {
  BYTE frame[] = {0x53, 0x43, 0x4B, 0x02, 0x13, 0x88, 0, 0, 0, 0, 0, 0, 0};
  CQuillonDlg::AddChecksum(frame, sizeof frame);
  EXPECT_EQ(frame[12], 0x7E);
}

}  // namespace
}  // namespace apptest
