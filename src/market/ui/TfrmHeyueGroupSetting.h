#pragma once

#include "market/HeyueGroupEditor.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

// "自选合约组设置": edits a copy of the instrument groups; the caller takes groupLines() when
// the window closes with OK. Every decision is HeyueGroupEditor's; this window shows it.
class TfrmHeyueGroupSetting : public QDialog
{
    Q_OBJECT

public:
    // Message boxes; tests replace them so that nothing modal opens.
    using Inform = std::function<void(QWidget *parent, const QString &text)>;
    using Confirm = std::function<bool(QWidget *parent, const QString &text)>;

    TfrmHeyueGroupSetting(const QStringList &groupLines, const QList<TheyueItem> &candidates,
                          QWidget *parent = nullptr);

    void setPrompts(Inform inform, Confirm confirm);
    QStringList groupLines() const { return m_editor.GroupLines(); }
    const HeyueGroupEditor &editor() const { return m_editor; }

    // Shows the window modally; on OK replaces groupLines and returns true.
    static bool Edit(QWidget *parent, QStringList &groupLines, const QList<TheyueItem> &candidates);

private:
    void buildLayout();
    void showGroups();
    void showMembers(int focusRow = -1);
    void showCandidates();
    void groupChosen(int row);
    void addGroup();
    void saveGroup();
    void deleteGroup();
    void addMember();
    void quickAdd();
    void removeMember();
    void moveMember(int delta);
    void applyAddResult(const HeyueGroupEditor::AddResult &result);

    HeyueGroupEditor m_editor;
    QList<TheyueItem> m_shownCandidates;
    Inform m_inform;
    Confirm m_confirm;

    QTableWidget *m_groups = nullptr;
    QTableWidget *m_members = nullptr;
    QTableWidget *m_candidates = nullptr;
    QComboBox *m_exchange = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace velmora
