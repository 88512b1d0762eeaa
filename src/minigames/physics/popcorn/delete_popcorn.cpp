/*
 * Counts pieces landing in the bowl and retires them two seconds later. contactBegan2D records a
 * piece with its hand-out number, passes the like to Popcorn and starts destroyPopcorn, which
 * drops the record and deactivates the piece. The pair of object and number identifies one
 * landing, because the pool reuses objects.
 */
#include "minigames/physics/popcorn/delete_popcorn.h"

#include "minigames/physics/popcorn/popcorn.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text_label.h"
#include "presentation/pool/object_pooler.h"

namespace pp {

namespace {
int handOutsOf(const GameObject& piece) {
    // A piece without Pooled keeps number 0, so it can count again only after its record is
    // dropped.
    const Pooled* pooled = piece.getComponent<Pooled>();
    return pooled ? pooled->handOuts : 0;
}
} // namespace

void DeletePopcorn::describe(Describe<DeletePopcorn>& d) {
    d.type("DeletePopcorn")
        .authored("tm", &DeletePopcorn::tm)
        .authored("countedLayer", &DeletePopcorn::countedLayer)
        .runtime("p", &DeletePopcorn::p)
        .runtime("corns", &DeletePopcorn::corns)
        .check([](const DeletePopcorn& b, std::vector<std::string>& problems) {
            if (b.countedLayer < 0 || b.countedLayer > 31)
                problems.push_back("\"countedLayer\" must be a layer, 0 to 31");
        });
}

void DeletePopcorn::started() {
    p = engine().scene().findComponent<Popcorn>();
}

bool DeletePopcorn::counted(const GameObject& piece) const {
    const int handOut = handOutsOf(piece);
    // A piece recorded at hand-out 3 and now at 4 does not match and may count afresh.
    for (std::size_t i = 0; i < corns.size(); ++i)
        if (corns[i].get() == &piece && cornHandOuts[i] == handOut) return true;
    return false;
}

void DeletePopcorn::contactBegan2D(const Contact2D& contact) {
    GameObject* piece = contact.other;
    if (!piece || piece->tag() != Popcorn::kPoolTag || counted(*piece)) return;
    piece->setLayer(countedLayer);
    if (p) p->AddLike();
    const int handOut = handOutsOf(*piece);
    // `corns` and `cornHandOuts` are parallel: entry i of both describes one landing, so they must
    // grow and shrink together.
    corns.push_back(piece);
    cornHandOuts.push_back(handOut);
    startSequence(destroyPopcorn(piece, handOut));
}

Sequence DeletePopcorn::destroyPopcorn(Ref<GameObject> piece, int handOut) {
    co_await waitRealSeconds(2);
    // The index is looked up after the wait, since other sequences may have erased entries and
    // shifted it.
    for (std::size_t i = 0; i < corns.size(); ++i)
        if (corns[i] == piece.get() && cornHandOuts[i] == handOut) {
            corns.erase(corns.begin() + std::ptrdiff_t(i));
            cornHandOuts.erase(cornHandOuts.begin() + std::ptrdiff_t(i));
            break;
        }
    // put away only if the pool has not handed it out again meanwhile
    if (piece && handOutsOf(*piece) == handOut) piece->setActive(false);
}

} // namespace pp
