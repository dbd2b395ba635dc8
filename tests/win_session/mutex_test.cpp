// SPDX-License-Identifier: MIT
// Named mutexes: existence across processes, ownership, names.
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/kernel.h"
#include "tests/win_session/session_fixture.h"

namespace {

using MutexTest = SessionTest;

// The result of a creation as the application reads it.
struct Creation {
  HANDLE handle;
  DWORD error;
};

Creation Create(const char* name, BOOL initialOwner = FALSE) {
  HANDLE handle = CreateMutexA(nullptr, initialOwner, name);
  return {handle, GetLastError()};
}

DWORD ReleaseError(HANDLE mutex) {
  SetLastError(ERROR_SUCCESS);
  return ReleaseMutex(mutex) ? ERROR_SUCCESS : GetLastError();
}

TEST_F(MutexTest, CreatorOwnsANewMutexUntilItReleasesIt) {
  Creation first = Create("Single", TRUE);
  ASSERT_NE(first.handle, nullptr);
  EXPECT_EQ(first.error, ERROR_SUCCESS);
  EXPECT_EQ(ReleaseError(first.handle), ERROR_SUCCESS);
  EXPECT_EQ(ReleaseError(first.handle), ERROR_NOT_OWNER);
  EXPECT_TRUE(CloseHandle(first.handle));
  EXPECT_EQ(ReleaseError(first.handle), ERROR_INVALID_HANDLE);
}

TEST_F(MutexTest, OpeningAnExistingMutexGrantsNoOwnership) {
  Creation first = Create("Shared");
  Creation second = Create("Shared", TRUE);
  ASSERT_NE(second.handle, nullptr);
  EXPECT_EQ(second.error, ERROR_ALREADY_EXISTS);
  EXPECT_NE(second.handle, first.handle);
  EXPECT_EQ(ReleaseError(second.handle), ERROR_NOT_OWNER);
  CloseHandle(first.handle);
  CloseHandle(second.handle);
}

TEST_F(MutexTest, OwnershipIsSeenThroughEveryHandleOfTheOwningThreadOnly) {
  Creation owned = Create("Owned", TRUE);
  Creation other = Create("Owned");
  ASSERT_EQ(other.error, ERROR_ALREADY_EXISTS);
  DWORD fromOtherThread = ERROR_SUCCESS;
  std::thread([&] { fromOtherThread = ReleaseError(owned.handle); }).join();
  EXPECT_EQ(fromOtherThread, ERROR_NOT_OWNER);
  EXPECT_EQ(ReleaseError(other.handle), ERROR_SUCCESS);
  EXPECT_EQ(ReleaseError(owned.handle), ERROR_NOT_OWNER);
  CloseHandle(owned.handle);
  CloseHandle(other.handle);
}

TEST_F(MutexTest, MutexExistsUntilItsLastHandleCloses) {
  Creation a = Create("Lasting");
  Creation b = Create("Lasting");
  CloseHandle(a.handle);
  Creation c = Create("Lasting");
  EXPECT_EQ(c.error, ERROR_ALREADY_EXISTS);
  CloseHandle(b.handle);
  CloseHandle(c.handle);
  Creation again = Create("Lasting", TRUE);
  EXPECT_EQ(again.error, ERROR_SUCCESS);
  EXPECT_EQ(ReleaseError(again.handle), ERROR_SUCCESS);
  CloseHandle(again.handle);
}

TEST_F(MutexTest, UnnamedMutexesAreSeparateObjects) {
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    Creation a = Create(name, TRUE);
    Creation b = Create(name);
    EXPECT_EQ(a.error, ERROR_SUCCESS);
    EXPECT_EQ(b.error, ERROR_SUCCESS);
    EXPECT_EQ(ReleaseError(b.handle), ERROR_NOT_OWNER);
    EXPECT_EQ(ReleaseError(a.handle), ERROR_SUCCESS);
    CloseHandle(a.handle);
    CloseHandle(b.handle);
  }
}

