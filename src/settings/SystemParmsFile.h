#pragma once
// The system parameter record as the programs hold it for a whole run: read once at start,
// written back whole after each change, with the data set lists read by index.

#include "settings/SystemParms.h"

#include <string>

namespace norvo {

class UserPort;

// One entry of the installation's data set lists (fields 16 to 19), from 1.
struct DataSetEntry
{
    std::string path; // where the data set is, ready to use ("L" entries put AppDir in front)
    std::string name;
    std::string kind; // "L" below the program directory, "R" elsewhere, "A" attached
    std::string sharing;
};

class SystemParmsFile
{
public:
    explicit SystemParmsFile(std::string appDir) : m_appDir(std::move(appDir)) {}

    const std::string& appDir() const { return m_appDir; }
    std::string path() const { return SystemParms::pathIn(m_appDir); }

    // False after "Fatal Error - NrvParms.Sys File Missing or Corrupt"; the caller ends.
    bool ReadSystemParms(UserPort& port);
    // False after "Fatal Error - NrvParms.Sys File I/O error"; the caller ends.
    bool WriteSystemParms(UserPort& port);

    SystemParms& parms() { return m_parms; }
    const SystemParms& parms() const { return m_parms; }

    long dataSetCount() const;
    // Entry i (from 1); all texts empty when there is none.
    DataSetEntry dataSet(long i) const;
    // The current data set's entry (field 14), or nothing when none is current.
    bool currentDataSet(DataSetEntry& entry) const;

private:
    std::string m_appDir;
    SystemParms m_parms;
};

// A data set path as stored: "L" entries are "\" + folder name below the program directory;
// paths written on Windows use "\" as separator.
std::string ResolveDataSetPath(const std::string& appDir, const std::string& kind,
                               const std::string& stored);

} // namespace norvo
