#pragma once

#include <QString>

namespace velmora {

// The hash kept instead of a password (operator password, screen lock) and used to turn a
// board serial number into a machine key: the text without its first four characters, then
// those four characters, hashed with MD5 (over the UTF-8 bytes) and written as 32 lower-case
// hexadecimal characters. A text of four characters or fewer is hashed as it is.
class TextHash
{
public:
    static QString hash(const QString &text);
};

} // namespace velmora
