/*
 * Fund-detail dialog driven by the kLines table. Each entry pairs a caption with a pointer to a
 * member of CThostFtdcTradingAccountField, or marks a separator. The constructor makes one value
 * label per caption and keeps the labels in m_values in table order. showDetails walks the same
 * table with the same skip rule, so label i always shows the i-th captioned field. bindTo connects
 * a funds store to one window that is created lazily.
 */
#include "records/ui/TfrmMoneyCallShow.h"

#include "gateway/ThostRecords.h"
#include "records/TEleAccountMoney.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSharedPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

using Amount = double CThostFtdcTradingAccountField::*;

// One row of the table. A null caption means a separator, and amount is read as record.*amount.
struct Line
{
    const char *caption; // nullptr: a separator
    Amount amount;
    bool doubleLine = false;
};

// Ideographic space before the two captions that carry no sign.
const Line kLines[] = {
    {"\u3000上次结算准备金", &CThostFtdcTradingAccountField::PreBalance},
    {"- 上次信用额度", &CThostFtdcTradingAccountField::PreCredit},
    {"- 上次质押金额", &CThostFtdcTradingAccountField::PreMortgage},
    {"+ 质押金额", &CThostFtdcTradingAccountField::Mortgage},
    {"- 今日出金", &CThostFtdcTradingAccountField::Withdraw},
    {"+ 今日入金", &CThostFtdcTradingAccountField::Deposit},
    {nullptr, nullptr},
    {"= 静态权益", &CThostFtdcTradingAccountField::StaticFund},
    {"+ 平仓盈亏", &CThostFtdcTradingAccountField::CloseProfit},
    {"+ 持仓盈亏", &CThostFtdcTradingAccountField::PositionProfit},
    {"- 手续费", &CThostFtdcTradingAccountField::Commission},
    {nullptr, nullptr},
    {"= 动态权益", &CThostFtdcTradingAccountField::DynamicFund},
    {"- 占用保证金", &CThostFtdcTradingAccountField::CurrMargin},
    {"- 冻结保证金", &CThostFtdcTradingAccountField::FrozenMargin},
    {"- 冻结手续费", &CThostFtdcTradingAccountField::FrozenCommission},
    {"- 交割保证金", &CThostFtdcTradingAccountField::DeliveryMargin},
    {"+ 信用金额", &CThostFtdcTradingAccountField::Credit},
    {nullptr, nullptr},
    {"= 可用资金", &CThostFtdcTradingAccountField::Available},
    {nullptr, nullptr, true},
    {"\u3000可取资金", &CThostFtdcTradingAccountField::WithdrawQuota},
};

// A double line is a sunken frame with a mid line. A single line is a 1-pixel dashed top border
// drawn by a style sheet, with the frame itself turned off.
QFrame *separator(bool doubleLine)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    if (doubleLine) {
        line->setLineWidth(1);
        line->setMidLineWidth(1);
        line->setFrameShadow(QFrame::Sunken);
    } else {
        line->setStyleSheet(QStringLiteral("border-top: 1px dashed palette(dark);"));
        line->setFrameShape(QFrame::NoFrame);
        line->setFixedHeight(1);
    }
    return line;
}

} // namespace

TfrmMoneyCallShow::TfrmMoneyCallShow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMoneyCallShow"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    setWindowTitle(QStringLiteral("期货资金账户详情"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    // row counts grid rows, separators included, while valueIndex counts only value labels. The
    // table gives 18 values (value0 to value17) in 22 rows.
    int row = 0;
    int valueIndex = 0;
    for (const Line &line : kLines) {
        if (line.caption == nullptr) {
            grid->addWidget(separator(line.doubleLine), row++, 0, 1, 2);
            continue;
        }
        auto *caption = new QLabel(QString::fromUtf8(line.caption));
        auto *value = new QLabel(TEleAccountMoney::FormatAmount(0.0));
        value->setObjectName(QStringLiteral("value%1").arg(valueIndex++));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(140);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        m_values.append(value);
        ++row;
    }

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // close hides the dialog, so the same window can be shown again by the next request.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmMoneyCallShow::showDetails(const QString &account,
                                    const CThostFtdcTradingAccountField &record)
{
    m_account = account;
    setWindowTitle(QStringLiteral("期货资金账户详情") + QStringLiteral("  (") + account +
                   QLatin1Char(')'));
    // i moves only on captioned lines, matching the order in which the constructor filled
    // m_values.
    int i = 0;
    for (const Line &line : kLines) {
        if (line.caption != nullptr)
            m_values[i++]->setText(TEleAccountMoney::FormatAmount(record.*line.amount));
    }
    // The size is settled first, so centring on the primary screen uses the window's new frame.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

QStringList TfrmMoneyCallShow::valueTexts() const
{
    QStringList texts;
    for (const QLabel *value : m_values)
        texts.append(value->text());
    return texts;
}

void TfrmMoneyCallShow::bindTo(TEleAccountMoney &store)
{
    // Shared by both lambdas. The QPointer turns null if the window is destroyed elsewhere, and
    // the next detail then makes a new one.
    auto window = QSharedPointer<QPointer<TfrmMoneyCallShow>>::create();
    // With the store as context, the connection ends when the store is destroyed.
    QObject::connect(&store, &TEleAccountMoney::detailsReady, &store,
                     [window](const QString &account, const CThostFtdcTradingAccountField &record) {
                         if (window->isNull())
                             *window = new TfrmMoneyCallShow;
                         (*window)->showDetails(account, record);
                     });
    // Deletes the window with the store. The window is made without a parent, so nothing else owns
    // it.
    QObject::connect(&store, &QObject::destroyed, [window] {
        if (!window->isNull())
            delete window->data();
    });
}

} // namespace velmora
