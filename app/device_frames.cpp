// SPDX-License-Identifier: MIT
// The conversation with the device: identifying its frame variant, writing and
// reading back its key value, setting and reading its key delay.
//
// No failure of the device link is reported here: a closed or silent device
// shows only as answers that do not come. Every wait is bounded: each read
// and write by the record's time-outs, each poll by its attempts.
#include <cstring>

#include "app/device_frame.h"
#include "app/preset_keys.h"
#include "app/quillon_dlg.h"

namespace {

// A poll for a reply makes at most this many attempts, each a pause and a read.
const int kPollAttempts = 10;
const DWORD kPollPauseMs = 100;
// Pauses that give the device time to store a value or to settle.
const DWORD kKeyAcknowledgePauseMs = 100;
const DWORD kDelayAcknowledgePauseMs = 200;
const DWORD kDelayRequestPauseMs = 300;

// A frame of `length` zero bytes with its command and item; the caller adds
// the payload and then the checksum.
void StartFrame(BYTE* frame, int length, const char* command, BYTE item) {
  std::memset(frame, 0, static_cast<std::size_t>(length));
  std::memcpy(frame, command, 3);
  frame[FRAME_ITEM] = item;
}

// The key steps into the key payload: per step its modifier byte and then the
// first `keysPerStep` usage ids, copied unchanged (0xFF for an unknown name).
void PutKeyPayload(BYTE* frame, const KeyModeFrames& mode, const KeyStep* steps) {
  int at = FRAME_PAYLOAD;
  for (int step = 0; step < mode.steps; ++step) {
    frame[at++] = steps[step].modifiers;
    for (int key = 0; key < mode.keysPerStep; ++key) frame[at++] = steps[step].keys[key];
  }
}

// Waits for the reply to the request just written. The loop ends after the
// first read that delivers bytes, or after the last attempt; bytes that did
// not come keep what the buffer held.
DWORD PollForReply(HidDevice* device, BYTE* reply, int length) {
  DWORD got = 0;
  for (int attempt = 0; attempt < kPollAttempts && got == 0; ++attempt) {
    Sleep(kPollPauseMs);
    HidDevice_Read(device, reply, static_cast<DWORD>(length), &got);
  }
  return got;
}

// The key text that a key reply holds, as the device's variant lays it out.
CString KeyTextFromReply(const KeyCodeMap& keyMap, int keyMode, const BYTE* reply) {
  return keyMode == KEY_MODE_TWO_STEP ? keyMap.FormatTwoStepReport(reply)
                                      : keyMap.FormatThreeStepReport(reply);
}

int DelayFromReply(const BYTE* reply) {
  return reply[FRAME_PAYLOAD] * 256 + reply[FRAME_PAYLOAD + 1];
}

}  // namespace

void CQuillonDlg::AddChecksum(BYTE* frame, int length) {
  BYTE sum = 0;
  for (int i = 0; i < length - 1; ++i) sum = static_cast<BYTE>(sum + frame[i]);
  frame[length - 1] = static_cast<BYTE>(frame[length - 1] + sum);
}

void CQuillonDlg::IdentifyDevice() {
  if (!m_device.bOpened) return;

  const KeyModeFrames& twoStep = *FindKeyModeFrames(KEY_MODE_TWO_STEP);
  const KeyModeFrames& threeStep = *FindKeyModeFrames(KEY_MODE_THREE_STEP);
  BYTE probe13[FRAME_MAX_LENGTH];
  BYTE probe14[FRAME_MAX_LENGTH];
  StartFrame(probe13, twoStep.length, FRAME_COMMAND_GET, twoStep.keyItem);
  AddChecksum(probe13, twoStep.length);
  StartFrame(probe14, threeStep.length, FRAME_COMMAND_GET, threeStep.keyItem);
  AddChecksum(probe14, threeStep.length);

  // A two-step device answers the 13-byte probe. A three-step one leaves it
  // unanswered or answers with a first byte of 0; what it sent is read off
  // before the 14-byte probe, so that it does not pass for that reply.
  HidDevice_Write(&m_device, probe13, static_cast<WORD>(twoStep.length));
  BYTE reply13[FRAME_MAX_LENGTH] = {};
  BYTE reply14[FRAME_MAX_LENGTH] = {};
  PollForReply(&m_device, reply13, twoStep.length);

  const KeyModeFrames* found = nullptr;
  BYTE* keyReply = nullptr;
  BYTE* keyGet = nullptr;
  if (reply13[0] != 0) {
    found = &twoStep;
    keyReply = reply13;
    keyGet = probe13;
  } else {
    DWORD ignored = 0;
    HidDevice_Read(&m_device, reply13, static_cast<DWORD>(twoStep.length), &ignored);
    HidDevice_Write(&m_device, probe14, static_cast<WORD>(threeStep.length));
    PollForReply(&m_device, reply14, threeStep.length);
    if (reply14[0] != 0) {
      found = &threeStep;
      keyReply = reply14;
      keyGet = probe14;
    }
  }
  if (found == nullptr) {
    // The KeyMode found before, if any, stays.
    m_editCurrentKey.SetWindowText("Error");
    return;
  }
  m_nProtocol = found->keyMode;
  const int length = found->length;

  FitPresetKeysToKeyMode(m_listKeys, m_nProtocol);

  m_editCurrentKey.SetWindowText(KeyTextFromReply(m_keyMap, m_nProtocol, keyReply));

  // The key get frame becomes the key delay get frame.
  keyGet[FRAME_ITEM] = FRAME_ITEM_KEY_DELAY;
  keyGet[length - 1] = 0;
  AddChecksum(keyGet, length);

  // When the delay does not come, the key reply's bytes 4 and 5 are shown.
  Sleep(kDelayRequestPauseMs);
  HidDevice_Write(&m_device, keyGet, static_cast<WORD>(length));
  PollForReply(&m_device, keyReply, length);

  CString delay;
  delay.Format("%d", DelayFromReply(keyReply));
  m_staticDelay.SetWindowText(delay);
}

