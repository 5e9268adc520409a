#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace velmora {

// "使用帮助": the user guide (Markdown pages with relative links) inside the terminal, with
// "后退", "目录" and "关闭". Not modal; Esc closes it. Web links go to the desktop's browser.
class TfrmHelp : public QDialog
{
    Q_OBJECT

public:
    // `index`: the guide's contents page, a local file.
    explicit TfrmHelp(const QUrl &index, QWidget *parent = nullptr);

    // Shows the window in front (over its parent, the first time centred on it).
    void showGuide();
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace velmora
