#pragma once

#include <QObject>

class QLineEdit;

namespace velmora {

// The numeric key filter of volume and price edits: kind 1 accepts only the digits, "-" and
// backspace; kind 2 also ".". Other printable characters are swallowed; keys that type
// nothing (arrows, Enter, shortcuts) pass. Owned by the edit.
class NumericKeyFilter : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the edit (kind 1 or 2).
    static void Install(QLineEdit *edit, int kind);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NumericKeyFilter(int kind, QObject *parent) : QObject(parent), m_kind(kind) {}
    int m_kind;
};

} // namespace velmora