TEST_F(MutexTest, EveryNameStaysADistinctFileInsideTheSessionDirectory) {
  const std::vector<std::string> names = {
      "Quillon", "quillon", "a/b", "../escape", "..", ".", "/etc/passwd", "Local\\Quillon",
      "%41", "A", "with space", "\xed\x95\x9c\xea\xb8\x80", "-", "a\nb"};
  std::vector<HANDLE> handles;
  for (const std::string& name : names) {
    Creation created = Create(name.c_str());
    ASSERT_NE(created.handle, nullptr) << name;
    EXPECT_EQ(created.error, ERROR_SUCCESS) << name << " must not meet another name's object";
    handles.push_back(created.handle);
  }
  std::set<std::filesystem::path> outside;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Runtime())) {
    outside.insert(entry.path());
  }
  std::size_t inside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SessionDir())) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    ++inside;
  }
  EXPECT_EQ(inside, names.size());
  EXPECT_EQ(outside.size(), names.size() + 1) << "only the session directory and its files";
  struct stat st {};
  ASSERT_EQ(stat(SessionDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  for (HANDLE handle : handles) CloseHandle(handle);
}

TEST_F(MutexTest, NameTooLongForTheSessionDirectoryFails) {
  std::string name(200, '.');
  Creation created = Create(name.c_str());
  EXPECT_EQ(created.handle, nullptr);
  EXPECT_EQ(created.error, ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(MutexTest, ExistingSessionDirectoryIsNarrowedToItsUser) {
  ASSERT_EQ(mkdir(SessionDir().c_str(), 0755), 0);
  Creation created = Create("Narrowed");
  EXPECT_EQ(created.error, ERROR_SUCCESS);
  struct stat st {};
  ASSERT_EQ(stat(SessionDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  CloseHandle(created.handle);
}

TEST_F(MutexTest, SessionDirectoryThatIsALinkIsRefused) {
  std::string elsewhere = Runtime() + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), SessionDir().c_str()), 0);
  Creation created = Create("Linked");
  EXPECT_EQ(created.handle, nullptr);
  EXPECT_NE(created.error, ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// ---- Across processes ---------------------------------------------------------

TEST_F(MutexTest, TenSimultaneousCreationsAcrossProcessesLeaveOneCreator) {
  int gate[2];
  ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<HelperProcess>> holders;
  for (int i = 0; i < 10; ++i) {
    holders.push_back(std::make_unique<HelperProcess>(MUTEX_HOLDER, std::vector<std::string>{"Race", "--gate"}, gate[0]));
  }
  close(gate[0]);
  close(gate[1]);  // every holder starts now

  int creators = 0;
  std::size_t creatorIndex = 0;
  for (std::size_t i = 0; i < holders.size(); ++i) {
    std::string result = holders[i]->ReadLine();
    ASSERT_TRUE(result == "created" || result == "exists") << result;
    if (result == "created") {
      ++creators;
      creatorIndex = i;
    }
  }
  EXPECT_EQ(creators, 1);

  // The creator's ending does not end the object while others hold it.
  holders[creatorIndex]->CloseInput();
  EXPECT_EQ(holders[creatorIndex]->Wait(), 0);
  Creation whileHeld = Create("Race", TRUE);
  EXPECT_EQ(whileHeld.error, ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReleaseError(whileHeld.handle), ERROR_NOT_OWNER);
  CloseHandle(whileHeld.handle);

  for (auto& holder : holders) holder->CloseInput();
  for (auto& holder : holders) holder->Wait();
  Creation afterAll = Create("Race");
  EXPECT_EQ(afterAll.error, ERROR_SUCCESS);
  CloseHandle(afterAll.handle);
}

TEST_F(MutexTest, AnotherProcessSeesTheMutexOnlyWhileAHandleIsOpen) {
  Creation mine = Create("Marker", TRUE);
  ASSERT_EQ(ReleaseError(mine.handle), ERROR_SUCCESS);
  {
    HelperProcess second(MUTEX_HOLDER, {"Marker"});
    EXPECT_EQ(second.ReadLine(), "exists");
  }
  CloseHandle(mine.handle);
  HelperProcess third(MUTEX_HOLDER, {"Marker"});
  EXPECT_EQ(third.ReadLine(), "created");
}

}  // namespace
