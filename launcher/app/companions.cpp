/*
 * Forwards the watcher, bar and run-record calls to the bound imported functions, skipping any
 * that is null.
 */
#include "launcher/app/companions.h"

namespace vr {

CompanionCalls g_Companions;

void Companions::StartMonitoring() {
    if (g_Companions.startMonitoring) g_Companions.startMonitoring(watchEdit_);
}

void Companions::StopMonitoring() {
    if (g_Companions.exitMonitoring) g_Companions.exitMonitoring();
}

void Companions::ShowRunBar(bool show) {
    if (g_Companions.hxShowOrHide) g_Companions.hxShowOrHide(show ? 1u : 0u);
}

void Companions::ShowRunRecords(launching::RunRecords& records) {
    if (!g_Companions.setImageShow) return;
    // The records are marked handed over only after the bar received them.
    g_Companions.setImageShow(records.Record());
    records.HandedOver();
}

}  // namespace vr
