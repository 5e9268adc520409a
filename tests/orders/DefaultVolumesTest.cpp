/*
 * Tests the two default-volume stores and the windows that edit them. ProductVolumeTable holds a
 * fixed number of name|volume slots, and GroupVolumeList holds group|code|volume entries; each is
 * loaded from and saved to its own ini section. RegisterDefaultVolumeSteps ties both to a
 * SettingsStore, so its loader and saver steps fill and write the tables an actOrder engine owns.
 * TFrmprdctVlm and TformGroupVolume show a table in a grid and report each refused input through
 * the prompter. They change the table only when OK is pressed. The file tests work on ini text
 * written into a temporary folder.
 */
#include "OrderTestRig.h"

#include "config/IniFile.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "gateway/GbkText.h"
#include "market/TEleInstrument.h"
#include "orders/DefaultVolumeSteps.h"
#include "orders/GroupVolumeList.h"
#include "orders/ProductVolumeTable.h"
#include "orders/actOrder.h"
#include "orders/ui/TFrmprdctVlm.h"
#include "orders/ui/TformGroupVolume.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace velmora;

namespace {

// A failed ASSERT_TRUE in a helper returns only from the helper, and the calling test keeps
// running.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// --- Files ---

TEST(ProductVolumeFileTest, ItemsFillSlotsInFileOrderAndAreRenumberedOnSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ProductVolume.ini"));
    // Keys 3, 7 and 9 land in slots 0, 1 and 2: file order counts, not the number in the key.
    writeFile(path, "[ProductVolume]\nItem3=rb|5\nItem7=CU|abc\nItem9=noBar\n");

    ProductVolumeTable table;
    // Load returns how many items did not fit, which is none here.
    EXPECT_EQ(table.Load(path), 0);
    EXPECT_EQ(table.slot(0), (ProductVolumeTable::Slot{QStringLiteral("rb"), 5}));
    // A volume that is not an integer becomes 1.
    EXPECT_EQ(table.slot(1), (ProductVolumeTable::Slot{QStringLiteral("CU"), 1}));
    // A value without "|" makes an unused slot.
    EXPECT_EQ(table.slot(2), (ProductVolumeTable::Slot{QString(), 1}));

    // Only named slots are written, renumbered from Item0, so the unused slot 2 is dropped.
    ASSERT_TRUE(table.Save(path));
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.keys(QStringLiteral("ProductVolume")),
              (QStringList{QStringLiteral("Item0"), QStringLiteral("Item1")}));
    EXPECT_EQ(ini.value(QStringLiteral("ProductVolume"), QStringLiteral("Item1")),
              QStringLiteral("CU|1"));
}

TEST(ProductVolumeFileTest, ItemsBeyondTheLastSlotAreCountedNotLoaded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ProductVolume.ini"));
    QByteArray content = "[ProductVolume]\n";
    // There are 603 items and Load reports 2 left over with p600 in the last slot, so the table
    // has 601 slots, numbered 0 to 600.
    for (int i = 0; i < 603; ++i)
        content += "Item" + QByteArray::number(i) + "=p" + QByteArray::number(i) + "|2\n";
    writeFile(path, content);

    ProductVolumeTable table;
    EXPECT_EQ(table.Load(path), 2);
    EXPECT_EQ(table.slot(600).name, QStringLiteral("p600"));
}

