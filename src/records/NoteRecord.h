#pragma once
// One record of the note file: a note, a folder or a style, in the 24 fields of the note
// descriptor (kNoteDescriptor). The key of a record is its number as decimal text.
//
// The body is fields 17 to 21: a section count and four level-2 lists with one subfield per
// section: the kind ("0" labelled, "1" free text, "2" bullets, "3" numbers), the link flag ("-1"
// when the text holds a link, else "0"), the escaped label and the escaped text. When flag bit 1
// is set the whole list of texts (field 21) is sealed as one value and only the sealer can turn
// it back into a list; the section text helpers below are then meaningless.

#include "store/RecordStoreRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// The file keys the program reserves: the styles' file and Deleted Items, which every data set
// has.
inline constexpr const char* kStylesFileKey = "00000";
inline constexpr const char* kDeletedItemsFileKey = "DELTD";
inline constexpr const char* kDeletedItemsTitle = "Deleted Items";

// A section as the editor holds it: label and text unescaped.
struct NoteSection
{
    int kind = 0;
    std::string label;
    std::string text;

    bool operator==(const NoteSection& other) const = default;
};

struct NoteRecord
{
    // Flag bit 1: the section texts are sealed.
    static constexpr std::int32_t kSealedFlag = 1;
    static constexpr int kFieldCount = 24;

    std::int32_t number = 0;        // 1: record number, the key
    std::int16_t reserved2 = 0;     // 2
    std::int16_t icon = 0;          // 3: icon number, 0 none
    std::int32_t flags = 0;         // 4: bit 1 sealed
    std::int32_t messageNumber = 0; // 5: owns EMSGS/M<n>.ems when above 0
    std::int32_t reserved6 = 0;     // 6
    std::int32_t reserved7 = 0;     // 7
    std::string created;            // 8: "YYYYMMDDhhmmss"
    std::string modified;           // 9: same form, empty until the first change
    std::string lastLink;           // 10: last use of one of its links
    std::string fileKey;            // 11: exactly 5 characters, "00000" for styles
    std::string treeString;         // 12: a folder's item data string, empty for a note
    std::string origin;             // 13: where a deleted record came from; a style's numbers
    std::string title;              // 14: escaped
    std::string reminder;           // 15: "", "YYYYMMDD" or "YYYYMMDDhhmm"
    std::string reserved16;         // 16
    std::int16_t sectionCount = 0;  // 17
    std::string sectionKinds;       // 18: level-2 list
    std::string sectionLinkFlags;   // 19: level-2 list of "-1"/"0"
    std::string sectionLabels;      // 20: level-2 list of escaped labels
    std::string sectionTexts;       // 21: level-2 list of escaped texts, or the sealed list
    std::string reserved22;         // 22
    std::string reserved23;         // 23
    std::string reserved24;         // 24

    std::string key() const { return std::to_string(number); }
    bool isSealed() const { return (flags & kSealedFlag) != 0; }

    // The record in the field order of kNoteDescriptor, ready for VmxPut.
    StoreRecord toStoreRecord() const;
    // The inverse; missing fields read as 0 or empty.
    static NoteRecord fromStoreRecord(const StoreRecord& record);

    // Section i counted from 1. Getters give 0, false or empty beyond the lists; setters grow
    // the lists as needed. Labels and texts are escaped on the way in and unescaped on the way
    // out.
    int sectionKind(int i) const;
    void setSectionKind(int i, int kind);
    bool sectionHasLinks(int i) const;
    void setSectionHasLinks(int i, bool hasLinks);
    std::string sectionLabel(int i) const;
    void setSectionLabel(int i, std::string_view label);
    std::string sectionText(int i) const;
    void setSectionText(int i, std::string_view text);

    // The sections 1 to section count (texts as stored when sealed: use the sealer first).
    std::vector<NoteSection> sections() const;

    bool operator==(const NoteRecord& other) const = default;
};

// The form used for new records: fields 2 to 7 become 0 and the texts of fields 9, 10, 12, 15,
// 16 and 22 to 24 empty; the others are left for the caller to fill.
void ClearRecord(NoteRecord& record);

// The record made when a clip or an imported item has none of its own: one labelled section
// "Imported:" whose text is the title, created `now`, record number 0, tree string "" + "Z2".
NoteRecord FreshImportRecord(const std::string& fileKey, std::string_view fileTitle,
                             const std::string& now);

} // namespace norvo
