#pragma once
// The note pane's pop-up menus: the section menu (popTxt1, or popTxt2 in a read-only data set)
// with its Link To, Paste and section submenus, the pane menu (popPic), the phone-link menu
// (popDial2) and the attachment menu (popAttach). Which menu opens and which items it offers is
// decided by ChooseSectionMenu; this class builds the menus, applies that state and carries
// out the items. Items whose work belongs to parts of the program not built yet (the browser's
// page, the calendar, mail, dialing, attachments) are shown disabled.
//
// Files and links are opened through OpenLink: the desktop's opener, one URL, a question before
// anything that would run as a program. A browser of "Link To" is started with the address as
// its one argument, never through a shell.

#include "mainwindow/ui/MainParts.h"
#include "noteeditor/SectionMenu.h"
#include "time/DateFormat.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QAction;
class QMenu;

namespace norvo {

class NoteMenus : public QObject
{
    Q_OBJECT

public:
    NoteMenus(MainParts& parts, QObject* parent);

    // Opens the menu for a request of the note editor (the clicked section is set).
    void showMenu(const QPoint& globalPos, bool keyboard, const QString& link);
    // An attachment link was clicked.
    void showAttachMenu(const QPoint& globalPos);

    QMenu* textMenu() const { return m_text; }         // popTxt1
    QMenu* readOnlyMenu() const { return m_readOnly; } // popTxt2
    QMenu* paneMenu() const { return m_pane; }         // popPic
    QMenu* dialMenu() const { return m_dial; }         // popDial2
    QMenu* attachMenu() const { return m_attach; }     // popAttach
    const SectionMenuState& state() const { return m_state; }

    // ---- Seams for tests ----------------------------------------------------------------------
    // Runs instead of QMenu::exec; receives the menu and where it would open.
    std::function<void(QMenu*, const QPoint&)> menuRunner;
    // Opens a URL for Open and Explore From Here (the desktop's opener by default).
    std::function<bool(const QUrl&)> opener;
    // Starts a browser program with its arguments (detached by default).
    std::function<bool(const QString&, const QStringList&)> starter;
    // Asks for a local file name; empty for cancel (a file dialog by default).
    std::function<QString()> localFileChooser;
    // The moment the date and time insertions use (now by default).
    std::function<LocalDateTime()> now;

    // The Paste submenu's entries by index.
    void pasteEntry(int index);

private:
    void build();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     std::function<void()> action);
    void addKindItems(QMenu* menu, const QString& stem, bool insert);
    void run(QMenu* menu, const QPoint& globalPos);
    void applyTextState();
    void fileAction(int index);
    void linkTo(int browser);
    QString browserPath(int browser) const;
    void getLocalFileName();
    void newSection(int kind, bool insert);
    void deleteSection();
    void moveSection(bool up);
    void toggleShowDates();
    void insert(const std::string& text);

    MainParts& m_parts;
    QMenu* m_text = nullptr;
    QMenu* m_readOnly = nullptr;
    QMenu* m_pane = nullptr;
    QMenu* m_dial = nullptr;
    QMenu* m_attach = nullptr;
    SectionMenuState m_state;
};

} // namespace norvo
