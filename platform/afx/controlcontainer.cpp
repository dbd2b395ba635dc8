// SPDX-License-Identifier: MIT
#include "platform/afx/controlcontainer.h"

void AFXAPI AfxEnableControlContainer(COccManager*) {}
