#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QTableView;

namespace velmora {

// The footer row under a record grid: one cell per visible column, aligned with the header
// (order, widths and horizontal scrolling follow it). Texts come from a provider.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    // Footer text of a model column (empty for none).
    using TextProvider = std::function<QString(int column)>;

    explicit GridFooter(QTableView *view, QWidget *parent = nullptr);

    void setTextProvider(TextProvider provider);
    QString text(int column) const;
    // Re-reads the model's signals after the view's model changed.
    void watchModel();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QTableView> m_view;
    TextProvider m_provider;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace velmora
