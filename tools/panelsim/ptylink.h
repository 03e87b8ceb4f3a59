#pragma once

#include <QList>
#include <QString>

// A pseudo-terminal in raw mode whose slave is reachable as a symbolic link
// (such as <folder>/COM7).
//
// Unplugging is what a program holding the port sees when a USB adapter is
// pulled: the link goes, and the line is hung up under whoever has the
// device open (reads end, writes fail). The pseudo-terminal itself stays, so
// plugging in again brings back the same device, as the same adapter would
// come back. Hanging up needs CAP_SYS_ADMIN; without it the pseudo-terminal
// is closed instead, and the next plug makes a new one: another device.
class PtyLink {
public:
  // wantedDevice: when set ("/dev/pts/5"), a new pseudo-terminal must be that
  // device node, taken as soon as it is free; for showing a program another
  // panel under a device node that it used before.
  explicit PtyLink(QString linkPath, QString wantedDevice = {});
  ~PtyLink();  // close()
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  bool plug(QString* error);  // linked under linkPath, the same device as before when there was one
  void unplug();
  void close();  // the pseudo-terminal goes, and the link with it
  bool isPlugged() const { return m_plugged; }
  // The device stays through an unplug (whether it could be hung up).
  bool keepsDevice() const { return m_master >= 0; }
  int masterFd() const { return m_master; }
  const QString& slavePath() const { return m_slavePath; }
  const QString& linkPath() const { return m_linkPath; }

private:
  bool openPty(QString* error);
  bool openWantedPty(QString* error);
  bool openSlave(QString* error);
  bool link(QString* error);

  QString m_linkPath;
  QString m_wantedDevice;
  QString m_slavePath;
  int m_master = -1;
  int m_slave = -1;  // held open so the line stays up while no program has it open
  bool m_plugged = false;
};
