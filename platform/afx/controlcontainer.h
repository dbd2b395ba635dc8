// SPDX-License-Identifier: MIT
// Control-container support of the class library. No dialog here hosts a
// hosted (ActiveX) control, so enabling it changes nothing.
#pragma once

#include "platform/afx/object.h"

class COccManager;

void AFXAPI AfxEnableControlContainer(COccManager* pOccManager = nullptr);
