/*
 * Plays the notice sounds from a configured folder. It keeps one QSoundEffect per kind and reuses
 * it on later calls. Play resolves the kind to a file name, checks the file and an audio output,
 * then starts the effect; each failed check returns false.
 */
#include "orders/ui/NoticeSound.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef VELMORA_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace velmora {

NoticeSound::NoticeSound(const QString &soundsDir, QObject *parent)
    : QObject(parent), m_dir(soundsDir)
{
    // An empty folder path is left alone, and Play then always returns false.
    if (!m_dir.isEmpty())
        QDir().mkpath(m_dir);
}

NoticeSound::~NoticeSound() = default;

QString NoticeSound::SoundFile(int kind)
{
    switch (kind) {
    case 6:
        return QStringLiteral("Trade.wav");
    case 7:
        return QStringLiteral("Order.wav");
    case 8:
        return QStringLiteral("cancel.wav");
    default:
        return {};
    }
}

bool NoticeSound::Play(int kind)
{
    const QString name = SoundFile(kind);
    if (name.isEmpty() || m_dir.isEmpty())
        return false;
    const QString path = QDir(m_dir).filePath(name);
    if (!QFileInfo(path).isFile())
        return false;
#ifdef VELMORA_HAVE_MULTIMEDIA
    // Any exception thrown by the multimedia calls becomes a false return.
    try {
        if (QMediaDevices::audioOutputs().isEmpty())
            return false;
        // The reference inserts a null slot for a new kind, so the effect created below is stored
        // there for the next call.
        auto *&slot = m_effects[kind];
        auto *effect = qobject_cast<QSoundEffect *>(slot);
        if (!effect) {
            effect = new QSoundEffect(this);
            slot = effect;
        }
        const QUrl url = QUrl::fromLocalFile(path);
        // The source is set only when it differs, so repeated plays of the same kind do not reload
        // the file.
        if (effect->source() != url)
            effect->setSource(url);
        effect->play();
        return true;
    } catch (...) {
        return false;
    }
#else
    return false;
#endif
}

} // namespace velmora
