#include "controls/EditBehaviours.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace velmora {

namespace {

const char *const kNumericName = "velmoraNumericFilter";
const char *const kEnterName = "velmoraEnterOnClick";

class NumericFilter : public QObject
{
public:
    NumericFilter(int kind, QObject *parent) : QObject(parent), m_kind(kind)
    {
        setObjectName(QLatin1String(kNumericName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() != 1 || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false; // types nothing: navigation, Enter, Backspace, shortcuts
        const QChar c = text.at(0);
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('-') || (m_kind == 2 && c == QLatin1Char('.'));
        return !allowed;
    }

private:
    int m_kind;
};

class EnterOnClick : public QObject
{
public:
    EnterOnClick(std::function<void()> enter, QLineEdit *edit)
        : QObject(edit), m_edit(edit), m_enter(std::move(enter))
    {
        setObjectName(QLatin1String(kEnterName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // After the edit's own release, so the caret and selection are settled.
            m_edit->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            m_edit->installEventFilter(this);
            if (!m_edit->hasSelectedText() && m_enter)
                m_enter();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_edit;
    std::function<void()> m_enter;
};

void removeChild(QLineEdit *edit, const char *name)
{
    if (QObject *old =
            edit->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
        edit->removeEventFilter(old);
        delete old;
    }
}

} // namespace

void EditBehaviours::SetNumericFilter(QLineEdit *edit, int kind)
{
    if (!edit)
        return;
    removeChild(edit, kNumericName);
    if (kind == 1 || kind == 2)
        edit->installEventFilter(new NumericFilter(kind, edit));
}

void EditBehaviours::SetRightAligned(QLineEdit *edit)
{
    if (edit)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void EditBehaviours::SetEnterOnClick(QLineEdit *edit, std::function<void()> enter)
{
    if (!edit)
        return;
    removeChild(edit, kEnterName);
    edit->installEventFilter(new EnterOnClick(std::move(enter), edit));
}

} // namespace velmora
