#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The key of the account list: tied to this machine, so a copied "velmora.dat" does not read
// elsewhere. Made once per process from the first source that gives a non-empty text:
//   1. the board serial number (/sys/class/dmi/id/board_serial, usually root-readable only),
//   2. the systemd machine id (/etc/machine-id),
// hashed with TextHash (32 hexadecimal characters); else
//   3. the fixed fallback text of DataFileKeys.
// Note that root may read the board serial where a normal user cannot, so the same machine
// can give two keys; velmora-datfile reports which source it used.
class MachineKey
{
public:
    enum class Source { BoardSerial, MachineId, FallbackText };

    struct Result
    {
        QByteArray key;
        Source source = Source::FallbackText;
    };

    static constexpr const char *BoardSerialPath = "/sys/class/dmi/id/board_serial";
    static constexpr const char *MachineIdPath = "/etc/machine-id";

    // This machine's key, derived on first use and then kept. Thread-safe.
    static const Result &current();
    static QByteArray value() { return current().key; }

    // The derivation, from the given files (for tests).
    static Result derive(const QString &boardSerialPath, const QString &machineIdPath);

    static QString sourceName(Source source);
};

} // namespace velmora
