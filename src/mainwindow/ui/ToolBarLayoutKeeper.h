#pragma once
// Keeps the main window's toolbar layout between runs: reads "ToolBar.tlb" from the program
// directory at start, notices every change the user makes (a bar dragged to another place, a
// bar shown or hidden, the tools of a bar chosen or put in another order, the standard layout
// reloaded) and writes the file at shutdown only when something changed in this run, so an
// untouched installation's file is never rewritten. The file format is ToolBarLayout.h's.

#include "mainwindow/ToolBarLayout.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <string>

class QToolBar;

namespace norvo {

class frm1;

class ToolBarLayoutKeeper : public QObject
{
    Q_OBJECT

public:
    // `shippedDataDir` is where the standard layout is found when the program directory has
    // none of its own; empty: only the program directory is looked in.
    ToolBarLayoutKeeper(frm1& window, std::string appDir, std::string shippedDataDir,
                        QObject* parent = nullptr);

    // The toolbar bands the layout covers, with the tools each can show.
    static ToolBarCatalogue catalogue();

    // The bars as they stand now, and putting them so (without marking a change).
    ToolBarLayout current() const;
    void apply(const ToolBarLayout& layout);

    // Start-up: applies the program directory's layout file when it reads well. A damaged
    // file is ignored (the built-in layout stays) and left as it is until the layout changes.
    LayoutFileRead loadSaved();
    // Loads the standard layout: the program directory's "StandardToolBar.tlb", else the
    // shipped one, else the built-in layout. Marks the layout changed.
    void reloadStandard();

    // The tools a toolbar band shows, in order; every tool it can show.
    QStringList shownTools(const QString& band) const;
    QStringList toolsOf(const QString& band) const;
    // Shows `tools` (in that order) and hides the band's others; unknown names are ignored and
    // an empty choice leaves the band as it was. Marks the layout changed when it changed.
    void setShownTools(const QString& band, const QStringList& tools);
    // Lets the user choose the tools of `band` (any customisable band when empty or unknown).
    void customize(const QString& band);

    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }

    std::string layoutPath() const;
    std::string standardPath() const;

    // Shutdown: writes the layout file when the layout changed and the program directory can
    // be written. A successful result when there was nothing to write.
    AtomicFile::Result saveIfChanged(AtomicFile::WriteFunction writer = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* bar(const QString& band) const;

    frm1& m_window;
    std::string m_appDir;
    std::string m_shippedDataDir;
    // Where the bars stood as built, for a layout that does not say.
    QByteArray m_builtInState;
    // The window's record of the bars when a drag on one began.
    QByteArray m_stateAtPress;
    bool m_changed = false;
};

} // namespace norvo
