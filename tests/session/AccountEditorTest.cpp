/*
 * Drives the account editor dialog over a SessionContext rooted in a temporary home folder. Each
 * test adds accounts to the session, opens the form, and works it through its public slots and
 * child widgets. A scripted prompter answers the dialog's questions and records every box it was
 * asked to show. The checks cover the form's working copy (editor()), the session's list and
 * markets after confirm or cancel, and the file written with the session's key.
 */
#include "config/Settings.h"
#include "session/SessionContext.h"
#include "session/TFrmAccountusr.h"
#include "session/testing/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class AccountEditorTest : public ::testing::Test
{
protected:
    // m_dir and m_settings are declared before m_context, so the home path and settings exist when
    // the context is built. The key is what confirm uses to write the account file and what reread
    // uses to load it. Sim is address type 1, with groups one and two and a product|auth entry.
    // Other is type 2.
    AccountEditorTest() : m_context(HomeFolder(m_dir.path()), m_settings)
    {
        m_context.setAccountKey("editor test key");
        m_context.addressBook().parse(QStringLiteral(
            "[Sim]\nBROKERID=9999\nISMASTERSEAT=1\nADDRTYPE=1\n"
            "ORBELTANIUM=prod|auth\n<one>\nTRADEADDR=tcp://1:1\nMARKETADDR=tcp://1:2\n"
            "<two>\nTRADEADDR=tcp://2:1\nMARKETADDR=tcp://2:2\n\n"
            "[Other]\nBROKERID=7\nISMASTERSEAT=0\nADDRTYPE=2\n<x>\nTRADEADDR=t\n"
            "MARKETADDR=m\n"));
    }

    // Adds straight to the session's list, bypassing the form. Each account has password "pw",
    // section Sim and group one, and broker 9999 unless told otherwise.
    void addAccount(const QString &id, bool active, const QString &broker = "9999")
    {
        TAccount account;
        account.setAccountId(id);
        account.setPassword(QStringLiteral("pw"));
        account.setBrokerId(broker);
        account.setSectionName(QStringLiteral("Sim"));
        account.setAddressGroup(QStringLiteral("one"));
        account.setActive(active);
        m_context.accounts().append(account);
    }

    std::unique_ptr<TFrmAccountusr> open()
    {
        return std::make_unique<TFrmAccountusr>(m_context, m_prompter);
    }

    static QTableWidget *grid(TFrmAccountusr &form, const char *name)
    {
        return form.findChild<QTableWidget *>(QString::fromLatin1(name));
    }

    void fill(TFrmAccountusr &form, const QString &id, const QString &password)
    {
        form.findChild<QLineEdit *>(QStringLiteral("edtAccount"))->setText(id);
        form.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(password);
    }

    QTemporaryDir m_dir;
    Settings m_settings;
    SessionContext m_context;
    ScriptedPrompter m_prompter;
};

TEST_F(AccountEditorTest, AddingFiveToNinetyEightActiveAddsTwoAndShowsTheLimit)
{
    QStringList inactive;
    // Ids A000 to A102: the first 98 are active and the last five (A098 to A102) are not.
    for (int i = 0; i < 103; ++i) {
        const QString id = QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'));
        addAccount(id, i < 98);
        if (i >= 98)
            inactive.append(id);
    }
    auto form = open();
    ASSERT_EQ(grid(*form, "gridActive")->rowCount(), 98);
    form->selectAll(inactive);
    // Adding the five stops at 100 active. A098 and A099 are appended in order, the rest are left
    // out, and one error box reports the limit.
    form->addSelected();

    EXPECT_EQ(grid(*form, "gridActive")->rowCount(), 100);
    EXPECT_EQ(form->editor().activeIds().mid(98), (QStringList{"A098", "A099"}));
    ASSERT_EQ(m_prompter.shown().size(), 1);
    EXPECT_EQ(m_prompter.shown().first().kind, ScriptedPrompter::Kind::Error);
    EXPECT_EQ(m_prompter.shown().first().text, QStringLiteral("最多允许同时操作100个账户."));
}

TEST_F(AccountEditorTest, WorksOnACopyWithoutIncompleteAccounts)
{
    addAccount(QStringLiteral("keep"), true);
    // An account with no broker and one with no id are left out of the form's copy.
    addAccount(QStringLiteral("nobroker"), true, QString());
    addAccount(QString(), false);
    auto form = open();
    EXPECT_EQ(grid(*form, "gridAll")->rowCount(), 1);
    // The password column is masked and the address column joins section and group with ';'.
    EXPECT_EQ(grid(*form, "gridAll")->item(0, 1)->text(), QStringLiteral("**"));
    EXPECT_EQ(grid(*form, "gridAll")->item(0, 2)->text(), QStringLiteral("Sim;one"));
    // only sections of the address type in force are offered
    auto *sections = form->findChild<QComboBox *>(QStringLiteral("cbBroker"));
    ASSERT_EQ(sections->count(), 1);
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("cbServer"))->count(), 2);

    form->selectActive({QStringLiteral("keep")});
    form->removeSelected();
    // Removing and then rejecting works only on the copy, so the session keeps all three accounts
    // and keep stays active.
    form->reject();
    // cancelled: the session's list is untouched
    EXPECT_EQ(m_context.accounts().size(), 3);
    EXPECT_TRUE(m_context.accounts().find(QStringLiteral("keep"))->isActive());
}

