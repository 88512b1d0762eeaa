// Which authored variant a mini-game plays: the stored level key read as an index into the
// kind's list of variants. Negative reads as 0; past the end follows the kind's rule.
//
//   currentLevel = pickVariant(e, kPick, int(Levels.size()));
//   showVariant(e, kPick, object().path(), Levels, currentLevel);
//
// Shared by the kinds whose start-up has that shape; a kind whose key is read some other
// way keeps its own code. Owns no state: every call reads the store afresh.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/ref.h"

namespace pp {

class Engine;
class GameObject;
class Log;
class Random;

/// What a stored index at or past the end of the list plays.
enum class PastEnd {
    First,         // variant 0
    Last,          // the last variant
    Random,        // one drawn from the whole list
    LastPlaysFirst // the last variant counts as past the end too: it and beyond play 0
};

struct VariantPick {
    std::string_view owner;            // first word of the log lines: the component's type
    std::string_view key;              // the stored level key
    std::string_view noun = "variant"; // what the log lines call one entry of the list
    PastEnd pastEnd = PastEnd::First;  // the kind's rule past the end
};

/// The index `stored` names in a list of `count` entries (silent). An empty list gives 0;
/// Random draws only when the list has entries.
int variantIndex(int stored, int count, PastEnd pastEnd, Random& random);

/// variantIndex for `stored`, logging a negative one as
/// `<owner>: stored "<key>" is <n>; playing <noun> 0`.
int pickVariant(int stored, int count, const VariantPick& pick, Random& random, Log& log);

/// The same for the value stored under `pick.key`, with the engine's chance and log.
int pickVariant(Engine& e, const VariantPick& pick, int count);

/// Activates variants[index] and returns it; with no such entry, logs
/// `<owner> "<path>": no <noun> to play` and returns nullptr.
GameObject* showVariant(Engine& e, const VariantPick& pick, std::string_view path,
                        const std::vector<Ref<GameObject>>& variants, int index);

} // namespace pp
