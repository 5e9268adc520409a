// The quote grid's drawing: a view rendered offscreen, its focused row checked pixel by pixel.
#include "market/ui/Tcxgridex.h"
#include "market/QuoteStyleSet.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace velmora;

namespace {

// Magenta differs from both cell backgrounds and from the grid's default frame colour, so the
// pixel checks can tell frame pixels from cell pixels.
const QColor FrameColour(255, 0, 255);
const QColor ContentBack(10, 20, 30);
const QColor OwnBack(200, 100, 50); // the model's own background of the last column

constexpr int Rows = 5;
constexpr int Columns = 3;
// The fixture makes row 1 current; the tests use row 3 as a row that must carry no frame.
constexpr int FocusedRow = 1;

class TcxgridexTest : public ::testing::Test
{
protected:
    TcxgridexTest() : model(Rows, Columns)
    {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                auto *item = new QStandardItem; // no text: every pixel is background or frame
                if (column == Columns - 1)
                    item->setBackground(OwnBack);
                model.setItem(row, column, item);
            }
        }
        view.setModel(&model);
        // Without grid lines nothing else is painted along the cell edges, where the frame's lines
        // are checked.
        view.setShowGrid(false);
        view.verticalHeader()->hide();
        // Whole-row selection means the focused row is also selected, so the checks inside the
        // frame show that the cells keep their own colours instead of the selection highlight.
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.resize(320, 200);
        grid = new Tcxgridex(&view);
        QuoteStyleSet styles;
        styles.setStyle(QuoteStyleSet::csContent, {ContentBack, Qt::white, std::nullopt});
        grid->setChangeStyleRepository(styles);
        // the last column keeps the model's look
        grid->setOnGetCurrentStyle(
            [](int column, int) { return column == Columns - 1 ? -1 : QuoteStyleSet::csContent; });
        // Set before the first paint, so every grab shows this colour rather than the default that
        // StartsWithTheDesignFrame reads.
        grid->setSelectedFrameColor(FrameColour);
        // activate is what makes grid the view's delegate; the extra instances built in
        // StartsWithTheDesignFrame do not replace it.
        grid->activate();
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(model.index(FocusedRow, 0));
    }

    // Only the viewport is grabbed, so image coordinates are the same viewport coordinates that
    // visualRect returns.
    QImage render() { return view.viewport()->grab().toImage(); }
    QRect cell(int row, int column) const { return view.visualRect(model.index(row, column)); }

    QStandardItemModel model;
    QTableView view;
    Tcxgridex *grid = nullptr;
};

TEST_F(TcxgridexTest, StartsWithTheDesignFrame)
{
    // Fresh instances are read because the fixture's grid has already had its colour changed.
    EXPECT_EQ(Tcxgridex(&view).SelectedFrameColor(), QColor(0, 0, 255)); // 0xFF0000 stored
    EXPECT_EQ(Tcxgridex(&view).SelectedFrameBorderWidth(), 2);
    EXPECT_EQ(view.itemDelegate(), grid);
}

TEST_F(TcxgridexTest, FocusedRowIsFramedAndOtherRowsAreNot)
{
    struct Case
    {
        int width;
        int hiddenColumn; // -1: none
    };
    for (const Case &c : {Case{1, -1}, Case{2, -1}, Case{1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << " hidden " << c.hiddenColumn);
        for (int column = 0; column < Columns; ++column)
            view.setColumnHidden(column, column == c.hiddenColumn);
        grid->setSelectedFrameBorderWidth(c.width);
        // With column 0 hidden, the frame starts at column 1, and its left side moves there.
        const int first = c.hiddenColumn == 0 ? 1 : 0;
        const QImage image = render();
        const QRect left = cell(FocusedRow, first);
        const QRect right = cell(FocusedRow, Columns - 1);
        // The frame's top line starts one pixel below the cell's top edge, and its bottom line
        // ends on the cell's last pixel row; with width 2 the lines cover top, top+1 and bottom-1,
        // bottom.
        const int top = left.top() + 1;
        const int bottom = left.bottom();

        // top and bottom lines run unbroken over the whole row, the pen inside it
        for (int x = left.left() + 1; x <= right.right(); ++x) {
            for (int i = 0; i < c.width; ++i) {
                ASSERT_EQ(image.pixelColor(x, top + i), FrameColour) << x;
                ASSERT_EQ(image.pixelColor(x, bottom - i), FrameColour) << x;
            }
        }
        // the sides on the first and last shown column only
        for (int y = top; y <= bottom; ++y) {
            // The sides are checked on the innermost pen column, left.left()+width and
            // right.right()-width+1, which for width 2 is left.left()+2 and right.right()-1.
            EXPECT_EQ(image.pixelColor(left.left() + c.width, y), FrameColour) << y;
            EXPECT_EQ(image.pixelColor(right.right() - c.width + 1, y), FrameColour) << y;
        }
        // The cell's outermost pixel column stays outside the frame.
        EXPECT_NE(image.pixelColor(left.left(), top + 3), FrameColour);
        const QRect middle = cell(FocusedRow, Columns - 2);
        // When column 0 is hidden, the middle column is the first shown one and carries the left
        // side, so the no-line check runs only when it lies further right.
        if (middle.left() > left.left()) {
            EXPECT_NE(image.pixelColor(middle.left() + 1, top + c.width + 1), FrameColour);
        }
        // inside the frame the cells keep their colours, not the selection's
        EXPECT_EQ(image.pixelColor(left.center()), ContentBack);
        EXPECT_EQ(image.pixelColor(right.center()), OwnBack);
        // The pixel row at left.top() lies above the frame and keeps the cell colour.
        EXPECT_EQ(image.pixelColor(left.left(), top - 1), ContentBack) << "above the frame";

        // any other row: no frame pixel at all
        const QRect other = cell(3, first).united(cell(3, Columns - 1));
        for (int y = other.top(); y <= other.bottom(); ++y) {
            for (int x = other.left(); x <= other.right(); ++x)
                ASSERT_NE(image.pixelColor(x, y), FrameColour) << x << "," << y;
        }
    }
}

TEST_F(TcxgridexTest, FrameFollowsTheFocusedRow)
{
    grid->setSelectedFrameBorderWidth(1);
    // A click on row 3 makes it current; the frame is then expected there and gone from row 1.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell(3, 0).center());
    ASSERT_EQ(view.currentIndex().row(), 3);
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(cell(3, 0).center().x(), cell(3, 0).top() + 1), FrameColour);
    EXPECT_NE(image.pixelColor(cell(FocusedRow, 0).center().x(), cell(FocusedRow, 0).top() + 1),
              FrameColour);
}

TEST_F(TcxgridexTest, WithoutStylePickerCellsKeepTheModelsLook)
{
    grid->setOnGetCurrentStyle({});
    // With no picker the delegate reports -1, the same value the fixture's picker gives the
    // unstyled last column.
    EXPECT_EQ(grid->styleIndexOf(model.index(0, 0)), -1);
    const QImage image = render();
    // Column 0 falls back to the model's look, which is not ContentBack, while the last column
    // keeps OwnBack either way.
    EXPECT_NE(image.pixelColor(cell(0, 0).center()), ContentBack);
    EXPECT_EQ(image.pixelColor(cell(0, Columns - 1).center()), OwnBack);
}

} // namespace
