/*
 * Turns the fixed icon table into the items of the shipped icon list's tree file, one item per
 * table row, so a row's position is its icon number. Each row gives a hot key, a description and,
 * for a reminder type, its date kind and date data. StandardIconItems reads the rows in order and
 * packs these into the item's text, value, picture, mark and data string.
 */
#include "setup/StandardIcons.h"

#include "text/StoredText.h"

#include <optional>
#include <string>

namespace norvo {

namespace {

// One row of the icon table; the row's index, not a field, is the icon number.
struct IconDef
{
    const char* hotKey; // "" or "ctrl F2" to "ctrl F12"
    const char* description;
    std::optional<ReminderDateKind> reminder; // set for a reminder type
    const char* dateData;                     // "YYYYMMDD" for a fixed date, days for Today Plus
};

// Short names for the two reminder kinds the table uses.
constexpr auto kAsEntered = ReminderDateKind::AsEntered;
constexpr auto kPlusDays = ReminderDateKind::TodayPlusDays;

// Icon 23 is the one received mail is filed with; icon 25 is the lock of encrypted notes.
const IconDef kIcons[kIconCount] = {
    {"", "Blank", {}, ""},
    {"ctrl F2", "Important", {}, ""},
    {"ctrl F3", "To Do", {}, ""},
    {"ctrl F4", "Done", {}, ""},
    {"ctrl F5", "Call", {}, ""},
    {"ctrl F6", "Call Tomorrow", kPlusDays, "1"},
    {"ctrl F7", "Meeting", kAsEntered, ""},
    {"ctrl F8", "Follow Up Next Week", kPlusDays, "7"},
    {"ctrl F9", "Idea", {}, ""},
    {"ctrl F10", "Question", {}, ""},
    {"ctrl F11", "Remind Me", kAsEntered, ""},
    {"ctrl F12", "Due Today", kPlusDays, "0"},
    {"", "Birthday", kAsEntered, ""},
    {"", "Anniversary", kAsEntered, ""},
    {"", "Appointment", kAsEntered, ""},
    {"", "Deadline", kAsEntered, ""},
    {"", "Pay Bill", kAsEntered, ""},
    {"", "Check Again in a Month", kPlusDays, "30"},
    {"", "Waiting for a Reply", kPlusDays, "3"},
    {"", "E-mail", {}, ""},
    {"", "Web Page", {}, ""},
    {"", "Download", {}, ""},
    {"", "Document", {}, ""},
    {"", "Received Mail", {}, ""},
    {"", "Sent Mail", {}, ""},
    {"", "Encrypted", {}, ""}, // the lock encrypted notes show
    {"", "Address", {}, ""},
    {"", "Contact", {}, ""},
    {"", "Project", {}, ""},
    {"", "Work", {}, ""},
    {"", "Home", {}, ""},
    {"", "Personal", {}, ""},
    {"", "Travel", {}, ""},
    {"", "Money", {}, ""},
    {"", "Shopping", {}, ""},
    {"", "Health", {}, ""},
    {"", "Car", {}, ""},
    {"", "Book", {}, ""},
    {"", "Music", {}, ""},
    {"", "Picture", {}, ""},
    {"", "Software", {}, ""},
    {"", "Password", {}, ""},
    {"", "Recipe", {}, ""},
    {"", "Gift", {}, ""},
    {"", "Favourite", {}, ""},
    {"", "Red Flag", {}, ""},
    {"", "Green Flag", {}, ""},
    {"", "Blue Flag", {}, ""},
    {"", "Warning", {}, ""},
    {"", "Private", {}, ""},
    {"", "Archive", {}, ""},
};

} // namespace

std::vector<TreeItem> StandardIconItems()
{
    std::vector<TreeItem> items;
    items.reserve(kIconCount);
    for (int n = 0; n < kIconCount; ++n) {
        const IconDef& def = kIcons[n];
        TreeItem item;
        // The hot key and description are joined by a tab even when the hot key is empty, so
        // "Blank" becomes a tab followed by "Blank".
        item.text = std::string(def.hotKey) + "\t" + def.description;
        item.value = n;
        // Pictures sit 10 above the icon number: icon 0 gets 10 and icon 25, the lock, gets 35.
        // AddStyleItem treats numbers up to 9 as built-in pictures.
        item.pictureNumber = n + 10;
        item.picture = n + 10;
        item.checked = def.reminder.has_value();
        const std::string kind =
            def.reminder ? std::to_string(static_cast<int>(*def.reminder)) : std::string();
        // Example, row 5 "Call Tomorrow": checked, field 3 "1", field 4 the date kind's integer
        // value, field 5 "1". A row without a reminder gets "0" and two empty fields.
        item.data = PutField2(PutField2(PutField2("", 3, item.checked ? "1" : "0"), 4, kind), 5,
                              def.reminder ? def.dateData : "");
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace norvo
