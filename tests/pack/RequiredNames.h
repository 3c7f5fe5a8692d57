#pragma once

// The run-time names list (assets/required-names.json) expanded and resolved through the framework
// over whatever asset folders and package are set: files by the engine's asset lookup, frames and
// animations in the sprite sheets the framework loads by name. Header only, like GamePack.

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Sprites/LMRSpriteAnimation.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"

namespace testing_support {

class RequiredNames {
public:
    explicit RequiredNames(const std::string& path) {
        std::ifstream in(path);
        Json::CharReaderBuilder reader;
        std::string errors;
        ok_ = in && Json::parseFromStream(reader, in, &root_, &errors) && root_.isObject();
    }
    bool ok() const { return ok_; }

    // One entry of the list filled with one combination of its values.
    struct Name {
        std::string kind;  // "files", "frames" or "animations"
        std::string name;
        std::string sheet;
        int frames = 0;
    };

    // Every name of every entry, each combination of its values.
    std::vector<Name> expanded() const {
        std::vector<Name> names;
        for (const char* kind : {"files", "frames", "animations"}) {
            for (const Json::Value& entry : root_[kind]) {
                std::vector<std::pair<std::string, std::vector<std::string>>> keys;
                for (const std::string& key : entry["values"].getMemberNames()) {
                    keys.emplace_back(key, wordsOf(entry["values"][key]));
                }
                std::map<std::string, std::string> chosen;
                expand(entry, kind, keys, 0, chosen, names);
            }
        }
        return names;
    }

    // The names that do not resolve, as "kind name (sheet)" lines.
    std::vector<std::string> missing() const {
        std::vector<std::string> lost;
        lumora::LMRSpriteFrameCache* sheets = lumora::LMRSpriteFrameCache::GetInstance();
        for (const Name& name : expanded()) {
            bool found = false;
            if (name.kind == "files") {
                found = engine::FileUtils::assetExists(name.name);
            } else {
                sheets->LoadSpriteFramesFromFile(name.sheet, false);
                engine::String* text = engine::String::create(name.name);
                if (name.kind == "frames") {
                    found = sheets->ContainsSpriteFramesWithName(text);
                } else {
                    const lumora::LMRSpriteAnimation* animation = sheets->SpriteAnimationByName(text);
                    found = animation != nullptr && animation->count() >= name.frames;
                }
            }
            if (!found) {
                lost.push_back(name.kind + " " + name.name +
                               (name.sheet.empty() ? "" : " (" + name.sheet + ")"));
            }
        }
        return lost;
    }

private:
    // A key's words: a list of words, the name of a list, or a number range.
    std::vector<std::string> wordsOf(const Json::Value& value) const {
        std::vector<std::string> words;
        if (value.isString()) {
            for (const Json::Value& word : root_["lists"][value.asString()]) {
                words.push_back(word.asString());
            }
        } else if (value.isArray()) {
            for (const Json::Value& word : value) {
                words.push_back(word.asString());
            }
        } else if (value.isObject()) {
            for (int i = value["from"].asInt(); i <= value["to"].asInt(); ++i) {
                words.push_back(std::to_string(i));
            }
        }
        return words;
    }

    // "{key}" or "{key:%03d}" replaced by the chosen word (a number when a format is given).
    static std::string fill(const std::string& format, const std::map<std::string, std::string>& chosen) {
        std::string out;
        for (std::size_t i = 0; i < format.size(); ++i) {
            const std::size_t close = format[i] == '{' ? format.find('}', i) : std::string::npos;
            if (close == std::string::npos) {
                out += format[i];
                continue;
            }
            const std::string inside = format.substr(i + 1, close - i - 1);
            const std::size_t colon = inside.find(':');
            const auto word = chosen.find(inside.substr(0, colon));
            if (word == chosen.end()) {
                out += format[i];
                continue;
            }
            if (colon == std::string::npos) {
                out += word->second;
            } else {
                char number[32];
                std::snprintf(number, sizeof number, inside.substr(colon + 1).c_str(),
                              std::stoi(word->second));
                out += number;
            }
            i = close;
        }
        return out;
    }

    void expand(const Json::Value& entry, const char* kind,
                const std::vector<std::pair<std::string, std::vector<std::string>>>& keys, std::size_t at,
                std::map<std::string, std::string>& chosen, std::vector<Name>& names) const {
        if (at == keys.size()) {
            names.push_back({kind, fill(entry["name"].asString(), chosen),
                             fill(entry["sheet"].asString(), chosen), entry["frames"].asInt()});
            return;
        }
        for (const std::string& word : keys[at].second) {
            chosen[keys[at].first] = word;
            expand(entry, kind, keys, at + 1, chosen, names);
        }
    }

    Json::Value root_;
    bool ok_ = false;
};

}  // namespace testing_support
