/*
 * Stores the addresses of four functions imported from the companion libraries into g_Companions,
 * so later calls go through these pointers.
 */
#include "launcher/companion_links.h"

#include "contracts/floating_bar.h"
#include "contracts/monitoring.h"
#include "launcher/app/companions.h"

namespace vr {

void LinkCompanions() {
    g_Companions.setImageShow = &SetImageShow;
    g_Companions.hxShowOrHide = &HXShowOrHide;
    g_Companions.startMonitoring = &Start_Monitoring;
    g_Companions.exitMonitoring = &Exit_Monitoring;
}

}  // namespace vr
