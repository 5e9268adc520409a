// The terminal started to its main window, with the trading library played by FakeTraderApi.
#pragma once

#include "app/Application.h"
#include "config/DataFile.h"
#include "config/DataFileKeys.h"
#include "config/MachineKey.h"
#include "forms/TfrmSettingGiude.h"
#include "gateway/Gateway.h"
#include "gateway/ThostRecords.h"
#include "gateway/testing/FakeTraderApi.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"
#include "session/TFrmLogin.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/NextDialog.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace velmora::test {

// ProductID takes only the first two characters of the code, so "rb2405" gives "rb". snprintf cuts
// each text to its field and ends it with a terminator.
inline CThostFtdcInstrumentField instrument(const char *code, const char *exchange)
{
    CThostFtdcInstrumentField record{};
    std::snprintf(record.InstrumentID, sizeof record.InstrumentID, "%s", code);
    std::snprintf(record.ExchangeID, sizeof record.ExchangeID, "%s", exchange);
    std::snprintf(record.ProductID, sizeof record.ProductID, "%.2s", code);
    return record;
}

class ApplicationTest : public ::testing::Test
{
protected:
    // m_home, m_fake and m_prompter are declared before m_app, so they exist when its constructor
    // and this body run.
    ApplicationTest() : m_app(Application::Options{m_home.path(), QString()})
    {
        m_app.setPrompter(&m_prompter);
        m_app.setTraderApiTable(m_fake.table());
        // The requested exit code is stored instead of ending the process; m_endedWith stays -1
        // until that happens.
        m_app.setProcessEnd([this](int code) { m_endedWith = code; });
        QDir(m_home.path()).mkpath(QStringLiteral("ini"));
        const QString ini = m_home.path() + QStringLiteral("/ini/");
        // Writes Server.dat with the address-book key: one section, Sim, holding broker 9999 and
        // an address group "one" with trade and market addresses.
        DataFile::write("[Sim]\nBROKERID=9999\nISMASTERSEAT=1\nADDRTYPE=1\n<one>\n"
                        "TRADEADDR=tcp://1.1.1.1:1\nMARKETADDR=tcp://1.1.1.1:2\n",
                        QByteArray(DataFileKeys::AddressBookKeyWord),
                        ini + QStringLiteral("Server.dat"));
        // A single active account, A1, pointing at that section and group. It is saved with this
        // machine's key, so the start-up finds it.
        TAccountlist accounts;
        TAccount account;
        account.setAccountId(QStringLiteral("A1"));
        account.setPassword(QStringLiteral("pw"));
        account.setBrokerId(QStringLiteral("9999"));
        account.setSectionName(QStringLiteral("Sim"));
        account.setAddressGroup(QStringLiteral("one"));
        account.setActive(true);
        accounts.append(account);
        accounts.save(ini + QStringLiteral("velmora.dat"), MachineKey::value());
    }
    // The QPointer is null once the timer has been destroyed elsewhere, and deleting null does
    // nothing.
    ~ApplicationTest() override { delete m_guidePoll; }

    // Start-up to the main window (Application::start()), with the library's answers played
    // by the test double; the setting guide of the first run is cancelled.
    void startUp()
    {
        // The first-run setting guide is rejected as soon as it appears, and m_guideShown records
        // that it did.
        m_guidePoll = answerDialogWhen(
            [](QDialog *dialog) { return dynamic_cast<TfrmSettingGiude *>(dialog) != nullptr; },
            [this](QDialog *guide) {
                m_guideShown = true;
                guide->reject();
            });
        ASSERT_TRUE(m_app.start());
        TFrmLogin *login = m_app.loginWindow();
        ASSERT_TRUE(login->isVisible());
        // The attempt must be running before the fake delivers anything, or the replies would
        // arrive with no login waiting.
        login->findChild<QLineEdit *>(QStringLiteral("edtPassword"))
            ->setText(QStringLiteral("531642"));
        login->login();
        ASSERT_TRUE(login->attemptRunning());
        // The replies come in order for A1: the login, the settlement confirmation, then an empty
        // position detail. The main window appears only after all three.
        CThostFtdcRspUserLoginField reply{};
        m_fake.deliver(KindUserLogin, reply, QStringLiteral("A1"));
        m_fake.deliver(KindSettlementConfirm, CThostFtdcSettlementInfoConfirmField{},
                       QStringLiteral("A1"));
        m_fake.deliverEmpty(KindPositionDetail, QStringLiteral("A1"));
        ASSERT_TRUE(waitFor([&] { return m_app.mainWindow() != nullptr; }));
        EXPECT_TRUE(m_app.mainWindow()->isVisible());
        // A test that delivers records right after startUp() would otherwise race with this flag.
        ASSERT_TRUE(waitFor([&] { return m_app.gateway()->flags().mainWindowShown.load(); }));
    }

    // An order record of A1 as the exchange reports it.
    static CThostFtdcOrderField order(const char *ref, const char *sysId, const char *instrument,
                                      char direction, char offset, char status, int volume,
                                      int remaining, double price)
    {
        // VolumeTraded is derived from the other two volumes: 5 ordered with 2 remaining gives 3
        // traded. Every order carries the same exchange, insert time, hedge flag, price type,
        // condition and sequence number.
        CThostFtdcOrderField o{};
        // sizeof on the array member gives its capacity, so one generic lambda fills fields of any
        // length.
        auto put = [](auto &field, const char *text) {
            std::snprintf(field, sizeof field, "%s", text);
        };
        put(o.InvestorID, "A1");
        put(o.InstrumentID, instrument);
        put(o.OrderRef, ref);
        put(o.ExchangeID, "SHFE");
        put(o.OrderSysID, sysId);
        put(o.InsertTime, "09:30:00");
        o.OrderPriceType = '2';
        o.Direction = direction;
        o.CombOffsetFlag[0] = offset;
        o.CombHedgeFlag[0] = '1';
        o.LimitPrice = price;
        o.VolumeTotalOriginal = volume;
        o.VolumeTotal = remaining;
        o.VolumeTraded = volume - remaining;
        o.ContingentCondition = '1';
        o.OrderStatus = status;
        o.SequenceNo = 1;
        return o;
    }

    QTemporaryDir m_home;
    FakeTraderApi m_fake;
    ScriptedPrompter m_prompter;
    Application m_app;
    int m_endedWith = -1;
    bool m_guideShown = false;
    QPointer<QTimer> m_guidePoll;
};

} // namespace velmora::test
