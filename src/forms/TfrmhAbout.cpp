#include "forms/TfrmhAbout.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The picture of a file, or a null pixmap when it is missing or does not read.
QPixmap picture(const QString &dir, const char *name)
{
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    if (dir.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QPixmap(path);
}

} // namespace

TfrmhAbout::TfrmhAbout(const Texts &texts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmhAbout"));
    setWindowTitle(QStringLiteral("关于") + texts.sysCaption);
    setFixedSize(529, 396);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    m_top = new QLabel(this);
    m_top->setObjectName(QStringLiteral("imgTop"));
    m_top->setFixedSize(529, 169);
    m_top->setScaledContents(true);
    if (const QPixmap top = picture(texts.oemDir, "About.jpg"); !top.isNull())
        m_top->setPixmap(top);
    else
        m_top->setText(texts.sysCaption);
    m_top->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_top);

    m_lower = new QLabel(this);
    m_lower->setObjectName(QStringLiteral("imgLower"));
    m_lower->setAlignment(Qt::AlignCenter);
    if (const QPixmap lower = picture(texts.oemDir, "About1.jpg"); !lower.isNull())
        m_lower->setPixmap(lower);

    auto *version = new QLabel(QStringLiteral("版本：") + texts.version, this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto *webCaption = new QLabel(texts.webCaption, this);
    webCaption->setObjectName(QStringLiteral("lblWebCaption"));
    webCaption->setAlignment(Qt::AlignCenter);
    auto *link = new QLabel(this);
    link->setObjectName(QStringLiteral("lblWebAddress"));
    link->setAlignment(Qt::AlignCenter);
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    if (!texts.webAddress.isEmpty())
        link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(texts.webAddress.toHtmlEscaped(), texts.webAddress.toHtmlEscaped()));
    layout->addWidget(m_lower, 1);
    layout->addWidget(version);
    layout->addWidget(webCaption);
    layout->addWidget(link);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(QStringLiteral("确定"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace velmora
