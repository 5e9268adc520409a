#pragma once

#include <QDialog>

class QTextBrowser;

namespace velmora {

// "系统通知": the broker's notice of the login shown as HTML, closed with "确认". Links are not
// followed and nothing is fetched: the notice is shown as it came.
class TfrmNoticeShow : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmNoticeShow(QWidget *parent = nullptr);

    // A blank page, then the text loaded into it as HTML.
    void showText(const QString &html);
    QTextBrowser *view() const { return m_view; }
    // Centred on `reference` (the main window) or on the screen without it.
    void centreOn(const QWidget *reference);

private:
    QTextBrowser *m_view = nullptr;
};

} // namespace velmora
