/*
 * Reads and edits the saved file selections kept in a DataSetParms as two parallel level-1 lists.
 * Each name is stored escaped with EscapeDelims, and at the same position sits one level-2 field
 * holding that selection's file keys joined by kDelim2. Every function checks a position against
 * the count of names, so the names list decides which selections exist.
 */
#include "find/Selections.h"

#include "text/StoredText.h"

namespace norvo {

std::vector<std::string> SelectionNames(const DataSetParms& parms)
{
    std::vector<std::string> names;
    const long count = CountFields1(parms.selectionNames);
    for (long i = 1; i <= count; ++i)
        names.push_back(UnescapeDelims(GetField1(parms.selectionNames, i)));
    return names;
}

std::vector<std::string> SelectionFiles(const DataSetParms& parms, long position)
{
    std::vector<std::string> keys;
    if (position < 1 || position > CountFields1(parms.selectionNames))
        return keys;
    const std::string list = GetField1(parms.selectionFileLists, position);
    const long count = CountFields2(list);
    for (long i = 1; i <= count; ++i) {
        std::string key = GetField2(list, i);
        // Empty fields give no key, so an empty selection or doubled delimiters yield fewer keys
        // than fields.
        if (!key.empty())
            keys.push_back(std::move(key));
    }
    return keys;
}

long PutSelection(DataSetParms& parms, long position, const std::string& name,
                  const std::vector<std::string>& fileKeys)
{
    const long count = CountFields1(parms.selectionNames);
    // Any position outside 1..count appends: with three names, a position of 0, -1 or 7 becomes 4.
    if (position < 1 || position > count)
        position = count + 1;
    std::string list;
    for (const std::string& key : fileKeys) {
        if (!list.empty())
            list += kDelim2;
        list += key;
    }
    // The file lists may be shorter than the names (a record written by hand): pad them first,
    // so that the two lists stay parallel.
    while (CountFields1(parms.selectionFileLists) < position - 1)
        parms.selectionFileLists =
            PutField1(parms.selectionFileLists, CountFields1(parms.selectionFileLists) + 1, "");
    // Only the name is escaped; the keys go into the level-2 field as given.
    parms.selectionNames = PutField1(parms.selectionNames, position, EscapeDelims(name));
    parms.selectionFileLists = PutField1(parms.selectionFileLists, position, list);
    return position;
}

bool RemoveSelection(DataSetParms& parms, long position)
{
    if (position < 1 || position > CountFields1(parms.selectionNames))
        return false;
    // Both lists lose the field at the same position, so later selections shift down together and
    // stay paired.
    parms.selectionNames = RemoveField1(parms.selectionNames, position);
    parms.selectionFileLists = RemoveField1(parms.selectionFileLists, position);
    return true;
}

} // namespace norvo
