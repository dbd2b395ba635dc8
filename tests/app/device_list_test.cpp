// Reading the device list file beside the executable.
#include <gtest/gtest.h>
#include <pthread.h>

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

TEST_F(DeviceListTest, AListOfManyEntriesIsStillRead) {
  std::vector<std::string> names(500, "VID_1A2B_PID_3C4D");
  file.Models(names);
  EXPECT_EQ(Entries().size(), 500u);
}

}  // namespace
