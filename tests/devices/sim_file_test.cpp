// SPDX-License-Identifier: MIT
// Simulated devices described by a file that another process edits: plugging
// and unplugging by rewriting it, and the frame log it reads back.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/devices/sim/sim_source.h"
#include "sim/capture_key_firmware.h"

namespace {

using devices::DeviceEvent;
using devices::DeviceEventKind;
using devices::OpenError;

const char kKeyA[] = R"(<Device vid="0x1a2b" pid="0x3c4d" serial="A">
    <Interface number="0" access="denied"/><Interface number="1"/></Device>)";
const char kKeyB[] = R"(<Device vid="0x1a2b" pid="0x3c4d" serial="B"/>)";
const char kKeyBHeld[] = R"(<Device vid="0x1a2b" pid="0x3c4d" serial="B">
    <Interface held="exclusive"/></Device>)";
const char kKeyBRenamed[] = R"(<Device vid="0x1a2b" pid="0x3c4d" serial="B2"/>)";

std::string Devices(const std::vector<std::string>& devices) {
  std::string xml = "<SimulatedDevices>";
  for (const std::string& device : devices) xml += device;
  return xml + "</SimulatedDevices>";
}

std::vector<std::string> Names(const std::vector<devices::HidInterfaceInfo>& present) {
  std::vector<std::string> names;
  for (const auto& info : present) names.push_back(info.name);
  return names;
}

class SimFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devices::UseVirtualClock();
    sim::RegisterCaptureKeyFirmware();
    char pattern[] = "/tmp/sim-file-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    devices::UseMonotonicClock();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Dir() const { return dir_; }
  std::string Path() const { return dir_ + "/devices.xml"; }

  // Written in place, as a shell redirection writes.
  void Write(const std::string& xml) const { std::ofstream(Path(), std::ios::trunc) << xml; }

  // Written beside and renamed onto the file, as careful writers do.
  void Replace(const std::string& xml) const {
    const std::string next = dir_ + "/devices.xml.new";
    std::ofstream(next, std::ios::trunc) << xml;
    ASSERT_EQ(std::rename(next.c_str(), Path().c_str()), 0);
  }

  // The file's change reaches the message loop's wait, and then the events.
  static std::vector<DeviceEvent> EventsAfterChange(devices::DeviceSource& source) {
    pollfd changed{source.EventFd(), POLLIN, 0};
    EXPECT_EQ(poll(&changed, 1, 0), 1) << "the event descriptor wakes the loop";
    return source.TakeEvents();
  }

 private:
  std::string dir_;
};

TEST_F(SimFileTest, RewritingTheFileUnplugsAndPlugsDevices) {
  Write(Devices({kKeyA, kKeyB}));
  auto source = devices::CreateSimSourceFromFile(Path());
  std::vector<std::string> first = Names(source->Enumerate());
  ASSERT_EQ(first.size(), 3u);  // A's two interfaces, then B
  EXPECT_TRUE(source->TakeEvents().empty()) << "the devices were there from the start";
  pollfd idle{source->EventFd(), POLLIN, 0};
  EXPECT_EQ(poll(&idle, 1, 0), 0);
  OpenError error;
  auto toA = source->Open(first[1], true, &error);
  ASSERT_NE(toA, nullptr);

  // A is unplugged; B, described as before, stays as it was.
  Replace(Devices({kKeyB}));
  std::vector<DeviceEvent> events = EventsAfterChange(*source);
  ASSERT_EQ(events.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].kind, DeviceEventKind::Removal);
    EXPECT_EQ(events[i].name, first[i]);
  }
  EXPECT_EQ(Names(source->Enumerate()), std::vector<std::string>{first[2]});
  std::uint8_t report[64] = {0x3F};
  EXPECT_EQ(toA->WriteReport(report, sizeof report), devices::IoStatus::Gone);

  // A comes back, after B.
  Write(Devices({kKeyA, kKeyB}));
  events = EventsAfterChange(*source);
  std::vector<std::string> now = Names(source->Enumerate());
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0], first[2]);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].kind, DeviceEventKind::Arrival);
    EXPECT_EQ(events[i].name, now[i + 1]);
  }

  // A changed device is a replug: removal first.
  Write(Devices({kKeyA, kKeyBRenamed}));
  events = EventsAfterChange(*source);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, DeviceEventKind::Removal);
  EXPECT_EQ(events[0].name, first[2]);
  EXPECT_EQ(events[1].kind, DeviceEventKind::Arrival);
  EXPECT_EQ(source->Enumerate().back().serial, u"B2");

  Write(Devices({kKeyA, kKeyBRenamed}));
  EXPECT_TRUE(EventsAfterChange(*source).empty()) << "the same description again";
}

