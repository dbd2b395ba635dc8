// SPDX-License-Identifier: MIT
// Reading the text behind a URL, against an HTTP server of the test's own on
// 127.0.0.1. Under the sanitizers the file object that each read opens must
// be gone by the end, also when the transfer fails on the way.
#include <gtest/gtest.h>

#include <string>

#include "app/quillon_app.h"
#include "platform/afx/internet.h"
#include "tests/afx/local_http_server.h"

namespace {

TEST(ReadUrlTextTest, GivesThePagesTextOrNothingWhenItCannotBeOpened) {
  CQuillonApp app;
  LocalHttpServer server;
  struct Case {
    std::string url;
    std::string text;
  };
  const Case cases[] = {
      {server.Url("/page"), LocalHttpServer::Page()},  // several blocks and a short last one
      {server.Url("/missing"), "missing"},            // the server's own page for an error
      {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/page", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.ReadUrlText(c.url.c_str()).str(), c.text) << c.url;
  }
}

TEST(ReadUrlTextTest, AFailureWhileReadingPassesToTheCaller) {
  CQuillonApp app;
  LocalHttpServer server;
  bool failed = false;
  try {
    app.ReadUrlText(server.Url("/cut").c_str());
  } catch (CInternetException* e) {
    failed = true;
    e->Delete();
  }
  EXPECT_TRUE(failed);
}

}  // namespace
