#include "launcher/companion_links.h"

#include "floatingbar/hx_api.h"
#include "launcher/app/companions.h"
#include "monitoring/monitoring_api.h"

namespace vr {

void LinkCompanions() {
    g_Companions.setImageShow = &SetImageShow;
    g_Companions.hxShowOrHide = &HXShowOrHide;
    g_Companions.startMonitoring = &Start_Monitoring;
    g_Companions.exitMonitoring = &Exit_Monitoring;
}

}  // namespace vr
