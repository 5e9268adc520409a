/*
 * Tests Settings together with SettingsStore, which loads and saves it through the ini files of a
 * HomeFolder. It also tests the smaller file helpers ItemListFile, GroupSectionFile, RowListFile
 * and ColumnLayoutFile. The fixture gives each test a fresh home with its folders created, writes
 * raw ini text into it, and reloads a new Settings to compare after a save. loadAll and saveAll
 * run fixed step orders and return the display names of the steps that failed. loadLoginSettings,
 * saveProxy and saveActiveMarket handle the values read at login.
 */
#include "config/Settings.h"
#include "config/ColumnLayoutFile.h"
#include "config/GroupSectionFile.h"
#include "config/IniFile.h"
#include "config/ItemListFile.h"
#include "config/RowListFile.h"
#include "config/SettingsFiles.h"
#include "config/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velmora;

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = HomeFolder(m_dir.path());
        ASSERT_TRUE(m_home.ensureFolders());
    }

    QString ini(const char *name) const { return m_home.iniFile(QString::fromLatin1(name)); }

    // Overwrites the file with the raw bytes, with no encoding or escaping, so the test controls
    // exactly what the loader sees. A failed ASSERT here returns only from this helper, not from
    // the test.
    void write(const char *name, const QByteArray &content) const
    {
        QFile file(ini(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Loads a fresh Settings from the files, expecting no failed step, and returns it by value for
    // comparison with the one that was saved.
    Settings loaded() const
    {
        Settings settings;
        SettingsStore store(settings, m_home);
        EXPECT_TRUE(store.loadAll().isEmpty());
        return settings;
    }

    QTemporaryDir m_dir;
    HomeFolder m_home;
};

// With no files, loadAll succeeds and gives the struct defaults, except for the direction keys.
// saveAll then creates the main files, and a reload equals the saved object.
TEST_F(SettingsTest, FreshInstallationHasDefaultsAndFirstShutdownCreatesFiles)
{
    Settings settings;
    SettingsStore store(settings, m_home);
    ASSERT_TRUE(store.loadAll().isEmpty());
    store.loadLoginSettings();

    Settings expected;
    // The conditional-order shortcuts are the only keys whose absence sets a value.
    expected.hotKeys.directionKeys = {16449, 16450, 16452, 16451, 16453};
    EXPECT_EQ(settings, expected);
    // A few defaults checked against their literal values, not against the struct.
    EXPECT_EQ(settings.base.version, "1.7.1");
    EXPECT_EQ(settings.base.volumeLimit, 50);
    EXPECT_EQ(settings.base.lockScreenTime, 30);
    EXPECT_EQ(settings.base.hedgeFlag, "1");
    EXPECT_EQ(settings.base.volumeText, "1,2,3,4,5,6,7,8,9,0");
    EXPECT_TRUE(settings.base.confirmBeforeOrder);
    EXPECT_FALSE(settings.base.windowsTop);
    EXPECT_EQ(settings.oper.intVolume, 1);
    EXPECT_TRUE(settings.other.showMenuMarginMonitor);
    EXPECT_TRUE(settings.other.urlMarginMonitor.endsWith("/loginByKey.do"));
    EXPECT_EQ(settings.orderPanelSeq.fieldOrder[1], (OrderPanelSeq::FieldOrder{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(settings.mainFormPos.width.has_value());
    EXPECT_EQ(settings.marketStyle.colorDown, 0xFF0000);
    EXPECT_EQ(settings.listStyles.style(ListStyles::Money).singleLineColor, 12639424);
    EXPECT_EQ(settings.listStyles.style(ListStyles::All).headerFontName, "MS Sans Serif");

    // An empty list from saveAll means every save step succeeded.
    ASSERT_TRUE(store.saveAll().isEmpty());
    for (const char *name : {SettingsFiles::BaseConfig, SettingsFiles::HotKey,
                             SettingsFiles::MarketStyle, SettingsFiles::AllListStyle})
        EXPECT_TRUE(QFile::exists(ini(name))) << name;
    EXPECT_EQ(loaded(), settings);
}

// HedgeFlag keeps only its first character when that is 1, 2 or 3, and becomes "1" otherwise: "31"
// gives "3", while "9" and "" give "1". defStyle accepts 0, 1 or 2 and falls to 0 for anything
// else, such as 5, -1 or x.
TEST_F(SettingsTest, HedgeFlagAndPanelStyleRules)
{
    struct Case
    {
        const char *hedge;
        const char *expectedHedge;
        const char *style;
        int expectedStyle;
    };
    const Case cases[] = {{"3abc", "3", "5", 0}, {"9", "1", "2", 2}, {"2", "2", "-1", 0},
                          {"", "1", "x", 0},     {"1", "1", "1", 1}, {"31", "3", "3", 0}};
    for (const Case &c : cases) {
        // Each case replaces the whole file, so no value carries over from the case before.
        write(SettingsFiles::BaseConfig, QByteArray("[BaseConfig]\nHedgeFlag=") + c.hedge +
                                             "\n[OrderPanelSeq]\ndefStyle=" + c.style + "\n");
        const Settings settings = loaded();
        EXPECT_EQ(settings.base.hedgeFlag, c.expectedHedge) << c.hedge;
        EXPECT_EQ(settings.orderPanelSeq.defStyle, c.expectedStyle) << c.style;
    }
}

// Each key is read by its type. Unreadable values keep their default, a negative window X becomes
// 0, and an absent width or height stays unset. A hotkey that is not numeric, or does not fit in
// 16 bits, is left at 0.
TEST_F(SettingsTest, ValuesReadByTheirTypeWithDefaultsForTheUnreadable)
{
    write(SettingsFiles::BaseConfig, "[BaseConfig]\n"
                                     "confirmbeforeorder=0\n"  // keys match in any case
                                     "WindowsTop=7\n"          // any non-zero integer is true
                                     "LockOrderWhenFast=yes\n" // unreadable: default true
                                     "VolumeLimit=abc\n"       // unreadable: default 50
                                     "VolumeText=1|2=3\n"
                                     "[MainFormPos]\nMainformPositionX=-20\nMainformPositionY=15\n"
                                     "MainformPositionWidth=900\n");
    write(SettingsFiles::HotKey, "[OrderFastkeys]\nSPriceBuy=112\nBPriceBuy=junk\n"
                                 "BPriceSale=70000\n"
                                 "[BSFastkeys]\nBuyKeyCode=66\n"
                                 "[CondituonsOrderHotKey]\nSell=83\n");
    const Settings settings = loaded();
    EXPECT_FALSE(settings.base.confirmBeforeOrder);
    EXPECT_TRUE(settings.base.windowsTop);
    EXPECT_TRUE(settings.base.lockOrderWhenFast);
    EXPECT_EQ(settings.base.volumeLimit, 50);
    EXPECT_EQ(settings.base.volumeText, "1|2=3");
    EXPECT_EQ(settings.mainFormPos.x, 0);
    EXPECT_EQ(settings.mainFormPos.y, 15);
    EXPECT_EQ(settings.mainFormPos.width, 900);
    EXPECT_FALSE(settings.mainFormPos.height.has_value());
    EXPECT_EQ(settings.hotKeys.orderKeys.sPriceBuy, 112);
    EXPECT_EQ(settings.hotKeys.orderKeys.bPriceBuy, 0);  // non-numeric: left as it was
    EXPECT_EQ(settings.hotKeys.orderKeys.bPriceSale, 0); // not a 16-bit value
    // The conditional-order section is read later and wins; absent keys get Ctrl+letter.
    EXPECT_EQ(settings.hotKeys.directionKeys.buyKeyCode, 16449);
    EXPECT_EQ(settings.hotKeys.directionKeys.saleKeyCode, 83);
}

// The quote double-click values are read from BaseConfig.ini even when HotKey.ini has them, and an
// offset missing from BaseConfig.ini gives 0. The position double-click values still come from
// HotKey.ini. On save, the quote values go to both files.
TEST_F(SettingsTest, QuoteDoubleClickSettingsFromBaseConfigWinAndGoToBothFiles)
{
    write(SettingsFiles::HotKey, "[MouseDbQuoteOrder]\nIsSupportMouseDbQuoteOrder=1\n"
                                 "MouseDbQuoteOrderOffset=1\n"
                                 "[MouseDbPosOrder]\nOrderPriceType=1\n");
    write(SettingsFiles::BaseConfig, "[BaseConfig]\nIsSupportMouseDbQuoteOrder=0\n"
                                     "MouseDbQuoteOrderDirection=1\n");
    Settings settings;
    SettingsStore store(settings, m_home);
    store.loadAll();
    const HotKeyConfig::MouseDbQuoteOrder &quote = settings.hotKeys.mouseDbQuoteOrder;
    EXPECT_EQ(quote.isSupportMouseDbQuoteOrder, 0);
    EXPECT_EQ(quote.mouseDbQuoteOrderDirection, 1);
    EXPECT_EQ(quote.mouseDbQuoteOrderOffset, 0); // BaseConfig.ini lacks it: 0
    EXPECT_EQ(settings.hotKeys.mouseDbPosOrder.orderPriceType, 1);

    settings.hotKeys.mouseDbQuoteOrder.confirmBeforeMouseDbQuoteOrder = 1;
    ASSERT_TRUE(store.saveAll().isEmpty());
    // Both files must hold the changed confirm flag and the direction loaded from BaseConfig.ini,
    // each under its own section name.
    for (const char *file : {SettingsFiles::HotKey, SettingsFiles::BaseConfig}) {
        IniFile saved(ini(file));
        saved.load();
        // This compares pointers. file is one of the two constants in the list above, so pointer
        // equality is enough to pick HotKey.
        const QString section = file == SettingsFiles::HotKey ? "MouseDbQuoteOrder" : "BaseConfig";
        EXPECT_EQ(saved.intValue(section, "ConfirmBeforeMouseDbQuoteOrder", -1), 1) << file;
        EXPECT_EQ(saved.intValue(section, "MouseDbQuoteOrderDirection", -1), 1) << file;
    }
}

// Every edited field must come back equal after saveAll and a reload. Keys and sections the
// program does not know must stay in BaseConfig.ini.
TEST_F(SettingsTest, ChangedSettingsSurviveSaveAndLoad)
{
    write(SettingsFiles::BaseConfig, "[BaseConfig]\nUnknownKey=kept\n[Custom]\nx=1\n");
    Settings settings;
    SettingsStore store(settings, m_home);
    store.loadAll();
    settings.base.hedgeFlag = "2";
    settings.base.volumeText = QStringLiteral("1,5,10|套利");
    settings.base.isClearPrice = 2;
    settings.base.isShowClose = true;
    settings.messageTypes.tipsTypeTrade = MessageTypes::TipsSound;
    settings.messageTypes.cancelMsgType = 4;
    settings.oper.tSplit = 3;
    settings.mainFormPos = {10, 20, 1024, 600};
    settings.orderPanelSeq.defStyle = 2;
    settings.orderPanelSeq.fieldOrder[0] = {5, 4, 3, 2, 1, 0};
    settings.lossProfit.lossPoint = {1, 2, 3, 0};
    settings.lossProfit.profitChk = {true, false, true};
    settings.hotKeys.orderKeys.nPriceSale = 0x4000 + 'N';
    settings.hotKeys.cancelKeys.allKeyCode = 27;
    settings.hotKeys.directionKeys.jKeyCode = 74;
    settings.hotKeys.tabKeys.notTradeProcess = 120;
    settings.hotKeys.filterKeys.lastPrice = 76;
    settings.hotKeys.filterKeys.lesserEqual = 77;
    settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder = 1;
    settings.marketStyle.chgBackGround = true;
    settings.marketStyle.colorChange = 0x123456; // an edited change colour survives a restart
    settings.marketStyle.instrument.name = QStringLiteral("微软雅黑");
    settings.marketStyle.market.italic = true;
    settings.listStyles.style(ListStyles::OrderProcess).isShowLine = true;
    settings.listStyles.style(ListStyles::Order).fontName = "Arial";
    ASSERT_TRUE(store.saveAll().isEmpty());

    EXPECT_EQ(loaded(), settings);
    IniFile base(ini(SettingsFiles::BaseConfig));
    base.load();
    EXPECT_EQ(base.value("BaseConfig", "UnknownKey"), "kept");
    EXPECT_EQ(base.value("Custom", "x"), "1");
    EXPECT_EQ(base.value("BaseConfig", "isShowClose"), "1"); // bool written "1"/"0"
    EXPECT_EQ(base.value("BaseConfig", "WindowsTop"), "0");
}

// On save, LossProfit keeps the keys already in the file at their places and adds every other key
// of the page after them, in a fixed order. ColorChange is written back with the other colours,
// and saveAll writes neither Other nor Proxy.
TEST_F(SettingsTest, WrittenKeysFollowEachSectionsRules)
{
    write(SettingsFiles::BaseConfig, "[LossProfit]\nLossFlag=2\nProfitType=1\n");
    write(SettingsFiles::MarketStyle, "[MarketStyle]\nColorChange=123\nTitlename=Arial\n");
    Settings settings;
    SettingsStore store(settings, m_home);
    store.loadAll();
    EXPECT_EQ(settings.lossProfit.lossFlag, 2);
    EXPECT_EQ(settings.marketStyle.colorChange, 123);
    EXPECT_EQ(settings.marketStyle.title.name, "Arial"); // "Titlename" matches "TitleName"
    settings.lossProfit.lossFlag = 3; // every key of the page is saved now that it is shown
    settings.lossProfit.profitPoint[3] = 9;
    settings.marketStyle.colorChange = 5; // written like every other colour
    ASSERT_TRUE(store.saveAll().isEmpty());

    IniFile base(ini(SettingsFiles::BaseConfig));
    base.load();
    EXPECT_EQ(
        base.keys("LossProfit"),
        QStringList({"LossFlag", "ProfitType", "LossType", "LossPoint1", "LossPoint2", "LossPoint3",
                     "LossPoint4", "LossChk1", "LossChk2", "LossChk3", "ProfitFlag", "ProfitPoint1",
                     "ProfitPoint2", "ProfitPoint3", "ProfitPoint4", "ProfitChk1", "ProfitChk2",
                     "ProfitChk3", "LossProfitActive"}));
    EXPECT_EQ(base.intValue("LossProfit", "LossFlag", 0), 3);
    EXPECT_EQ(base.intValue("LossProfit", "ProfitPoint4", 0), 9);
    EXPECT_EQ(base.intValue("LossProfit", "LossProfitActive", 1), 0); // off unless switched on
    EXPECT_FALSE(base.hasSection("Other"));                           // written by the login only
    EXPECT_FALSE(base.hasSection("Proxy"));
    IniFile market(ini(SettingsFiles::MarketStyle));
    market.load();
    EXPECT_EQ(market.intValue("MarketStyle", "ColorChange", 0), 5);
}

// The proxy address is left empty when proxyactive is 0, while Other and the OEM caption are read
// at login. saveProxy and saveActiveMarket then write values that a second store reads back.
TEST_F(SettingsTest, LoginSettingsReadProxyOnlyWhenActive)
{
    write(SettingsFiles::BaseConfig, "[Proxy]\nproxyactive=0\nproxyaddr=10.0.0.1\nproxyport=1080\n"
                                     "[Other]\nActiveMarket=2\n");
    QFile caption(m_home.oemFile(QString::fromLatin1(SettingsFiles::Caption)));
    ASSERT_TRUE(caption.open(QIODevice::WriteOnly));
    caption.write("[Caption]\nSysCaption=" + QStringLiteral("期货交易终端").toUtf8() + "\n");
    caption.close();

    Settings settings;
    SettingsStore store(settings, m_home);
    store.loadLoginSettings();
    EXPECT_FALSE(settings.proxy.proxyActive);
    EXPECT_EQ(settings.proxy.proxyAddr, "");
    EXPECT_EQ(settings.other.activeMarket, 2);
    EXPECT_EQ(settings.caption.sysCaption, QStringLiteral("期货交易终端"));

    settings.proxy = {true, "socks5", "10.0.0.2", 1080, "user", "pass"};
    settings.other.activeMarket = 1;
    ASSERT_TRUE(store.saveProxy());
    ASSERT_TRUE(store.saveActiveMarket());
    Settings reread;
    // A temporary store on a fresh Settings shows the values come from disk and not from memory.
    SettingsStore(reread, m_home).loadLoginSettings();
    EXPECT_EQ(reread.proxy, settings.proxy);
    EXPECT_EQ(reread.other.activeMarket, 1);
    // The file now holds a password: owner-only.
    EXPECT_EQ(QFile::permissions(ini(SettingsFiles::BaseConfig)) &
                  (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

// Loaders and savers are replaced by recorders. One throws a standard exception and one throws an
// int. Both runs still call every step in order and report only the failing step.
TEST_F(SettingsTest, StepsRunInOrderAndOneFailureDoesNotStopTheNext)
{
    Settings settings;
    SettingsStore store(settings, m_home);
    QList<SettingsStep> loaded;
    QList<SettingsStep> saved;
    for (SettingsStep step : SettingsStore::loadingOrder())
        store.setLoader(step, [&loaded, step] {
            loaded.append(step);
            if (step == SettingsStep::MainFormPos)
                throw std::runtime_error("broken file");
        });
    for (SettingsStep step : SettingsStore::savingOrder())
        store.setSaver(step, [&saved, step] {
            saved.append(step);
            if (step == SettingsStep::DataShowList)
                throw 42;
        });
    // Failures are reported by display text: the MainFormPos step as "main window position", and
    // DataShowList by its file name.
    EXPECT_EQ(store.loadAll(), QStringList({"main window position"}));
    EXPECT_EQ(store.saveAll(), QStringList({"DataShowList.ini"}));
    EXPECT_EQ(loaded, SettingsStore::loadingOrder());
    EXPECT_EQ(saved, SettingsStore::savingOrder());
    EXPECT_EQ(SettingsStore::loadingOrder().first(), SettingsStep::MessageTypes);
    EXPECT_EQ(SettingsStore::loadingOrder().last(), SettingsStep::Dock);
    EXPECT_EQ(SettingsStore::savingOrder().first(), SettingsStep::DataShowList);
    EXPECT_EQ(SettingsStore::savingOrder().last(), SettingsStep::Dock);
    EXPECT_FALSE(SettingsStore::loadingOrder().contains(SettingsStep::LocalParkedCondition));
}

// A folder named HotKey.ini makes its four steps fail. Loading still reports no failure and leaves
// the defaults, while saving lists those four steps and still writes the other files.
TEST_F(SettingsTest, BuiltInStepFailureIsContained)
{
    // "HotKey.ini" is a folder: its steps fail, the others still write their files.
    ASSERT_TRUE(QDir().mkpath(ini(SettingsFiles::HotKey)));
    Settings settings;
    SettingsStore store(settings, m_home);
    EXPECT_TRUE(store.loadAll().isEmpty()); // unreadable: defaults
    settings.base.volumeLimit = 80;
    const QStringList failed = store.saveAll();
    EXPECT_EQ(failed, QStringList({"HotKey.ini keys and mouse settings", "tab shortcuts",
                                   "conditional-order shortcuts", "filter shortcuts"}));
    // The BaseConfig.ini save still happened, as a reload with the new limit shows.
    EXPECT_EQ(loaded().base.volumeLimit, 80);
    EXPECT_TRUE(QFile::exists(ini(SettingsFiles::AllListStyle)));
}

// ItemListFile reads keys named Item followed by a number, in any case and in file order. It skips
// empty values and every other key. saveValues rewrites the section as Item0, Item1 and so on, and
// leaves other sections in place.
TEST_F(SettingsTest, ItemListFrame)
{
    write(SettingsFiles::ProductVolume, "[Other]\nkeep=1\n"
                                        "[ProductVolume]\nItem7=cu|5\nitem3=al|2\nItem4=\n"
                                        "Itemx=bad|1\nItem=bad|2\nNote=x\n");
    const ItemListFile file(ini(SettingsFiles::ProductVolume), "ProductVolume");
    const QList<ItemListFile::Item> items = file.load();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], (ItemListFile::Item{7, "cu|5"}));
    EXPECT_EQ(items[1].number, 3);
    EXPECT_EQ(items[1].fields(), QStringList({"al", "2"}));

    ASSERT_TRUE(file.saveValues({"zn|1", ItemListFile::joinFields({"ni", "4"})}));
    IniFile saved(ini(SettingsFiles::ProductVolume));
    saved.load();
    EXPECT_EQ(saved.keys("ProductVolume"), QStringList({"Item0", "Item1"}));
    EXPECT_EQ(saved.value("ProductVolume", "Item1"), "ni|4");
    EXPECT_EQ(saved.value("Other", "keep"), "1");
    // A missing file loads as an empty list.
    EXPECT_TRUE(ItemListFile(ini("absent.ini"), "X").load().isEmpty());
}

// GroupSectionFile takes sections named Group followed by a number, in any case and in file order,
// and groupNumber gives -1 when no number follows. save drops the old groups, keeps other
// sections, and writes the given sections as Group0 onward, ignoring their own names.
TEST_F(SettingsTest, GroupSectionFrame)
{
    write(SettingsFiles::UserGroup, "[Group1]\ngroupname=B\n[Misc]\nx=1\n"
                                    "[group0]\ngroupname=A\nmoneyRefer=1\nUserList=a1:1;a2:3;\n");
    const GroupSectionFile file(ini(SettingsFiles::UserGroup));
    const QList<IniSection> groups = file.load();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].value("GroupName"), "B");
    EXPECT_EQ(GroupSectionFile::groupNumber(groups[1].name()), 0);
    EXPECT_TRUE(groups[1].boolValue("moneyRefer", false));
    EXPECT_EQ(GroupSectionFile::groupNumber("GroupX"), -1);

    IniSection only("ignored");
    only.setValue("groupname", "C");
    only.setBool("Available", false);
    ASSERT_TRUE(file.save({only}));
    IniFile saved(ini(SettingsFiles::UserGroup));
    saved.load();
    EXPECT_EQ(saved.sectionNames(), QStringList({"Misc", "Group0"}));
    EXPECT_EQ(saved.value("Group0", "Available"), "0");
}

// RowListFile reads row0, row1 and so on, and stops at the first empty value, so row3 is never
// reached. splitFields drops the trailing empty field, and joinFields ends every field with '|'.
// save leaves only the given rows in the section.
TEST_F(SettingsTest, RowListFrame)
{
    write(SettingsFiles::LocalParkedCondition,
          "[LocalCondition]\nrow0=a|b|\nrow1=c|d|\nrow2=\nrow3=e|f|\n");
    const RowListFile file(ini(SettingsFiles::LocalParkedCondition));
    const QStringList rows = file.load();
    EXPECT_EQ(rows, QStringList({"a|b|", "c|d|"})); // stops at the first empty value
    EXPECT_EQ(RowListFile::splitFields(rows[0]), QStringList({"a", "b"}));
    EXPECT_EQ(RowListFile::joinFields({"x", "", "y"}), "x||y|");

    ASSERT_TRUE(file.save({"x|"}));
    IniFile saved(ini(SettingsFiles::LocalParkedCondition));
    saved.load();
    EXPECT_EQ(saved.serialize(), "[LocalCondition]\nrow0=x|\n");
}

// A column is stored as a name followed by four fields, and the four fields are taken from the
// right, so the name may contain '|'. The flag accepts -1 or True as true and 0 as false, and
// format writes it as -1 or 0. A non-number, an unknown flag word or too few fields makes parse
// fail.
TEST_F(SettingsTest, ColumnLayoutFrame)
{
    struct Case
    {
        const char *value;
        bool ok;
        ColumnLayoutFile::Column column;
    };
    const Case cases[] = {
        {"合约|3|80|-1|2", true, {QStringLiteral("合约"), 3, 80, true, 2}},
        {"a|b|1|60|0|1", true, {"a|b", 1, 60, false, 1}},
        {"Price|4|70|True|1", true, {"Price", 4, 70, true, 1}},
        {"Price|4|70|maybe|1", false, {}},
        {"Price|x|70|0|1", false, {}},
        {"Price|4|70|0", false, {}},
    };
    for (const Case &c : cases) {
        ColumnLayoutFile::Column column;
        EXPECT_EQ(ColumnLayoutFile::parse(QString::fromUtf8(c.value), &column), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(column, c.column) << c.value;
        }
    }
    // format keeps "%1" in the name as it is, so no argument substitution takes place.
    EXPECT_EQ(ColumnLayoutFile::format({"%1|x", 5, 90, true, 0}), "%1|x|5|90|-1|0");

    // Saving two sections into one file keeps both, and load finds a section whatever the case of
    // its name.
    const ColumnLayoutFile file(ini(SettingsFiles::DataShowList));
    ASSERT_TRUE(file.save("Order", {{"A", 1, 50, true, 0}, {"B", 2, 60, false, 1}}));
    ASSERT_TRUE(file.save("Quote", {{"C", 9, 70, true, 2}}));
    EXPECT_EQ(file.load("Order"),
              (QList<ColumnLayoutFile::Column>{{"A", 1, 50, true, 0}, {"B", 2, 60, false, 1}}));
    EXPECT_EQ(file.load("quote").size(), 1);
}

} // namespace