TEST(GroupVolumeFileTest, ValuesNeedGroupCodeAndIntegerVolume)
{
    struct Case
    {
        const char *value;
        std::optional<GroupVolumeList::Entry> expected;
    };
    // A value is trimmed and needs a non-empty group, a non-empty code and an integer volume;
    // fields after the third are ignored.
    const Case cases[] = {
        {"G1|CU|5", GroupVolumeList::Entry{"G1", "CU", 5}},
        {"  G1|CU|5  ", GroupVolumeList::Entry{"G1", "CU", 5}},
        {"G1|CU|5|x", GroupVolumeList::Entry{"G1", "CU", 5}},
        {"G1|CU|", std::nullopt},
        {"G1||5", std::nullopt},
        {"|CU|5", std::nullopt},
        {"G1|CU|five", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroupVolumeList::ParseValue(QString::fromUtf8(c.value)), c.expected) << c.value;

    // A 150-character group is cut to MaxTextLength rather than refused.
    const QString longName(150, QLatin1Char('g'));
    const auto cut = GroupVolumeList::ParseValue(longName + QStringLiteral("|CU|1"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->group.size(), GroupVolumeList::MaxTextLength);
}

TEST(GroupVolumeFileTest, SaveAndLoadKeepTheList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GroupVolume.ini"));
    // The old GroupVolume item is replaced, while the Other section must survive the save.
    writeFile(path, "[Other]\nkeep=1\n[GroupVolume]\nItem0=old|rb|1\n");
    GroupVolumeList list;
    // The entry with an empty group is not saved.
    list.setEntries({{"G1", "rb2410", 3}, {"", "rb", 4}, {"批次二", "m", 2}});
    ASSERT_TRUE(list.Save(path));

    GroupVolumeList loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded.entries(),
              (QList<GroupVolumeList::Entry>{{"G1", "rb2410", 3}, {"批次二", "m", 2}}));
    IniFile ini(path);
    ini.load();
    EXPECT_EQ(ini.value(QStringLiteral("Other"), QStringLiteral("keep")), QStringLiteral("1"));
    // Keys keep the entries' list positions, so the skipped second entry leaves a gap between
    // Item0 and Item2.
    EXPECT_EQ(ini.keys(QStringLiteral("GroupVolume")),
              (QStringList{QStringLiteral("Item0"), QStringLiteral("Item2")}));
}

TEST(DefaultVolumeStepsTest, TheSettingsStoreLoadsAndSavesBothTables)
{
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    // The folders must exist before files are written under home's ini paths.
    ASSERT_TRUE(home.ensureFolders());
    writeFile(home.iniFile(QStringLiteral("ProductVolume.ini")), "[ProductVolume]\nItem5=rb|3\n");
    writeFile(home.iniFile(QStringLiteral("GroupVolume.ini")), "[GroupVolume]\nItem0=G|rb|2\n");
    Settings settings;
    SettingsStore store(settings, home);
    test::OrderTestRig rig;
    actOrder engine(rig.context(), rig.road);
    // Registration gives the store a loader and a saver for both steps, bound to engine's tables.
    RegisterDefaultVolumeSteps(store, engine);

    EXPECT_TRUE(store.runLoader(SettingsStep::ProductVolume));
    EXPECT_TRUE(store.runLoader(SettingsStep::GroupVolume));
    // Item5 still lands in slot 0.
    EXPECT_EQ(engine.productVolumes().slot(0), (ProductVolumeTable::Slot{QStringLiteral("rb"), 3}));
    EXPECT_EQ(engine.groupVolumes().entries().size(), 1);

    engine.productVolumes().setSlot(1, {QStringLiteral("m"), 4});
    // The saver writes the engine's current table, so the slot set after loading appears as Item1.
    EXPECT_TRUE(store.runSaver(SettingsStep::ProductVolume));
    IniFile ini(home.iniFile(QStringLiteral("ProductVolume.ini")));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("ProductVolume"), QStringLiteral("Item1")),
              QStringLiteral("m|4"));
}

// --- Windows ---

class VolumeWindowTest : public ::testing::Test
{
protected:
    VolumeWindowTest()
    {
        // One instrument, cu2501 of product cu on SHFE, so the code lookup knows both cu and
        // cu2501, while zz is refused.
        CThostFtdcInstrumentField record{};
        GbkText::write(record.InstrumentID, QStringLiteral("cu2501"));
        GbkText::write(record.ExchangeID, QStringLiteral("SHFE"));
        GbkText::write(record.ProductID, QStringLiteral("cu"));
        record.PriceTick = 10;
        instruments.AddInstrument(&record);
    }

    ProductVolumeEditor::CanonicalCode canonical()
    {
        // Wraps the instrument lookup as the code check that both windows take.
        return [this](const QString &code) { return instruments.CanonicalCode(code); };
    }

    TEleInstrument instruments;
    ScriptedPrompter prompter;
};

TEST_F(VolumeWindowTest, ProductWindowChecksInOrderAndUpdatesExistingRows)
{
    ProductVolumeTable table;
    table.setSlot(4, {QStringLiteral("cu"), 2});
    TFrmprdctVlm window(table, canonical(), &prompter);
    // The window shows only named slots, so slot 4 becomes its single row.
    ASSERT_EQ(window.grid()->rowCount(), 1);

    struct Case
    {
        const char *code;
        const char *volume;
        const char *message;
        QWidget *focus;
    };
    // The checks run in this order: the volume must parse, then the code must be non-blank and
    // known, then the volume must lie in 1 to 32767; each case trips exactly one message.
    const Case cases[] = {
        {"", "abc", "默认下单数量输入错误", window.volumeEdit()},
        {" ", "3", "品种代码不能空", window.volumeEdit()},
        {"zz", "3", "品种代码不正确", window.codeEdit()},
        {"cu", "0", "默认下单数量最小值为1", window.volumeEdit()},
        {"cu", "32768", "默认下单数量最大值为32767", window.volumeEdit()},
    };
    for (const Case &c : cases) {
        prompter.clear();
        window.codeEdit()->setText(QString::fromUtf8(c.code));
        window.volumeEdit()->setText(QString::fromUtf8(c.volume));
        window.submitButton()->click();
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)}) << c.code;
    }
    // No refused submit adds a row.
    EXPECT_EQ(window.grid()->rowCount(), 1);

    prompter.clear();
    window.codeEdit()->setText(QStringLiteral("CU"));
    window.volumeEdit()->setText(QStringLiteral("32767"));
    // CU matches the existing cu row and updates it to 32767 instead of adding a row.
    window.submitButton()->click();
    window.codeEdit()->setText(QStringLiteral("cu2501"));
    window.volumeEdit()->setText(QStringLiteral("5"));
    // cu2501 is a new code and adds a second row.
    window.submitButton()->click();
    EXPECT_TRUE(prompter.texts().isEmpty());
    ASSERT_EQ(window.grid()->rowCount(), 2);
    EXPECT_EQ(window.grid()->item(0, 1)->text(), QStringLiteral("32767"));
    EXPECT_EQ(window.codeEdit()->text(), QString());
    // A successful submit clears the code and resets the volume to 1.
    EXPECT_EQ(window.volumeEdit()->text(), QStringLiteral("1"));

    // OK rewrites the table from the grid in row order, so cu moves from slot 4 to slot 0 and slot
    // 4 is emptied.
    window.okButton()->click();
    EXPECT_EQ(table.slot(0), (ProductVolumeTable::Slot{QStringLiteral("cu"), 32767}));
    EXPECT_EQ(table.slot(1), (ProductVolumeTable::Slot{QStringLiteral("cu2501"), 5}));
    EXPECT_TRUE(table.slot(4).name.isEmpty());
}

