// SPDX-License-Identifier: MIT
// The class library's internet session: open a URL and read what it holds.
// Only http, https and ftp are spoken; any other scheme is refused, and
// redirects lead only to http or https (from https only to https).
//
// Time-outs: 15 seconds to connect (name lookup and TLS handshake included),
// 60 seconds for a whole transfer, from OpenURL to the last Read.
#pragma once

#include <memory>
#include <string>

#include "platform/win/tchar.h"
#include "platform/win/windef.h"

// ---- The internet calls' numbers that these classes take ---------------------
#define INTERNET_OPEN_TYPE_PRECONFIG 0  // the proxy of the environment (http_proxy, no_proxy, ...)
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002

#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_EXTENDED_ERROR 12003
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_INTERNET_CONNECTION_RESET 12031
#define ERROR_HTTP_REDIRECT_FAILED 12156
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157

// Thrown by pointer, as the class library throws: the catcher calls Delete.
class CInternetException {
 public:
  CInternetException(DWORD dwError, DWORD_PTR dwContext) : m_dwError(dwError), m_dwContext(dwContext) {}
  virtual ~CInternetException() = default;

  void Delete() { delete this; }

  DWORD m_dwError;       // an ERROR_INTERNET_* number
  DWORD_PTR m_dwContext;  // the context of the call that failed
};

// What OpenURL gives. Only reading from start to end is offered.
class CStdioFile {
 public:
  virtual ~CStdioFile() = default;
  // Up to nCount bytes; 0 at the end.
  virtual UINT Read(void* lpBuf, UINT nCount) = 0;
  virtual void Close() = 0;
};

// A file behind a URL, read while it arrives. A page that a server sends with
// an error status is read like any other, as the class library does. Read
// throws CInternetException* when the transfer fails on the way.
class CInternetFile : public CStdioFile {
 public:
  ~CInternetFile() override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Close() override;

  struct Transfer;

 private:
  friend class CInternetSession;
  explicit CInternetFile(std::unique_ptr<Transfer> transfer);
  std::unique_ptr<Transfer> m_transfer;
};

class CInternetSession {
 public:
  // Without an agent, the application's name is sent as the agent. The proxy
  // name and bypass list count with INTERNET_OPEN_TYPE_PROXY only; the list's
  // entries are separated by ';' or blanks. No session flag changes anything.
  explicit CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                            DWORD dwAccessType = INTERNET_OPEN_TYPE_PRECONFIG,
                            LPCTSTR pstrProxyName = nullptr, LPCTSTR pstrProxyBypass = nullptr,
                            DWORD dwFlags = 0);
  virtual ~CInternetSession() = default;

  // Starts the transfer and returns once its first bytes are there or it has
  // ended; throws CInternetException* when it cannot be opened. The caller
  // deletes the file. `pstrHeaders` holds extra request lines separated by
  // CR LF; `dwHeadersLength` is their length, or -1 for a terminated text.
  CStdioFile* OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext = 1,
                      DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII, LPCTSTR pstrHeaders = nullptr,
                      DWORD dwHeadersLength = 0);

  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

 private:
  std::string m_agent;
  DWORD m_accessType;
  std::string m_proxy;
  std::string m_proxyBypass;
};
