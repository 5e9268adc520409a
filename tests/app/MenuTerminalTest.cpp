// The main menu and the grids' own menu items of the running terminal, used with the mouse.
#include "support/TerminalFixture.h"

#include "addition/AdditionCommands.h"
#include "app/Application.h"
#include "app/MainMenuActions.h"
#include "config/Settings.h"
#include "forms/GridExport.h"
#include "forms/GridPopupMenus.h"
#include "forms/TfrmHelp.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "gateway/GbkText.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "session/SessionContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Each case gives the three inputs and the full set of menu object names that must come back
// hidden. With showMenu 0, both items and mnuSeparator1 are hidden whatever the two flags say.
// With showMenu 1, the separator is hidden only once neither item is left.
TEST(MainMenu, SettlementAndMarginItemsFollowShowMenuThenTheOtherSettings)
{
    const struct
    {
        int showMenu;
        bool settlement;
        bool margin;
        // Object names of the menu actions expected to be hidden, written in no set order.
        QStringList hidden;
    } cases[] = {
        {0, true, true, {"mnuSeparator1", "mnuSysQrySett", "mnuSysMonitorMargin"}},
        {1, true, true, {}},
        {1, false, true, {"mnuSysQrySett"}},
        {1, false, false, {"mnuSysQrySett", "mnuSysMonitorMargin", "mnuSeparator1"}},
    };
    for (const auto &c : cases) {
        QStringList hidden = TfrmMnuMain::hiddenItems(c.showMenu, c.settlement, c.margin);
        // Both lists are sorted before comparing, because the cases give the names as a set and
        // the order hiddenItems returns is not checked.
        hidden.sort();
        QStringList expected = c.hidden;
        expected.sort();
        // Streaming the three inputs names the failing case in the message.
        EXPECT_EQ(hidden, expected) << c.showMenu << c.settlement << c.margin;
    }
}

// Each row lists a status text and whether the Traded, Pending and CancelledOrFailed buttons show
// it. The mixed status 部分成交已撤单 counts as both pending and cancelled, 错误单 counts only as cancelled,
// and All shows every one.
TEST(OrderStatusFilter, MatchesTheWordsOfEachButton)
{
    using F = MainMenuActions::OrderFilter;
    const struct
    {
        const char *status;
        bool traded, pending, cancelled;
    } cases[] = {
        {"全部成交", true, false, false},      {"部分成交", false, true, false},
        {"未成交", false, true, false},        {"已撤单", false, false, true},
        {"部分成交已撤单", false, true, true}, {"错误单", false, false, true},
    };
    for (const auto &c : cases) {
        const QString status = QString::fromUtf8(c.status);
        EXPECT_EQ(MainMenuActions::orderStatusShown(F::Traded, status), c.traded) << c.status;
        EXPECT_EQ(MainMenuActions::orderStatusShown(F::Pending, status), c.pending) << c.status;
        EXPECT_EQ(MainMenuActions::orderStatusShown(F::CancelledOrFailed, status), c.cancelled)
            << c.status;
        EXPECT_TRUE(MainMenuActions::orderStatusShown(F::All, status));
    }
}

TEST(GridExport, WritesShownColumnsAndQuotesWhatWouldBreakALine)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({"账户", "内部", "备注"});
    model.setItem(0, 0, new QStandardItem("t1"));
    model.setItem(0, 2, new QStandardItem("a,b"));
    model.setItem(1, 0, new QStandardItem("t2"));
    model.setItem(1, 2, new QStandardItem("say \"hi\"\nbye"));
    // The predicate keeps every column except index 1, so the 内部 header and its cells leave the
    // output and each line has two fields.
    const QByteArray text = GridExport::text(model, [](int column) { return column != 1; });
    // Traced: a,b is quoted because of its comma. say "hi" with a line break is quoted, each inner
    // quote is doubled and the break stays inside the quotes. Every record, the header included,
    // ends in CR LF.
    EXPECT_EQ(QString::fromUtf8(text),
              QStringLiteral("账户,备注\r\nt1,\"a,b\"\r\nt2,\"say \"\"hi\"\"\nbye\"\r\n"));
    // The name is 委托 followed by the year, month and day as two digits each joined by underscores,
    // then hour, minute and second: 2025-01-06 09:05:07 gives 委托25_01_06090507.
    EXPECT_EQ(
        GridExport::proposedFileName(GridId::WeiTuo, QDateTime(QDate(2025, 1, 6), QTime(9, 5, 7))),
        QStringLiteral("委托25_01_06090507"));
}

