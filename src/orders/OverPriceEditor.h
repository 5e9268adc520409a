#pragma once

#include "orders/OverPriceTable.h"

#include <QString>

#include <functional>

namespace velmora {

class Prompter;

// The logic of the dialog "品种超价设置": it edits a copy of the table, which replaces the table
// only on 确定. Every refused 提交 leaves the copy unchanged.
class OverPriceEditor
{
public:
    // Directions as the dialog's choice offers them.
    enum DirectionChoice { NoDirection = -1, BothDirections = 0, Buy = 1, Sell = 2 };
    // The input a refused 提交 wants the focus on.
    enum Field { NoField, CodeField, DirectionField, TicksField };
    enum Outcome { Refused, Appended, Replaced, Kept };

    struct Submitted
    {
        Outcome outcome = Refused;
        Field focus = NoField;
        int row = -1; // the row appended or replaced
    };

    // canonicalCode: the stored spelling of a product or instrument code ("" when unknown
    // and not a code at all).
    OverPriceEditor(const OverPriceTable &table, Prompter &prompter,
                    std::function<QString(const QString &)> canonicalCode);

    const QList<OverPriceTable::Entry> &copy() const { return m_copy; }

    Submitted Submit(const QString &code, int directionChoice, const QString &ticksText, int range);
    // Asks, then removes the row; false when nothing was removed.
    bool Delete(int row);
    // 确定: the copy becomes the table.
    void Apply(OverPriceTable &table) const { table.setEntries(m_copy); }

    static char DirectionCode(int choice);
    static int DirectionChoiceOf(char direction);

private:
    QList<OverPriceTable::Entry> m_copy;
    Prompter &m_prompter;
    std::function<QString(const QString &)> m_canonicalCode;
};

} // namespace velmora
