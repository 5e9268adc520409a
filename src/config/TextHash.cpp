/*
 * Computes a password or machine-key hash by moving the first four code points to the end, then
 * hashing the UTF-8 bytes with MD5 and returning lower-case hex.
 */
#include "config/TextHash.h"

#include <QCryptographicHash>
#include <QList>

namespace velmora {

QString TextHash::hash(const QString &text)
{
    // Rotate whole characters, never half of a surrogate pair.
    QList<uint> codePoints = text.toUcs4();
    // Example: "abcdef" becomes "efabcd"; a text of four or fewer characters keeps its order.
    if (codePoints.size() > 4) {
        QList<uint> rotated = codePoints.mid(4);
        rotated.append(codePoints.mid(0, 4));
        codePoints = std::move(rotated);
    }
    const QString arranged = QString::fromUcs4(
        reinterpret_cast<const char32_t *>(codePoints.constData()), codePoints.size());
    return QString::fromLatin1(
        QCryptographicHash::hash(arranged.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace velmora
