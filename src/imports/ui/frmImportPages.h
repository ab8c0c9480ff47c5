#pragma once
// Notes from other note programs and from plain files: a folder of text and Markdown files, a
// CherryTree document or a Zim notebook, into a new file (named after the source unless the user
// names it) or into the current folder of the shown file. "&Import" reads the source, then writes
// every page at once with a meter; "Cancel" during the run takes it all back.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace norvo {

class DataSetSession;
class NotesTree;

class frmImportPages : public QDialog
{
    Q_OBJECT

public:
    enum class Source
    {
        TextFolder,
        CherryTree,
        Zim
    };

    frmImportPages(DataSetSession& session, NotesTree& notes, QWidget* parent = nullptr);

    // Chooses the kind of source and where it is (as if picked), for a dropped file.
    void setSource(Source source, const QString& location);
    long imported() const { return m_imported; }

    void reject() override;

private:
    Source source() const;
    void locationChanged();
    void updateButtons();
    void browse();
    void import();

    DataSetSession& m_session;
    NotesTree& m_notes;
    long m_imported = 0;
    bool m_running = false;
    bool m_cancelled = false;
    // The file name follows the source until the user types one.
    bool m_nameTyped = false;

    QRadioButton* m_sources[3];
    QLineEdit* m_location;
    QRadioButton* m_targets[2];
    QLineEdit* m_fileName;
    QLabel* m_status;
    QProgressBar* m_meter;
    QPushButton* m_import;
    QPushButton* m_cancel;
};

} // namespace norvo
