// nrvtool's JSON reports, run as a script would run them, over a data set made by the core.
#include "crypto/PasswordHash.h"
#include "support/DataSetFixture.h"
#include "support/ProcessFcns.h"
#include "support/RunNrvtool.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::runNrvtool;
using norvo::test::TempDir;

// Builds a data set whose system parameter record holds a real password hash, then runs the
// sysparms, dataset and store reports on it. Each report must exit 0, print JSON, and leave the
// hash out.
TEST(NrvtoolReport, ShowsParameterRecordsWithoutSecrets)
{
    auto hash = PasswordHash::hash("hidden words");
    ASSERT_TRUE(hash);
    // The parameter record is built with PutField2: "2" goes in subfield 2 and the hash in
    // subfield 3. The sysparms report should show only that a password is set (updatePasswordSet),
    // never the hash itself.
    DataSetFixture fx("L", PutField2(PutField2("2", 2, ""), 3, *hash));
    int exitCode = -1;
    std::string sys = runNrvtool({"sysparms", "show", fx.system.path()}, fx.dir, &exitCode);
    EXPECT_EQ(exitCode, 0) << sys;
    EXPECT_NE(sys.find("\"dataSetNames\": [\"Work\"]"), std::string::npos) << sys;
    EXPECT_NE(sys.find("\"updatePasswordSet\": true"), std::string::npos) << sys;
    EXPECT_EQ(sys.find("argon2"), std::string::npos) << sys;

    std::string ds = runNrvtool({"dataset", "show", fx.dataSetPath}, fx.dir, &exitCode);
    EXPECT_EQ(exitCode, 0) << ds;
    EXPECT_NE(ds.find("\"name\": \"Deleted Items\""), std::string::npos) << ds;
    EXPECT_NE(ds.find("\"key\": \"DELTD\""), std::string::npos) << ds;
    EXPECT_EQ(ds.find("argon2"), std::string::npos) << ds;

    std::string store = runNrvtool({"store", "stat", fx.dataSetPath}, fx.dir, &exitCode);
    EXPECT_EQ(exitCode, 0) << store;
    // A freshly made data set holds no records yet, and its store is written in the current
    // layout.
    EXPECT_NE(store.find("\"records\": 0"), std::string::npos) << store;
    EXPECT_NE(store.find("\"currentLayout\": true"), std::string::npos) << store;
}

TEST(NrvtoolReport, FailsClearlyOnWhatIsNotADataSet)
{
    TempDir dir;
    // The code starts at 0 rather than the expected 1, so a run that never sets the exit code
    // shows up as a failure.
    int exitCode = 0;
    std::string text = runNrvtool({"dataset", "show", dir.path().string()}, dir, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(text.find("no data set parameter file"), std::string::npos) << text;
    // A parameter file that exists but holds junk must still give exit 1.
    TempDir::writeTo(dir.file("NrvParms.Sys"), "junk");
    text = runNrvtool({"sysparms", "show", dir.file("NrvParms.Sys")}, dir, &exitCode);
    EXPECT_EQ(exitCode, 1);
    text = runNrvtool({"store", "stat", dir.path().string()}, dir, &exitCode);
    EXPECT_EQ(exitCode, 1);
}
