/*
 * Implements the data-file command-line tool. run() parses the arguments into Options and checks
 * how they combine. It then picks a key, either this machine's key or a base key text. Encrypt
 * reads a plain file and writes an image through DataFile; decrypt reads an image, decodes it,
 * warns when the result does not look like text, and masks account-list secrets unless told not
 * to. readInput takes a file or the standard input, and writeOutput writes to the standard output
 * or an owner-only file through AtomicFile. Wrong usage returns 2 after a short message, and
 * failures return 1.
 */
#include "DatFileTool.h"

#include "config/AtomicFile.h"
#include "config/DataFile.h"
#include "config/DataFileError.h"
#include "config/DataFileKeys.h"
#include "config/MachineKey.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

// The number of lines per account after the first line; maskAccountList uses it to find each
// account's password line.
constexpr int AccountBlockLines = 10;
constexpr const char *Mask = "********";

// Holds the parsed command line. Empty strings mean the value was not given, except for key, where
// keyGiven tells an empty "--key=" apart from an absent --key.
struct Options
{
    QString command;
    QString keyKind;
    QString key;
    bool keyGiven = false;
    QString content;
    bool showPasswords = false;
    QStringList files;
};

// Converts the text to the local 8-bit encoding and writes it as it is: no newline is added and
// the write is not checked.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Wrong usage always ends with exit status 2 and a pointer to --help.
int usageError(FILE *err, const QString &message)
{
    print(err, QStringLiteral("velmora-datfile: %1\nTry 'velmora-datfile --help'.\n").arg(message));
    return 2;
}

// The name "-" reads all of the standard input; any other name is opened as a file. On failure the
// message gives the name and the QFile error.
bool readInput(const QString &name, QByteArray *data, QString *error)
{
    QFile file;
    bool opened;
    if (name == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        *error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    *data = file.readAll();
    return true;
}

// An empty name (decrypt without OUT) or "-" goes to `out` and is flushed; a short write counts as
// a failure.
bool writeOutput(const QString &name, const QByteArray &data, FILE *out, QString *error)
{
    if (name.isEmpty() || name == QLatin1String("-")) {
        if (std::fwrite(data.constData(), 1, static_cast<size_t>(data.size()), out) !=
            static_cast<size_t>(data.size())) {
            *error = QStringLiteral("cannot write to the standard output");
            return false;
        }
        std::fflush(out);
        return true;
    }
    // Decrypted account lists hold passwords: owner-only, like the data files themselves.
    QString reason;
    if (!AtomicFile::write(name, data, AtomicFile::Access::OwnerOnly, &reason)) {
        *error = QStringLiteral("cannot write %1: %2").arg(name, reason);
        return false;
    }
    return true;
}

// A wrong key gives random bytes, which are almost never free of control characters.
bool looksLikeText(const QByteArray &bytes)
{
    // Rejects any byte below 0x20 other than CR, LF and tab. Bytes from 0x7F up pass, so UTF-8 and
    // GBK text both count as text.
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return false;
    }
    return true;
}

} // namespace

QString DatFileTool::helpText()
{
    return QStringLiteral(
        "Usage:\n"
        "  velmora-datfile encrypt --key-kind base|machine [--key TEXT] IN OUT\n"
        "  velmora-datfile decrypt --key-kind base|machine [--key TEXT]\n"
        "                          [--content account-list|text] [--show-passwords] IN [OUT]\n"
        "  velmora-datfile machine-key-source\n"
        "\n"
        "Encrypts or decrypts a data file of the terminal: the server address book\n"
        "\"Server.dat\" (base key) or the account list \"velmora.dat\" (machine key).\n"
        "\n"
        "Options:\n"
        "  --key-kind base     use a fixed base key: the address book key word built into\n"
        "                      the terminal, or the text given with --key\n"
        "  --key-kind machine  use this machine's key, as the terminal does for the account\n"
        "                      list (from the board serial number when readable, else\n"
        "                      /etc/machine-id; root may read a serial number that a normal\n"
        "                      user cannot, giving another key)\n"
        "  --key TEXT          the base key text (only with --key-kind base)\n"
        "  --content KIND      how decrypt treats the text: 'account-list' hides the operator\n"
        "                      password hash and every account password, 'text' prints it\n"
        "                      as it is; default: account-list for the machine key, text for\n"
        "                      a base key\n"
        "  --show-passwords    print account passwords and the password hash in clear\n"
        "  -h, --help          show this help\n"
        "\n"
        "IN may be '-' for the standard input. decrypt writes to the standard output when\n"
        "OUT is absent or '-'. Output files are replaced atomically and made readable by\n"
        "their owner only. Hidden passwords are replaced by \"********\": do not encrypt\n"
        "such output again, it would replace the passwords.\n"
        "\n"
        "Exit status: 0 done, 1 failed, 2 wrong usage.\n");
}

