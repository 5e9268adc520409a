#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdio>

namespace velmora {

// velmora-datfile: encrypts and decrypts the terminal's data files ("Server.dat",
// "velmora.dat"). Run `velmora-datfile --help` for the usage.
class DatFileTool
{
public:
    // Runs the tool on the arguments (without the program name). Returns the exit code:
    // 0 done, 1 failed, 2 wrong usage.
    static int run(const QStringList &arguments, FILE *out = stdout, FILE *err = stderr);

    // An account list with the operator password hash (line 1) and every account's password
    // (line 2 of each ten-line block) replaced by asterisks.
    static QByteArray maskAccountList(const QByteArray &text);

    static QString helpText();
};

} // namespace velmora