// An RFC 4180 reader written apart from the writer: quoted fields may hold commas, doubled
// quotes and line breaks; records end in CR LF.
QList<QStringList> readCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    // True between an opening quote and its closing quote; commas and line breaks read there
    // belong to the field.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character, and i skips the
            // second one.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record << field;
            field.clear();
            records << record;
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A record is appended only when its CR LF is reached, so text after the last CR LF is
    // dropped. The writer's closing CR LF is what brings in the last row.
    return records;
}

// The writer's output is run through readCsv, so quoting is checked by reading it back rather than
// by matching bytes.
TEST(GridExport, AFieldWithACommaQuotesAChineseTextAndALineBreakReadsBackEqual)
{
    const QString awkward = QStringLiteral("沪铜,\"主力\"\n第二行");
    QStandardItemModel model(1, 2);
    // The header also holds a comma, so header quoting is read back as well.
    model.setHorizontalHeaderLabels({"账户", "备注,说明"});
    model.setItem(0, 0, new QStandardItem("t1"));
    model.setItem(0, 1, new QStandardItem(awkward));
    const QList<QStringList> records =
        readCsv(QString::fromUtf8(GridExport::text(model, [](int) { return true; })));
    // Two records shows that the quoted line break did not split the row.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{"账户", "备注,说明"}));
    EXPECT_EQ(records[1], (QStringList{"t1", awkward}));
}

// Each case sets the configured address and which guides exist, then checks helpUrl. Only an http
// or https address, with surrounding spaces trimmed, is used as given. Any other text is passed
// over like an empty one, falling back to the dealer guide under oem, then the shipped guide under
// the program folder, else an empty URL.
TEST(MainMenuHelp, AWebAddressElseTheDealersGuideElseTheShippedOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString oem = folder.filePath(QStringLiteral("home/oem"));
    const QString program = folder.filePath(QStringLiteral("bin"));
    const QString dealerGuide = oem + QStringLiteral("/help/index.md");
    const QString shippedGuide = program + QStringLiteral("/help/zh_CN/index.md");
    enum Guides { None = 0, Dealer = 1, Shipped = 2 };
    const struct
    {
        const char *address;
        int guides;
        QString expected; // a web address, "dealer", "shipped" or nothing
    } cases[] = {
        {"https://help.example.com/terminal", Dealer | Shipped,
         "https://help.example.com/terminal"},
        {" http://help.example.com ", None, "http://help.example.com"},
        {"file:///bin/sh", Shipped, "shipped"},
        {"/usr/bin/xterm", None, ""},
        {"javascript:alert(1)", Dealer | Shipped, "dealer"},
        {"", Shipped, "shipped"},
        {"", None, ""},
    };
    // Deletes the file first so no case inherits a guide from the one before. An ASSERT inside
    // this lambda returns only from the lambda, not from the test.
    const auto place = [](const QString &file, bool present) {
        QFile::remove(file);
        if (present) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile guide(file);
            ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
        }
    };
    for (const auto &c : cases) {
        place(dealerGuide, c.guides & Dealer);
        place(shippedGuide, c.guides & Shipped);
        const QUrl url = MainMenuActions::helpUrl(QString::fromUtf8(c.address), oem, program);
        // Guide cases compare against a local-file URL of the exact path. The others compare the
        // URL's text, where an empty QUrl gives an empty string.
        if (c.expected == QLatin1String("dealer"))
            EXPECT_EQ(url, QUrl::fromLocalFile(dealerGuide)) << c.address;
        else if (c.expected == QLatin1String("shipped"))
            EXPECT_EQ(url, QUrl::fromLocalFile(shippedGuide)) << c.address;
        else
            EXPECT_EQ(url.toString(), c.expected) << c.address;
    }
}

using MenuTerminalTest = TerminalFixture;

