#pragma once

class QWidget;

// Moves a top-level window so that it stands in the middle of its screen's
// available area; windows call it when they are first shown.
void centreOnScreen(QWidget* window);
