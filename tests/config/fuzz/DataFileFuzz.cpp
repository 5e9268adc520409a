// libFuzzer target: the data-file reader on arbitrary bytes. Any input gives text or a
// DataFileError, never a crash; a valid image of the input reads back to it.
#include "config/DataFile.h"
#include "config/DataFileError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velmora;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray key("korvane");
    try {
        (void)DataFile::decode(bytes, key);
    } catch (const DataFileError &) {
    }
    // Round trip: text without zero bytes survives encode/decode.
    QByteArray text = bytes;
    text.replace('\0', "");
    if (!text.isEmpty()) {
        const QByteArray image = DataFile::encode(text, key);
        if (DataFile::decode(image, key) != text)
            std::abort();
    }
    return 0;
}
