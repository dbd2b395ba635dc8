// SPDX-License-Identifier: MIT
// CCmdTarget and message maps: a class's table of the messages it handles,
// chained to its base class's table.
//
// Entries are written with the macros of platform/afx/message_map.h between
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; each entry carries a small function
// that calls the member handler with the message's parameters cracked as the
// class library does, so that a handler of the wrong form does not compile.
#pragma once

#include "platform/afx/object.h"

class CCmdTarget;

// The message being dispatched to an entry, and what the handler answers.
struct AFX_MSGARGS {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  void* extra;  // WM_NOTIFY: the AFX_NOTIFY record
  LRESULT result;
};

struct AFX_NOTIFY {
  LRESULT* pResult;
  struct tagNMHDR* pNMHDR;
};

typedef void (*AFX_PMSG)(CCmdTarget* target, AFX_MSGARGS& args);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_* (WM_COMMAND and WM_NOTIFY for control notices)
  UINT nCode;     // notification code (low word), 0 for plain messages
  UINT nID;       // first control or command id
  UINT nLastID;   // last one (== nID for a single id)
  AFX_PMSG pfn;   // nullptr ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                     \
    using ThisClass [[maybe_unused]] = theClass;                               \
    using TheBaseClass = baseClass;                                            \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                       \
  {0, 0, 0, 0, nullptr}                                                         \
  }                                                                             \
  ;                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                           \
  }

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Routes a command (WM_COMMAND code) or a control notice (MAKELONG(code,
  // WM_NOTIFY), pExtra an AFX_NOTIFY) to this object's message map; TRUE when
  // an entry took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The entry of this object's map (or its bases') for a plain message.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};
