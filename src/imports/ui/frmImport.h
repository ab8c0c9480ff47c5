#pragma once
// The bookmark import wizard: page 0 the browser and where its bookmarks are (found in the
// usual place, or pointed at), 1 the target file, 2 the folder and note styles, 3 the sections
// the note style's link parameters put titles, addresses and descriptions in, 4 a summary whose
// "&Finish" reads the bookmarks and imports them, 5 the progress with a meter; "&Cancel" stays
// usable during the run and takes the whole import back.

#include "imports/BookmarkReaders.h"
#include "styles/ui/frmStySel.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace norvo {

class DataSetSession;
class NotesTree;

class frmImport : public QDialog
{
    Q_OBJECT

public:
    // `home`: where the browsers' bookmark stores are looked for.
    frmImport(DataSetSession& session, NotesTree& notes, std::string home,
              QWidget* parent = nullptr);

    int page() const { return m_page; }
    long imported() const { return m_imported; }
    // Replaces the style dialog that the "Change..." buttons open.
    void setStyleChooser(StyleChooser chooser) { m_chooseStyle = std::move(chooser); }

    // During the run Esc and "&Cancel" stop the import instead of closing over it.
    void reject() override;

private:
    BookmarkKind kind() const;
    void browserChosen();
    void showPage(int page);
    void next();
    void ImportBookmarks();
    void showStyle(int which, long id);

    DataSetSession& m_session;
    NotesTree& m_notes;
    std::string m_home;
    int m_page = 0;
    long m_imported = 0;
    int m_sectionCount = 0;
    // Folders, notes.
    long m_styleIds[2] = {0, 0};
    StyleChooser m_chooseStyle;
    bool m_running = false;
    bool m_cancelled = false;

    QStackedWidget* m_pages;
    QRadioButton* m_browsers[5];
    QLineEdit* m_location;
    QListWidget* m_files;
    QLabel* m_styleNames[2];
    QLineEdit* m_sections[3];
    QLabel* m_summary;
    QLabel* m_progress;
    QProgressBar* m_meter;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

} // namespace norvo
