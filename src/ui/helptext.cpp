/*
 * Holds the operating guide as lists of lines and joins them into one string on request. The array
 * order is the reading order, and the section numbers are typed into the strings, so nothing
 * renumbers them when a section is added or moved. Line breaks aren't part of the strings:
 * helpText() adds them, while the leading blanks that indent continued lines are typed in.
 * HelpWindow takes the result and turns CR LF into LF for its text box.
 */
#include "ui/helptext.h"

#include <QStringList>

namespace {
// One entry per section, one string per line.
const QStringList Sections[] = {
    {
        " - Keep the program in a folder whose name has only standard letters and digits",
        "   (no other characters and no blanks).",
        " - If the system warns you while downloading the program file, let it download the file anyway.",
        " - Connect the panel to a USB port of the PC. Open the system's device manager and",
        "   look up which COM port number the panel was given.",
        " - Start the program and enter that port number in the Panel1 settings (menu Settings/Panel1).",
        " - Leave that view with its exit button (Save-Close). Reading starts when the working",
        "   timer's period has passed.",
        " - Repeat this whenever the panel is moved to another USB port.",
    },
    {
        " After installing and starting the program, set the communication parameters for Panel1:",
        "1. Setup/Panel1:",
        "- COM: the number of the COM port the panel is connected to.",
        "- Baud: 9600",
        "- User label for panel: a name for the panel, as you like.",
        "- Leave the view with EXIT (Save-Close).",
    },
    {
        "2. Setup/Basic:",
        " - User labels for Legend: your text for the diagram's legend (your names and colours",
        "   of thermo-probes 1 to 4).",
        " - Auto-print time: the time of the automatic printing in 24-hour format hh:mm, always",
        "   with two digits for the hours and two for the minutes, for example 03:50 or 15:30.",
        " - 23:50 is recommended, so that the whole chart of the ending day is printed before midnight.",
        " IF NOTHING IS WRITE IN THIS FIELD (BLANK) - THE PROGRAM DOES NOT PERFORM AUTO-PRINTING!",
    },
    {
        "3. Set the reading time (Pc-Panel communication period):",
        " - At least 300 seconds (5 minutes) is recommended; with a shorter time the daily",
        "   diagram becomes too dense to read.",
        " - This time cannot be less than 10 seconds. nor longer than 7200 sec.",
        " - IF THIS TIME IS SET TO ZERO THEN THE READING-COMMUNICATION WITH THE PANEL STOPS!",
        " - Leave the window with SAVE-EXIT (Save - Close) to save the settings, or with the close",
        "   box at its upper corner to leave it without changes.",
    },
    {
        "4. Setup/Printer:",
        " - In the printer window the installed printer is marked in blue.",
        " - Right-click it, choose its \"Properties\" and",
        " set TO PRINT ON LENDSCAPE FORMAT A4!",
        " - Any further settings depend on the printer.",
    },
    {
        "5. Automatic start of the program when the PC is turned on:",
        " - Place the program's icon on the desktop.",
        " - Copy the icon to \"start/All Programs/Startup\".",
        " - Restart the computer.",
    },
    {
        "4. If the communication is correctly set, the readouts show the measured numbers after",
        "   the first reading, and the diagram shows them after the second reading",
        "   (only at the first start or at the beginning of a new day).",
    },
    {
        "5. If the LCD font does not appear in the panel windows, install the font by hand",
        "   through the system's font settings, restart the computer and start the program.",
    },
    {
        "6. Overview of recorded files",
        " - The recorded files are named by date: year, month, day.",
        " - The green button opens a recorded file and shows it in the diagram.",
        " - At the next reading the diagram returns to the current measurement.",
    },
    {
        "7. Immediate manual printing",
        " - The green button prints the diagram that is on the screen at that moment:",
        "   the current measurement or a file opened from storage.",
    },
    {
        "8. On the panel we can choose 1-4 thermo-probes to be used.",
        " - A thermo-probe that is not used is read as zero:",
        "NOT USED THERMO-PROBE",
        " IT SHOWS ON THE DIAGRAM AS ZERO!",
    },
};
}  // namespace

// Kept apart from the sections so that the address can be had without the guide; helpText() calls
// it, so a change here reaches the closing line too.
QString helpWebAddress() { return QStringLiteral("https://kelvoras.example.org"); }

// Builds the whole text anew on each call. Sections is filled during the program's static
// initialisation, so this must not be called from a static initialiser in another source file,
// where the array might not be built yet.
QString helpText() {
  // Used at two levels below: between the lines of a section and again between sections.
  // HelpWindow searches for exactly this pair, so a different line end here would pass through its
  // replacement unchanged.
  const QString lineEnd = QStringLiteral("\r\n");
  QStringList blocks;
  // join() puts line ends only between lines, so one more is added to close the section's last
  // line. The join of the blocks then adds another between sections, which makes the empty line.
  // For example, sections {a, b} and {c} give a, b, an empty line, c, and then the closing line
  // with no gap. A section without lines would still add a line end of its own and so widen the
  // gap, and an empty string inside a section shows as a blank line.
  for (const QStringList& section : Sections) blocks.append(section.join(lineEnd) + lineEnd);
  // The closing line follows the last section directly.
  return blocks.join(lineEnd) + QStringLiteral("More info at: ") + helpWebAddress() + lineEnd;
}
