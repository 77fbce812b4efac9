#pragma once
// The launcher program's own exports (Kq-Vantorel.def), for code loaded into
// its process. Both act on the main window and do nothing before it exists.
extern "C" {
// Shows the main window when hidden, hides it when shown.
void __stdcall HideORShow_Form();
// Pops the tray menu up at the screen point (x, y).
void __stdcall PopupTrayPM(int x, int y);
}