TEST_F(SimFileTest, OfIdenticalDevicesTheLastOnesGo) {
  Write(Devices({kKeyB, kKeyB, kKeyB}));
  auto source = devices::CreateSimSourceFromFile(Path());
  std::vector<std::string> three = Names(source->Enumerate());
  ASSERT_EQ(three.size(), 3u);
  Write(Devices({kKeyB}));
  std::vector<DeviceEvent> events = EventsAfterChange(*source);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, three[1]);
  EXPECT_EQ(events[1].name, three[2]);
  EXPECT_EQ(Names(source->Enumerate()), std::vector<std::string>{three[0]});
}

TEST_F(SimFileTest, AnotherProcessTakesAndLetsGoWithoutAReplug) {
  Write(Devices({kKeyB}));
  auto source = devices::CreateSimSourceFromFile(Path());
  const std::string name = source->Enumerate().at(0).name;
  OpenError error = OpenError::None;

  Write(Devices({kKeyBHeld}));
  EXPECT_TRUE(EventsAfterChange(*source).empty());
  EXPECT_EQ(source->Open(name, true, &error), nullptr);
  EXPECT_EQ(error, OpenError::SharingViolation);

  Write(Devices({kKeyB}));
  EXPECT_TRUE(EventsAfterChange(*source).empty());
  EXPECT_NE(source->Open(name, true, &error), nullptr);
}

// The parser would take a level of the stack for each level of nesting.
std::string NestedDeep() {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  return Devices({std::string(kKeyB) + deep});
}

TEST_F(SimFileTest, AFileThatCannotBeReadOrIsNotValidChangesNothing) {
  Write(NestedDeep());
  EXPECT_TRUE(devices::CreateSimSourceFromFile(Path())->Enumerate().empty()) << "nested deep";
  std::filesystem::remove(Path());
  auto source = devices::CreateSimSourceFromFile(Path());
  EXPECT_TRUE(source->Enumerate().empty()) << "no file yet";
  Replace(Devices({kKeyB}));
  std::vector<DeviceEvent> arrived = EventsAfterChange(*source);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].kind, DeviceEventKind::Arrival);

  const std::string aside = Dir() + "/aside";
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"empty", [&] { Write(""); }},
      {"cut short", [&] { Write(Devices({kKeyB}).substr(0, 40)); }},
      // The parser steps over a multi-byte character whole, also over the end
      // of the text when the text ends inside one. What follows a NUL stands
      // for the memory behind the text: it is never read.
      {"cut inside a character",
       [&] {
         Write("<?xml version=\"1.0\"?><SimulatedDevices>" + std::string(kKeyB) + "text\xd6" +
               std::string(1, '\0') + kKeyA + "</SimulatedDevices>");
       }},
      {"another root", [&] { Write("<Devices/>"); }},
      {"a number that is none", [&] { Write(Devices({R"(<Device vid="0x1a2z"/>)"})); }},
      {"a number out of range", [&] { Write(Devices({R"(<Device pid="0x10000"/>)"})); }},
      {"nested deep", [&] { Write(NestedDeep()); }},
      {"removed", [&] { std::filesystem::remove(Path()); }},
      {"a folder in its place",
       [&] {
         std::filesystem::remove(Path());
         std::filesystem::create_directory(aside);
         std::filesystem::rename(aside, Path());
       }},
      {"a pipe nobody writes in its place",
       [&] {
         ASSERT_EQ(mkfifo(aside.c_str(), 0600), 0);
         std::filesystem::rename(aside, Path());
       }},
  };
  for (const Case& c : cases) {
    c.spoil();
    EXPECT_TRUE(source->TakeEvents().empty()) << c.what;
    EXPECT_EQ(Names(source->Enumerate()), std::vector<std::string>{arrived[0].name}) << c.what;
    std::filesystem::remove_all(Path());
    Replace(Devices({kKeyB}));
    EXPECT_TRUE(source->TakeEvents().empty()) << c.what << ": the device stayed";
  }
}

