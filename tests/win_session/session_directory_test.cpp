// SPDX-License-Identifier: MIT
// Where the session's named objects and windows live when the runtime
// directory cannot hold them, and what the user is told.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/kernel/session_directory.h"
#include "tests/win_session/session_fixture.h"

namespace {

using win::kernel::SessionDirectoryChoice;

// A user other than the one running the tests; only root can give it a folder.
constexpr uid_t kOtherUser = 65534;

class SessionDirectoryTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    home_ = Runtime() + "/home";
    ASSERT_EQ(mkdir(home_.c_str(), 0755), 0);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
  }

  std::string Fallback() const { return home_ + "/.cache/win32-session"; }

  // The choice where the users' runtime folders are under `runtimeRoot`;
  // by default a place that holds none.
  SessionDirectoryChoice Choose(const std::string& runtimeRoot = "") const {
    return win::kernel::ChooseSessionDirectory(runtimeRoot.empty() ? Runtime() + "/no-users"
                                                                   : runtimeRoot);
  }

  // A folder of the test's own with exactly `mode`.
  std::string Folder(const std::string& name, mode_t mode) const {
    std::string path = Runtime() + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), mode), 0) << path;
    EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
    return path;
  }

  // Whether this machine gives the test's user a private runtime folder,
  // which the program takes when nothing else serves.
  static bool OwnRuntimeFolderServes() {
    const std::string own =
        std::string(win::kernel::kUserRuntimeRoot) + "/" + std::to_string(geteuid());
    struct stat st {};
    return stat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  }

  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  std::string home_;
};

