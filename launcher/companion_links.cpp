#include "launcher/companion_links.h"

#include "floatingbar/hx_api.h"
#include "launcher/main_window.h"
#include "monitoring/monitoring_api.h"

namespace vr {

namespace {
// Keeps the floating bar's SetImageShow import until the run records use it.
void(__stdcall* volatile g_setImageShow)(THXLPFS) = nullptr;
}  // namespace

void LinkCompanions() {
    g_setImageShow = &SetImageShow;
    g_Companions.hxShowOrHide = &HXShowOrHide;
    g_Companions.startMonitoring = &Start_Monitoring;
    g_Companions.exitMonitoring = &Exit_Monitoring;
}

}  // namespace vr
