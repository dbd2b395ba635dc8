// SPDX-License-Identifier: MIT
// The window search across the processes of this user's login session.
//
// Each process with top-level windows answers requests about them on a Unix
// socket in the session directory. FindWindowA looks among the process's own
// windows first and then asks the other processes. A window found elsewhere
// gets a handle that names its process and its handle there (bit 62 set,
// which no local handle has); the calls on such a handle become requests to
// that process, which carries them out on its own thread when its message
// loop serves them, for callers of its own user only. Internal to platform/win.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/devices/clock.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/windef.h"

namespace win::user {

// ---- Asking other processes ------------------------------------------------
// Each request waits at most two seconds for its answer; a process that does
// not answer in time counts as having no such window.

bool IsRemoteWindow(HWND hwnd);

// A top-level window of another process, by class (NULL: any) and exact title
// (NULL: any), as that process's own search finds it; NULL when none has one.
// Processes are asked in the order of their ids; sockets left by processes
// that no longer run are removed.
HWND FindRemoteWindow(LPCSTR className, LPCSTR windowName);

// The calls of winuser.h on a window of another process. When the process
// cannot be reached they fail with ERROR_INVALID_WINDOW_HANDLE (NULL or FALSE).
HWND RemoteGetLastActivePopup(HWND hwnd);
BOOL RemoteIsIconic(HWND hwnd);
BOOL RemoteShowWindow(HWND hwnd, int command);
// Hands on the process's activation token (XDG_ACTIVATION_TOKEN), when it
// has one, so that the window's process can come forward where the desktop
// asks for one.
BOOL RemoteSetForegroundWindow(HWND hwnd);

// ---- Reading other processes' windows ---------------------------------------
// The program itself asks other processes only what the window search above
// needs. A build for test tools reads their dialogs as well (the window
// inspection module): it fills in these calls, which the calls of winuser.h
// make on a window of another process. Left NULL, such a call fails as on a
// window that does not exist.
struct RemoteWindowReading {
  HWND(WINAPI* getDlgItem)(HWND dialog, int id) = nullptr;
  BOOL(WINAPI* isWindowEnabled)(HWND hwnd) = nullptr;
  BOOL(WINAPI* isWindowVisible)(HWND hwnd) = nullptr;
  BOOL(WINAPI* getWindowRect)(HWND hwnd, LPRECT rect) = nullptr;
  LRESULT(WINAPI* sendMessage)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
};
void SetRemoteReading(const RemoteWindowReading& calls);
const RemoteWindowReading& RemoteReading();

// The answer of the process of `hwnd`, a window of another process, to
// `request` about that window; nothing (with ERROR_INVALID_WINDOW_HANDLE)
// when that process cannot be reached or refuses.
std::optional<peer::Answer> AskWindowsProcess(HWND hwnd, peer::Request request);
// The handle of `window`, a local handle in the process of `hwnd`, for this
// process; NULL for no window.
HWND WindowOfSameProcess(HWND hwnd, std::uint64_t window);

// ---- Answering other processes ---------------------------------------------

// FindWindowA among this process's own top-level windows only. The answers
// use it, never FindWindowA: a process that asked back would wait on the very
// caller that is waiting on it.
HWND WINAPI FindLocalWindow(LPCSTR className, LPCSTR windowName);

// What the answers need of this process's own window system. Handles given to
// and returned by these calls are local ones, which must fit in 32 bits. A
// call left NULL answers as a call that failed.
struct LocalWindowCalls {
  // FindWindowA among this process's own top-level windows only.
  HWND(WINAPI* findWindow)(LPCSTR className, LPCSTR windowName);
  HWND(WINAPI* getLastActivePopup)(HWND hwnd);
  BOOL(WINAPI* isIconic)(HWND hwnd);
  BOOL(WINAPI* showWindow)(HWND hwnd, int command);
  BOOL(WINAPI* setForegroundWindow)(HWND hwnd);
  // Takes the activation token that a caller of setForegroundWindow handed
  // on, just before that call.
  void (*takeActivationToken)(const char* token) = nullptr;
};

// A kind of request beyond the window search, which a build may serve (the
// window inspection module does); `answer` gives this process's answer, on
// the thread of the message loop. A request of a kind that is not served is
// refused: its caller is let go unanswered.
using PeerAnswer = peer::Answer (*)(const peer::Request& request);
void ServeRequestKind(peer::Op op, PeerAnswer answer);

// Opens this process's socket (or keeps the open one) and answers through
// `calls` from then on; false when the session directory or the socket cannot
// be had. The socket is removed by StopAnsweringPeers or when the process
// exits.
bool AnswerPeers(const LocalWindowCalls& calls);
void StopAnsweringPeers();

// What the message loop's wait needs: the descriptor that becomes readable
// when a caller connects or a request comes in (-1 when not answering); the
// time by which the wait must end so that a caller who stays silent is let go
// (TimePoint::max() while none is connected, so that an idle loop is never
// woken for it); and the call that answers, on the calling thread, every
// request that has come whole. Nothing waits on a caller: one who is slow to
// send is kept for later, up to the time its own wait for the answer would
// end; one who sends what is not a request, or a kind of request not served,
// is let go unanswered; when too many
// are connected, the one who has waited longest is let go to make room.
int PeerRequestFd();
devices::TimePoint PeerRequestDeadline();
void ServePeerRequests();

}  // namespace win::user
