#pragma once

#include <QObject>
#include <QString>

#include <map>

namespace velmora {

// The sound notices: "Trade.wav", "Order.wav" and "cancel.wav" from the "Sounds" folder,
// played asynchronously. A missing file, a missing audio device or a program built without
// Qt Multimedia gives silence, never an error or a system sound.
class NoticeSound : public QObject
{
    Q_OBJECT

public:
    // The folder is created when missing.
    explicit NoticeSound(const QString &soundsDir, QObject *parent = nullptr);
    ~NoticeSound() override;

    // The kind's file name (6 trade, 7 order accepted, 8 order cancelled); empty otherwise.
    static QString SoundFile(int kind);
    // False (and silence) when there is nothing to play.
    bool Play(int kind);

private:
    QString m_dir;
    std::map<int, QObject *> m_effects; // one loaded effect per kind, owned as children
};

} // namespace velmora
