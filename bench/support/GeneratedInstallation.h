#pragma once
// A program directory in the temporary folder with one generated data set registered as its
// current data set; removed again when the benchmark ends.

#include "testdata/TestDataGenerator.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace norvo::bench {

class GeneratedInstallation
{
public:
    GeneratedInstallation(long notes, int files, std::uint64_t seed, const std::string& name)
    {
        char pattern[] = "/tmp/norvo-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            m_appDir = made;
        if (m_appDir.empty())
            return;
        TestDataOptions options;
        options.notes = notes;
        options.files = files;
        options.seed = seed;
        const std::string folder = m_appDir + "/" + name;
        m_ok = TestDataGenerator(options).generate(folder).ok &&
               TestDataGenerator::registerDataSet(m_appDir, folder, name).ok;
    }
    ~GeneratedInstallation()
    {
        if (!m_appDir.empty())
            std::filesystem::remove_all(m_appDir);
    }
    GeneratedInstallation(const GeneratedInstallation&) = delete;
    GeneratedInstallation& operator=(const GeneratedInstallation&) = delete;

    bool ok() const { return m_ok; }
    const std::string& appDir() const { return m_appDir; }

private:
    std::string m_appDir;
    bool m_ok = false;
};

} // namespace norvo::bench