TEST_F(SessionDirectoryTest, RuntimeDirectoryServesOnlyWhenNoOtherUserCanTakeItsPlace) {
  struct Case {
    std::optional<std::string> runtime;  // nothing: unset
    std::string reason;                  // empty: the runtime directory serves
  };
  std::vector<Case> cases = {
      {Runtime(), ""},
      {Folder("others-may-enter", 0711), ""},
      {std::nullopt, "XDG_RUNTIME_DIR is not set"},
      {"", "XDG_RUNTIME_DIR is not set"},
      {"run/user", "\"run/user\" is not an absolute path"},
      {Runtime() + "/missing", "does not exist"},
      {Folder("open", 0777), "may be written by other users"},
      {Folder("group", 0770), "may be written by other users"},
  };
  std::ofstream(Runtime() + "/a-file") << "x";
  cases.push_back({Runtime() + "/a-file", "is not a directory"});
  if (geteuid() == 0) {
    std::string foreign = Folder("foreign", 0700);
    ASSERT_EQ(chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
    cases.push_back({foreign, "is not owned by this user"});
  }

  for (const Case& c : cases) {
    if (c.runtime) {
      setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    SessionDirectoryChoice choice = Choose();
    const std::string what = c.runtime.value_or("(unset)");
    if (c.reason.empty()) {
      EXPECT_EQ(choice.path, *c.runtime + "/win32-session") << what;
      EXPECT_EQ(choice.warning, "") << what;
      continue;
    }
    EXPECT_EQ(choice.path, Fallback()) << what;
    EXPECT_TRUE(Contains(choice.warning, c.reason)) << what << ": " << choice.warning;
    EXPECT_TRUE(Contains(choice.warning, Fallback())) << choice.warning;
  }

  struct stat st {};
  ASSERT_EQ(lstat(Fallback().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(SessionDirectoryTest, NamedObjectsOfTheHomeFolderHoldTheSingleInstanceRule) {
  unsetenv("XDG_RUNTIME_DIR");
  // Another user's folder where the fallback used to be, made first.
  const std::string taken = "/tmp/win32-session-" + std::to_string(geteuid());
  bool madeTaken = geteuid() == 0 && mkdir(taken.c_str(), 0700) == 0;
  if (madeTaken) {
    ASSERT_EQ(chown(taken.c_str(), kOtherUser, kOtherUser), 0);
  }

  HANDLE first = CreateMutexA(nullptr, TRUE, "Single");
  DWORD firstError = GetLastError();
  HANDLE second = CreateMutexA(nullptr, TRUE, "Single");
  DWORD secondError = GetLastError();
  if (madeTaken) rmdir(taken.c_str());

  EXPECT_NE(first, nullptr);
  EXPECT_EQ(firstError, ERROR_SUCCESS);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(std::filesystem::exists(Fallback() + "/mutex-Single"));
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(SessionDirectoryTest, CacheFolderIsTakenFromXdgCacheHomeWhenItIsAnAbsolutePath) {
  unsetenv("XDG_RUNTIME_DIR");
  std::string cache = Folder("cache", 0700);
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  EXPECT_EQ(Choose().path, cache + "/win32-session");
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(Choose().path, Fallback());
}

TEST_F(SessionDirectoryTest, WhenNoSafeFolderCanBeHadTheReasonIsSaid) {
  unsetenv("XDG_RUNTIME_DIR");
  const std::string cacheFolder = home_ + "/.cache";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"the folder is a link",
       [&] {
         ASSERT_EQ(mkdir(cacheFolder.c_str(), 0700), 0);
         ASSERT_EQ(symlink(Folder("elsewhere", 0700).c_str(), Fallback().c_str()), 0);
       },
       "\"" + Fallback() + "\" is a symbolic link"},
      {"the folder is a file",
       [&] {
         ASSERT_EQ(mkdir(cacheFolder.c_str(), 0700), 0);
         std::ofstream(Fallback()) << "x";
       },
       "\"" + Fallback() + "\" is not a directory"},
      {"the cache folder is open to all",
       [&] { setenv("XDG_CACHE_HOME", Folder("shared-cache", 0777).c_str(), 1); },
       "shared-cache\" may be written by other users"},
      {"the cache folder is a file", [&] { std::ofstream(cacheFolder) << "x"; },
       "\"" + cacheFolder + "\" is not a directory"},
  };
  if (geteuid() == 0) {
    cases.push_back({"the folder is another user's",
                     [&] {
                       ASSERT_EQ(mkdir(cacheFolder.c_str(), 0700), 0);
                       ASSERT_EQ(mkdir(Fallback().c_str(), 0700), 0);
                       ASSERT_EQ(chown(Fallback().c_str(), kOtherUser, kOtherUser), 0);
                     },
                     "is not owned by this user"});
  }

  for (const Case& c : cases) {
    std::filesystem::remove_all(cacheFolder);
    unsetenv("XDG_CACHE_HOME");
    c.prepare();
    SessionDirectoryChoice choice = Choose();
    EXPECT_EQ(choice.path, std::nullopt) << c.what;
    EXPECT_TRUE(Contains(choice.warning, "XDG_RUNTIME_DIR is not set, and ")) << choice.warning;
    EXPECT_TRUE(Contains(choice.warning, c.reason)) << c.what << ": " << choice.warning;
  }

  // What the user sees: the creation fails, and standard error says why, once.
  if (OwnRuntimeFolderServes()) GTEST_SKIP() << "the user's runtime folder serves here";
  testing::internal::CaptureStderr();
  HANDLE first = CreateMutexA(nullptr, TRUE, "Unsafe");
  HANDLE second = CreateMutexA(nullptr, TRUE, "Unsafe");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(said, std::string(program_invocation_short_name) + ": " +
                      win::kernel::ChooseSessionDirectory(win::kernel::kUserRuntimeRoot).warning +
                      "\n");
}

// Root run with a user's environment (sudo -E keeps HOME and drops
// XDG_RUNTIME_DIR): nothing is made in the user's home, whatever its cache
// folder is like. Root's own runtime folder serves when it is private;
// otherwise nothing does, and every start runs as the only copy.
TEST_F(SessionDirectoryTest, AnotherUsersHomeIsLeftAsItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  unsetenv("XDG_RUNTIME_DIR");
  ASSERT_EQ(chown(home_.c_str(), kOtherUser, kOtherUser), 0);
  const std::string cacheFolder = home_ + "/.cache";
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"no cache folder", [] {}},
      {"XDG_CACHE_HOME names one in the home, still to be made",
       [&] { setenv("XDG_CACHE_HOME", cacheFolder.c_str(), 1); }},
      {"the user's cache folder",
       [&] {
         ASSERT_EQ(mkdir(cacheFolder.c_str(), 0700), 0);
         ASSERT_EQ(chown(cacheFolder.c_str(), kOtherUser, kOtherUser), 0);
       }},
      {"a cache folder of root's, left there before",
       [&] { ASSERT_EQ(mkdir(cacheFolder.c_str(), 0700), 0); }},
  };
  // What the home holds, and whose each thing is.
  auto contents = [&] {
    std::vector<std::pair<std::string, uid_t>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_)) {
      struct stat st {};
      lstat(entry.path().c_str(), &st);
      found.emplace_back(entry.path().string(), st.st_uid);
    }
    return found;
  };
  const std::string users = Folder("users", 0755);
  const std::string own = users + "/" + std::to_string(geteuid());

  for (const Case& c : cases) {
    for (bool ownRuntime : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ownRuntime ? ", root's runtime folder" : ""));
      std::filesystem::remove_all(cacheFolder);
      std::filesystem::remove_all(own);
      unsetenv("XDG_CACHE_HOME");
      c.prepare();
      if (ownRuntime) {
        ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
      }
      const auto before = contents();

      SessionDirectoryChoice choice = Choose(users);
      EXPECT_EQ(contents(), before);
      if (ownRuntime) {
        EXPECT_EQ(choice.path, own + "/win32-session");
      } else {
        EXPECT_EQ(choice.path, std::nullopt);
      }
      EXPECT_TRUE(Contains(choice.warning, "XDG_RUNTIME_DIR is not set, and ")) << choice.warning;
      EXPECT_TRUE(Contains(choice.warning, " is not owned by this user")) << choice.warning;
    }
  }

  std::filesystem::remove_all(cacheFolder);
  unsetenv("XDG_CACHE_HOME");
  if (OwnRuntimeFolderServes()) GTEST_SKIP() << "root's runtime folder serves here";
  testing::internal::CaptureStderr();
  CreateMutexA(nullptr, TRUE, "Single");
  const DWORD firstError = GetLastError();
  CreateMutexA(nullptr, TRUE, "Single");
  const DWORD secondError = GetLastError();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(firstError, ERROR_ALREADY_EXISTS);
  EXPECT_NE(secondError, ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(std::filesystem::is_empty(home_));
  EXPECT_TRUE(Contains(said, "\"" + home_ + "\" is not owned by this user")) << said;
}

}  // namespace
