#pragma once
// Delimited texts: almost every stored value is a list of fields separated by byte 255 (level 1)
// or byte 254 (level 2); user text is stored with those two bytes escaped to 2 and 1. Neither
// 254 nor 255 occurs in UTF-8, so the rules work unchanged on the bytes of UTF-8 text.
//
// Fields are numbered from 1. A non-empty text with k delimiters has k + 1 fields; the DS_/US_
// operations see the empty text as one empty field, the level-1/level-2 wrappers as none.

#include <string>
#include <string_view>

namespace norvo {

inline constexpr char kDelim1 = '\xFF';
inline constexpr char kDelim2 = '\xFE';
inline constexpr char kEscape1 = '\x02'; // stands for byte 255 in stored user text
inline constexpr char kEscape2 = '\x01'; // stands for byte 254 in stored user text
inline constexpr std::string_view kDelim1Text{"\xFF", 1};
inline constexpr std::string_view kDelim2Text{"\xFE", 1};

// Comparison modes of DS_FindField: exact, or without regard to ASCII case.
inline constexpr int kFindExact = 1;
inline constexpr int kFindIgnoreCase = 5;

long DS_CountFields(std::string_view text, std::string_view dlm);
long DS_CountDlms(std::string_view text, std::string_view dlm);
long DS_FindDlm(std::string_view text, std::string_view dlm, long n);
std::string DS_GetField(std::string_view text, std::string_view dlm, long n);
std::string DS_PutField(std::string_view text, std::string_view dlm, long n,
                        std::string_view value);
std::string DS_InsertField(std::string_view text, std::string_view dlm, long n,
                           std::string_view value);
long DS_FindField(std::string_view text, std::string_view dlm, long firstField,
                  std::string_view wanted, int mode);
long DS_TellField(std::string_view text, std::string_view dlm, long position);
std::string DS_ReplaceDlms(std::string_view text, std::string_view oldText,
                           std::string_view newText);
std::string US_StripOut(std::string_view text, std::string_view characters);
std::string US_Trim(std::string_view text);

// Remove field n with the delimiter that joins it to its neighbours; n beyond the last field
// leaves the text unchanged.
std::string RemoveField(std::string_view text, std::string_view dlm, long n);

// Level-1 and level-2 wrappers. A field number of -1 in put and insert means "append".
long CountFields1(std::string_view text);
long CountFields2(std::string_view text);
std::string GetField1(std::string_view text, long n);
std::string GetField2(std::string_view text, long n);
long FindField1(std::string_view text, std::string_view wanted);
long FindField2(std::string_view text, std::string_view wanted);
std::string PutField1(std::string_view text, long n, std::string_view value);
std::string PutField2(std::string_view text, long n, std::string_view value);
std::string InsertField1(std::string_view text, long n, std::string_view value);
std::string InsertField2(std::string_view text, long n, std::string_view value);
std::string RemoveField1(std::string_view text, long n);
std::string RemoveField2(std::string_view text, long n);

// Applied to every user text before it becomes a field, and undone when it is shown again.
std::string EscapeDelims(std::string_view text);
std::string UnescapeDelims(std::string_view text);

// Every line break becomes CR LF and every tab a blank.
std::string NormalizeLineBreaks(std::string_view text);
// Single line breaks inside a paragraph become blanks; paragraphs stay one line break apart.
std::string ReflowParagraphs(std::string_view text);

} // namespace norvo
