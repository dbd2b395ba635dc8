// SPDX-License-Identifier: MIT
// Reading the text behind a URL.
#include <cstring>
#include <memory>

#include "app/quillon_app.h"
#include "platform/afx/internet.h"

namespace {

const UINT kBlockSize = 1024;

}  // namespace

CString CQuillonApp::ReadUrlText(CString strUrl) {
  CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  CString strText;

  std::unique_ptr<CStdioFile> pFile;
  try {
    pFile.reset(session.OpenURL(strUrl, 1, INTERNET_FLAG_TRANSFER_ASCII, nullptr, 0));
  } catch (CInternetException* pEx) {
    pEx->Delete();
    return CString();
  }

  if (pFile != nullptr) {
    // One byte more than a block, always zero, so that every block ends as text.
    char buffer[kBlockSize + 1];
    std::memset(buffer, 0, sizeof(buffer));
    while (pFile->Read(buffer, kBlockSize) > 0) {
      strText += buffer;
      std::memset(buffer, 0, sizeof(buffer));
    }
    pFile->Close();
  }
  return strText;
}
