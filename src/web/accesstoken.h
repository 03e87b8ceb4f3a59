#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The web view's access token. A request's token is compared through
// digests of equal length with a loop that never stops early, so the time
// it takes tells nothing about how much of the token was right, nor about
// its length.
class AccessToken {
public:
  explicit AccessToken(const QString& token);

  bool isRequired() const { return m_required; }
  bool matches(QByteArrayView given) const;

private:
  bool m_required;
  QByteArray m_digest;
};
