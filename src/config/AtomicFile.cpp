/*
 * Writes a file through QSaveFile, so the target is replaced only when the write is committed. A
 * process-wide hook can run between writing the data and committing it, and it is set only through
 * setBeforeCommitHookForTesting.
 */
#include "config/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

namespace {

// A function-local static, so the hook exists on first use. It stays empty until a test sets it,
// and write() skips it while it is empty.
std::function<void(const QString &)> &beforeCommitHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    // Stores the reason only when the caller passed an error pointer, then returns false, so each
    // failure path is a single return statement.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));

    QSaveFile file(path);
    // Never fall back to writing the target in place: that is what we are avoiding.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Permissions are set on the temporary file before any data goes in. On failure, cancelWriting
    // discards that file and the target stays as it was.
    if (access == Access::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (file.write(data) != data.size()) {
        // The reason is read before cancelWriting, so the message describes the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (beforeCommitHook())
        beforeCommitHook()(path);
    // Commit flushes the temporary file and renames it over the target. If commit fails, the old
    // file stays in place.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void AtomicFile::setBeforeCommitHookForTesting(std::function<void(const QString &path)> hook)
{
    beforeCommitHook() = std::move(hook);
}

} // namespace velmora
