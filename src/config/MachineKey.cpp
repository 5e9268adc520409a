/*
 * Derives the machine-bound key by trying two identifier files in turn and hashing the first
 * non-empty one, with fixed text as the last resort. current() keeps the result in a
 * function-local static, so the files are read once per process and later changes to them take
 * effect only after a restart.
 */
#include "config/MachineKey.h"

#include "config/DataFileKeys.h"
#include "config/TextHash.h"

#include <QFile>

namespace velmora {

namespace {

// The first line of a small system file, trimmed; empty when it cannot be read.
QString readIdentifier(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 4096 bytes are read, and only the text before the first newline counts, so "abc\n"
    // and "abc" give the same identifier.
    const QByteArray bytes = file.read(4096);
    const qsizetype eol = bytes.indexOf('\n');
    // Trimming makes a file holding only whitespace count as empty, which moves on to the next
    // source.
    return QString::fromUtf8(eol < 0 ? bytes : bytes.left(eol)).trimmed();
}

} // namespace

MachineKey::Result MachineKey::derive(const QString &boardSerialPath, const QString &machineIdPath)
{
    const QString serial = readIdentifier(boardSerialPath);
    if (!serial.isEmpty())
        return {TextHash::hash(serial).toLatin1(), Source::BoardSerial};
    const QString machineId = readIdentifier(machineIdPath);
    if (!machineId.isEmpty())
        return {TextHash::hash(machineId).toLatin1(), Source::MachineId};
    return {QByteArray(DataFileKeys::FallbackMachineText), Source::FallbackText};
}

const MachineKey::Result &MachineKey::current()
{
    static const Result result =
        derive(QString::fromLatin1(BoardSerialPath), QString::fromLatin1(MachineIdPath));
    return result;
}

QString MachineKey::sourceName(Source source)
{
    switch (source) {
    case Source::BoardSerial:
        return QString::fromLatin1(BoardSerialPath);
    case Source::MachineId:
        return QString::fromLatin1(MachineIdPath);
    case Source::FallbackText:
        break;
    }
    // Reached for FallbackText and for any value outside the enum.
    return QStringLiteral("built-in fallback text");
}

} // namespace velmora
