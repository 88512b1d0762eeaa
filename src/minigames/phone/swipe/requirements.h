// The profile swipe's requirement sets (Requirements, data assets under content/swipe/) and
// the rules both the game and the validator read them by: the hair-colour classes of the
// card's hair pictures and the odds that a drawn person meets a set.
//
// A set is four strings as authored: "Woman"/"Man"; hair colours joined by "," (empty: any);
// an age range "low-high"; cities joined by "," (empty: any). Pieces compare exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Engine;

struct Requirements {
    std::string Gender; // "Woman" or "Man"
    std::string Hair;   // "Brown,Blonde"; empty = any of "Brown", "Black", "Blonde", "White"
    std::string Age;    // "25-35", both ends included
    std::string City;   // "Lumaport,Veyra"; empty = any

    static void describe(Describe<Requirements>& d) {
        d.type("Requirements")
            .authored("Gender", &Requirements::Gender)
            .authored("Hair", &Requirements::Hair)
            .authored("Age", &Requirements::Age)
            .authored("City", &Requirements::City);
    }
};

/// "a,b" -> {"a", "b"}; "" -> {}.
std::vector<std::string> splitList(std::string_view s, char by = ',');
/// The age range of "low-high"; false (and 0-0) when it is not two integers and a hyphen.
bool parseAgeRange(std::string_view age, int& low, int& high);
/// The colour name of a hair picture by its index in the card's hair list: the classes are
/// fixed (0 5 6 9 11 12 brown, 1 black, 2 3 4 7 blonde, any other white).
std::string hairColourOf(int index);
/// Hair pictures 0 to 2 are women's, 3 and above men's.
inline bool womansHair(int index) {
    return index <= 2;
}

/// What a requirement set and a card's lists give a random person: the chance that one
/// meets the set (0..1) and, when it is 0, why.
struct MatchChance {
    double chance = 0;
    std::string never; // "" unless no card can ever meet the set
};
MatchChance matchChance(const Requirements& set, int hairCount,
                        const std::vector<std::string>& cities);

/// The authoring help of `validate`: every requirement set of every SwipeManager in the
/// levels under content/levels/swipe/ with its match chance (notes), a warning for each
/// below one in five. (Sets no card can meet are errors of SwipeManager's own check.)
struct RequirementReport {
    std::vector<std::string> errors, warnings, notes;
};
RequirementReport requirementReport(Engine& engine);

} // namespace pp
