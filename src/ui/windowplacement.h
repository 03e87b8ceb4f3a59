#pragma once

class QWidget;

// Moves a top-level window so that it stands in the middle of its screen's
// available area; windows call it when they are first shown.
void centreOnScreen(QWidget* window);

// Makes a top-level window transient for its owner: the window system keeps
// it above the owner. The window stays without a parent widget, so disabling
// the owner leaves it usable.
void setTransientOwner(QWidget* window, QWidget* owner);
