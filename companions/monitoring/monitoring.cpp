// Monitoring.dll. The desktop watching is not built yet: the library keeps
// the edit control it reports to, so that starting and stopping are real
// state changes.
#include "monitoring/monitoring_api.h"

namespace {
HWND g_edit = nullptr;
}

extern "C" {

BOOL __stdcall Start_Monitoring(HWND edit) {
    if (!edit || !IsWindow(edit)) return FALSE;
    g_edit = edit;
    return TRUE;
}

BOOL __stdcall Exit_Monitoring() {
    bool wasOn = g_edit != nullptr;
    g_edit = nullptr;
    return wasOn ? TRUE : FALSE;
}

}  // extern "C"
