// SPDX-License-Identifier: MIT
// The preset list as identification fits it to the device's variant.
#include <string>
#include <vector>

#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

std::vector<std::string> Rows(const CListCtrl& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0).str());
  return rows;
}

// The list as the dialog fills it, in row order.
const std::vector<std::string> kFullList = {
    "Space", "Enter", "Space->Enter", "Space->Space", "Enter->Space", "Space+S->Space", "F5->F5",
    "Ctrl+L", "T->Space", "G->Enter", "Alt+C->Alt+L", "Alt+F->Alt+S", "Alt+F->Alt+G",
    "Enter->LCtrl+LShift+V", "Command(WIN)+[", "Mouse L", "Mouse R", "G mode A", "G mode B",
    "G mode A->>B", "G mode B->>A"};

std::vector<std::string> TwoStepList() { return {kFullList.begin(), kFullList.begin() + 14}; }

std::vector<std::string> ThreeStepList() {
  std::vector<std::string> rows = kFullList;
  rows.insert(rows.begin() + 14, "Space->Alt+G->Space");
  return rows;
}

class PresetListTest : public MainDialogTest {};

// However often a device is identified, the list shows what its variant holds.
TEST_F(PresetListTest, IdentificationFitsTheListToTheVariantOnce) {
  struct Case {
    const char* variant;
    std::vector<std::string> rows;
  };
  const Case cases[] = {{"two-step", TwoStepList()}, {"three-step", ThreeStepList()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    auto id = Attached(CaptureKey(kModelA, c.variant, u"", {{"other-variant", "zero"}}));
    RunDialog([&](CQuillonDlg& dlg) {
      EXPECT_EQ(Rows(dlg.m_listKeys), c.rows);
      for (int i = 0; i < 3; ++i) dlg.IdentifyDevice();
      EXPECT_EQ(Rows(dlg.m_listKeys), c.rows);
    });
    Leave(id);
  }
}

TEST_F(PresetListTest, ADeviceOfTheOtherVariantRefitsTheList) {
  auto twoStep = Attached(CaptureKey(kModelA, "two-step"));
  RunDialog([&](CQuillonDlg& dlg) {
    ASSERT_EQ(Rows(dlg.m_listKeys), TwoStepList());
    Leave(twoStep);
    auto threeStep = Arrive(CaptureKey(kModelA, "three-step", u"", {{"other-variant", "zero"}}));
    EXPECT_EQ(Rows(dlg.m_listKeys), ThreeStepList());
    Leave(threeStep);
    Arrive(CaptureKey(kModelA, "two-step"));
    EXPECT_EQ(Rows(dlg.m_listKeys), TwoStepList());
  });
}

TEST_F(PresetListTest, AMuteDeviceLeavesTheListAsItIs) {
  Attached(CaptureKey(kModelA, ""));
  RunDialog([&](CQuillonDlg& dlg) { EXPECT_EQ(Rows(dlg.m_listKeys), kFullList); });
}

}  // namespace
}  // namespace apptest
