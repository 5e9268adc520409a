/*
 * Wires the fake trading library, a live TThostControl and request road over it, the scripted
 * prompter, a host double and the settings into one CancelContext. It exposes call counts and
 * arguments for assertions, and row() builds pending-order rows with fixed defaults.
 */
#pragma once

#include "config/BaseConfig.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "orders/cancel/CancelContext.h"
#include "orders/cancel/CancelRow.h"
#include "orders/cancel/TCancelOrder.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/CancelHostDouble.h"
#include "support/RoadParts.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velmora::testing {

// The fake library behind a live wrapper and the request road, scripted questions, an injected
// clock.
struct CancelRig
{
    // The control is built over the fake's function table; members initialise in declaration
    // order, so fake and flags exist before control, and control exists before parts, road and
    // context.
    CancelRig() : control(fake.table(), flags)
    {
        flags.online = true;
        // A sleeper that returns at once keeps any waiting inside the control from slowing the
        // tests.
        control.setSleeper([](int) {});
        // Logged-in answers come from loggedOut and known accounts are those starting with 'a', so
        // tests steer both by editing loggedOut or choosing account names.
        host.loggedIn = [this](const QString &account) { return !loggedOut.contains(account); };
        host.knownAccount = [](const QString &account) { return account.startsWith('a'); };
        host.reloadAccounts = {"a1", "a2"};
        host.onEventLine = [this](const QString &text, bool error, bool) {
            events << text;
            lastEventError = error;
        };
        // The engine's clock reads nowMs, which tests set directly.
        context.nowMs = [this] { return nowMs; };
    }

    int count(const char *name) const { return fake.callCount(QString::fromUtf8(name)); }
    // An index past the recorded calls yields an empty list, so a missing call fails the
    // comparison instead of reading out of range.
    QStringList args(const char *name, int index = 0) const
    {
        const auto calls = fake.calls(QString::fromUtf8(name));
        return index < int(calls.size()) ? calls[index].arguments : QStringList();
    }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    test::RoadParts parts{control};
    RequestRoad &road = parts.road;
    BaseConfig settings;
    ScriptedPrompter prompter;
    test::CancelHostDouble host;
    CancelContext context{control, prompter, settings, host};
    QSet<QString> loggedOut;
    QStringList events;
    bool lastEventError = false;
    // Reference into the host double's counter of settings saves.
    const int &settingsSaved = host.settingsSaved;
    qint64 nowMs = 0;
};

// Defaults fill the fields that dialogs and requests read: unfilled status, volume and remaining
// 5, price 3500, speculation hedge, sell, rb2501 on 上期所, which requests carry as SHFE.
inline CancelRow row(const QString &account, const QString &number, const QString &offset,
                     const QString &direction = QStringLiteral("卖"),
                     const QString &instrument = QStringLiteral("rb2501"),
                     const QString &exchange = QStringLiteral("上期所"))
{
    CancelRow r;
    r.account = account;
    r.orderNumber = number;
    r.exchange = exchange;
    r.instrument = instrument;
    r.direction = direction;
    r.offset = offset;
    r.status = QStringLiteral("未成交");
    r.volume = 5;
    r.remaining = 5;
    r.price = 3500;
    r.hedge = QStringLiteral("投机");
    return r;
}

} // namespace velmora::testing