TEST_F(MenuTerminalTest, WindowsOfTheSettingsMenuOpen)
{
    ASSERT_TRUE(logIn());
    // Each listed action must be enabled once the session is logged in.
    for (const char *built :
         {"mnuSysUserGroup", "mnuHeyueGroupset", "munSetProductVolume", "mnuGroupDefaultVolume",
          "MnuWindowPos", "mnusysExit", "mnuSetGridInfoStyle", "mnuSetListStyle"})
        EXPECT_TRUE(mainMenu()->action(QString::fromLatin1(built))->isEnabled()) << built;
    // In the Info and WeiTuo grids' popup menus, every item whose text holds 风格设置 must be enabled
    // too.
    for (GridId grid : {GridId::Info, GridId::WeiTuo}) {
        QMenu *menu = window()->popupMenu(GridPopupMenus::menuOf(grid));
        for (QAction *item : menu->actions()) {
            if (item->text().contains(QStringLiteral("风格设置"))) {
                EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
            }
        }
    }

    QString title;
    // Armed before the menu click so it handles the dialog that click opens; Escape then closes
    // the dialog so the test can go on.
    onNextDialog([&title](QDialog *dialog) {
        title = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("mnuSysUserGroup"));
    EXPECT_TRUE(waitFor([&] { return !title.isEmpty(); }));
    EXPECT_TRUE(title.contains(QStringLiteral("批量下单设置"))) << title.toStdString();
}

TEST_F(MenuTerminalTest, WindowTopItemSwitchesTheSettingAndKeepsTheWindowInPlace)
{
    ASSERT_TRUE(logIn());
    const QRect before = window()->geometry();
    clickMainMenuItem(QStringLiteral("系统(&S)"), QStringLiteral("MnuWindowPos"));
    // One click changes the stored setting, the action's check mark and the window flag together.
    EXPECT_TRUE(app->session()->settings().base.windowsTop);
    EXPECT_TRUE(mainMenu()->action(QStringLiteral("MnuWindowPos"))->isChecked());
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Only the top-left is compared. Setting a window flag in Qt hides and re-creates the window,
    // and the check is that it comes back where it was.
    EXPECT_EQ(window()->geometry().topLeft(), before.topLeft());
}

TEST_F(MenuTerminalTest, OrderStatusButtonsAndExportOfTheShownRows)
{
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    ASSERT_TRUE(logIn());
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    // The two prices lie on either side of the 74990/75010 quote. Whichever way the panel points,
    // one order trades and the other rests: two orders, one of them pending.
    sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("74000"), QStringLiteral("1"));
    sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("75010"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::WeiTuo)->rowCount() == 2 && model(GridId::GuaDan)->rowCount() == 1;
    }));

    QTest::mouseClick(window()->findChild<QRadioButton *>(QStringLiteral("rbWeiTuoPending")),
                      Qt::LeftButton);
    // The count is read from the view's model because the filter is judged by what the grid shows.
    ASSERT_EQ(view(GridId::WeiTuo)->model()->rowCount(), 1);
    EXPECT_EQ(shownText(GridId::WeiTuo, 0, u"colWeiTuoOrderStatus"), QStringLiteral("未成交"));

    QString path;
    onNextDialog([&path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        // The file name is placed in the dialog's current folder, typed into its name box and
        // accepted with Return, as an operator would do it.
        path = files->directory().filePath(QStringLiteral("velmora-orders-export.csv"));
        // Any old file is removed so that the wait below succeeds only once the export writes it
        // again.
        QFile::remove(path);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        typeInto(name, QFileInfo(path).fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    clickGridMenuItem(GridId::WeiTuo, QStringLiteral("数据导出(&O)"));
    ASSERT_TRUE(waitFor([&] { return !path.isEmpty() && QFile::exists(path); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Splitting on CR LF and skipping empty parts drops the empty piece after the closing CR LF.
    // That leaves the header plus one line per shown row.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << text.toStdString(); // header and the one shown row
    EXPECT_TRUE(lines[0].contains(QStringLiteral("账户")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("未成交")));
    file.close();
    QFile::remove(path);

    // The All button brings back both orders in the view.
    QTest::mouseClick(window()->findChild<QRadioButton *>(QStringLiteral("rbWeiTuoAll")),
                      Qt::LeftButton);
    EXPECT_EQ(view(GridId::WeiTuo)->model()->rowCount(), 2);
}

TEST_F(MenuTerminalTest, TheColumnChooserMovesAndHidesColumnsOfItsGrid)
{
    ASSERT_TRUE(logIn());
    const GridColumnSet &columns = GridCatalog::columns(GridId::WeiTuo);
    // Catalogue indexes are logical column numbers. Their on-screen order is read with
    // visualIndex, which a move changes while logical numbers stay fixed.
    const int number = columns.indexOf(u"colWeiTuoSysID");
    const int direction = columns.indexOf(u"colWeiTuoSell");
    QHeaderView *header = view(GridId::WeiTuo)->horizontalHeader();
    ASSERT_LT(header->visualIndex(number), header->visualIndex(direction));

    bool answered = false;
    onNextDialog([&](QDialog *dialog) {
        auto *list = dialog->findChild<QTableWidget *>(QStringLiteral("lstColumns"));
        ASSERT_NE(list, nullptr);
        // Clicking the caption's cell makes that row current, and 上移 and the Space key then act on
        // it. Each caption must appear exactly once in the list.
        auto clickCaption = [list](const QString &caption) {
            const QList<QTableWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << caption.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
        };
        clickCaption(QStringLiteral("买卖"));
        // After one move up, 买卖 is expected ahead of 报单编号, as checked once the dialog closes.
        QTest::mouseClick(button(dialog, QStringLiteral("上移")), Qt::LeftButton);
        clickCaption(QStringLiteral("报单编号"));
        QTest::keyClick(list, Qt::Key_Space); // untick its visible box
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        answered = true;
    });
    clickGridMenuItem(GridId::WeiTuo, QStringLiteral("设置列头显示(&T)"));
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_LT(header->visualIndex(direction), header->visualIndex(number));
    // Hiding is checked by logical column number, which the move does not change.
    EXPECT_TRUE(view(GridId::WeiTuo)->isColumnHidden(number));
    EXPECT_FALSE(view(GridId::WeiTuo)->isColumnHidden(direction));
}

// Written by the plug-in callback. A plain function pointer cannot capture test state, so the tag
// passes through this global.
std::int32_t g_pluginItemTag = 0;

void onPluginMenuItem(std::int32_t tag)
{
    g_pluginItemTag = tag;
}

TEST_F(MenuTerminalTest, APlugInItemJoinsTheFundsMenuAndItsClickReachesThePlugIn)
{
    ASSERT_TRUE(logIn());
    // The caption goes in as GBK bytes. The caption string must outlive the command call, because
    // item only points at its buffer.
    const std::string caption = GbkText::encode(QStringLiteral("风险报告"));
    // Value-initialised, so every field not set below is zero.
    VelmoraAdditionMenuItem item{};
    item.kind = 0;
    item.menu = 0;
    item.caption = caption.c_str();
    item.tag = 7;
    item.onClick = &onPluginMenuItem;
    item.position = -1;
    item.visible = 1;
    // A return of 1 is taken to mean the item was added.
    EXPECT_EQ(velmoraAdditionCommand(AdditionAddMenuItem, &item), 1);

    // Cleared just before the click, so only this click can make it 7.
    g_pluginItemTag = 0;
    // The item is found by its text in the Money grid's menu, and its tag comes back through
    // onPluginMenuItem.
    clickGridMenuItem(GridId::Money, QStringLiteral("风险报告"));
    EXPECT_TRUE(waitFor([] { return g_pluginItemTag == 7; }, 5000));
}

// Receives what the terminal hands to the desktop's URL handler.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // URLs handed over, in the order they arrived.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open" given below, so renaming it breaks the test.
    // Q_OBJECT and the moc include at the end make it callable that way.
    void open(const QUrl &url) { opened << url; }
};

TEST_F(MenuTerminalTest, HelpOpensTheProductsHelpAddress)
{
    QDir(home()).mkpath(QStringLiteral("oem"));
    QFile caption(home() + QStringLiteral("/oem/Caption.ini"));
    ASSERT_TRUE(caption.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Caption.ini under oem holds the help address. It is written before logIn so the session
    // starts with it.
    caption.write("[Caption]\nHelpAddress=https://help.example.com/velmora\n");
    caption.close();
    UrlCatcher catcher;
    // https URLs now go to catcher.open instead of the desktop, so nothing outside is launched.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    ASSERT_TRUE(logIn());
    clickMainMenuItem(QStringLiteral("帮助(&H)"), QStringLiteral("munHelpUser"));
    EXPECT_TRUE(waitFor([&] { return !catcher.opened.isEmpty(); }, 5000));
    // Unset while catcher still exists, since the handler keeps a pointer to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened.value(0), QUrl(QStringLiteral("https://help.example.com/velmora")));
}

// "使用帮助" without a help address: the guide shipped beside the program, inside the terminal,
// its pages followed by link and back again.
TEST_F(MenuTerminalTest, HelpShowsTheShippedGuideInsideTheTerminal)
{
    ASSERT_TRUE(logIn());
    clickMainMenuItem(QStringLiteral("帮助(&H)"), QStringLiteral("munHelpUser"));
    TfrmHelp *help = nullptr;
    ASSERT_TRUE(waitFor([&] {
        help = window()->findChild<TfrmHelp *>();
        return help && help->isVisible();
    })) << prompter.texts().join('|').toStdString();
    // No prompt was shown while opening the guide.
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Every control of the help window carries an object name.
    EXPECT_TRUE(unnamedControls(help).isEmpty());
    QTextBrowser *guide = help->browser();
    for (const char *topic : {"首次运行", "账户与账户组", "下单与撤单", "条件单与预埋单", "快捷键",
                              "参数设置", "价格阶梯", "风控限制"})
        EXPECT_TRUE(guide->toPlainText().contains(QString::fromUtf8(topic))) << topic;
    saveShot(help, QStringLiteral("help-index"));

    // the first link by keyboard
    help->activateWindow();
    // Key events need the help window active and the browser focused. A focused QTextBrowser moves
    // to its first link on Tab, and Return follows it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    guide->setFocus();
    QTest::keyClick(guide, Qt::Key_Tab);
    QTest::keyClick(guide, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return guide->source().fileName() == "first-run.md"; }))
        << guide->source().toString().toStdString();
    EXPECT_TRUE(guide->toPlainText().startsWith(QStringLiteral("首次运行")));
    saveShot(help, QStringLiteral("help-first-run"));
    // Back returns to index.md, the page the guide opened on.
    QTest::mouseClick(button(help, QStringLiteral("后退")), Qt::LeftButton);
    EXPECT_EQ(guide->source().fileName(), QStringLiteral("index.md"));
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !help->isVisible(); }));
}

