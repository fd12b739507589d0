// Linked into every test executable: before anything else runs, the process is cut off from
// the machine's print system and from the user's own settings, however the test was started
// (by CTest or by hand).
//  - CUPS_SERVER points at the tests' own print server (scripts/print-server) for a test that
//    prints, and at a socket nobody listens on for any other; when the tests' server is not
//    running, nothing can be printed at all. LPDEST and PRINTER, which would name another default
//    printer, are removed.
//  - XDG_CONFIG_HOME is a new empty folder of this process, removed at exit (or by a later test
//    process, when this one crashed): what the module remembers for the user (QSettings) starts
//    empty and never reaches the real user's file.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

class TestEnvironment {
public:
    TestEnvironment() {
        setenv("CUPS_SERVER", R208_TEST_CUPS_SERVER, 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        removeFoldersOfEndedProcesses(temporary);
        std::string pattern =
            (temporary / (std::string(prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
        if (error || !mkdtemp(pattern.data())) {
            pattern = "/nonexistent/r208-test-config"; // nothing gets written anywhere
        } else {
            folder_ = pattern;
        }
        setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    }
    ~TestEnvironment() {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

private:
    static constexpr std::string_view prefix = "r208-test-config-";

    // A test that crashed or was killed left its folder behind: the name carries its process id.
    static void removeFoldersOfEndedProcesses(const std::filesystem::path& temporary) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) {
                continue;
            }
            const std::string pid = name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            std::error_code ignored;
            if (!std::filesystem::exists("/proc/" + pid, ignored)) {
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
    }

    std::string folder_;
};

const TestEnvironment environment;

} // namespace
