// The pre-trade limits and the audit trail in the running terminal: a maximum of lots set in
// "参数设置" with the mouse and keys refuses a larger order with the account and the limit in
// the failure box, lets a smaller one reach the broker, and the day's audit file holds exactly
// the requests sent and the order statuses received, in order, and no password.
#include "support/TerminalFixture.h"

#include "config/HomeFolder.h"
#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "gateway/GbkText.h"
#include "market/DataDictionary.h"
#include "risk/AuditTrail.h"
#include "session/SessionContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

using Kind = ScriptedPrompter::Kind;

class RiskAuditTerminalTest : public TerminalFixture
{
protected:
    RiskAuditTerminalTest() : TerminalFixture({QStringLiteral("r7001"), QStringLiteral("r7002")}) {}

    static void showPage(QDialog *dialog, const QString &caption)
    {
        QTabBar *tabs = dialog->findChild<QTabWidget *>()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
    }

    // The limit typed into the dialog's page "风控" and taken with 确定.
    void setMaxLots(const QString &lots)
    {
        onNextDialog([lots](QDialog *dialog) {
            showPage(dialog, QStringLiteral("风控"));
            auto *box = dialog->findChild<QAbstractButton *>(QStringLiteral("chkRiskMaxLots"));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            typeIntoSpin(dialog->findChild<QSpinBox *>(QStringLiteral("spnRiskMaxLots")), lots);
            QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        });
        clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("mnuSetShortKey"));
        ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    }

    // The broker's record of the account's only order, once it has this status.
    bool bookOrder(const QString &account, char status, CThostFtdcOrderField &found) const
    {
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            if (GbkText::read(order.InvestorID).trimmed() == account &&
                order.OrderStatus == status) {
                found = order;
                return true;
            }
        }
        return false;
    }

    QString auditPath() const
    {
        return QDir(app->session()->home().logDir())
            .filePath(AuditTrail::fileName(QDate::currentDate()));
    }

    QStringList auditLines() const
    {
        QFile file(auditPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }
};

TEST_F(RiskAuditTerminalTest, MaxLotsRefusesInTheBoxAndTheAuditHoldsTheSession)
{
    ASSERT_TRUE(logIn());
    setMaxLots(QStringLiteral("5"));
    const RiskConfig &risk = app->session()->settings().risk;
    ASSERT_TRUE(risk.maxLotsActive);
    ASSERT_EQ(risk.maxLots, 5);

    const QString account = accountIds().first();
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));

    // over the limit: confirmed, then refused before the library with account and limit named
    prompter.answer(true);
    sendPanelOrder(account, cu, QStringLiteral("74500"), QStringLiteral("8"));
    ASSERT_TRUE(waitFor([&] { return !prompter.shown(Kind::Information).isEmpty(); }));
    const QString refusal = prompter.shown(Kind::Information).last().text;
    EXPECT_TRUE(refusal.contains(account)) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("单笔最大手数 5 手"))) << refusal.toStdString();
    EXPECT_EQ(prompter.pendingAnswers(), 0u);

    // within it: the order rests at the broker
    prompter.answer(true);
    sendPanelOrder(account, cu, QStringLiteral("74500"), QStringLiteral("2"));
    CThostFtdcOrderField resting{};
    ASSERT_TRUE(waitFor([&] { return bookOrder(account, '3', resting); }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(resting.VolumeTotalOriginal, 2);
    EXPECT_EQ(bookRecords<CThostFtdcOrderField>(kOrderKind).size(), 1u);

    // and is cancelled from the pending grid
    ASSERT_TRUE(waitFor([&] { return view(GridId::GuaDan)->model()->rowCount() == 1; }));
    clickRow(GridId::GuaDan, 0);
    prompter.answer(true);
    QTest::mouseClick(window()->findChild<QPushButton *>(QStringLiteral("btnGuaDanCancel")),
                      Qt::LeftButton);
    CThostFtdcOrderField cancelled{};
    ASSERT_TRUE(waitFor([&] { return bookOrder(account, '5', cancelled); }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();

    // request, statuses 'a' and '3', cancel request, status '5': written within a second
    ASSERT_TRUE(waitFor([&] { return auditLines().size() >= 6; }, 10000))
        << auditLines().join(QLatin1Char('\n')).toStdString();
    QTest::qWait(AuditTrail::FlushIntervalMs + 500); // nothing more comes
    const QStringList lines = auditLines();
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.first(), AuditTrail::header());

    const QString ref = GbkText::read(resting.OrderRef).trimmed();
    const QString sysId = GbkText::read(resting.OrderSysID).trimmed();
    const auto row = [](const QStringList &fields) { return fields.join(QLatin1Char(',')); };
    const QStringList expected = {
        row({account, "报单", cu, "买", "开仓", "74500", "2", ref, "", "已发送", "下单板"}),
        // the broker's word on taking the order
        row({account, "报单状态", cu, "买", "开仓", "74500", "2", ref, "",
             OrderStatusText('a') + " 报单已提交", ""}),
        row({account, "报单状态", cu, "买", "开仓", "74500", "2", ref, sysId, OrderStatusText('3'),
             ""}),
        row({account, "撤单", "", "", "", "", "", "", sysId, "已发送", "按钮"}),
        row({account, "报单状态", cu, "买", "开仓", "74500", "2", ref, sysId,
             OrderStatusText('5') + QLatin1Char(' ') + GbkText::read(cancelled.StatusMsg).trimmed(),
             ""}),
    };
    QDateTime previous;
    for (int i = 0; i < expected.size(); ++i) {
        const QString line = lines.at(i + 1);
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        const QDateTime at =
            QDateTime::fromString(line.left(comma), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        EXPECT_TRUE(at.isValid()) << line.toStdString();
        EXPECT_TRUE(!previous.isValid() || previous <= at) << line.toStdString();
        previous = at;
        EXPECT_EQ(line.mid(comma + 1).toStdString(), expected.at(i).toStdString());
    }

    // no password of the operator or of an account, in any field
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QStringLiteral("531642")));
    for (const QString &line : lines)
        EXPECT_FALSE(line.split(QLatin1Char(',')).contains(QStringLiteral("pw")));
}

} // namespace
