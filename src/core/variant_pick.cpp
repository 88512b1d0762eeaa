/*
 * Turns a stored level number into a list index and activates the entry it names. The Engine
 * overload of pickVariant reads the store and passes the value to the logging overload, which
 * leaves the arithmetic to variantIndex. showVariant then checks the index again, since an empty
 * list also yields 0.
 */
#include "core/variant_pick.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/journal.h"
#include "platform/settings/settings.h"

namespace pp {

// With 4 variants, a stored 3 plays 3, except under LastPlaysFirst, where 3 < 3 fails and gives 0.
// A stored 7 gives 0 under First and 3 under Last.
int variantIndex(int stored, int count, PastEnd pastEnd, Random& random) {
    const int index = std::max(stored, 0);
    switch (pastEnd) {
    case PastEnd::First:
        return index < count ? index : 0;
    case PastEnd::Last:
        // The max keeps an empty list at 0 instead of -1.
        return index < count ? index : std::max(count - 1, 0);
    case PastEnd::Random:
        return index < count ? index : (count > 0 ? random.range(0, count) : 0);
    case PastEnd::LastPlaysFirst:
        return index < count - 1 ? index : 0;
    }
    return 0;
}

int pickVariant(int stored, int count, const VariantPick& pick, Random& random, Log& log) {
    if (stored < 0)
        log.line(std::string(pick.owner) + ": stored \"" + std::string(pick.key) + "\" is " +
                 std::to_string(stored) + "; playing " + std::string(pick.noun) + " 0");
    return variantIndex(stored, count, pick.pastEnd, random);
}

int pickVariant(Engine& e, const VariantPick& pick, int count) {
    return pickVariant(e.settings().getInt(pick.key), count, pick, e.random(), e.log());
}

// Only activates the chosen entry; the other variants are left as they are. An empty reference in
// the list is logged like an index out of range.
GameObject* showVariant(Engine& e, const VariantPick& pick, std::string_view path,
                        const std::vector<Ref<GameObject>>& variants, int index) {
    GameObject* shown =
        index >= 0 && index < int(variants.size()) ? variants[std::size_t(index)].get() : nullptr;
    if (shown)
        shown->setActive(true);
    else
        e.log().line(std::string(pick.owner) + " \"" + std::string(path) + "\": no " +
                     std::string(pick.noun) + " to play");
    return shown;
}

} // namespace pp