void CQuillonDlg::WriteCustomKey(CString keyText) {
  if (keyText == "") return;
  const KeyModeFrames* mode = FindKeyModeFrames(m_nProtocol);
  if (mode == nullptr) return;
  const int length = mode->length;

  BYTE setFrame[FRAME_MAX_LENGTH];
  StartFrame(setFrame, length, FRAME_COMMAND_SET, mode->keyItem);
  if (m_nProtocol == KEY_MODE_TWO_STEP) {
    PutKeyPayload(setFrame, *mode, m_keyMap.ParseTwoStepKey(keyText).steps);
  } else {
    PutKeyPayload(setFrame, *mode, m_keyMap.ParseThreeStepKey(keyText).steps);
  }
  AddChecksum(setFrame, length);

  BYTE getFrame[FRAME_MAX_LENGTH];
  StartFrame(getFrame, length, FRAME_COMMAND_GET, mode->keyItem);
  AddChecksum(getFrame, length);

  HidDevice_Write(&m_device, setFrame, static_cast<WORD>(length));
  // The acknowledgement is read off but not examined; if the get request
  // brings no answer, it is what the box shows.
  BYTE reply[FRAME_MAX_LENGTH] = {};
  DWORD got = 0;
  HidDevice_Read(&m_device, reply, static_cast<DWORD>(length), &got);
  Sleep(kKeyAcknowledgePauseMs);

  HidDevice_Write(&m_device, getFrame, static_cast<WORD>(length));
  PollForReply(&m_device, reply, length);

  m_editCurrentKey.SetWindowText(KeyTextFromReply(m_keyMap, m_nProtocol, reply));
}

int CQuillonDlg::SetKeyDelay(int delayMs) {
  if (delayMs > KEY_DELAY_MAX_MS || delayMs < KEY_DELAY_MIN_MS) return -1;

  const KeyModeFrames* mode = FindKeyModeFrames(m_nProtocol);
  if (mode != nullptr) {
    const int length = mode->length;
    BYTE frame[FRAME_MAX_LENGTH];
    StartFrame(frame, length, FRAME_COMMAND_SET, FRAME_ITEM_KEY_DELAY);
    frame[FRAME_PAYLOAD] = static_cast<BYTE>(delayMs >> 8);
    frame[FRAME_PAYLOAD + 1] = static_cast<BYTE>(delayMs & 0xFF);
    AddChecksum(frame, length);

    HidDevice_Write(&m_device, frame, static_cast<WORD>(length));
    BYTE reply[FRAME_MAX_LENGTH] = {};
    Sleep(kDelayAcknowledgePauseMs);
    DWORD got = 0;
    HidDevice_Read(&m_device, reply, static_cast<DWORD>(length), &got);
  }

  CString delay;
  delay.Format("%d", ReadKeyDelay());
  m_staticDelay.SetWindowText(delay);
  return 0;
}

int CQuillonDlg::ReadKeyDelay() {
  const KeyModeFrames* mode = FindKeyModeFrames(m_nProtocol);
  if (mode == nullptr) return 0;
  const int length = mode->length;

  BYTE frame[FRAME_MAX_LENGTH];
  StartFrame(frame, length, FRAME_COMMAND_GET, FRAME_ITEM_KEY_DELAY);
  AddChecksum(frame, length);
  HidDevice_Write(&m_device, frame, static_cast<WORD>(length));

  BYTE reply[FRAME_MAX_LENGTH] = {};
  PollForReply(&m_device, reply, length);
  return DelayFromReply(reply);
}
