// SPDX-License-Identifier: MIT
// Reading the device list file beside the executable.
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/quillon_dlg.h"
#include "tests/app/device_list_file.h"

namespace {

std::vector<std::string> Entries() {
  std::vector<std::string> entries;
  for (const CString& entry : CQuillonDlg::ReadDeviceList()) entries.push_back(entry.str());
  return entries;
}

class DeviceListTest : public ::testing::Test {
 protected:
  DeviceListFile file;
};

TEST_F(DeviceListTest, EntryIsBuiltFromTheElementNameWhateverItsForm) {
  struct Case {
    const char* elementName;
    const char* entry;
  };
  const Case cases[] = {
      {"VID_1A2B_PID_3C4D", "VID_1A2B&PID_3C4D"},
      {"VID_1A2B.PID_3C4D", "VID_1A2B&PID_3C4D"},  // position 8 is free
      {"VID_1A2BxPID_3C4D", "VID_1A2B&PID_3C4D"},
      {"VID_1A2B_PID_3C4D_OLD", "VID_1A2B&PID_3C4D"},  // from position 17 on ignored
      {"vid_1a2b_pid_3c4d", "vid_1a2b&pid_3c4d"},      // case kept
      {"VID_1A2B_PID", "VID_1A2B&PID"},                // short names give short entries
      {"VID_1A2B", "VID_1A2B&"},
      {"V", "V&"},
  };
  std::vector<std::string> names;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    names.push_back(c.elementName);
    expected.push_back(c.entry);
  }
  file.Models(names);
  EXPECT_EQ(Entries(), expected);
}

TEST_F(DeviceListTest, DuplicatesStayInDocumentOrder) {
  file.Models({"VID_1A2B_PID_3C4E", "VID_1A2B_PID_3C4D", "VID_1A2B_PID_3C4E"});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"VID_1A2B&PID_3C4E", "VID_1A2B&PID_3C4D",
                                                 "VID_1A2B&PID_3C4E"}));
}

TEST_F(DeviceListTest, OnlyTheFirstListIsReadAndOnlyElementNamesCount) {
  file.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- models -->
<OTHER><HIDPIDVID><VID_0000_PID_0001/></HIDPIDVID></OTHER>
<PIDVID>
  <NOTES><VID_0000_PID_0002/></NOTES>
  <HIDPIDVID>
    text before
    <!-- <VID_0000_PID_0003/> -->
    <VID_1A2B_PID_3C4D vendor="VID_9999_PID_9999">VID_8888_PID_8888</VID_1A2B_PID_3C4D>
    <VID_1A2B_PID_3C4E/>
  </HIDPIDVID>
  <HIDPIDVID><VID_0000_PID_0004/></HIDPIDVID>
</PIDVID>
<PIDVID><HIDPIDVID><VID_0000_PID_0005/></HIDPIDVID></PIDVID>
)");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"VID_1A2B&PID_3C4D", "VID_1A2B&PID_3C4E"}));
}

TEST_F(DeviceListTest, FilesWithoutEntriesGiveAnEmptyList) {
  const char* const texts[] = {
      "",
      "not XML at all",
      "<HIDPIDVID><VID_1A2B_PID_3C4D/></HIDPIDVID>",
      "<PIDVID><VID_1A2B_PID_3C4D/></PIDVID>",
      "<PIDVID><HIDPIDVID>VID_1A2B_PID_3C4D<!-- none --></HIDPIDVID></PIDVID>",
  };
  for (const char* text : texts) {
    file.Write(text);
    EXPECT_TRUE(Entries().empty()) << text;
  }
  file.Remove();
  EXPECT_TRUE(Entries().empty()) << "no file";
}

TEST_F(DeviceListTest, AnXmlErrorKeepsTheEntriesReadBeforeIt) {
  file.Write("<PIDVID><HIDPIDVID><VID_1A2B_PID_3C4D/><VID_1A2B_PID_3C4E></PIDVID>");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"VID_1A2B&PID_3C4D", "VID_1A2B&PID_3C4E"}));
}

// The parser steps over a multi-byte character whole, also over the end of the
// text when the text ends inside one, and reads on in whatever memory follows.
// What follows a NUL in the file stands for that memory: it is never read. (At
// the file's end the sanitizer build sees the read.)
TEST_F(DeviceListTest, TheTextEndsAtItsFirstNulEvenInsideACharacter) {
  const std::string head = "<?xml version=\"1.0\"?><PIDVID><HIDPIDVID><VID_1A2B_PID_3C4D/>text";
  const std::string after = std::string(1, '\0') + "<VID_DEAD_PID_BEEF/></HIDPIDVID></PIDVID>";
  for (const char* cut : {"", "\xd6", "\xe0\xa0", "\xf0\x90\x80", "\xf0"}) {
    for (const std::string& tail : {std::string(), after}) {
      file.Write(head + cut + tail);
      EXPECT_EQ(Entries(), (std::vector<std::string>{"VID_1A2B&PID_3C4D"})) << cut << tail.size();
    }
  }
}

