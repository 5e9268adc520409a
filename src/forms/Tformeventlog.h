#pragma once

#include <QDialog>

#include <functional>

class QMenu;
class QStandardItemModel;
class QStatusBar;
class QLabel;
class QTableView;

namespace velmora {

class EventLogList;

// "日志记录": the event log in a grid (级别, 类别, 时间, 信息) with a row count in its status
// bar, its column widths fitted and its rows exported from a popup menu. Each entry of the
// list is shown once, however often the window is refreshed. A non-modal dialog: it opens over
// the main window and Esc hides it.
class Tformeventlog : public QDialog
{
    Q_OBJECT

public:
    // The export's file question: the proposed name in, the chosen path out (empty: none).
    using SaveFileQuestion = std::function<QString(QWidget *parent, const QString &proposed)>;

    explicit Tformeventlog(const EventLogList &log, QWidget *parent = nullptr);

    void setSaveFileQuestion(SaveFileQuestion question) { m_saveFile = std::move(question); }
    // Appends the entries not shown yet.
    void refresh();
    // refresh(), then shows the window in front.
    void showLog();
    int shownCount() const { return m_shown; }
    QTableView *grid() const { return m_grid; }
    QMenu *popupMenu() const { return m_menu; }
    // "导出数据": false when the file could not be written (nothing chosen is not a failure).
    bool exportRows();

private:
    void updateTotal();

    const EventLogList &m_log;
    int m_shown = 0;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_total = nullptr;
    SaveFileQuestion m_saveFile;
};

} // namespace velmora
