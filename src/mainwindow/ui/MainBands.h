#pragma once
// The built-in layout of the main window's bands: the menu bar, its menus and submenus, and
// the four toolbars (large, small, tools and accessories, power), with every tool's caption,
// icon, tooltip and one-line description. buildBands() puts them into a main window; every
// band widget is named after its band ("mFile", "lrgTBar") and every tool's action after its
// tool ("btnSave"), with the tool's state kept in the ToolSet.

#include <QHash>
#include <QString>
#include <QStringList>

class QMainWindow;
class QMenu;
class QToolBar;
class QComboBox;

namespace norvo {

class ToolSet;

struct MainBands
{
    QHash<QString, QMenu*> menus;       // the menu bar's menus, by band name ("mFile")
    QHash<QString, QToolBar*> toolBars; // by band name ("lrgTBar")
    QComboBox* powerPages = nullptr;    // chooses the power bar's page

    // The tools of a band in order (the tool names of its items), as the built-in layout
    // lists them; empty for an unknown band.
    static QStringList toolsOf(const QString& band);
    // Every band name of the built-in layout.
    static QStringList bandNames();
    // The icon theme name of a tool's picture; empty for a toggle or a tool without one.
    static QString iconNameOf(const QString& tool);
    // Gives the bar's buttons their drop-down menus again, as a bar makes new buttons when its
    // tools are put in another order.
    static void attachDropDowns(QToolBar* bar);
};

// Builds the menu bar and the toolbars into `window`; the toolbars start as the built-in
// layout shows them (large and power bars shown, small and extras bars hidden).
MainBands buildBands(QMainWindow* window, ToolSet& tools);

} // namespace norvo
