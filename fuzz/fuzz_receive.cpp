// Raw bytes from the panel through the receive path into ParseReply.
// Properties: every value the link accepts is finite, and the receive buffer
// never grows past its bound, however the bytes are split.
#include "panel/panellink.h"
#include "testsupport/fakes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FakeSerialPort port;
  FakeTimer timerCom;
  PanelLink link(port, timerCom);
  port.setInputLen(1);
  port.setPortOpen(true);
  // The first byte picks the address and the size of the pieces the bytes
  // arrive in, as a USB adapter hands them over in varying chunks.
  link.setId((data[0] & 0x80) ? QStringLiteral("A") : QString());
  const std::size_t piece = 1 + (data[0] & 0x3F);
  for (std::size_t at = 1; at < size; at += piece) {
    const std::size_t n = std::min(piece, size - at);
    port.receive(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n)));
    if (link.RxLine().size() > PanelLink::MaxLineLength) std::abort();
  }
  for (int k = 1; k <= 4; ++k) {
    if (!std::isfinite(link.Temp(k))) std::abort();
  }
  return 0;
}
