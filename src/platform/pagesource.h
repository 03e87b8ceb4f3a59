#pragma once

class QPaintDevice;

// Something that paints one printed page, such as the print view.
class PageSource {
public:
  virtual ~PageSource() = default;
  // Paints the page on the device, scaled to fit its paintable area. The
  // device is taken at 96 dots per inch, the resolution the layout is given
  // in, so text keeps its size. False when painting could not begin (for a
  // printer or PDF file: the document could not be started).
  virtual bool paintPage(QPaintDevice& device) = 0;
};
