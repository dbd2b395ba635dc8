// SPDX-License-Identifier: MIT
// A small HTTP server on 127.0.0.1 that runs on its own thread for as long as
// the object lives. Each connection gets one answer, by path:
//   /page      200, kPage
//   /echo      200, the request's header lines
//   /to-page   302 to /page
//   /to-file   302 to a file: URL
//   /cut       200 that promises 5000 bytes, sends 100 and hangs up
//   otherwise  404, "missing"
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

class LocalHttpServer {
 public:
  // Long enough for several blocks of 1024 and a short last one, and different
  // in every block, so that a block lost or read twice shows.
  static std::string Page() {
    std::string page;
    for (int line = 0; page.size() < 2600; ++line) page += "line " + std::to_string(line) + " of the page\n";
    return page;
  }

  // A port of 127.0.0.1 that was free a moment ago and has nobody listening.
  static int ClosedPort() {
    int probe = -1;
    int port = BindLoopback(&probe);
    close(probe);
    return port;
  }

  LocalHttpServer() {
    port_ = BindLoopback(&listening_);
    if (port_ == 0 || listen(listening_, 8) != 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { Run(); });
  }

  ~LocalHttpServer() {
    if (thread_.joinable()) {
      close(stop_[1]);
      thread_.join();
      close(stop_[0]);
    }
    close(listening_);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  // A TCP socket bound to a free port of 127.0.0.1; the port, or 0.
  static int BindLoopback(int* fd) {
    *fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(*fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(*fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return 0;
    }
    return ntohs(address.sin_port);
  }

  void Run() {
    for (;;) {
      pollfd waiting[] = {{listening_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(waiting, 2, -1) < 0 || waiting[1].revents != 0) return;
      int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      Answer(connection);
      close(connection);
    }
  }

  // The request head, read for at most five seconds.
  static std::string ReadHead(int connection) {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{connection, POLLIN, 0};
      char chunk[512];
      if (poll(&readable, 1, 5000) <= 0) break;
      ssize_t got = read(connection, chunk, sizeof chunk);
      if (got <= 0) break;
      head.append(chunk, static_cast<std::size_t>(got));
    }
    return head;
  }

  static void Send(int connection, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  static std::string Response(const std::string& status, const std::string& body,
                              const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
  }

  void Answer(int connection) {
    std::string head = ReadHead(connection);
    std::string path = head.substr(0, head.find("\r\n"));
    path = path.substr(path.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    if (path == "/page") {
      Send(connection, Response("200 OK", Page()));
    } else if (path == "/echo") {
      Send(connection, Response("200 OK", head));
    } else if (path == "/to-page") {
      Send(connection, Response("302 Found", "", "Location: /page\r\n"));
    } else if (path == "/to-file") {
      Send(connection, Response("302 Found", "", "Location: file:///etc/hostname\r\n"));
    } else if (path == "/cut") {
      Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(100, 'x'));
    } else {
      Send(connection, Response("404 Not Found", "missing"));
    }
  }

  int listening_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
};
