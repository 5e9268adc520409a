#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;

namespace velmora {

// The overwrite entry of the order panels' price fields: after BeginOverwrite the digits typed
// replace the price from the right, one place per digit (3500 with 1, 2, 3, 4 typed gives
// 3501, 3512, 3123, 1234), until as many digits as the price had characters were typed.
// One state for all fields, since only one has the focus at a time.
class PriceOverwrite : public QObject
{
    Q_OBJECT

public:
    explicit PriceOverwrite(QObject *parent = nullptr);

    // Right-aligns the field, sets it to "0" and takes its keys, exits and clicks. `typed`
    // tells the order panel the price was typed; `enter` is the field's enter handling (it
    // selects the replaceable part and calls BeginOverwrite).
    void AttachPriceEdit(QLineEdit *edit, std::function<void()> typed, std::function<void()> enter);
    // Keeps the selection; bold and underlined; L = the trimmed text's length; count 0.
    void BeginOverwrite(QLineEdit *edit);
    bool active() const { return m_on; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Handlers
    {
        std::function<void()> typed;
        std::function<void()> enter;
    };

    void end(QLineEdit *edit);
    static void setLook(QLineEdit *edit, bool underline);
    bool keyPress(QLineEdit *edit, const QString &text);

    QHash<QLineEdit *, Handlers> m_edits;
    QPointer<QLineEdit> m_edit;
    bool m_on = false;
    int m_width = 0;
    int m_count = 0;
};

} // namespace velmora