// The about box names the product, version, build date, trading library and home folder.
TEST_F(MenuTerminalTest, TheAboutBoxSaysWhatRuns)
{
    ASSERT_TRUE(logIn());
    bool looked = false;
    onNextDialog([&](QDialog *about) {
        const auto text = [about](const char *name) {
            auto *label = about->findChild<QLabel *>(QLatin1String(name));
            return label ? label->text() : QString();
        };
        // The product label must equal the caption setting of the running session.
        EXPECT_EQ(text("lblProduct"), app->session()->settings().caption.sysCaption);
        EXPECT_EQ(text("lblVersion"), QString::fromLatin1(Application::Version));
        // The build date must be four digits, two digits and two digits joined by hyphens.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                        .match(text("lblBuildDate"))
                        .hasMatch())
            << text("lblBuildDate").toStdString();
        EXPECT_TRUE(text("lblLibrary").startsWith(QStringLiteral("libtraderapi.so")));
        // The label reads as the name, then the folder in parentheses. For libtraderapi.so
        // (/opt/t), the section after the first ( gives /opt/t) and chopped(1) drops the ),
        // leaving /opt/t.
        const QString folder = text("lblLibrary").section(QStringLiteral("("), 1).chopped(1);
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("libtraderapi.so"))))
            << folder.toStdString();
        // Both sides are made canonical so linked or relative forms of the same folder compare
        // equal.
        EXPECT_EQ(QDir(text("lblHome")).canonicalPath(), QDir(home()).canonicalPath());
        saveShot(about, QStringLiteral("about"));
        QTest::mouseClick(button(about, QStringLiteral("确定")), Qt::LeftButton);
        looked = true;
    });
    clickMainMenuItem(QStringLiteral("帮助(&H)"), QStringLiteral("mnuHelpAbout"));
    // Waits until the handler has run and no modal window remains, that is, until the about box
    // has closed.
    ASSERT_TRUE(waitFor([&] { return looked && !QApplication::activeModalWidget(); }));
}

} // namespace

#include "MenuTerminalTest.moc"