// Splits on LF only, so a CRLF line keeps its CR and the mask puts it back. Empty lines and
// bare-CR lines stay as they are, so blank fields stay blank.
QByteArray DatFileTool::maskAccountList(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line 1: operator password hash; then ten lines per account, the second the password.
        const bool secret = i == 0 || (i >= 1 && (i - 1) % AccountBlockLines == 1);
        if (!secret || lines.at(i).isEmpty() || lines.at(i) == "\r")
            continue;
        const bool cr = lines.at(i).endsWith('\r');
        lines[i] = QByteArray(Mask) + (cr ? "\r" : "");
    }
    // Joining with the same separator restores every line break, including a trailing newline.
    return lines.join('\n');
}

int DatFileTool::run(const QStringList &arguments, FILE *out, FILE *err)
{
    Options options;
    // Options may come in any order. The first word that is not an option is the command, and the
    // words after it are files.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Takes the value after "=" in a long option; otherwise it consumes the next argument by
        // advancing i. Returns false when no argument is left. Example: "--key-kind=base" and
        // "--key-kind base" both give "base".
        auto nextValue = [&](QString *value) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (arg.startsWith(QLatin1String("--")) && eq > 0) {
                *value = arg.mid(eq + 1);
                return true;
            }
            if (i + 1 >= arguments.size())
                return false;
            *value = arguments.at(++i);
            return true;
        };
        // The name is the part before "=", so "--key=x" matches --key. --help and --show-passwords
        // are compared whole, so "--show-passwords=1" is refused as unknown.
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            print(out, helpText());
            return 0;
        } else if (name == QLatin1String("--key-kind")) {
            if (!nextValue(&options.keyKind))
                return usageError(err, QStringLiteral("--key-kind needs a value"));
        } else if (name == QLatin1String("--key")) {
            if (!nextValue(&options.key))
                return usageError(err, QStringLiteral("--key needs a value"));
            options.keyGiven = true;
        } else if (name == QLatin1String("--content")) {
            if (!nextValue(&options.content))
                return usageError(err, QStringLiteral("--content needs a value"));
        } else if (arg == QLatin1String("--show-passwords")) {
            options.showPasswords = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usageError(err, QStringLiteral("unknown option %1").arg(arg));
        } else if (options.command.isEmpty()) {
            options.command = arg;
        } else {
            options.files.append(arg);
        }
    }

    // machine-key-source needs nothing else and ignores any other option or file given.
    if (options.command == QLatin1String("machine-key-source")) {
        print(out, MachineKey::sourceName(MachineKey::current().source) + QLatin1Char('\n'));
        return 0;
    }
    const bool encrypting = options.command == QLatin1String("encrypt");
    if (!encrypting && options.command != QLatin1String("decrypt"))
        return usageError(err, options.command.isEmpty()
                                   ? QStringLiteral("no command given")
                                   : QStringLiteral("unknown command %1").arg(options.command));
    // --key-kind has no default, so encrypt or decrypt without it is a usage error.
    if (options.keyKind != QLatin1String("base") && options.keyKind != QLatin1String("machine"))
        return usageError(err, QStringLiteral("--key-kind must be 'base' or 'machine'"));
    const bool machine = options.keyKind == QLatin1String("machine");
    if (machine && options.keyGiven)
        return usageError(err, QStringLiteral("--key goes with --key-kind base only"));
    if (options.keyGiven && options.key.isEmpty())
        return usageError(err, QStringLiteral("--key must not be empty"));
    // The default content follows the key kind: the machine key means the account list.
    if (options.content.isEmpty())
        options.content = machine ? QStringLiteral("account-list") : QStringLiteral("text");
    if (options.content != QLatin1String("account-list") &&
        options.content != QLatin1String("text"))
        return usageError(err, QStringLiteral("--content must be 'account-list' or 'text'"));
    // encrypt needs exactly IN and OUT; decrypt needs IN and at most one OUT.
    const qsizetype wanted = encrypting ? 2 : 1;
    if (options.files.size() < wanted || options.files.size() > 2)
        return usageError(err, encrypting ? QStringLiteral("encrypt needs IN and OUT")
                                          : QStringLiteral("decrypt needs IN and at most OUT"));

    QByteArray key;
    if (machine) {
        // The key source goes to the error stream, so the standard output carries only file
        // contents.
        const MachineKey::Result &result = MachineKey::current();
        key = result.key;
        print(err, QStringLiteral("velmora-datfile: machine key from %1\n")
                       .arg(MachineKey::sourceName(result.source)));
    } else {
        // Without --key, the base key is the built-in address-book key word; text given with --key
        // is used as its UTF-8 bytes.
        key =
            options.keyGiven ? options.key.toUtf8() : QByteArray(DataFileKeys::AddressBookKeyWord);
    }

    const QString in = options.files.at(0);
    const QString outName = options.files.value(1);
    QString error;
    if (encrypting) {
        QByteArray plain;
        if (!readInput(in, &plain, &error)) {
            print(err, QStringLiteral("velmora-datfile: %1\n").arg(error));
            return 1;
        }
        // An empty input is refused before any encryption.
        if (plain.isEmpty()) {
            print(err, QStringLiteral("velmora-datfile: %1 is empty\n").arg(in));
            return 1;
        }
        // For "-", the image is built in memory and an empty image counts as failure. Any other
        // OUT is written by DataFile::write.
        if (outName == QLatin1String("-")) {
            const QByteArray image = DataFile::encode(plain, key);
            if (image.isEmpty() || !writeOutput(outName, image, out, &error)) {
                print(err, QStringLiteral("velmora-datfile: cannot encrypt\n"));
                return 1;
            }
            return 0;
        }
        if (!DataFile::write(plain, key, outName)) {
            print(err, QStringLiteral("velmora-datfile: cannot write %1\n").arg(outName));
            return 1;
        }
        return 0;
    }

    QByteArray image;
    if (!readInput(in, &image, &error)) {
        print(err, QStringLiteral("velmora-datfile: %1\n").arg(error));
        return 1;
    }
    // Input shorter than the header cannot be a data file, so it is refused before decoding.
    if (image.size() < DataFile::HeaderSize) {
        print(err, QStringLiteral("velmora-datfile: %1 is shorter than the %2-byte header\n")
                       .arg(in)
                       .arg(DataFile::HeaderSize));
        return 1;
    }
    QByteArray text;
    // DataFile::decode reports failure by throwing DataFileError; its message is shown with the
    // input name and the exit status is 1.
    try {
        text = DataFile::decode(image, key);
    } catch (const DataFileError &e) {
        print(err,
              QStringLiteral("velmora-datfile: %1: %2\n").arg(in, QString::fromUtf8(e.what())));
        return 1;
    }
    // This is only a warning: the output is still written and the exit status stays 0.
    if (!looksLikeText(text))
        print(err, QStringLiteral("velmora-datfile: the result is not text: wrong key?\n"));
    // The text check above has already seen the unmasked bytes. With --content text or
    // --show-passwords, the passwords are written as decrypted.
    if (options.content == QLatin1String("account-list") && !options.showPasswords)
        text = maskAccountList(text);
    if (!writeOutput(outName, text, out, &error)) {
        print(err, QStringLiteral("velmora-datfile: %1\n").arg(error));
        return 1;
    }
    return 0;
}

} // namespace velmora
