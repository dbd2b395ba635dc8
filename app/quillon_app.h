// SPDX-License-Identifier: MIT
// CQuillonApp: the application object. The whole life of the tool passes
// inside its InitInstance, which lets only one copy run and runs the main
// dialog once.
#pragma once

#include "platform/afx/afxwin.h"

class CQuillonApp : public CWinApp {
 public:
  CQuillonApp();

  BOOL InitInstance() override;

  // The text behind `strUrl`; empty when an internet error keeps it from
  // being opened. A failure while reading passes to the caller.
  CString ReadUrlText(CString strUrl);

  // The single-instance marker. Never closed: a running copy is known by the
  // mutex existing, so the handle lives as long as the process.
  HANDLE m_hMutex = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The one application object, defined beside the program's entry.
extern CQuillonApp theApp;
