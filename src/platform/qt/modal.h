// Showing a secondary window modally until it goes away.
#pragma once

class QWidget;

namespace murmex {

// Shows the window application-modal and returns once it is closed, hidden or
// destroyed, running the events meanwhile (other timers keep ticking). Meant for
// windows that are made fresh for the occasion and close or unload themselves,
// such as a splash; a dialog may equally use its own exec(). A null window
// returns at once. The window's modality is left set.
void showModal(QWidget* window);

}  // namespace murmex
