/*
 * Builds a program directory and one data set on disk inside a temporary directory. It keeps the
 * objects that wrote them, so tests can change those objects and write them again. The constructor
 * writes the data set's parameters and creates its record store with the given descriptor. It then
 * writes system parameters that make that data set number 1 and current.
 */
#pragma once
// A small data set on disk for tests: a program directory with its system parameter record and
// one data set "Work" (kind "L") with a record file and the files "00001" and "DELTD".

#include "settings/DataSetParms.h"
#include "settings/SystemParmsFile.h"
#include "store/RecordStore.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace norvo::test {

class DataSetFixture
{
public:
    explicit DataSetFixture(std::string kind = "L", std::string sharing = {},
                            std::string_view descriptor = kNoteDescriptor)
        : system(dir.path().string())
    {
        dataSetPath = dir.file("Work");
        std::filesystem::create_directories(dataSetPath);
        // In each of these lists, field 1 describes the first file and field 2 describes DELTD.
        // Both files get -104 as their note style and -102 as their folder style.
        parms.fileKeys = PutField1(PutField1("", 1, "00001"), 2, "DELTD");
        parms.fileNames = PutField1(PutField1("", 1, "New File"), 2, "Deleted Items");
        parms.fileBookmarks = PutField1("", 2, "");
        parms.fileNoteStyles = PutField1(PutField1("", 1, "-104"), 2, "-104");
        parms.fileFolderStyles = PutField1(PutField1("", 1, "-102"), 2, "-102");
        parms.nextFileKey = 2;
        parms.sharing = sharing;
        writeParms();
        EXPECT_EQ(RecordStore::VmxCreate(dataSetPath + "/Nrv", descriptor, kDefaultStorePassword),
                  kStoreOk);

        std::filesystem::create_directories(dir.file("SysData"));
        SystemParms& sys = system.parms();
        // Kind L gets the path written as \Work; any other kind gets the full path.
        sys.dataSetPaths = kind == "L" ? "\\Work" : dataSetPath;
        sys.dataSetNames = "Work";
        sys.dataSetKinds = kind;
        sys.dataSetSharing = sharing;
        sys.currentDataSet = 1;
        EXPECT_TRUE(sys.writeFile(system.path()).ok);
    }

    // Rewrites NrvParms.Dir from parms, so a test changes parms first and then calls this.
    void writeParms() { EXPECT_TRUE(parms.writeFile(dataSetPath + "/NrvParms.Dir").ok); }
    DataSetParms readParms() const
    {
        DataSetParms read;
        EXPECT_TRUE(read.readFile(dataSetPath + "/NrvParms.Dir").ok);
        return read;
    }
    void touchTree(const std::string& key) const
    {
        // Writes the single character x to Nrv followed by key, so that a tree file under that
        // name exists.
        TempDir::writeTo(dataSetPath + "/Nrv" + key, "x");
    }

    // dir must come first: system's initializer reads dir.path(), and members are built in
    // declaration order.
    TempDir dir;
    std::string dataSetPath;
    DataSetParms parms;
    SystemParmsFile system;
};

} // namespace norvo::test
