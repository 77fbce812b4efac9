#pragma once
// The launcher imports Hx.dll and Monitoring.dll statically: the system
// loader refuses to start it when either is missing.
namespace vr {

// Binds the imported functions that the launcher calls later (the floating
// bar and the desktop watcher); referencing them keeps both imports in the
// program.
void LinkCompanions();

}  // namespace vr