TEST_F(DeviceListTest, APipeInPlaceOfTheFileIsNotWaitedOn) {
  file.MakeFifo();
  EXPECT_TRUE(Entries().empty());
}

TEST_F(DeviceListTest, AnOversizedFileIsRefused) {
  std::string text = "<PIDVID><HIDPIDVID><VID_1A2B_PID_3C4D/></HIDPIDVID></PIDVID>";
  file.Write(text + std::string(64 * 1024, ' '));
  EXPECT_TRUE(Entries().empty());
  file.Write(text + std::string(60 * 1024, ' '));
  EXPECT_EQ(Entries().size(), 1u);
}

// Each nested element costs the parser a level of stack. The file stays under
// the size limit; the read runs on a thread with a small stack, so that
// unbounded nesting would crash it.
TEST_F(DeviceListTest, DeepNestingIsRefusedBeforeItExhaustsTheStack) {
  std::string text = "<PIDVID><HIDPIDVID><VID_1A2B_PID_3C4D/>";
  for (int i = 0; i < 20000; ++i) text += "<a>";
  file.Write(text);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 1024 * 1024);
  std::vector<std::string> entries{"not read"};
  pthread_t thread;
  auto read = [](void* out) -> void* {
    *static_cast<std::vector<std::string>*>(out) = Entries();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, read, &entries), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(entries.empty());
}

// Only nesting and size are bounded: however much markup a list holds
// within them, it is read.
TEST_F(DeviceListTest, LongListsAndLongCommentsAreRead) {
  std::vector<std::string> names(1100, "VID_1A2B_PID_3C4D");
  file.Models(names);
  EXPECT_EQ(Entries().size(), 1100u);

  std::string retired;
  for (int i = 0; i < 1100; ++i) retired += "<VID_0000_PID_0001/> ";
  file.Write("<?xml version=\"1.0\"?>\n<!-- retired: " + retired +
             "-->\n<PIDVID><HIDPIDVID><VID_1A2B_PID_3C4D/></HIDPIDVID></PIDVID>\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"VID_1A2B&PID_3C4D"});
}

// The program's path is read into a buffer of MAX_PATH bytes. A path that does
// not fit comes back cut, inside a folder name here, which names the folder
// above it: that folder's list must not be read, nor any other.
TEST(DeviceListPathTest, AProgramPathTooLongForItsBufferFindsNoList) {
  const std::string list = "<PIDVID><HIDPIDVID><VID_1A2B_PID_3C4D/></HIDPIDVID></PIDVID>";
  const std::string above = "<PIDVID><HIDPIDVID><VID_0000_PID_0001/></HIDPIDVID></PIDVID>";
  struct Case {
    std::size_t pathLength;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {MAX_PATH - 1, {"VID_1A2B&PID_3C4D"}},  // fits, with its terminator
      {MAX_PATH, {}},
      {272, {}},
  };
  for (const Case& c : cases) {
    char pattern[] = "/tmp/quillon-long-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path base = pattern;
    const std::filesystem::path parent = base / std::string(100, 'p');
    const std::string programName = "reader";
    const std::size_t folderName = c.pathLength - parent.string().size() - 2 - programName.size();
    const std::filesystem::path folder = parent / std::string(folderName, 'f');
    const std::filesystem::path program = folder / programName;
    ASSERT_EQ(program.string().size(), c.pathLength);
    std::filesystem::create_directories(folder);
    std::ofstream(parent / "VeskPIDVID.xml") << above;
    std::ofstream(folder / "VeskPIDVID.xml") << list;
    std::filesystem::copy_file(DEVICE_LIST_READER, program);

    std::vector<std::string> entries;
    FILE* output = popen(("'" + program.string() + "'").c_str(), "r");
    ASSERT_NE(output, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, output) != nullptr) {
      std::string entry = line;
      if (!entry.empty() && entry.back() == '\n') entry.pop_back();
      entries.push_back(entry);
    }
    EXPECT_EQ(pclose(output), 0);
    EXPECT_EQ(entries, c.entries) << c.pathLength << " bytes";
    std::filesystem::remove_all(base);
  }
}

}  // namespace
