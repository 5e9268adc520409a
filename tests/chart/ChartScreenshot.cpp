// Shows the chart of a whole trading day for a screenshot: `chart_screenshot FILE.png
// [WIDTH HEIGHT]` paints a day of gold's one-minute bars with a group's 50 order lines, its
// fills and average prices, the pointer on a bar, and saves the picture.
#include "chart/ChartDay.h"

#include "chart/ui/ChartView.h"

#include <QApplication>
#include <QMouseEvent>

using namespace velmora;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    test::ChartDay day(argc > 4 ? std::atoi(argv[4]) : 12);
    ChartPanel panel(day.logic);
    panel.resize(argc > 3 ? std::atoi(argv[2]) : 1200, argc > 3 ? std::atoi(argv[3]) : 560);
    panel.show();
    QApplication::processEvents();
    ChartView *view = panel.view();
    const QPoint pointer(int(view->xOfBar(int(day.logic.bars().size()) - 60)),
                         view->pricePane().top() + view->pricePane().height() / 3);
    QMouseEvent move(QEvent::MouseMove, pointer, view->mapToGlobal(pointer), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QApplication::processEvents();
    return panel.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
