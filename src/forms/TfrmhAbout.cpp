/*
 * Builds the about dialog from the given texts: an optional top picture (else the caption as
 * text), an optional lower picture, a grid of selectable facts, the web caption with its link and
 * an OK button. Missing pictures fall back or hide, and the fixed size constraint lets the height
 * follow what is shown while the width stays 529.
 */
#include "forms/TfrmhAbout.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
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
    // An empty dir is rejected first because QDir of an empty path is the current directory, where
    // the file would otherwise be looked for. A file that exists but does not decode still yields
    // a null pixmap.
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
    setFixedWidth(529);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    m_top = new QLabel(this);
    m_top->setObjectName(QStringLiteral("imgTop"));
    m_top->setFixedSize(529, 169);
    // The picture is stretched to 529x169 whatever its own size.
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
    else
        m_lower->hide(); // no empty band between the caption and the facts

    // what a support call asks for, selectable to copy
    auto *facts = new QGridLayout;
    facts->setContentsMargins(24, 8, 24, 4);
    facts->setHorizontalSpacing(12);
    int row = 0;
    // Each call fills the next grid row with a caption and a selectable value; the caption is the
    // value's buddy.
    const auto fact = [this, facts, &row](const QString &caption, const QString &value,
                                          const char *name) {
        auto *label = new QLabel(caption, this);
        auto *shown = new QLabel(value, this);
        shown->setObjectName(QLatin1String(name));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setWordWrap(true);
        label->setBuddy(shown);
        facts->addWidget(label, row, 0, Qt::AlignTop);
        facts->addWidget(shown, row++, 1);
    };
    const QFileInfo library(texts.tradingLibraryPath);
    fact(QStringLiteral("产品:"),
         texts.product.isEmpty() ? QStringLiteral("velmora") : texts.product, "lblProduct");
    fact(QStringLiteral("版本:"), texts.version, "lblVersion");
    fact(QStringLiteral("编译日期:"), texts.buildDate, "lblBuildDate");
    // A path such as "/a/b/t.so" shows as "t.so  (/a/b)".
    fact(QStringLiteral("交易接口:"),
         texts.tradingLibraryPath.isEmpty() ? QStringLiteral("(未从文件加载)")
                                            : library.fileName() + QStringLiteral("  (") +
                                                  library.absolutePath() + QLatin1Char(')'),
         "lblLibrary");
    fact(QStringLiteral("数据目录:"), QDir::toNativeSeparators(texts.homeFolder), "lblHome");
    facts->setColumnStretch(1, 1);
    auto *webCaption = new QLabel(texts.webCaption, this);
    webCaption->setObjectName(QStringLiteral("lblWebCaption"));
    webCaption->setAlignment(Qt::AlignCenter);
    auto *link = new QLabel(this);
    link->setObjectName(QStringLiteral("lblWebAddress"));
    link->setAlignment(Qt::AlignCenter);
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    // Both the link target and its text are escaped, so characters of the address are not read as
    // markup; an empty address leaves the label empty.
    if (!texts.webAddress.isEmpty())
        link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(texts.webAddress.toHtmlEscaped(), texts.webAddress.toHtmlEscaped()));
    layout->addWidget(m_lower, 1);
    layout->addLayout(facts);
    layout->addWidget(webCaption);
    layout->addWidget(link);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(QStringLiteral("确定"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // With a fixed size constraint the dialog takes its layout's size hint, so the height shrinks
    // when the lower picture is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace velmora
