/*
 * Keeps the system parameter record for a whole run. ReadSystemParms replaces the held record only
 * after the file has been read whole, and WriteSystemParms writes the held record back. The data
 * set accessors read the four parallel level-1 lists at one shared 1-based index, counted by the
 * path list.
 */
#include "settings/SystemParmsFile.h"

#include "platform/AtomicFile.h"
#include "platform/UserPort.h"
#include "text/StoredText.h"

#include <algorithm>

namespace norvo {

bool SystemParmsFile::ReadSystemParms(UserPort& port)
{
    // The file is read into a local, so a failed read leaves the record held before untouched.
    SystemParms read;
    if (!read.readFile(path()).ok) {
        port.showMessage("Fatal Error - NrvParms.Sys File Missing or Corrupt", MsgCode::OkStop,
                         kProgramTitle);
        return false;
    }
    m_parms = std::move(read);
    return true;
}

bool SystemParmsFile::WriteSystemParms(UserPort& port)
{
    if (const BinaryRecord::Status written = m_parms.writeFile(path()); !written) {
        port.showMessage("Fatal Error - NrvParms.Sys File I/O error\n\n" +
                             WriteFailureText(written.error, written.message),
                         MsgCode::OkStop, kProgramTitle);
        return false;
    }
    return true;
}

long SystemParmsFile::dataSetCount() const
{
    return CountFields1(m_parms.dataSetPaths);
}

DataSetEntry SystemParmsFile::dataSet(long i) const
{
    DataSetEntry entry;
    // An index out of range, including 0, gives an entry with every text empty.
    if (i < 1 || i > dataSetCount())
        return entry;
    entry.kind = GetField1(m_parms.dataSetKinds, i);
    entry.path = ResolveDataSetPath(m_appDir, entry.kind, GetField1(m_parms.dataSetPaths, i));
    entry.name = GetField1(m_parms.dataSetNames, i);
    entry.sharing = GetField1(m_parms.dataSetSharing, i);
    return entry;
}

bool SystemParmsFile::currentDataSet(DataSetEntry& entry) const
{
    if (m_parms.currentDataSet < 1 || m_parms.currentDataSet > dataSetCount())
        return false;
    entry = dataSet(m_parms.currentDataSet);
    return true;
}

std::string ResolveDataSetPath(const std::string& appDir, const std::string& kind,
                               const std::string& stored)
{
    std::string path = stored;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (kind == "L") {
        // A stored "\Notes" becomes "/Notes" above and then "Notes" here, so appDir "/opt/nrv"
        // gives "/opt/nrv/Notes" with a single separator.
        while (!path.empty() && path.front() == '/')
            path.erase(path.begin());
        return appDir + "/" + path;
    }
    return path;
}

} // namespace norvo
