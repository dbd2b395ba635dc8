// SPDX-License-Identifier: MIT
// The internet session against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/afx/internet.h"
#include "tests/afx/local_http_server.h"

namespace {

class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy of the environment must not carry the test's requests elsewhere.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                             "ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      unsetenv(name);
    }
  }

  LocalHttpServer server;
};

// Reads the file the way the application does: blocks of up to 1024 bytes
// into a zeroed buffer of 1025 until a read gives 0.
std::string ReadAll(CStdioFile* file) {
  std::string text;
  char buffer[1025] = {};
  while (UINT got = file->Read(buffer, 1024)) {
    EXPECT_LE(got, 1024u);
    text.append(buffer, got);
    std::memset(buffer, 0, sizeof buffer);
  }
  return text;
}

// What opening and reading the URL gives, or the error of the exception that
// ended it.
struct Outcome {
  std::string text;
  DWORD error = 0;
  DWORD_PTR context = 0;
};

Outcome Fetch(CInternetSession& session, const std::string& url, const char* headers = nullptr) {
  Outcome outcome;
  try {
    std::unique_ptr<CStdioFile> file(session.OpenURL(url.c_str(), 7, INTERNET_FLAG_TRANSFER_ASCII,
                                                     headers, static_cast<DWORD>(-1)));
    outcome.text = ReadAll(file.get());
    file->Close();
    EXPECT_EQ(file->Read(outcome.text.data(), 1), 0u) << "a closed file reads nothing";
  } catch (CInternetException* e) {
    outcome.error = e->m_dwError;
    outcome.context = e->m_dwContext;
    e->Delete();
  }
  return outcome;
}

TEST_F(InternetTest, ReadsAPageInBlocksUntilAReadGivesNothing) {
  CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  Outcome page = Fetch(session, server.Url("/page"));
  EXPECT_EQ(page.error, 0u);
  EXPECT_EQ(page.text, LocalHttpServer::Page());
}

TEST_F(InternetTest, UnreachableAddressRaisesAnInternetException) {
  int port = LocalHttpServer::ClosedPort();
  ASSERT_NE(port, 0);
  CInternetSession session;
  Outcome outcome = Fetch(session, "http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  EXPECT_EQ(outcome.context, 7u);
}

TEST_F(InternetTest, SchemesOtherThanHttpHttpsAndFtpAreRefused) {
  CInternetSession session;
  for (const char* url : {"file:///etc/passwd", "FILE:///etc/passwd", "gopher://127.0.0.1/",
                          "dict://127.0.0.1/", "telnet://127.0.0.1/", "scp://127.0.0.1/x",
                          "smb://127.0.0.1/share"}) {
    EXPECT_EQ(Fetch(session, url).error, static_cast<DWORD>(ERROR_INTERNET_UNRECOGNIZED_SCHEME)) << url;
  }
  EXPECT_EQ(Fetch(session, "127.0.0.1/page").error, static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
}

TEST_F(InternetTest, FollowsRedirectsOnTheWebOnly) {
  CInternetSession session;
  Outcome followed = Fetch(session, server.Url("/to-page"));
  EXPECT_EQ(followed.error, 0u);
  EXPECT_EQ(followed.text, LocalHttpServer::Page());
  EXPECT_EQ(Fetch(session, server.Url("/to-file")).error,
            static_cast<DWORD>(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
}

TEST_F(InternetTest, PageOfAnErrorStatusIsReadLikeAnyOther) {
  CInternetSession session;
  Outcome missing = Fetch(session, server.Url("/nothing-here"));
  EXPECT_EQ(missing.error, 0u);
  EXPECT_EQ(missing.text, "missing");
}

TEST_F(InternetTest, TransferCutShortEndsInAnExceptionNotInAShortPage) {
  CInternetSession session;
  EXPECT_EQ(Fetch(session, server.Url("/cut")).error,
            static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED));
}

TEST_F(InternetTest, SendsTheAgentAndTheExtraHeaderLines) {
  struct Case {
    const char* agent;
    const char* headers;
    std::string want;
  };
  for (const Case& c : {
           Case{nullptr, nullptr, "User-Agent: afx_internet_tests\r\n"},
           Case{"Probe/1.0", nullptr, "User-Agent: Probe/1.0\r\n"},
           Case{nullptr, "X-One: 1\r\nX-Two: 2\r\n", "X-One: 1\r\nX-Two: 2\r\n"},
           Case{nullptr, "X-One: 1\nX-Two: 2", "X-One: 1\r\nX-Two: 2\r\n"},
       }) {
    CInternetSession session(c.agent);
    Outcome echo = Fetch(session, server.Url("/echo"), c.headers);
    EXPECT_NE(echo.text.find(c.want), std::string::npos) << echo.text;
  }
}

}  // namespace
