#pragma once

#include <QString>

// The operating guide shown in the help window: plain text, every line
// ended by CR LF, sections separated by one empty line.
QString helpText();

// The project's own web address on the guide's closing line.
QString helpWebAddress();
