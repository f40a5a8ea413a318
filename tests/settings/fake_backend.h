// An in-memory settings store that records every call and can be told to fail.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "settings/settings.h"

namespace murmex::testing {

class FakeSettingsBackend final : public SettingsBackend {
public:
    struct Call {
        std::string op;  // "read" or "write"
        std::string application, section, key, value;
        bool operator==(const Call&) const = default;
    };

    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override {
        calls.push_back({"read", application, section, key, ""});
        if (unreadable.count(application)) return std::nullopt;
        auto it = entries.find({application, section, key});
        return it == entries.end() ? "" : it->second;
    }
    bool write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        calls.push_back({"write", application, section, key, value});
        if (unwritable.count(application)) return false;
        entries[{application, section, key}] = value;
        return true;
    }

    // Stores the text under the name as application, section and key.
    void put(const std::string& name, const std::string& text) { entries[{name, name, name}] = text; }
    std::optional<std::string> get(const std::string& name) const {
        auto it = entries.find({name, name, name});
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    std::vector<Call> writes() const {
        std::vector<Call> result;
        for (const Call& c : calls)
            if (c.op == "write") result.push_back(c);
        return result;
    }

    std::map<std::tuple<std::string, std::string, std::string>, std::string> entries;
    std::set<std::string> unreadable;  // applications whose reads fail
    std::set<std::string> unwritable;  // applications whose writes fail
    std::vector<Call> calls;
};

}  // namespace murmex::testing
