#pragma once
// The main window's side of the styles view: what the styles view asks of the window
// (StylesTreeView), the styles tree's commands and pop-up menu, the style in the editor and
// its properties dialog.

#include "mainwindow/ui/MainParts.h"
#include "styles/StylesTreeView.h"

#include <QObject>
#include <string>

class QPoint;

namespace norvo {

class CommandRouter;

class StylesController : public QObject, public StylesTreeView
{
    Q_OBJECT

public:
    StylesController(MainParts& parts, QObject* parent);

    // Connects the styles tree's pop-up menu.
    void connectTree();
    void addCommands(CommandRouter& router);
    // The user made styles tree item `index` current.
    void showItem(int index);
    // The style import window for a style interchange file; false when the file was refused.
    bool importStyleFile(const std::string& path);
    // The import from a style file the user picks, and from the shipped standard styles.
    void importChosenStyleFile();
    // MakeStyleInterchangeFile: the chosen styles (all with the root current) into a .nvs file.
    void makeStyleFile();
    void importStandardStyles();

    // StylesTreeView
    void beep() override;
    void setBusy(bool busy) override;
    void setStatusText(const std::string& text) override;
    void setStylePanel(const std::string& text) override;
    void setToolEnabled(const std::string& name, bool enabled) override;
    void setToolVisible(const std::string& name, bool visible) override;
    void setToolCaption(const std::string& band, const std::string& name,
                        const std::string& caption) override;
    void clearEditor() override;
    void discardEdit() override;
    void focusTree() override;
    void clearSectionMark() override;
    void showStyleSections(const NoteRecord& style,
                           const std::vector<NoteSection>& sections) override;
    void openNewStyle(const std::vector<NoteSection>& sections) override;
    void showIconPicker() override;
    void editStyleProperties() override;

private:
    void deleteCommand();
    void showStyleMenu(const QPoint& where);

    MainParts& m_parts;
};

} // namespace norvo