TEST_F(AccountEditorTest, SaveAddsNewAccountsInactiveAndAsksBeforeChangingOne)
{
    addAccount(QStringLiteral("A1"), true);
    auto form = open();
    auto *server = form->findChild<QComboBox *>(QStringLiteral("cbServer"));
    // Server index 1 is group two of Sim.
    server->setCurrentIndex(1);

    // Surrounding spaces are trimmed, so the account is saved as N1. It is added inactive, taking
    // broker, product and auth from the chosen section.
    fill(*form, QStringLiteral("  N1 "), QStringLiteral("newpw"));
    form->save();
    const TAccount *added = form->editor().account(QStringLiteral("N1"));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->isActive());
    EXPECT_EQ(added->brokerId(), QStringLiteral("9999"));
    EXPECT_EQ(added->addressGroup(), QStringLiteral("two"));
    EXPECT_EQ(added->productInfo(), QStringLiteral("prod"));
    EXPECT_EQ(added->authCode(), QStringLiteral("auth"));
    EXPECT_TRUE(form->findChild<QLineEdit *>(QStringLiteral("edtAccount"))->text().isEmpty());

    // Saving an existing id asks first. On no, the password stays "pw" and the fields keep their
    // text; on yes, the password changes and the account stays active.
    m_prompter.answer(false);
    fill(*form, QStringLiteral("A1"), QStringLiteral("changed"));
    form->save();
    EXPECT_EQ(form->editor().account(QStringLiteral("A1"))->password(), QStringLiteral("pw"));
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtAccount"))->text(),
              QStringLiteral("A1")); // the form is kept
    m_prompter.answer(true);
    form->save();
    EXPECT_EQ(form->editor().account(QStringLiteral("A1"))->password(), QStringLiteral("changed"));
    EXPECT_TRUE(form->editor().account(QStringLiteral("A1"))->isActive());
    const QList<ScriptedPrompter::Shown> questions =
        m_prompter.shown(ScriptedPrompter::Kind::OkCancel);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].text, QStringLiteral("该账户名已存在, 确定要修改吗？"));
}

TEST_F(AccountEditorTest, SaveWithAnEmptyFieldFocusesItAndChangesNothing)
{
    auto form = open();
    form->show();
    // An empty password stops the save and puts focus on that field.
    fill(*form, QStringLiteral("N1"), QString());
    form->save();
    EXPECT_TRUE(form->editor().accounts().isEmpty());
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtPassword")), form->focusWidget());
    // An id of only spaces counts as empty, so focus goes to the account field.
    fill(*form, QStringLiteral("   "), QStringLiteral("pw"));
    form->save();
    EXPECT_TRUE(form->editor().accounts().isEmpty());
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtAccount")), form->focusWidget());
}

TEST_F(AccountEditorTest, DeleteAsksWithTheAccountIdAndConfirmSavesTheList)
{
    addAccount(QStringLiteral("A1"), true);
    addAccount(QStringLiteral("A2"), true);
    auto form = open();
    QTableWidget *all = grid(*form, "gridAll");
    // Row 0 of gridAll is A1. On no nothing is removed; on yes A1 leaves both grids.
    all->setCurrentCell(0, 0);
    m_prompter.answer(false);
    form->removeFocused();
    EXPECT_EQ(all->rowCount(), 2);
    m_prompter.answer(true);
    form->removeFocused();
    EXPECT_EQ(all->rowCount(), 1);
    EXPECT_EQ(grid(*form, "gridActive")->rowCount(), 1);
    EXPECT_EQ(m_prompter.shown().first().text, QStringLiteral("确实要删除账户为[A1]的记录吗?"));

    // Confirm writes back to the session, rebuilds its markets and saves the file. Reading it with
    // the session's key gives only A2. A2 is in Sim, so both of Sim's groups appear.
    form->confirm();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(m_context.accounts().size(), 1);
    EXPECT_EQ(m_context.markets().names(), (QStringList{"Sim[one]", "Sim[two]"}));
    TAccountlist reread;
    ASSERT_TRUE(reread.load(m_context.accountFilePath(), m_context.accountKey()));
    ASSERT_EQ(reread.size(), 1);
    EXPECT_EQ(reread.at(0)->accountId(), QStringLiteral("A2"));
}

} // namespace
