#pragma once

#include <QString>

// A pseudo-terminal in raw mode whose slave is reachable as a symbolic link
// (such as <folder>/COM7). Unplugging closes both ends and removes the link,
// which is what a program holding the port sees when a USB adapter is pulled.
class PtyLink {
public:
  explicit PtyLink(QString linkPath);
  ~PtyLink();
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  bool plug(QString* error);  // a new pty, linked under linkPath
  void unplug();
  bool isPlugged() const { return m_master >= 0; }
  int masterFd() const { return m_master; }
  const QString& slavePath() const { return m_slavePath; }
  const QString& linkPath() const { return m_linkPath; }

private:
  QString m_linkPath;
  QString m_slavePath;
  int m_master = -1;
  int m_slave = -1;  // held open so the line stays up while no program has it open
};
