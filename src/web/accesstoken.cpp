/*
 * Keeps a SHA-256 digest in place of the token and compares it with the digest of the bytes given.
 */
#include "web/accesstoken.h"

#include <QCryptographicHash>

namespace {
QByteArray digestOf(QByteArrayView bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
}  // namespace

AccessToken::AccessToken(const QString& token)
    : m_required(!token.isEmpty()), m_digest(digestOf(token.toUtf8())) {}

bool AccessToken::matches(QByteArrayView given) const {
  const QByteArray digest = digestOf(given);
  unsigned char difference = 0;
  // Both digests are 32 bytes long; one differing bit anywhere leaves difference nonzero.
  for (qsizetype i = 0; i < digest.size(); ++i)
    difference |= static_cast<unsigned char>(digest[i] ^ m_digest[i]);
  return difference == 0;
}