// A firmware with settings that are not valid does not run: the interface
// stays silent, and each such setting is named with its line.
TEST_F(SimFileTest, FirmwareSettingsThatAreNotValidAreReported) {
  Write(Devices({R"(<Device vid="0x1a2b" pid="0x3c4d">
      <Interface number="1">
        <Firmware name="capture-key" key="zz"
                  delay="70000" reply-bytes="15"
                  variant="four-step" other-variant="zero"/>
      </Interface>
      <Interface number="2"><Firmware name="capture-lock"/></Interface>
    </Device>)"}));
  testing::internal::CaptureStderr();
  auto source = devices::CreateSimSourceFromFile(Path());
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string prefix = "simulated devices: " + Path() + ": ";
  const std::string silent = "; the interface stays silent\n";
  EXPECT_EQ(said, prefix + "line 4: Firmware delay=\"70000\" is not valid" + silent +
                      prefix + "line 3: Firmware key=\"zz\" is not valid" + silent +
                      prefix + "line 4: Firmware reply-bytes=\"15\" is not valid" + silent +
                      prefix + "line 5: Firmware variant=\"four-step\" is not valid" + silent +
                      prefix + "line 7: no firmware named \"capture-lock\"" + silent);

  std::vector<std::string> names = Names(source->Enumerate());
  ASSERT_EQ(names.size(), 2u);
  OpenError error;
  auto key = source->Open(names[0], true, &error);
  ASSERT_NE(key, nullptr);
  const std::uint8_t get[] = {0x3F, 13, 'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD6};
  ASSERT_EQ(key->WriteReport(get, sizeof get), devices::IoStatus::Done);
  EXPECT_FALSE(source->Wait(*key, false, devices::Now() + devices::Millis(1000))) << "no answer";
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(SimFileTest, FrameLogListsTheReportsTheInterfaceTook) {
  Write(Devices({R"(<Device vid="0x1a2b" pid="0x3c4d">
      <Interface number="0" output-length="4" frame-log="keyboard.log"/>
      <Interface number="1" output-length="15" frame-log="frames.log">
        <Firmware name="capture-key" variant="two-step"/>
      </Interface>
      <Interface number="2" frame-log="no-such-folder/frames.log"/>
      <Interface number="3"/>
    </Device>)"}));
  auto source = devices::CreateSimSourceFromFile(Path());
  std::vector<std::string> names = Names(source->Enumerate());
  ASSERT_EQ(names.size(), 4u);
  OpenError error;
  auto key = source->Open(names[1], true, &error);
  ASSERT_NE(key, nullptr);

  const std::uint8_t get[] = {0x3F, 13, 'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD6};
  const std::uint8_t odd[] = {0x05, 0xFF, 0x00};
  ASSERT_EQ(key->WriteReport(get, sizeof get), devices::IoStatus::Done);
  ASSERT_EQ(key->WriteReport(odd, sizeof odd), devices::IoStatus::Done);
  EXPECT_EQ(Lines(Dir() + "/frames.log"),
            (std::vector<std::string>{"3f 0d 47 43 4b 01 00 00 00 00 00 00 00 00 d6", "05 ff 00"}))
      << "relative to the description's folder, in order, whole reports";
  EXPECT_FALSE(std::filesystem::exists(Dir() + "/keyboard.log")) << "nothing written there";

  // A log that cannot be written costs the device nothing.
  auto unlogged = source->Open(names[2], true, &error);
  ASSERT_NE(unlogged, nullptr);
  EXPECT_EQ(unlogged->WriteReport(get, sizeof get), devices::IoStatus::Done);

  // The log outlives a replug and goes on.
  Write(Devices({}));
  source->TakeEvents();
  key.reset();
  Write(Devices({R"(<Device vid="0x1a2b" pid="0x3c4d"><Interface frame-log="frames.log"/></Device>)"}));
  source->TakeEvents();
  auto again = source->Open(source->Enumerate().at(0).name, true, &error);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->WriteReport(odd, sizeof odd), devices::IoStatus::Done);
  EXPECT_EQ(Lines(Dir() + "/frames.log").size(), 3u);
}

}  // namespace
