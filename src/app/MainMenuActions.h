#pragma once

#include <QObject>
#include <QPointer>

#include <QUrl>

#include <functional>

class QAction;
class QTableView;

namespace velmora {

class AccountDirectory;
class NoticeGate;
class Prompter;
class SettingGuide;
class SettingsStore;
class TEUserGroupMng;
class TEleAccountMoney;
class TfrmMain;
class TfrmMnuMain;
class TfrmHelp;
class TfrmMoneyCallShow;
class actOrder;
class teleHangQing;
struct Settings;
enum class GridId;

// The main menu and the grid menus' own items bound to what they do: the windows that exist
// (account groups, instrument groups, default volumes, funds detail), always-on-top, exit,
// data export, best fit, the funds query and the orders grid's status filter.
class MainMenuActions : public QObject
{
public:
    struct Parts
    {
        TfrmMain &window;
        Settings &settings;
        SettingsStore &store;
        Prompter &prompter;
        TEUserGroupMng &groups;
        const AccountDirectory &accounts;
        actOrder &engine;
        teleHangQing &quotes;
        TEleAccountMoney &funds;
        // The home folder's branding folder: the guide's welcome picture, a dealer's own help.
        QString oemDir;
    };
    // The export's file question: the proposed name in, the chosen path out (empty: none).
    using SaveFileQuestion = std::function<QString(QWidget *parent, const QString &proposed)>;

    MainMenuActions(Parts parts, QObject *owner);

    // "使用帮助(&H)": the product's help address when it is a web address (for the desktop's
    // browser), else the first guide that exists: a dealer's "help/index.md" in `oemDir`, the
    // shipped "help/zh_CN/index.md" beside the program (`programDir`); empty when none does.
    static QUrl helpUrl(const QString &address, const QString &oemDir, const QString &programDir);

    // Puts the main menu into the window's top bar and connects every item and button.
    void attach();
    TfrmMnuMain *menu() const { return m_menu; }
    // A file dialog by default.
    void setSaveFileQuestion(SaveFileQuestion question) { m_saveFile = std::move(question); }
    // "下单参数设置(&S)": the settings dialog; after its 确定 the changed settings are in memory
    // and `applied` makes the running terminal follow them.
    void attachSettingsDialog(std::function<void()> applied);
    bool hasSettingsDialog() const { return bool(m_settingsApplied); }
    // "快速设置向导": the setting guide; after its 完成 the four options are in the settings
    // and `finished` applies the chosen layout template and panel style. The login notice
    // waits at `notices` while the guide is up.
    void attachSettingGuide(std::function<void(const SettingGuide &guide)> finished,
                            NoticeGate &notices);
    bool hasSettingGuide() const { return bool(m_guideFinished); }
    void runSettingGuide();

    // The orders grid's status filter: "已成交", "挂单", "全部", "撤单/错单".
    enum class OrderFilter { Traded, Pending, All, CancelledOrFailed };
    static bool orderStatusShown(OrderFilter filter, const QString &status);

private:
    void bind(const char *itemName, std::function<void()> action);
    void attachMainMenu();
    void attachGridMenus();
    void attachOrderFilter();
    void editAccountGroups();
    void editInstrumentGroups();
    void editProductVolumes();
    void editGroupVolumes();
    void showHelp();
    void chooseColumns(GridId grid);
    void exportGrid(GridId grid);
    void queryFunds();
    void refreshFundsAndPositions();
    void editSettings();

    Parts m_parts;
    TfrmMnuMain *m_menu = nullptr;
    QPointer<TfrmMoneyCallShow> m_details;
    SaveFileQuestion m_saveFile;
    std::function<void()> m_settingsApplied;
    std::function<void(const SettingGuide &guide)> m_guideFinished;
    NoticeGate *m_notices = nullptr;
    QPointer<TfrmHelp> m_help;
};

} // namespace velmora
