#pragma once
// The pictures of every tree of the program: the built-in folder and note pictures (picture
// table entries 0 to 3), the 51 icons (entry n + 10 for icon n, program picture 300 + n) and
// the pictures of Deleted Items (95) and Email Messages (94).
// An icon is taken from the desktop's icon theme when the shipped table names one the theme
// has, else from the program's shipped icons, else drawn here, so every number always has a
// picture and numbers never change meaning.
//
// The table (SysData/NrvIconThemes) holds one line per icon: the icon number, a tab and the
// theme name; lines starting with '#' are comments.

#include "widgets/ui/TreeListModel.h"

#include <QIcon>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace norvo {

class TreePictures
{
public:
    static constexpr int kIconCount = 51;
    static constexpr int kFirstIconResource = 300;
    // Icon 25 is the lock that marks an encrypted note without an icon of its own.
    static constexpr int kLockIcon = 25;
    // The pictures of the program's own files: Deleted Items and Email Messages.
    static constexpr int kDeletedItemsPicture = 95;
    static constexpr int kMailPicture = 94;

    TreePictures();
    // Reads the theme-name table; false (and drawn icons only) when the file cannot be read.
    bool loadThemeTable(const QString& path);
    // The icon texts of the icon list ("ctrl F2<tab>Important" or "Important"); the drawn icons
    // show the first letter of the name.
    void setIconTexts(const std::vector<std::string>& texts);

    // The picture of a picture-table entry; a null icon for an entry that holds none.
    QIcon picture(int entry, bool hasChildren) const;
    // Icon n (0 to 50); a null icon outside that range.
    QIcon icon(int n) const;
    // The theme name the table gives icon n, empty when none.
    QString themeName(int n) const;
    // The built-in pictures, drawn: 0 note (or filled sorted folder), 1 sorted folder without
    // children, 2 unsorted folder, 3 unsorted folder open.
    static QIcon builtIn(int entry, bool hasChildren);
    static int iconOfResource(int resource) { return resource - kFirstIconResource; }

    // A provider for frm1::setPictureProvider that shares these pictures.
    static TreeListModel::PictureProvider provider(std::shared_ptr<const TreePictures> pictures);

private:
    QIcon drawnIcon(int n) const;

    std::array<QString, kIconCount> m_themeNames;
    std::array<QString, kIconCount> m_names;
    mutable std::array<QIcon, kIconCount> m_icons;
};

} // namespace norvo
