#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmora {

// Replaces a file's content all at once: the data goes to a temporary file beside the target,
// which is flushed and then renamed over it. A crash or a failed write at any point leaves
// either the old file or the new one, never a mix.
class AtomicFile
{
public:
    enum class Access {
        Default,   // the usual permissions (umask applies)
        OwnerOnly, // 0600: files that carry credentials, even encrypted ones
    };

    // Writes `data` to `path`, creating the parent folder when missing. Returns false (and
    // leaves the old file untouched) on any failure; the reason goes to *error when given.
    static bool write(const QString &path, const QByteArray &data, Access access = Access::Default,
                      QString *error = nullptr);

    // Tests only: called after the data is written to the temporary file and before the
    // rename, so a test can simulate a crash at the worst moment. Pass {} to clear.
    static void setBeforeCommitHookForTesting(std::function<void(const QString &path)> hook);
};

} // namespace velmora