TEST_F(VolumeWindowTest, CancelLeavesTheTablesAsTheyWere)
{
    ProductVolumeTable table;
    table.setSlot(0, {QStringLiteral("cu"), 2});
    {
        TFrmprdctVlm window(table, canonical(), &prompter);
        window.codeEdit()->setText(QStringLiteral("cu2501"));
        window.submitButton()->click();
        window.grid()->setCurrentCell(0, 0);
        // Deleting row 0 after adding cu2501; Cancel then drops both edits.
        window.deleteButton()->click();
        window.cancelButton()->click();
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_EQ(table.namedSlots(), (QList<ProductVolumeTable::Slot>{{QStringLiteral("cu"), 2}}));

    GroupVolumeList list;
    list.setEntries({{"G1", "cu", 3}});
    {
        TformGroupVolume window(list, {QStringLiteral("G1")}, canonical(), &prompter);
        window.codeEdit()->setText(QStringLiteral("cu2501"));
        window.submitButton()->click();
        EXPECT_EQ(window.grid()->rowCount(), 2);
        window.cancelButton()->click();
    }
    EXPECT_EQ(list.entries(), (QList<GroupVolumeList::Entry>{{"G1", "cu", 3}}));
}

TEST_F(VolumeWindowTest, ProductWindowRefusesThe602ndRow)
{
    ProductVolumeTable table;
    QList<ProductVolumeTable::Slot> full;
    for (int i = 0; i < ProductVolumeTable::SlotCount; ++i)
        full.append({QStringLiteral("p%1").arg(i), 1});
    // assign takes SlotCount slots and refuses one more.
    ASSERT_TRUE(table.assign(full));
    EXPECT_FALSE(table.assign(full + QList<ProductVolumeTable::Slot>{{QStringLiteral("x"), 1}}));

    TFrmprdctVlm window(table, canonical(), &prompter);
    window.codeEdit()->setText(QStringLiteral("cu"));
    // With every slot used, a new code is refused with one message and no new row.
    window.submitButton()->click();
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(window.grid()->rowCount(), ProductVolumeTable::SlotCount);
    window.okButton()->click();
    // OK on a full grid keeps the last slot.
    EXPECT_EQ(table.slot(600).name, QStringLiteral("p600"));
}

TEST_F(VolumeWindowTest, GroupWindowChecksCodeBeforeVolumeAndKnowsOnlyCurrentGroups)
{
    GroupVolumeList list;
    list.setEntries({{"gone", "cu", 4}});
    TformGroupVolume window(list, {QStringLiteral("G1"), QStringLiteral("G2")}, canonical(),
                            &prompter);
    // The selector starts on the first current group.
    EXPECT_EQ(window.groupBox()->currentText(), QStringLiteral("G1"));

    window.codeEdit()->clear();
    window.volumeEdit()->setText(QStringLiteral("abc"));
    // Unlike the product window, this window reports the empty code before the unparsable volume.
    window.submitButton()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("品种代码不能空")});

    // A row of a group that no longer exists leaves the selector empty.
    window.RowClicked(0);
    // The clicked row fills the editors, but gone is not among the current groups, so the selector
    // is left blank.
    EXPECT_EQ(window.groupBox()->currentText(), QString());
    EXPECT_EQ(window.codeEdit()->text(), QStringLiteral("cu"));
    EXPECT_EQ(window.volumeEdit()->text(), QStringLiteral("4"));
    prompter.clear();
    window.submitButton()->click();
    // A blank selector refuses the submit.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("请选择批次号")});

    window.groupBox()->setCurrentIndex(1);
    window.codeEdit()->setText(QStringLiteral(" cu "));
    window.volumeEdit()->setText(QStringLiteral("7"));
    // The code is trimmed before it is stored.
    window.submitButton()->click();
    window.codeEdit()->setText(QStringLiteral("CU"));
    window.volumeEdit()->setText(QStringLiteral("8"));
    // CU under G2 matches the cu entry just added and updates its volume to 8.
    window.submitButton()->click();
    window.okButton()->click();
    // OK keeps the entry of the vanished group and appends the new one.
    EXPECT_EQ(list.entries(), (QList<GroupVolumeList::Entry>{{"gone", "cu", 4}, {"G2", "cu", 8}}));
}

} // namespace
