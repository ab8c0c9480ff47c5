#pragma once
// The main window's side of the note editor: its hooks and commands, saving and discarding
// what it holds, the new-note path, the encrypted note's display (NoteEncryptionView) and the
// spell check of the shown note.

#include "dataset/NoteEncryption.h"
#include "mainwindow/ui/MainParts.h"
#include "spelling/SpellChecker.h"

#include <QObject>
#include <memory>
#include <optional>

class QTimer;

namespace norvo {

class CommandRouter;
class NoteMenus;

class EditorController : public QObject, public NoteEncryptionView
{
    Q_OBJECT

public:
    EditorController(MainParts& parts, QObject* parent);
    ~EditorController() override;

    // Connects the editor's signals and hooks; routes the editor's commands.
    void connectEditor();
    void addCommands(CommandRouter& router);
    // The note pane's pop-up menus (made by connectEditor).
    NoteMenus* noteMenus() const { return m_menus; }
    // Finds the desktop's dictionary; true when spelling is possible. The dictionary itself is
    // loaded by the first spell check: loading it costs more than the rest of a small start-up.
    bool openSpeller(const std::string& appDir);

    // The editor opens an empty note built from the style with the title box focused.
    void openNewNote(long styleId);
    void startTitleEdit();
    // Saves the note or style being edited (see SessionWindow::saveEdit).
    [[nodiscard]] bool saveEdit();
    void discardEdit();
    void noteModifiedChanged(bool modified);
    // Removes the current section when there are several; false when there was none to remove.
    [[nodiscard]] bool deleteCurrentSection();

    // NoteEncryptionView
    void clearEditor() override;
    void focusTree() override;
    void showLockedNotice() override;
    void showSections(const NoteRecord& note, const std::vector<NoteSection>& sections) override;
    void setLockPanel(bool visible, int picture) override;
    bool saveEditorSections(std::vector<NoteSection>& sections) override;

protected:
    // Tab and Shift+Tab in the trees go into the shown note.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openLink(const QString& link);
    void noteFromDroppedText(const QString& text);
    void newSection(int kind);
    void saveCommand();
    void unlockShownNote();
    void runSpellCheck();

    MainParts& m_parts;
    std::unique_ptr<SpellChecker> m_speller;
    std::optional<DictionaryFiles> m_dictionary; // found, not loaded yet
    QTimer* m_indexTimer = nullptr;
    NoteMenus* m_menus = nullptr;
};

} // namespace norvo
