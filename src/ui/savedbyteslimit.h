#pragma once

class QPlainTextEdit;

// Keeps a text box within maxBytes of the settings file it is saved to: one
// byte a character, two a line break (written as CR LF). Text typed or
// pasted past the bound is cut off at the end.
void limitSavedBytes(QPlainTextEdit& box, int maxBytes);
