#pragma once

#include "session/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

// The Prompter of the running program: QMessageBox for the plain boxes, small modal dialogs
// for the order list and cancel confirmations. Boxes are owned by the given window (or by the
// application when there is none).
class WidgetPrompter : public Prompter
{
public:
    explicit WidgetPrompter(QWidget *owner = nullptr) : m_owner(owner) {}

    void setOwner(QWidget *owner) { m_owner = owner; }
    QWidget *owner() const { return m_owner; }

    void information(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    bool okCancel(const QString &text, const QString &caption = {}) override;
    bool yesNo(const QString &text, const QString &caption = {}) override;
    Answer orderList(const QString &text, const QString &caption = {}) override;
    Answer cancelDialog(const QString &text) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace velmora
