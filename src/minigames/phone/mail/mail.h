// The mail sorting level: an inbox mixes work mails with others; the player slides a mail
// sideways to delete it. Every mail that is not about work must go; deleting a work mail
// loses. The inbox grows with the level key "MailLevel": `Levels[i]` random rows are added
// at mail level i (the key stops at the last entry).
//
// MailManager builds the inbox when it starts as copies of row templates under `content`
// (a ColumnLayout). A row carries a DeleteMailBackground (the red band behind the mail) and
// a LayoutSize whose height the row gives up as it closes; the mail inside carries a
// MailItem, and work mails a WorkMail (a sender face drawn from `Faces`).
//
// Units: the mail's anchored x, in canvas units (pointer pixels over the canvas scale).
// One outcome: once the level is won or lost, a released mail only slides back.
#pragma once

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class UiImage;

class MailManager final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> work;               // template of a work-mail row
    std::vector<Ref<GameObject>> other; // 0-2 mails to delete, 3 one more to keep
    std::vector<int> Levels;            // random rows added, per mail level
    Ref<GameObject> content;            // the list the rows are made in
    Ref<GameObject> winScreen, lostScreen;
    // ---- runtime ----
    int currentLevel = 0;
    int numberOfOther = 0; // mails still to delete
    int spawnWork = 0;     // counted mails made since the last work mail
    bool decided = false;  // won or lost: later mails decide nothing

    void started() override;

    /// Starts the win when no mail to delete is left.
    void check();
    void Win();
    void Lost();

    static void describe(Describe<MailManager>& d);

private:
    void makeRow(const Ref<GameObject>& row);
    Sequence winSequence();
    Sequence lossSequence();
};

class MailItem final : public Component {
public:
    bool work = false;                  // a mail to keep
    SoundRef deleteSound{"inbox_sort"}; // a mail slid away
    // ---- runtime ----
    Vec2 firstposition; // anchored position at the drag's start
    Ref<MailManager> mailManager;

    void started() override;
    void dragStarted(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override;
    void dragEnded(const PointerEvent& e) override;

    static void describe(Describe<MailItem>& d);
};

/// The row around a mail: close() collapses it and removes it.
class DeleteMailBackground final : public Component {
public:
    float closeSeconds = 0.15f;
    bool closing = false; // runtime

    void close();

    static void describe(Describe<DeleteMailBackground>& d);

private:
    Sequence collapse();
};

/// A work mail's sender: a face drawn from `Faces` when it starts.
class WorkMail final : public Component {
public:
    std::vector<SpriteRef> Faces;
    Ref<UiImage> face;

    void started() override;

    static void describe(Describe<WorkMail>& d);
};

/// The mail level's types.
void registerMail(Registry& registry);

} // namespace pp
