// SPDX-License-Identifier: MIT
// Connecting to a listed device at initialisation and on arrival, and
// following removal.
#include <string>

#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

using devices::SimHolder;

class DeviceConnectionTest : public MainDialogTest {
 protected:
  // Whether the dialog's record is open on `id` (its firmware got frames
  // since `before`, here the ones of a fresh identification).
  bool TalksTo(CQuillonDlg& dlg, devices::SimSource::DeviceId id) {
    std::size_t before = FramesReceivedBy(id).size();
    dlg.IdentifyDevice();
    return FramesReceivedBy(id).size() > before;
  }
};

TEST_F(DeviceConnectionTest, TheFirstListedModelWithOneDeviceIsConnected) {
  auto a = Attached(CaptureKey(kModelA));
  auto b = Attached(CaptureKey(kModelB));
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(DeviceControlsEnabled(dlg));
    EXPECT_FALSE(dlg.m_btnApply.IsWindowEnabled()) << "Apply follows the list selection";
    EXPECT_EQ(g_strCurrentDevice, kEntryA);
    EXPECT_TRUE(TalksTo(dlg, a));
    EXPECT_FALSE(TalksTo(dlg, b));
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "CTRL+L");
    EXPECT_EQ(Text(dlg.m_staticDelay), "1000");
  });
}

TEST_F(DeviceConnectionTest, AModelWithTwoDevicesIsPassedOverForOneWithExactlyOne) {
  Attached(CaptureKey(kModelA, "two-step", u"A1"));
  Attached(CaptureKey(kModelA, "two-step", u"A2"));
  auto b = Attached(CaptureKey(kModelB));
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Connected(dlg));
    EXPECT_EQ(g_strCurrentDevice, kEntryB);
    EXPECT_TRUE(TalksTo(dlg, b));
  });
}

TEST_F(DeviceConnectionTest, WhenNoModelHasExactlyOneTheLastModelTriedIsOpenedWithoutAnEntry) {
  deviceList.Models({kElementA});
  auto a1 = Attached(CaptureKey(kModelA, "two-step", u"A1"));
  Attached(CaptureKey(kModelA, "two-step", u"A2"));
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(dlg.m_device.bOpened);
    EXPECT_EQ(g_strCurrentDevice, "");
    // With no current entry, not even the removal of the open device counts.
    Leave(a1);
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(DeviceControlsEnabled(dlg));
  });
}

TEST_F(DeviceConnectionTest, TwoDevicesOfTheFirstModelAndNoneOfTheLastConnectNothing) {
  Attached(CaptureKey(kModelA, "two-step", u"A1"));
  Attached(CaptureKey(kModelA, "two-step", u"A2"));
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_FALSE(DeviceControlsEnabled(dlg));
    EXPECT_FALSE(dlg.m_device.bOpened);
    EXPECT_EQ(g_strCurrentDevice, "");
  });
}

TEST_F(DeviceConnectionTest, ADeviceThatCannotBeOpenedLeavesTheDialogDisconnected) {
  devices::SimDevice keyboardOnly = CaptureKey(kModelA);
  keyboardOnly.interfaces[0].accessDenied = true;
  Attached(keyboardOnly);
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_FALSE(DeviceControlsEnabled(dlg));
    EXPECT_EQ(g_strCurrentDevice, "");
  });
}

// The census passes over a device that another process holds for itself;
// when the one it counted stands behind it, the opening finds the held one
// first and reports it busy.
TEST_F(DeviceConnectionTest, ADeviceHeldByAnotherProcessCountsAsConnectedWithTheRecordClosed) {
  auto held = Attached(CaptureKey(kModelA, "two-step", u"A1"));
  auto free = Attached(CaptureKey(kModelA, "two-step", u"A2"));
  sim->HoldByAnotherProcess(sim->InterfaceNames(held).at(0), SimHolder::ExclusiveUse);
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(DeviceControlsEnabled(dlg));
    EXPECT_FALSE(dlg.m_device.bOpened);
    EXPECT_EQ(g_strCurrentDevice, kEntryA);
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "") << "identification does nothing";
    EXPECT_TRUE(FramesReceivedBy(held).empty());
    EXPECT_TRUE(FramesReceivedBy(free).empty());
  });
}

