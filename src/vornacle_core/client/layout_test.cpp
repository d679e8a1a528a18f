// The client's layout rules, which no compiler checks, checked on the source tree itself:
// headers include downward (the README's include rule), and no two files share a name.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vornacle_core::client {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kChannels = "channels";

struct SourceFile {
    std::string path;                   // relative to the client's folder, with '/'
    std::vector<std::string> includes;  // the client's own headers it includes, relative too
};

// The folder a file sits in below the client's ("" for the client's own folder).
std::string folder_of(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

bool is_header(const std::string& path) { return path.ends_with(".hpp"); }
// Tests and test fixtures may include whatever they test.
bool is_test(const std::string& path) { return path.ends_with("_test.cpp") || folder_of(path) == "testing"; }

std::vector<SourceFile> read_tree(const fs::path& client) {
    static const std::regex include_line{R"(^\s*#\s*include\s*"vornacle_core/client/([^"]+)\")"};
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(client)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".hpp" && extension != ".cpp")) continue;
        SourceFile file{fs::relative(entry.path(), client).generic_string(), {}};
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, match, include_line)) file.includes.push_back(match[1].str());
        }
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

// The headers at the client's own folder that include nothing of the client but the channels
// and other such headers: the plain types every folder may use.
std::set<std::string> plain_headers(const std::vector<SourceFile>& files) {
    std::map<std::string, const SourceFile*> candidates;
    for (const auto& file : files) {
        if (is_header(file.path) && folder_of(file.path).empty()) candidates[file.path] = &file;
    }
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = candidates.begin(); it != candidates.end();) {
            const bool plain = std::all_of(it->second->includes.begin(), it->second->includes.end(),
                                           [&](const std::string& included) {
                                               return folder_of(included) == kChannels || candidates.contains(included);
                                           });
            if (plain) {
                ++it;
            } else {
                it = candidates.erase(it);
                dropped = true;
            }
        }
    }
    std::set<std::string> plain;
    for (const auto& [path, file] : candidates) plain.insert(path);
    return plain;
}

// Every broken rule, one line each ("view/events.hpp includes commands/chat_channel.hpp").
std::vector<std::string> layout_violations(const std::vector<SourceFile>& files) {
    std::vector<std::string> violations;
    const std::set<std::string> plain = plain_headers(files);
    for (const auto& file : files) {
        const std::string folder = folder_of(file.path);
        if (folder.empty() || is_test(file.path)) continue;
        for (const auto& included : file.includes) {
            const std::string from = folder_of(included);
            // The channels include only each other; a folder its own files, the channels and the
            // plain types; a folder's source also the runtime whose members it defines.
            const bool allowed = from == folder || (folder != kChannels && (from == kChannels || plain.contains(included) ||
                                                                            (!is_header(file.path) && included == "runtime.hpp")));
            if (!allowed) violations.push_back(file.path + " includes " + included);
        }
    }
    std::map<std::string, std::vector<std::string>> by_name;
    for (const auto& file : files) by_name[fs::path(file.path).filename().string()].push_back(file.path);
    for (const auto& [name, paths] : by_name) {
        if (paths.size() < 2) continue;
        std::string line = name + " stands " + std::to_string(paths.size()) + " times:";
        for (const auto& path : paths) line += " " + path;
        violations.push_back(line);
    }
    return violations;
}

TEST(CoreClientLayout, TheClientsSourcesKeepTheirLayoutRules) {
    const auto files = read_tree(VORNACLE_CLIENT_SOURCE_DIR);
    ASSERT_GT(files.size(), 50u);  // the tree was found and read
    EXPECT_EQ(layout_violations(files), std::vector<std::string>{});
    // The runtime's own header is no plain type: a folder may not lean on it.
    EXPECT_FALSE(plain_headers(files).contains("runtime.hpp"));
    EXPECT_TRUE(plain_headers(files).contains("types.hpp"));
}

TEST(CoreClientLayout, EachBrokenRuleIsReported) {
    const std::vector<SourceFile> files = {
        {"channels/broadcast.hpp", {}},
        {"channels/unbounded.hpp", {"channels/broadcast.hpp", "types.hpp"}},  // a channel leaning on a type
        {"types.hpp", {"channels/broadcast.hpp"}},
        {"confirmation.hpp", {"types.hpp"}},
        {"busy.hpp", {"view/events.hpp"}},
        {"runtime.hpp", {"busy.hpp", "view/events.hpp", "commands/command.hpp"}},
        {"view/events.hpp", {"confirmation.hpp", "commands/chat_channel.hpp", "busy.hpp"}},
        {"commands/chat_channel.hpp", {}},
        {"commands/command.hpp", {"commands/chat_channel.hpp", "channels/unbounded.hpp"}},
        {"commands/chat.cpp", {"runtime.hpp", "commands/command.hpp"}},
        {"commands/command.cpp", {"movement/types.hpp"}},
        {"commands/command_test.cpp", {"builder.hpp", "view/events.hpp"}},
        {"movement/types.hpp", {"runtime.hpp"}},
        {"movement/types.cpp", {}},
        {"types.cpp", {}},
    };
    EXPECT_EQ(layout_violations(files), (std::vector<std::string>{
                                            "channels/unbounded.hpp includes types.hpp",
                                            "view/events.hpp includes commands/chat_channel.hpp",
                                            "view/events.hpp includes busy.hpp",
                                            "commands/command.cpp includes movement/types.hpp",
                                            "movement/types.hpp includes runtime.hpp",
                                            "types.cpp stands 2 times: movement/types.cpp types.cpp",
                                            "types.hpp stands 2 times: types.hpp movement/types.hpp",
                                        }));
}

}  // namespace
}  // namespace vornacle_core::client
