#pragma once

#include "config/TInstrumentHotKeys.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class Prompter;

// "品种快捷键设定": the product hot key editor. A two-column list (product code, hot key), a
// code box and a hot-key box; "提交(&C)" checks and updates or appends a row, "删除(&D)" takes
// the focused row away, "确定(&O)" refills the table from the list, "取消(&C)" leaves it.
class TFrmProductHotKey : public QDialog
{
    Q_OBJECT

public:
    // `knownCode`: the canonical spelling of an instrument or product code (any case), or
    // empty when the text is neither.
    TFrmProductHotKey(TInstrumentHotKeys &table, Prompter &prompter,
                      std::function<QString(const QString &text)> knownCode,
                      QWidget *parent = nullptr);

    QLineEdit *edtcode() const { return m_code; }
    QLineEdit *htlkyHotAllKey() const { return m_hotKey; }
    QTableWidget *list() const { return m_list; }

    // "提交(&C)"; true when a row was written.
    bool Submit();
    void DeleteRow();

private:
    void fillList();
    void rowClicked(int row);
    void confirm();

    TInstrumentHotKeys &m_table;
    Prompter &m_prompter;
    std::function<QString(const QString &)> m_knownCode;
    QTableWidget *m_list;
    QLineEdit *m_code;
    QLineEdit *m_hotKey;
};

} // namespace velmora