TEST_F(DeviceConnectionTest, ArrivalOfAListedDeviceConnectsAndItsRemovalDisconnects) {
  RunDialog([&](CQuillonDlg& dlg) {
    ASSERT_TRUE(Disconnected(dlg));
    auto a = Arrive(CaptureKey(kModelA));
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(DeviceControlsEnabled(dlg));
    EXPECT_EQ(g_strCurrentDevice, kEntryA);
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "CTRL+L");

    dlg.m_editNewKey.SetWindowText("Space");
    dlg.m_editDelay.SetWindowText("1500");
    dlg.m_btnApply.EnableWindow(TRUE);
    dlg.m_nSelectedItem = 0;
    Leave(a);
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_FALSE(DeviceControlsEnabled(dlg));
    EXPECT_FALSE(dlg.m_btnApply.IsWindowEnabled());
    EXPECT_FALSE(dlg.m_device.bOpened);
    EXPECT_EQ(Text(dlg.m_editCurrentKey), "");
    EXPECT_EQ(Text(dlg.m_editNewKey), "");
    EXPECT_EQ(Text(dlg.m_editDelay), "");
    EXPECT_EQ(Text(dlg.m_staticDelay), "");
    EXPECT_EQ(dlg.m_nSelectedItem, -1);
    EXPECT_EQ(dlg.m_nProtocol, KEY_MODE_TWO_STEP) << "the KeyMode outlives the device";
    EXPECT_EQ(g_strCurrentDevice, kEntryA) << "nothing clears it";

    // And back again.
    Arrive(CaptureKey(kModelA));
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(dlg.m_device.bOpened);
  });
}

TEST_F(DeviceConnectionTest, ASecondModelArrivingTakesTheEntryButNotTheConnection) {
  auto a = Attached(CaptureKey(kModelA));
  RunDialog([&](CQuillonDlg& dlg) {
    auto b = Arrive(CaptureKey(kModelB));
    EXPECT_EQ(g_strCurrentDevice, kEntryB);
    EXPECT_TRUE(TalksTo(dlg, a));
    EXPECT_FALSE(TalksTo(dlg, b));

    Leave(a);
    EXPECT_TRUE(Connected(dlg)) << "A is no longer the current model";
    EXPECT_TRUE(dlg.m_device.bOpened);

    Leave(b);
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_FALSE(dlg.m_device.bOpened) << "the record, open on A's device, is closed";
  });
}

TEST_F(DeviceConnectionTest, NoticesOfUnlistedDevicesChangeNothing) {
  auto a = Attached(CaptureKey(kModelA));
  RunDialog([&](CQuillonDlg& dlg) {
    devices::SimDevice mouse;
    mouse.vendorId = 0x046D;
    mouse.productId = 0xC077;
    auto other = Arrive(mouse);
    Leave(other);
    EXPECT_TRUE(Connected(dlg));
    EXPECT_TRUE(DeviceControlsEnabled(dlg));
    EXPECT_TRUE(TalksTo(dlg, a));
    EXPECT_EQ(g_strCurrentDevice, kEntryA);
  });
}

// One notice per interface: the first arrival connects, the second finds the
// record open; each removal runs the removal steps.
TEST_F(DeviceConnectionTest, ACompositeDeviceGivesANoticePerInterface) {
  devices::SimDevice composite = CaptureKey(kModelA, "two-step", u"QK-0001");
  devices::SimInterface keyboard;
  keyboard.number = 0;
  keyboard.accessDenied = true;
  composite.interfaces[0].number = 1;
  composite.interfaces.insert(composite.interfaces.begin(), keyboard);

  RunDialog([&](CQuillonDlg& dlg) {
    auto id = Arrive(composite);
    const std::string keyInterface = sim->InterfaceNames(id).at(1);
    ASSERT_NE(keyInterface.find("&mi_01"), std::string::npos);
    EXPECT_TRUE(Connected(dlg));
    EXPECT_EQ(g_strCurrentDevice, kEntryA);
    auto* firmware = dynamic_cast<sim::CaptureKeyFirmware*>(sim->Firmware(keyInterface));
    ASSERT_NE(firmware, nullptr);
    EXPECT_EQ(firmware->ReceivedFrames().size(), 2u) << "identified once: key and delay requests";

    Leave(id);
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_FALSE(DeviceControlsEnabled(dlg));
    EXPECT_FALSE(dlg.m_device.bOpened);
  });
}

TEST_F(DeviceConnectionTest, LowerCaseEntriesConnectAtStartButNeverMatchANotice) {
  deviceList.Models({"vid_1a2b_pid_3c4d"});
  devices::SimSource::DeviceId a = 0;
  RunDialog([&](CQuillonDlg& dlg) {
    a = Arrive(CaptureKey(kModelA));
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_EQ(g_strCurrentDevice, "");
  });
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Connected(dlg)) << "found by the device present at start";
    EXPECT_EQ(g_strCurrentDevice, "vid_1a2b&pid_3c4d");
    Leave(a);
    EXPECT_TRUE(Connected(dlg));
  });
}

TEST_F(DeviceConnectionTest, WithoutADeviceListNothingConnects) {
  deviceList.Remove();
  Attached(CaptureKey(kModelA));
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_TRUE(Disconnected(dlg));
    Arrive(CaptureKey(kModelA));
    EXPECT_TRUE(Disconnected(dlg));
  });
  EXPECT_TRUE(display::headless::MessageBoxesShown().empty());
}

}  // namespace
}  // namespace apptest
