#pragma once
// The results window " Norvo! Find - Results": the notes found, grouped under their files, and
// what is done with them (open with the word selected, step with Prior/Next, drag into the
// notes tree, save as a folder of copies). It runs the search too (doSearchAll), with its
// progress box, and keeps what outlives one search: LastFoundKeys, FindWord and the list.
//
// Pinning: the window's icon cannot be clicked on every desktop here, so the pin is a button of
// the window ("cmdPin") that shows the pinned or unpinned picture and sets the window's icon.
//
// A word found in most notes: the first page of hits is listed and the window shown before the
// rest is read; the count follows when the search has run to its end. A search cancelled after
// that puts the previous list back.

#include "find/FindSearch.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace norvo {

class FindHost;
class UserPort;

class frmSrch3 : public QWidget
{
    Q_OBJECT

public:
    // What a drag of found notes carries: their keys, one a line, in selection order.
    static constexpr const char* kFoundNotesMime = "application/x-norvo-found-notes";

    struct Entry
    {
        bool header = false;
        std::string fileKey;
        std::string fileName; // headers
        FoundNote note;       // notes
    };

    frmSrch3(FindHost& host, UserPort& port, QWidget* parent = nullptr);

    // pSrchType 0 words, 1 created, 2 modified, 3 reminder; pDepth 1 titles only; pSubIx 0 all
    // files, -1 the last found notes, -2 the current file, n > 0 the saved selection n. True
    // when the search ran to its end (the window is then shown).
    bool doSearchAll(int pSrchType, const std::string& pSrchFor, int pDepth, long pSubIx,
                     const std::string& pFrDate, const std::string& pToDate,
                     bool includeSavedLists = true);
    // The caption label ("Search For: ..." and the scope line).
    void setCaption(const QString& caption);

    void ShowItem();
    void ShowNextFound();
    void ShowPriorFound();
    // "Save &Found"; false when nothing was saved.
    bool SaveFoundList();

    void setPinned(bool pinned);
    bool pinned() const { return m_pinned; }
    // Hides the window, unpinned (Close, the close box, F3, Search Again).
    void closeResults();
    // A data set closed or changed: the results belonged to it.
    void clearResults();

    const std::string& lastFoundKeys() const { return m_lastFoundKeys; }
    const std::string& findWord() const { return m_findWord; }
    long foundCount() const { return m_count; }
    const std::vector<Entry>& entries() const { return m_entries; }
    int currentEntry() const;
    void setCurrentEntry(int index);
    // Selects exactly these entries (index 0 upward); the first becomes current.
    void selectEntries(const std::vector<int>& indexes);
    // The keys of the selected notes, in selection order (what a drag carries).
    std::vector<std::string> selectedNoteKeys() const;
    // A drag of the selected notes, when the current entry is a selected note (the list
    // starts it once the pointer has moved far enough with the button down).
    void dragSelection();
    // Runs instead of QDrag::exec (tests).
    void setDragRunner(std::function<void(const std::vector<std::string>&)> runner)
    {
        m_dragRunner = std::move(runner);
    }
    // Runs instead of the 200 ms pause after a search that found nothing (tests).
    void setEmptyPause(std::function<void()> pause) { m_emptyPause = std::move(pause); }

signals:
    // F3 or "&Search Again": the search dialog is to be shown again; also after a cancelled
    // search.
    void searchAgain();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void fill(const SearchResults& results);
    void showCount(bool complete);
    void ShowPinState();
    std::vector<FoundNote> notesToSave() const;
    void afterUse();

    FindHost& m_host;
    UserPort& m_port;
    std::vector<Entry> m_entries;
    std::vector<QTreeWidgetItem*> m_items;
    SearchResults m_results;
    std::string m_lastFoundKeys;
    std::string m_findWord;
    long m_count = 0;
    bool m_pinned = false;
    std::function<void(const std::vector<std::string>&)> m_dragRunner;
    std::function<void()> m_emptyPause;

    QLabel* m_lblCap;
    QLabel* m_lblCnt;
    QTreeWidget* m_tlFound;
    QPushButton* m_cmdClose;
    QPushButton* m_cmdShow;
    QPushButton* m_cmdSave;
    QToolButton* m_cmdPin;
};

} // namespace norvo
