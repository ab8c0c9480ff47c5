#pragma once
// Rows of delimited text as notes: each row that has a non-empty field becomes one note of the
// chosen style. The fields picked, in the order picked, go into the sections their numbers name;
// a number above the style's section count means its last section, and fields sharing a section
// are joined by a blank in list order. The title is section 1's first 70 characters, trimmed,
// line breaks made blanks, or "* No Title *". A style made for the import has one labelled
// section per number, named after the last field put into it.

#include "imports/CsvReader.h"
#include "imports/ImportBatch.h"

#include <cstddef>
#include <string>
#include <vector>

namespace norvo {

struct CsvField
{
    std::size_t column = 0; // 0-based position in the row
    int section = 1;        // the target section, from 1
};

struct CsvImportPlan
{
    // The first row names the fields and is not imported.
    bool firstRowNames = false;
    // The fields to import, in the order their texts are put into the sections.
    std::vector<CsvField> fields;
    // An existing style's record number; 0 makes a new style from `newStyleLabels`.
    long styleNumber = 0;
    std::vector<std::string> newStyleLabels;
    // The new style's title: the input file's name up to its first ".".
    std::string newStyleTitle;
    // "YYYYMMDDhhmmss": the notes' (and a new style's) creation time.
    std::string now;
};

// The labels of a new style (one per section number up to the largest one): the name of the last
// field put into it followed by ":" ("Field " + the number with two digits when the first row is
// data), "Field " + number + ":" for a number no field uses.
std::vector<std::string> CsvStyleLabels(const CsvTable& table, const std::vector<CsvField>& fields,
                                        bool firstRowNames);

// The style's title for a file path: its name up to the first ".".
std::string CsvStyleTitle(const std::string& path);

// The note title of a section text (see above).
std::string CsvNoteTitle(const std::string& section1);

// Builds every note, then writes them with WriteImportBatch into `target` (a folder of an
// existing file or a new file). `styles` is the styles' tree: the chosen style's icon is read
// from it, and a new style is added to it. Progress counts rows built, then notes written.
ImportOutcome ImportCsvRows(DataSet& dataSet, Records& records, const CsvTable& table,
                            const CsvImportPlan& plan, ImportTarget& target, TreeList& styles,
                            const ImportProgress& progress = {});

} // namespace norvo
