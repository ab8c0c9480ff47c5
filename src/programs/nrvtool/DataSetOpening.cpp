/*
 * Points a system parameter record that lives only in this SystemParmsFile object at a single
 * folder, then opens that folder's data set parameters and note file through the given DataSet.
 */
#include "DataSetOpening.h"

#include "dataset/DataSet.h"
#include "settings/SystemParms.h"
#include "settings/SystemParmsFile.h"

#include <ostream>

namespace nrvtool {

bool openDataSet(norvo::DataSet& dataSet, const std::string& dir, std::ostream& err)
{
    norvo::SystemParmsFile system(dir);
    norvo::SystemParms& parms = system.parms();
    // The record lists only this folder, as data set 1, so the note file is opened against it
    // alone.
    parms.dataSetPaths = dir;
    parms.dataSetNames = "nrvtool";
    parms.dataSetKinds = "R";
    parms.dataSetSharing = "";
    parms.currentDataSet = 1;
    // The note file is tried only after the folder's parameters opened; either failure gives the
    // same single message.
    if (!dataSet.OpenDataSetParms(dir) || !dataSet.OpenNoteFile(system)) {
        err << "nrvtool: " << dir << " is not a data set that can be opened\n";
        return false;
    }
    return true;
}

} // namespace nrvtool
