// SPDX-License-Identifier: MIT
// CInternetSession and CInternetFile over libcurl. A file drives its own
// transfer: each Read lets libcurl go on until bytes are there or the
// transfer has ended, so nothing larger than what arrives between two reads
// is kept.
#include "platform/afx/internet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/afx/winapp.h"

namespace {

constexpr long kConnectTimeoutMs = 15'000;
constexpr long kTransferTimeoutMs = 60'000;
constexpr long kMaxRedirects = 10;
// How long one wait for the network may last before libcurl checks its own
// time-outs again.
constexpr int kPollSliceMs = 1000;

void InitialiseCurlOnce() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)initialised;
}

DWORD ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SEND_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_INTERNET_EXTENDED_ERROR;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// The scheme of a URL that libcurl can parse, in lower case; empty otherwise.
std::string SchemeOf(CURLU* url) {
  char* scheme = nullptr;
  if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return "";
  std::string lower = scheme;
  curl_free(scheme);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// One header line per entry; CR, LF and NUL all end a line, so that no text
// can add anything but header lines.
curl_slist* HeaderLines(LPCTSTR headers, DWORD length) {
  if (headers == nullptr) return nullptr;
  std::string_view text(headers, length == static_cast<DWORD>(-1) ? std::strlen(headers) : length);
  curl_slist* lines = nullptr;
  while (!text.empty()) {
    std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    std::string line(text.substr(0, end));
    if (!line.empty()) lines = curl_slist_append(lines, line.c_str());
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// WinInet separates bypass entries with ';' or blanks, libcurl with commas.
std::string CurlBypassList(const std::string& bypass) {
  std::string list = bypass;
  std::replace_if(list.begin(), list.end(), [](char c) { return c == ';' || c == ' ' || c == '\t'; }, ',');
  return list;
}

}  // namespace

struct CInternetFile::Transfer {
  CURLM* multi = curl_multi_init();
  CURL* easy = curl_easy_init();
  CURLU* url = curl_url();
  curl_slist* headers = nullptr;
  std::string pending;  // arrived, not yet read
  bool ended = false;
  CURLcode result = CURLE_OK;
  DWORD_PTR context = 0;

  ~Transfer() {
    if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_url_cleanup(url);
    curl_slist_free_all(headers);
  }

  static size_t Arrived(char* data, size_t size, size_t count, void* self) {
    static_cast<Transfer*>(self)->pending.append(data, size * count);
    return size * count;
  }

  // Lets libcurl go on until bytes are pending or the transfer has ended.
  // libcurl's own time-outs bound how long that takes.
  void Advance() {
    while (pending.empty() && !ended) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        End(CURLE_RECV_ERROR);
        break;
      }
      if (running == 0) {
        int left = 0;
        CURLcode done = CURLE_OK;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
          if (message->msg == CURLMSG_DONE) done = message->data.result;
        }
        End(done);
        break;
      }
      if (pending.empty()) curl_multi_poll(multi, nullptr, 0, kPollSliceMs, nullptr);
    }
  }

  void End(CURLcode code) {
    ended = true;
    result = code;
  }

  [[noreturn]] void Throw() const { throw new CInternetException(ErrorOf(result), context); }
};

CInternetFile::CInternetFile(std::unique_ptr<Transfer> transfer) : m_transfer(std::move(transfer)) {}

CInternetFile::~CInternetFile() = default;

UINT CInternetFile::Read(void* lpBuf, UINT nCount) {
  if (!m_transfer || nCount == 0) return 0;
  Transfer& transfer = *m_transfer;
  transfer.Advance();
  if (transfer.pending.empty()) {
    if (transfer.result != CURLE_OK) transfer.Throw();
    return 0;
  }
  UINT taken = static_cast<UINT>(std::min<std::size_t>(nCount, transfer.pending.size()));
  std::memcpy(lpBuf, transfer.pending.data(), taken);
  transfer.pending.erase(0, taken);
  return taken;
}

void CInternetFile::Close() { m_transfer.reset(); }

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR, DWORD dwAccessType,
                                   LPCTSTR pstrProxyName, LPCTSTR pstrProxyBypass, DWORD)
    : m_agent(pstrAgent != nullptr ? pstrAgent : AfxGetAppName()),
      m_accessType(dwAccessType),
      m_proxy(pstrProxyName != nullptr ? pstrProxyName : ""),
      m_proxyBypass(pstrProxyBypass != nullptr ? pstrProxyBypass : "") {
  InitialiseCurlOnce();
}

CStdioFile* CInternetSession::OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags,
                                      LPCTSTR pstrHeaders, DWORD dwHeadersLength) {
  auto transfer = std::make_unique<CInternetFile::Transfer>();
  transfer->context = dwContext;
  if (transfer->multi == nullptr || transfer->easy == nullptr || transfer->url == nullptr) {
    throw new CInternetException(ERROR_INTERNET_INTERNAL_ERROR, dwContext);
  }
  if (pstrURL == nullptr ||
      curl_url_set(transfer->url, CURLUPART_URL, pstrURL, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    throw new CInternetException(ERROR_INTERNET_INVALID_URL, dwContext);
  }
  const std::string scheme = SchemeOf(transfer->url);
  if (scheme != "http" && scheme != "https" && scheme != "ftp") {
    throw new CInternetException(ERROR_INTERNET_UNRECOGNIZED_SCHEME, dwContext);
  }

  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_CURLU, transfer->url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  if (scheme != "ftp") {
    // Following a redirect from https to http would drop the protection the
    // caller asked for.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, m_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  if (m_accessType == INTERNET_OPEN_TYPE_DIRECT) {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  } else if (m_accessType == INTERNET_OPEN_TYPE_PROXY) {
    curl_easy_setopt(easy, CURLOPT_PROXY, m_proxy.c_str());
    std::string bypass = CurlBypassList(m_proxyBypass);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, bypass.c_str());
  }
  if (dwFlags & INTERNET_FLAG_TRANSFER_ASCII) curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 1L);
  transfer->headers = HeaderLines(pstrHeaders, dwHeadersLength);
  if (transfer->headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CInternetFile::Transfer::Arrived);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  if (curl_multi_add_handle(transfer->multi, easy) != CURLM_OK) {
    throw new CInternetException(ERROR_INTERNET_INTERNAL_ERROR, dwContext);
  }

  transfer->Advance();
  if (transfer->pending.empty() && transfer->result != CURLE_OK) transfer->Throw();
  return new CInternetFile(std::move(transfer));
}
