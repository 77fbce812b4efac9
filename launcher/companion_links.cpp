#include "launcher/companion_links.h"

#include "floatingbar/hx_api.h"
#include "monitoring/monitoring_api.h"

namespace vr {

namespace {
struct CompanionFunctions {
    void(__stdcall* setImageShow)(THXLPFS) = nullptr;
    void(__stdcall* hxShowOrHide)(std::uint32_t) = nullptr;
    BOOL(__stdcall* startMonitoring)(HWND) = nullptr;
    BOOL(__stdcall* exitMonitoring)() = nullptr;
};
volatile CompanionFunctions g_companions;
}  // namespace

void LinkCompanions() {
    g_companions.setImageShow = &SetImageShow;
    g_companions.hxShowOrHide = &HXShowOrHide;
    g_companions.startMonitoring = &Start_Monitoring;
    g_companions.exitMonitoring = &Exit_Monitoring;
}

}  // namespace vr
