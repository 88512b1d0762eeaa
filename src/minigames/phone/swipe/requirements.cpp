/*
 * Reads the authored text of requirement sets and works out how often a random card meets one.
 * matchChance does not sample: it multiplies the odds of the separate draws made by
 * RandomSample::RandomizeCharacter, judged by the tests of SwipeManager::CheckCard, so a change to
 * either has to be repeated here. requirementReport applies it to the level files and sorts the
 * results into notes and warnings.
 */
#include "minigames/phone/swipe/requirements.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "minigames/phone/swipe/swipe.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace pp {

// Keeps empty pieces and trims nothing: "a,,b" gives "a", "", "b", and "Brown, Blonde" gives "
// Blonde" with its space, which equals no colour name.
std::vector<std::string> splitList(std::string_view s, char by) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = s.find(by, from);
        out.emplace_back(s.substr(from, at == std::string_view::npos ? s.npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return out;
}

bool parseAgeRange(std::string_view age, int& low, int& high) {
    low = high = 0;
    const std::size_t dash = age.find('-');
    if (dash == std::string_view::npos || dash == 0) return false;
    auto whole = [](std::string_view part, int& v) {
        if (part.empty()) return false;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The number must fill its whole part: from_chars stops at the first character it cannot
        // use, so "35y" is refused here, as is a value too large for int.
        return ec == std::errc() && end == part.data() + part.size();
    };
    int a = 0, b = 0;
    if (!whole(age.substr(0, dash), a) || !whole(age.substr(dash + 1), b) || a > b) return false;
    low = a;
    high = b;
    return true;
}

// The class hangs on the position in the list, so inserting a picture in the middle recolours
// those after it. Women's pictures 0 to 2 are never White, and men's, from 3 on, are never Black.
std::string hairColourOf(int index) {
    switch (index) {
    case 0:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
        return "Brown";
    case 1:
        return "Black";
    case 2:
    case 3:
    case 4:
    case 7:
        return "Blonde";
    default:
        return "White";
    }
}

MatchChance matchChance(const Requirements& set, int hairCount,
                        const std::vector<std::string>& cities) {
    MatchChance out;
    const bool woman = set.Gender == "Woman";
    if (!woman && set.Gender != "Man") {
        out.never = "the gender is neither Woman nor Man";
        return out;
    }
    // hair: half the draws from the women's pictures [0, 3), half from the men's [3, n)
    const int from = woman ? 0 : 3, to = woman ? 3 : std::max(hairCount, 4);
    const auto allowed = splitList(set.Hair);
    int fits = 0;
    for (int i = from; i < to; ++i)
        if (allowed.empty() ||
            std::find(allowed.begin(), allowed.end(), hairColourOf(i)) != allowed.end())
            ++fits;
    if (fits == 0) {
        out.never =
            std::string(woman ? "women's" : "men's") + " hair pictures are never " + set.Hair;
        return out;
    }
    const double hair = double(fits) / double(to - from);
    double city = 1;
    if (!set.City.empty()) {
        const auto wanted = splitList(set.City);
        int n = 0;
        // Counts entries of the card's list, not distinct names, because the card draws by entry:
        // a city listed twice among five has a chance of 2 in 5.
        for (const auto& c : cities)
            if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) ++n;
        if (n == 0) {
            out.never = "no city of the card is one of " + set.City;
            return out;
        }
        city = double(n) / double(cities.size());
    }
    double age = 1;
    if (!set.Age.empty()) {
        int low = 0, high = 0;
        if (!parseAgeRange(set.Age, low, high)) {
            out.never = "the age range does not read";
            return out;
        }
        const int drawLow = std::max(low, 23) - 5, drawHigh = high + 5; // [drawLow, drawHigh)
        // For "25-35" the draw covers 20 to 39 and 25 to 35 pass: 11 of 20. For "18-22" it covers
        // 18 to 26 and 5 of 9 pass. Past the next test high is at least drawLow, so the divisor is
        // positive.
        const int inLow = std::max(low, drawLow), inHigh = std::min(high, drawHigh - 1);
        if (inHigh < inLow) {
            out.never = "no drawn age lies in " + set.Age;
            return out;
        }
        age = double(inHigh - inLow + 1) / double(drawHigh - drawLow);
    }
    // The 0.5 is the even choice of gender. A woman with one of three hair pictures, one city of
    // five and "25-35" gives 0.5 * 1/3 * 1/5 * 11/20, about 0.018 or 1 in 55.
    out.chance = 0.5 * hair * city * age;
    return out;
}

RequirementReport requirementReport(Engine& engine) {
    RequirementReport r;
    const std::filesystem::path folder = engine.content().dir() / "levels" / "swipe";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return r;
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec))
        if (f.path().extension() == ".json")
            files.push_back("levels/swipe/" + f.path().filename().string());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::vector<ContentError> errors;
        auto root = engine.content().parseObjectFile(file, errors);
        if (!root) continue; // the content check reports it
        for (SwipeManager* m : root->getComponentsInChildren<SwipeManager>(true)) {
            const RandomSample* card = m->character.get();
            if (!card) continue;
            for (std::size_t i = 0; i < m->requirementsList.size(); ++i) {
                const Requirements* set = m->requirementsList[i].get();
                if (!set) continue;
                const MatchChance odds = matchChance(*set, int(card->hair.size()), card->Cities);
                if (odds.chance <= 0) continue; // an error of SwipeManager's check
                char line[160];
                // snprintf cuts a long asset path to fit the buffer instead of writing past it.
                std::snprintf(line, sizeof line,
                              "set %zu (%s): a card matches %.0f%% of the time (1 in %.1f)", i,
                              m->requirementsList[i].path.c_str(), odds.chance * 100,
                              1 / odds.chance);
                const std::string where = file + ": object \"" + m->object().path() +
                                          "\", SwipeManager /requirementsList/" +
                                          std::to_string(i) + ": ";
                if (odds.chance < 0.2)
                    r.warnings.push_back(where + line + ", below one in five: the level drags on");
                else
                    r.notes.push_back(where + line);
            }
        }
    }
    return r;
}

} // namespace pp
