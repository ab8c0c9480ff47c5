#pragma once
// The program's numbered pictures. Dialogs and trees name a picture by its number (the general
// message box shows 110 unless told otherwise, the password dialog 116); this table turns a
// number into a pixmap so that each window need not know where a picture comes from. Pictures
// are drawn here or taken from the style's standard icons; a new number is one more entry.

#include <QPixmap>
#include <functional>

namespace norvo {

class ResourcePictures
{
public:
    static constexpr int kInformation = 110;     // the general message box's default
    static constexpr int kBackup = 113;          // the backup reminder
    static constexpr int kKey = 116;             // the password dialog
    static constexpr int kFileWithoutIcon = 207; // a notes file that has no icon of its own

    // The picture of that number at the given edge length in logical pixels; a null pixmap for
    // a number that has no picture.
    static QPixmap picture(int number, int size = 32);
    static bool has(int number);

    // Pictures 300 to 350 are the icons of notes (picture 300 + n is icon n); the program's
    // tree pictures supply them. Without a source those numbers have no picture.
    static constexpr int kFirstIcon = 300;
    static constexpr int kLastIcon = 350;
    using IconSource = std::function<QPixmap(int icon, int size)>;
    static void setIconSource(IconSource source);
};

} // namespace norvo
